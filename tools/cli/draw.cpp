// Pictures drawn in memory with the calls the library's own writers make, so that a PNG has the
// pixels of BarToBmp's file and an SVG the records of BarToWmf's.
#include <climits>

#include "cli.h"

namespace {

// A memory bitmap painted white, then the symbol in its rectangle: BarToBmp's drawing.
int PaintBitmap(HDC dc, const std::string& text, const LOGFONTA* font, int width, int height,
                const RECT& symbol, int code)
{
    RECT all;
    SetRect(&all, 0, 0, width, height);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT rect = symbol;
    return Bar2Hdc(dc, text.c_str(), &rect, font, code);
}

} // namespace

int DrawBitmap(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
               int code, Bytes* rows)
{
    // The bitmap the library would draw: rows padded to 32 bits, all of them within 31 bits.
    size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || stride * static_cast<size_t>(height) > INT_MAX - 62u) {
        return BAR_OUT_NO_RESOURCE;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc != nullptr ? CreateBitmap(width, height, 1, 1, nullptr) : nullptr;
    int result = BAR_OUT_NO_RESOURCE;
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        int drawn = PaintBitmap(dc, text, font, width, height, symbol, code);
        SelectObject(dc, previous);

        struct {
            BITMAPINFOHEADER header;
            RGBQUAD palette[2];
        } info = {};

        info.header.biSize = sizeof info.header;
        info.header.biWidth = width;
        info.header.biHeight = height; // rows bottom-up, as the BMP file holds them
        info.header.biPlanes = 1;
        info.header.biBitCount = 1;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 2;
        rows->assign(stride * static_cast<size_t>(height), 0);
        if (drawn == 0) {
            result = BAR_OUT_INVALID;
        } else if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows->data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0) {
            result = BAR_OUT_OK;
        }
        DeleteObject(bitmap);
    }
    if (dc != nullptr) {
        DeleteDC(dc);
    }
    return result;
}

int DrawMetafile(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
                 int code, Bytes* records)
{
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
    // BarToWmf's frame: the window is the picture.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, width, height, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    RECT rect = symbol;
    int drawn = Bar2Hdc(dc, text.c_str(), &rect, font, code);
    HMETAFILE metafile = CloseMetaFile(dc);
    UINT size = metafile != nullptr ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    records->assign(size, 0);
    bool copied = size != 0 && GetMetaFileBitsEx(metafile, size, records->data()) == size;
    if (metafile != nullptr) {
        DeleteMetaFile(metafile);
    }
    return !copied ? BAR_OUT_NO_RESOURCE : drawn == 0 ? BAR_OUT_INVALID : BAR_OUT_OK;
}
