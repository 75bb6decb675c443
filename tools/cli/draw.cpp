// Pictures drawn in memory by the library's own writers' drawing, so that a PNG has the pixels of
// BarToBmp's file and an SVG the records of BarToWmf's.
#include "cli.h"
#include "output/output.h"

int DrawBitmap(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
               int code, Bytes* rows)
{
    // Allocated first, so that nothing can throw while GDI objects are held.
    rows->assign(BmpImageSize(width, height), 0);

    struct Rows {
        Bytes* rows;
        int width, height;
    } target = {rows, width, height};

    auto read = [](HDC dc, HBITMAP bitmap, void* context) {
        const Rows& r = *static_cast<const Rows*>(context);
        return ReadBitmapRows(dc, bitmap, r.width, r.height, r.rows->data()) ? BAR_OUT_OK
                                                                             : BAR_OUT_NO_RESOURCE;
    };
    return DrawSymbolBitmap(width, height, symbol, text.c_str(), font, code, read, &target);
}

int DrawMetafile(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
                 int code, Bytes* records)
{
    HDC dc = CreatePictureMetafile(width, height);
    if (dc == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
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
