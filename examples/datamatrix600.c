/* A pharmacy pack's GS1 DataMatrix for a 600 dpi printer: BarCodeInfo sizes the rectangle for
   whole dots a module (0.508 mm, 12 dots), Bar2Hdc draws into a 600 dpi memory bitmap with the
   quiet zone round the symbol, and the bitmap is saved as a 1-bit BMP that says it is 600 dpi.
   datamatrix600 FILE.bmp
   Build: cc datamatrix600.c $(pkg-config --cflags --libs linora) -lgdi32 */
/* SPDX-License-Identifier: Apache-2.0 */
#include <stdio.h>
#include <string.h>

#include "linora.h"

#define DOTS_A_MODULE 12
#define DOTS_PER_METRE 23622 /* 600 dpi */

static const char Text[] = "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001";

/* The rows of a 1-bit bitmap as a BMP file: bottom-up, each padded to 32 bits. */
static int SaveBmp(const char* path, HDC dc, HBITMAP bitmap, int width, int height)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    } info;
    BITMAPFILEHEADER file;
    DWORD stride = (DWORD)((width + 31) / 32 * 4), size = stride * (DWORD)height;
    static unsigned char rows[4 << 20];
    FILE* out;
    int written;

    if (size > sizeof rows) {
        return 0;
    }
    memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.header.biSizeImage = size;
    info.header.biXPelsPerMeter = info.header.biYPelsPerMeter = DOTS_PER_METRE;
    info.header.biClrUsed = 2;
    info.palette[1].rgbRed = info.palette[1].rgbGreen = info.palette[1].rgbBlue = 255;
    if (GetDIBits(dc, bitmap, 0, (UINT)height, rows, (BITMAPINFO*)&info, DIB_RGB_COLORS) == 0) {
        return 0;
    }
    info.header.biXPelsPerMeter = info.header.biYPelsPerMeter = DOTS_PER_METRE; /* GetDIBits may clear them */
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42; /* "BM" */
    file.bfOffBits = (DWORD)(sizeof file + sizeof info);
    file.bfSize = file.bfOffBits + size;
    out = fopen(path, "wb");
    if (out == NULL) {
        return 0;
    }
    written = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info, sizeof info, 1, out) == 1 &&
              fwrite(rows, size, 1, out) == 1;
    return fclose(out) == 0 && written;
}

int main(int argc, char** argv)
{
    BAR_CODE_INFO symbol;
    RECT rect;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    int width, height, drawn, saved;

    if (argc != 2) {
        fprintf(stderr, "usage: datamatrix600 FILE.bmp\n");
        return 2;
    }
    memset(&symbol, 0, sizeof symbol);
    symbol.cbSize = sizeof symbol;
    if (!BarCodeInfo(Text, NULL, BAR_GS1_DATAMATRIX, DOTS_A_MODULE, &symbol)) {
        fprintf(stderr, "datamatrix600: %s\n", symbol.reason);
        return 1;
    }
    /* The least rectangle holds the symbol, the quiet zone below it and the label; the quiet
       zone goes round it. */
    width = symbol.leastWidth + (symbol.quietLeft + symbol.quietRight) * DOTS_A_MODULE;
    height = symbol.leastHeight + (symbol.quietTop + symbol.quietBottom) * DOTS_A_MODULE;
    SetRect(&rect, symbol.quietLeft * DOTS_A_MODULE, symbol.quietTop * DOTS_A_MODULE,
            symbol.quietLeft * DOTS_A_MODULE + symbol.leastWidth, symbol.quietTop * DOTS_A_MODULE + symbol.leastHeight);

    dc = CreateCompatibleDC(NULL);
    bitmap = dc != NULL ? CreateBitmap(width, height, 1, 1, NULL) : NULL;
    if (bitmap == NULL) {
        fprintf(stderr, "datamatrix600: no %d x %d bitmap\n", width, height);
        return 1;
    }
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    drawn = Bar2Hdc(dc, Text, &rect, NULL, BAR_GS1_DATAMATRIX);
    SelectObject(dc, old);
    saved = drawn && SaveBmp(argv[1], dc, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!saved) {
        fprintf(stderr, "datamatrix600: %s not written\n", argv[1]);
        return 1;
    }
    printf("%s: %d x %d modules, %d x %d dots at 600 dpi\n", argv[1], symbol.columns, symbol.rows, width, height);
    return 0;
}
