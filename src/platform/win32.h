// Platform types and calls: the real Windows API on Windows, our own subset of it elsewhere.
#ifndef LINORA_PLATFORM_WIN32_H
#define LINORA_PLATFORM_WIN32_H

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define WINAPIV
#define LINORA_PLATFORM_API __attribute__((visibility("default")))

typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#define TRUE 1
#define FALSE 0

/* Distinct handle types, so the compiler catches a brush passed as a font. */
#define LINORA_HANDLE(name)                                                                                  \
    struct name##__ {                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name
LINORA_HANDLE(HDC);
LINORA_HANDLE(HWND);
LINORA_HANDLE(HFONT);
LINORA_HANDLE(HBRUSH);
LINORA_HANDLE(HPEN);
LINORA_HANDLE(HBITMAP);
LINORA_HANDLE(HMETAFILE);
#undef LINORA_HANDLE
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

#define LF_FACESIZE 32

/* The Windows field layout: 60 bytes. */
typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

/* Kernel: integer and string helpers. */
LINORA_PLATFORM_API int WINAPI MulDiv(int number, int numerator, int denominator);
LINORA_PLATFORM_API int WINAPI lstrlenA(LPCSTR text);
LINORA_PLATFORM_API LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
LINORA_PLATFORM_API LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int count);
/* Formats %c, %s, %N.Ms and %% into at most 1024 bytes, as the Windows call does. */
LINORA_PLATFORM_API int WINAPIV wsprintfA(LPSTR output, LPCSTR format, ...);

#ifdef __cplusplus
}
#endif

#endif

#endif
