// Platform types and calls: the real Windows API on Windows, our own subset of it elsewhere.
// SPDX-License-Identifier: Apache-2.0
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
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#else

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define WINAPIV
#define LINORA_PLATFORM_API __attribute__((visibility("default")))
/* No call of the subset throws: a failure is its Windows result. */
#ifdef __cplusplus
#define LINORA_NOEXCEPT noexcept
#else
#define LINORA_NOEXCEPT
#endif

typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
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

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagMETAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
} METAFILEPICT;

/* Stock objects. */
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

/* Object types, for GetCurrentObject and GetObjectType. */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10

/* Text alignment: horizontal and vertical reference point. */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define TRANSPARENT 1
#define OPAQUE 2

#define MM_TEXT 1
#define MM_ANISOTROPIC 8

#define BI_RGB 0
#define DIB_RGB_COLORS 0

#define CP_ACP 0
#define CP_UTF8 65001
typedef uint16_t WCHAR;

/* GDI */
LINORA_PLATFORM_API HGDIOBJ WINAPI GetStockObject(int object) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) LINORA_NOEXCEPT;
LINORA_PLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ object) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF color) LINORA_NOEXCEPT;
LINORA_PLATFORM_API UINT WINAPI SetTextAlign(HDC dc, UINT align) LINORA_NOEXCEPT;
LINORA_PLATFORM_API UINT WINAPI GetTextAlign(HDC dc) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI SetBkMode(HDC dc, int mode) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI GetBkMode(HDC dc) LINORA_NOEXCEPT;
LINORA_PLATFORM_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) LINORA_NOEXCEPT;
LINORA_PLATFORM_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI DeleteDC(HDC dc) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                                const void* bits) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                                         LPBITMAPINFO info, UINT usage) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HDC WINAPI CreateMetaFileA(LPCSTR file) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HMETAFILE WINAPI CloseMetaFile(HDC dc) LINORA_NOEXCEPT;
LINORA_PLATFORM_API UINT WINAPI GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI DeleteMetaFile(HMETAFILE metafile) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI SetMapMode(HDC dc, int mode) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) LINORA_NOEXCEPT;

/* USER */
LINORA_PLATFORM_API BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) LINORA_NOEXCEPT;

/* Code pages: 1252 (CP_ACP here) to UTF-16 and UTF-16 to UTF-8, as the Windows calls do. */
LINORA_PLATFORM_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length,
                                                   WCHAR* wide, int wideLength) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide,
                                                   int wideLength, LPSTR text, int length, LPCSTR defaultChar,
                                                   BOOL* usedDefault) LINORA_NOEXCEPT;

/* Kernel: movable memory, the simple file calls and the process. */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
/* The system's path limit (PATH_MAX), not Windows' 260. */
#define MAX_PATH 4096
#define MOVEFILE_REPLACE_EXISTING 0x1
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x2
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x01
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_TEMPORARY 0x100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define OPEN_EXISTING 3
#define TRUNCATE_EXISTING 5
#define FILE_TYPE_UNKNOWN 0
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define FILE_TYPE_PIPE 3
#define FILE_NAME_NORMALIZED 0x0
#define VOLUME_NAME_DOS 0x0
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_GEN_FAILURE 31
#define ERROR_LOCK_VIOLATION 33
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_UNABLE_TO_REMOVE_REPLACED 1175
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x1000
#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x2
typedef LONG NTSTATUS;

LINORA_PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes) LINORA_NOEXCEPT;
LINORA_PLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL block) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL block) LINORA_NOEXCEPT;
LINORA_PLATFORM_API size_t WINAPI GlobalSize(HGLOBAL block) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL block) LINORA_NOEXCEPT;
/* Files as the Windows calls open them: CREATE_NEW never opens what is there already (a planted
   link included), OPEN_EXISTING and TRUNCATE_EXISTING ask the system whether this caller may
   write. A file created with FILE_ATTRIBUTE_TEMPORARY is private to its owner until it replaces
   another (ReplaceFileA gives it that file's mode and owner). */
LINORA_PLATFORM_API HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security,
                                              DWORD disposition, DWORD flags,
                                              HANDLE templateFile) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written,
                                          void* overlapped) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI SetEndOfFile(HANDLE file) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE object) LINORA_NOEXCEPT;
LINORA_PLATFORM_API DWORD WINAPI GetFileType(HANDLE file) LINORA_NOEXCEPT;
/* The path of the file an open handle refers to, links resolved. */
LINORA_PLATFORM_API DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size,
                                                           DWORD flags) LINORA_NOEXCEPT;
/* The absolute form of a path, and where its last name starts (null when it ends in a separator). */
LINORA_PLATFORM_API DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer,
                                                  LPSTR* filePart) LINORA_NOEXCEPT;
/* Attributes of the name itself: a symbolic link is FILE_ATTRIBUTE_REPARSE_POINT. */
LINORA_PLATFORM_API DWORD WINAPI GetFileAttributesA(LPCSTR path) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                                             void* exclude, void* reserved) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI DeleteFileA(LPCSTR path) LINORA_NOEXCEPT;
LINORA_PLATFORM_API DWORD WINAPI GetLastError(void) LINORA_NOEXCEPT;
LINORA_PLATFORM_API void WINAPI SetLastError(DWORD error) LINORA_NOEXCEPT;
/* The system's own words for an error code (strerror's text for the errno it came from). */
LINORA_PLATFORM_API DWORD WINAPI FormatMessageA(DWORD flags, const void* source, DWORD id, DWORD language,
                                                LPSTR buffer, DWORD size, void* arguments) LINORA_NOEXCEPT;
LINORA_PLATFORM_API NTSTATUS WINAPI BCryptGenRandom(void* algorithm, unsigned char* buffer, ULONG size,
                                                    ULONG flags) LINORA_NOEXCEPT;
LINORA_PLATFORM_API DWORD WINAPI GetCurrentProcessId(void) LINORA_NOEXCEPT;
LINORA_PLATFORM_API DWORD WINAPI GetCurrentThreadId(void) LINORA_NOEXCEPT;

/* USER: the clipboard of this process. */
#define CF_METAFILEPICT 3
LINORA_PLATFORM_API HWND WINAPI GetFocus(void) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI OpenClipboard(HWND owner) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI EmptyClipboard(void) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) LINORA_NOEXCEPT;
LINORA_PLATFORM_API HANDLE WINAPI GetClipboardData(UINT format) LINORA_NOEXCEPT;
LINORA_PLATFORM_API BOOL WINAPI CloseClipboard(void) LINORA_NOEXCEPT;

/* Kernel: integer and string helpers. */
LINORA_PLATFORM_API int WINAPI MulDiv(int number, int numerator, int denominator) LINORA_NOEXCEPT;
LINORA_PLATFORM_API int WINAPI lstrlenA(LPCSTR text) LINORA_NOEXCEPT;
LINORA_PLATFORM_API LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) LINORA_NOEXCEPT;
LINORA_PLATFORM_API LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int count) LINORA_NOEXCEPT;
/* Formats %c, %s, %N.Ms and %% into at most 1024 bytes, as the Windows call does. */
LINORA_PLATFORM_API int WINAPIV wsprintfA(LPSTR output, LPCSTR format, ...) LINORA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif

#endif
