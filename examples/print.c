/* Printing an EAN-13 at 100 % magnification (a 0.33 mm module, GS1's nominal size) with whole
   printer dots a module, on the default printer:

     print.exe            prints 4006381333931 on the default printer
     print.exe page.bmp   draws the same page into a 600 dpi bitmap and saves it, to see the dots

   A printer's device context is y-down in device pixels (MM_TEXT), which is what Bar2Hdc expects:
   the rectangle is worked out in printer dots from GetDeviceCaps. Its origin is the corner of the
   printable area, not of the paper: PHYSICALOFFSETX and PHYSICALOFFSETY say how far in it lies.

   Built with mingw-w64:  x86_64-w64-mingw32-gcc print.c -I<prefix>/include/linora -L<prefix>/lib
                              -llinora64 -lgdi32 -lwinspool -o print.exe
   (winspool for GetDefaultPrinterA; MSVC: print.c linora64.lib gdi32.lib winspool.lib). */
/* SPDX-License-Identifier: Apache-2.0 */
#include <stdio.h>
#include <string.h>

#include "linora.h"

/* The EAN-13 layout is 107 modules wide (95 of the symbol, the rest for its digits); its rectangle
   100 modules high gives bars of about 29 mm at 100 %. */
#define EAN13_GRID 107
#define HEIGHT_MODULES 100
#define MODULE_MM 0.33

/* Whole dots a module at dpi: 0.33 mm is 7.8 dots at 600 dpi, printed as 8. */
static int ModuleDots(int dpi)
{
    int dots = (int)(MODULE_MM * dpi / 25.4 + 0.5);
    return dots > 0 ? dots : 1;
}

/* Draws the symbol 10 mm from the paper's top left corner, whose printable area begins offsetX and
   offsetY dots in; 1 when it was drawn. */
static int PrintBarcode(HDC dc, int dpiX, int dpiY, int offsetX, int offsetY, const char* ean)
{
    int moduleX = ModuleDots(dpiX), moduleY = ModuleDots(dpiY);
    int left = dpiX * 10 * 10 / 254 - offsetX, top = dpiY * 10 * 10 / 254 - offsetY;
    RECT rect;
    SetMapMode(dc, MM_TEXT);
    SetRect(&rect, left, top, left + EAN13_GRID * moduleX, top + HEIGHT_MODULES * moduleY);
    return Bar2Hdc(dc, ean, &rect, NULL, BAR_EAN13);
}

/* The whole printing sequence on the default printer. */
static int PrintOnPrinter(const char* ean)
{
    char printer[256];
    DWORD size = sizeof printer;
    DOCINFOA document;
    HDC dc;
    int printed = 0;
    if (!GetDefaultPrinterA(printer, &size) || (dc = CreateDCA("WINSPOOL", printer, NULL, NULL)) == NULL) {
        fprintf(stderr, "print: no default printer\n");
        return 1;
    }
    memset(&document, 0, sizeof document);
    document.cbSize = sizeof document;
    document.lpszDocName = "linora EAN-13";
    if (StartDocA(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            printed = PrintBarcode(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                                   GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY), ean);
            EndPage(dc);
        }
        EndDoc(dc);
    }
    DeleteDC(dc);
    return printed ? 0 : 1;
}

/* The same page drawn into a 1-bit bitmap of 60 x 45 mm at 600 dpi and saved as a BMP file. */
static int PrintToBitmap(const char* path, const char* ean)
{
    enum { Dpi = 600, Width = 60 * Dpi * 10 / 254, Height = 45 * Dpi * 10 / 254 };
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    } info;
    BITMAPFILEHEADER file;
    DWORD stride = (Width + 31) / 32 * 4, imageSize = stride * Height;
    static unsigned char rows[((Width + 31) / 32 * 4) * Height];
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP page = CreateBitmap(Width, Height, 1, 1, NULL);
    HGDIOBJ old = SelectObject(dc, page);
    RECT all;
    FILE* out;
    int drawn;
    SetRect(&all, 0, 0, Width, Height);
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    drawn = PrintBarcode(dc, Dpi, Dpi, 0, 0, ean); /* the bitmap is the whole paper */
    SelectObject(dc, old);
    memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = Width;
    info.header.biHeight = Height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biSizeImage = imageSize;
    info.header.biXPelsPerMeter = info.header.biYPelsPerMeter = 23622; /* 600 dpi */
    info.palette[1].rgbRed = info.palette[1].rgbGreen = info.palette[1].rgbBlue = 255;
    drawn = drawn && GetDIBits(dc, page, 0, Height, rows, (BITMAPINFO*)&info, DIB_RGB_COLORS) == Height;
    DeleteObject(page);
    DeleteDC(dc);
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42; /* "BM" */
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageSize;
    out = fopen(path, "wb");
    if (!drawn || out == NULL || fwrite(&file, sizeof file, 1, out) != 1 || fwrite(&info, sizeof info, 1, out) != 1 ||
        fwrite(rows, imageSize, 1, out) != 1) {
        fprintf(stderr, "print: %s not written\n", path);
        if (out != NULL) {
            fclose(out);
        }
        return 1;
    }
    return fclose(out) == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    const char* ean = "4006381333931";
    return argc > 1 ? PrintToBitmap(argv[1], ean) : PrintOnPrinter(ean);
}
