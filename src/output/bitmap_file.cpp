// BarToBmp: one symbol drawn into a monochrome memory bitmap and saved as a 1-bit BMP file.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "interface/interface.h"
#include "output/output.h"
#include "platform/metafile_records.h"
#include "symbols/facts.h"

namespace {

// BITMAPINFOHEADER (40) and two palette entries (8); the file header adds 14.
constexpr int InfoSize = 48;
constexpr int FileHeaderSize = 14;
constexpr int PixelOffset = FileHeaderSize + InfoSize;
static_assert(PixelOffset == BmpHeaderSize, "the header BuildBmpHeader writes");
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4, "the Windows field layout");

// The info header and palette exactly as the file holds them.
void BuildInfo(int width, int height, DWORD imageSize, LONG xPerMetre, LONG yPerMetre, unsigned char* info)
{
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height; // positive: rows bottom-up
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageSize;
    header.biXPelsPerMeter = xPerMetre;
    header.biYPelsPerMeter = yPerMetre;
    header.biClrUsed = 2;
    header.biClrImportant = 2;
    const RGBQUAD palette[2] = {
        {0,   0,   0,   0},
        {255, 255, 255, 0}
    }; // black, then white
    std::memcpy(info, &header, sizeof header);
    std::memcpy(info + sizeof header, palette, sizeof palette);
}

// The bitmap painted white, then by paint; the bitmap is selected out again.
int PaintBitmap(HDC dc, HBITMAP bitmap, int width, int height, BitmapPainter paint, void* context)
{
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all;
    SetRect(&all, 0, 0, width, height);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int result = paint(dc, context);
    SelectObject(dc, previous);
    return result;
}

// Copies the bitmap's rows into a new block that holds the whole file - file header, info
// header, palette, rows - and writes it in one piece.
int SaveBitmap(HDC dc, HBITMAP bitmap, const char* path, int width, int height, DWORD imageSize, int widthHmm,
               int heightHmm)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, imageSize + PixelOffset);
    auto* bytes = block != nullptr ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
    int result = BAR_OUT_NO_RESOURCE;
    if (bytes != nullptr) {
        if (ReadBitmapRows(dc, bitmap, width, height, bytes + PixelOffset)) {
            BuildBmpHeader(width, height, imageSize, BmpResolution(width, widthHmm),
                           BmpResolution(height, heightHmm), bytes);
            result = WriteWholeFile(path, bytes, imageSize + PixelOffset);
        }
    }
    DWORD error = GetLastError(); // the write's reason, not the clean-up's
    if (bytes != nullptr) {
        GlobalUnlock(block);
    }
    if (block != nullptr) {
        GlobalFree(block);
    }
    SetLastError(error);
    return result;
}

} // namespace

DWORD BmpImageSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    int64_t imageSize = (static_cast<int64_t>(width) + 31) / 32 * 4 * height;
    return imageSize > INT_MAX - PixelOffset ? 0 : static_cast<DWORD>(imageSize);
}

LONG BmpResolution(int pixels, int hundredthsMm)
{
    if (hundredthsMm <= 0) {
        return 0;
    }
    int64_t perMetre = static_cast<int64_t>(pixels) * 100000 / hundredthsMm;
    return perMetre > INT_MAX ? INT_MAX : static_cast<LONG>(perMetre);
}

bool ReadBitmapRows(HDC dc, HBITMAP bitmap, int width, int height, unsigned char* rows)
{
    // GetDIBits fills a header of its own, and may rewrite fields of it: a file holds its own.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    } info;

    BuildInfo(width, height, BmpImageSize(width, height), 0, 0, reinterpret_cast<unsigned char*>(&info));
    return GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows, reinterpret_cast<BITMAPINFO*>(&info),
                     DIB_RGB_COLORS) != 0;
}

void BuildBmpHeader(int width, int height, DWORD imageSize, LONG xPerMetre, LONG yPerMetre,
                    unsigned char* header)
{
    std::memset(header, 0, FileHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    wmf::PutLe32(header + 2, PixelOffset + imageSize);
    wmf::PutLe32(header + 10, PixelOffset);
    BuildInfo(width, height, imageSize, xPerMetre, yPerMetre, header + FileHeaderSize);
}

int DrawIntoBitmap(int width, int height, BitmapPainter paint, void* paintContext, BitmapTaker take,
                   void* takeContext)
{
    if (BmpImageSize(width, height) == 0) {
        return BAR_OUT_NO_RESOURCE;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc != nullptr ? CreateBitmap(width, height, 1, 1, nullptr) : nullptr;
    int result = BAR_OUT_NO_RESOURCE;
    DWORD error = ERROR_SUCCESS;
    if (bitmap != nullptr) {
        result = PaintBitmap(dc, bitmap, width, height, paint, paintContext);
        if (result == BAR_OUT_OK) {
            result = take(dc, bitmap, takeContext);
            error = result == BAR_OUT_FILE_ERROR ? GetLastError() : ERROR_SUCCESS; // not the clean-up's
        }
        DeleteObject(bitmap);
    }
    if (dc != nullptr) {
        DeleteDC(dc);
    }
    SetLastError(error == ERROR_SUCCESS ? GetLastError() : error);
    return result;
}

int DrawSymbolBitmap(int width, int height, const RECT& symbol, const char* text, const LOGFONTA* font,
                     int code, const SymbolChoices& choices, bool picture, BitmapTaker take, void* context)
{
    struct Symbol {
        const RECT& rect;
        const char* text;
        const LOGFONTA* font;
        int code;
        const SymbolChoices& choices;
        bool picture;
    } request = {symbol, text, font, code, choices, picture};

    auto paint = [](HDC dc, void* data) {
        const Symbol& s = *static_cast<const Symbol*>(data);
        RECT rect = s.rect;
        const int drawn = s.picture ? SymbolDrawPicture(dc, s.text, &rect, s.font, s.code, s.choices)
                                    : SymbolDraw(dc, s.text, &rect, s.font, s.code, s.choices);
        return drawn < 0 ? BAR_OUT_NO_RESOURCE : drawn == 0 ? BAR_OUT_INVALID : BAR_OUT_OK;
    };
    return DrawIntoBitmap(width, height, paint, &request, take, context);
}

int BAR_CALL BarToBmp(const char* path, const char* text, const LOGFONTA* font, int width, int height,
                      int widthHmm, int heightHmm, int code) noexcept
{
    struct File {
        const char* path;
        int width, height, widthHmm, heightHmm;
    } file = {path, width, height, widthHmm, heightHmm};

    auto save = [](HDC dc, HBITMAP bitmap, void* context) {
        const File& f = *static_cast<const File*>(context);
        return SaveBitmap(dc, bitmap, f.path, f.width, f.height, BmpImageSize(f.width, f.height), f.widthHmm,
                          f.heightHmm);
    };
    return DrawSymbolBitmap(width, height, RECT{0, 0, width, height}, text, font, code, LibraryChoices, true,
                            save, &file);
}
