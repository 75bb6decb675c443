/* Public interface of the linora barcode library: the exports and their codes. */
/* SPDX-License-Identifier: Apache-2.0 */
#ifndef LINORA_H
#define LINORA_H

/* On Windows the caller's own <windows.h>, configured as the caller configures it; elsewhere the
   library's Win32 subset. */
#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/win32.h"
#endif

#if defined(_WIN32)
#define BAR_CALL __stdcall
/* The library's own build links its code in; every other program imports it from the DLL. */
#if defined(LINORA_BUILD)
#define BAR_EXPORT
#else
#define BAR_EXPORT __declspec(dllimport)
#endif
#else
#define BAR_CALL
#define BAR_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define BAR_NOEXCEPT noexcept
extern "C" {
#else
#define BAR_NOEXCEPT
#endif

/* Symbology codes, one bit each; any other value is a set of them (-1: all). */
#define BAR_INVALID 0
#define BAR_ISBN 1
#define BAR_EAN13 2
#define BAR_EAN8 4
#define BAR_UPC12 8
#define BAR_EAN5 16
#define BAR_EAN2 32
#define BAR_2OF5 64
#define BAR_CODABAR 128
#define BAR_3OF9 256
/* Beyond the nine: a positive code with none of the bits 1 to 256 names these; in any other code
   (a negative one, or one with a bit of the nine) they are ignored. */
#define BAR_CODE128 512
#define BAR_GS1_128 1024
#define BAR_ITF14 2048
#define BAR_ISBN13 4096
#define BAR_QR 8192
#define BAR_DATAMATRIX 16384
#define BAR_GS1_QR 32768
#define BAR_GS1_DATAMATRIX 65536

/* Passed in place of a font: draw no label. C++ gets a cast of its own, so that callers who warn
   of C casts (-Wold-style-cast) can use it. */
#ifdef __cplusplus
#define BAR_NO_LABEL (reinterpret_cast<const LOGFONTA*>(1))
#else
#define BAR_NO_LABEL ((const LOGFONTA*)1)
#endif

/* Results of the file writers. */
#define BAR_OUT_OK 0
#define BAR_OUT_INVALID 1
#define BAR_OUT_FILE_ERROR 2
#define BAR_OUT_NO_RESOURCE 3

/* Draws text into a placeable metafile file of width x height hundredths of a millimetre.
   Returns a BAR_OUT_ code; the file is replaced only when it was written completely. */
BAR_EXPORT int BAR_CALL BarToWmf(const char* path, const char* text, const LOGFONTA* font, int width,
                                 int height, int code) BAR_NOEXCEPT;

/* Draws text into a 1-bit BMP file of width x height pixels whose resolution makes it
   widthHmm x heightHmm hundredths of a millimetre on paper. Returns a BAR_OUT_ code. */
BAR_EXPORT int BAR_CALL BarToBmp(const char* path, const char* text, const LOGFONTA* font, int width,
                                 int height, int widthHmm, int heightHmm, int code) BAR_NOEXCEPT;

/* The code of the symbology that accepts text: code itself for a single code, the first accepting
   code of a set in increasing order, or 0. */
BAR_EXPORT int BAR_CALL BarCodeTyp(const char* text, int code) BAR_NOEXCEPT;

/* The German display name of a single symbology code (code page 1252), "Ung\xFCltig" for any other
   value. The pointer stays valid while the library is loaded; do not modify or free it. */
BAR_EXPORT const char* BAR_CALL BarCodeName(int code) BAR_NOEXCEPT;

/* The ISBN "d-dddddd-dd-c" of a 978 EAN-13 number (12 digits, or 13 with its check digit) into
   isbnOut (15 bytes); 0 with "Keine EAN13" or "Keine Isbn-EAN" there instead. */
BAR_EXPORT int BAR_CALL BarIsbnFromEan(char* isbnOut, const char* ean) BAR_NOEXCEPT;

/* The 13 digits of the 978 EAN-13 number of an ISBN (hyphens allowed; nine characters count as an
   ISBN without its check character) into eanOut (19 bytes); 0 with "Keine g\xFCltige ISBN" there
   instead. */
BAR_EXPORT int BAR_CALL BarEanFromIsbn(char* eanOut, const char* isbn) BAR_NOEXCEPT;

/* Draws the symbol of text into rect (logical units of dc), turned by 90 degrees when rect is taller
   than wide; font is a LOGFONTA whose lfHeight is the label height in 64ths of the symbol height,
   null for the default label font, or BAR_NO_LABEL. Returns 1, or 0 when no requested symbology
   accepts the text and the marker "UNGUELTIG" is drawn instead. The brush, pen and font of dc are
   selected back before it returns. */
BAR_EXPORT int BAR_CALL Bar2Hdc(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font,
                                int code) BAR_NOEXCEPT;

/* Puts text on the clipboard as a metafile picture with the suggested size xExt x yExt (hundredths
   of a millimetre), replacing its contents. Returns Bar2Hdc's result, or 0 when no metafile could
   be made. */
BAR_EXPORT int BAR_CALL BarToClipboard(const char* text, const LOGFONTA* font, int xExt, int yExt,
                                       int code) BAR_NOEXCEPT;

/* What BarCodeInfo tells of a text. The caller sets cbSize to sizeof(BAR_CODE_INFO) (a program
   built with an older, smaller form of it gets just the members that form holds). Sizes are in
   the units of the symbology's grid, columns across: modules, but half modules of ITF-14, whose
   wide elements are 2.5 narrow ones (unitsPerModule 2). */
typedef struct BAR_CODE_INFO {
    UINT cbSize;
    int code;           /* the single symbology Bar2Hdc draws the text as; 0 when it draws none */
    int columns;        /* units across the symbol Bar2Hdc draws, its grid's light ends included */
    int rows;           /* modules down a 2D symbol; 1 for a linear one */
    int unitsPerModule; /* units of columns a module (the narrowest element) is */
    int quietLeft, quietRight, quietTop, quietBottom; /* the light margins its standard asks beyond
                                                         the grid, in units of columns */
    int leastWidth, leastHeight; /* the least rectangle (logical units) in which Bar2Hdc draws it at
                                    the unit asked: a 2D symbol with its label, a linear one with
                                    bars as tall as at its standard's 100 % size (never taller
                                    than wide, which would turn it); 0 for no unit asked */
    char reason[256];     /* why no symbol is drawn, in English, UTF-8; "" when one is */
    char reasonAnsi[256]; /* the same in code page 1252 */
} BAR_CODE_INFO;

/* Fills info for text as code (a single code or a set, as BarCodeTyp takes them) with font as
   Bar2Hdc takes it, at unit logical units a unit of the grid. Returns 1 when Bar2Hdc draws the
   symbol, 0 when it draws none (info's reason says why), and 0 with ERROR_INVALID_PARAMETER for a
   null info or a cbSize smaller than its first form up to leastHeight. */
BAR_EXPORT int BAR_CALL BarCodeInfo(const char* text, const LOGFONTA* font, int code, int unit,
                                    BAR_CODE_INFO* info) BAR_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
