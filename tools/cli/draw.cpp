// Pictures drawn in memory by the library's own writers' drawing, so that a PNG has the pixels of
// BarToBmp's file and an SVG the records of BarToWmf's, and the add-on drawn beside a symbol.
#include <memory>

#include "cli.h"
#include "output/output.h"
#include "player.h"

int DrawBitmap(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
               int code, Bytes* rows, const MoreDrawing& more)
{
    // Allocated first, so that nothing can throw while GDI objects are held.
    rows->assign(BmpImageSize(width, height), 0);

    struct Rows {
        Bytes* rows;
        int width, height;
        const MoreDrawing* more;
    } target = {rows, width, height, &more};

    auto read = [](HDC dc, HBITMAP bitmap, void* context) {
        const Rows& r = *static_cast<const Rows*>(context);
        if (*r.more) {
            HGDIOBJ old = SelectObject(dc, bitmap);
            bool drawn = (*r.more)(dc);
            SelectObject(dc, old);
            if (!drawn) {
                return BAR_OUT_NO_RESOURCE;
            }
        }
        return ReadBitmapRows(dc, bitmap, r.width, r.height, r.rows->data()) ? BAR_OUT_OK
                                                                             : BAR_OUT_NO_RESOURCE;
    };
    return DrawSymbolBitmap(width, height, symbol, text.c_str(), font, code, read, &target);
}

int DrawMetafile(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
                 int code, Bytes* records, const MoreDrawing& more)
{
    HDC dc = CreatePictureMetafile(width, height);
    if (dc == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
    RECT rect = symbol;
    int drawn = Bar2Hdc(dc, text.c_str(), &rect, font, code);
    bool added = !more || more(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    UINT size = metafile != nullptr ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    records->assign(size, 0);
    bool copied = size != 0 && GetMetaFileBitsEx(metafile, size, records->data()) == size;
    if (metafile != nullptr) {
        DeleteMetaFile(metafile);
    }
    return !copied || !added ? BAR_OUT_NO_RESOURCE : drawn == 0 ? BAR_OUT_INVALID : BAR_OUT_OK;
}

namespace {

// Plays an add-on's records into a device context at place: labels moved there as they are,
// bars moved there and reaching down to place's bottom.
class BesideSink final : public PictureSink {
  public:
    BesideSink(HDC dc, const RECT& place, const LOGFONTA& font) : dc_(dc), place_(place), font_(font) {}

    void SetWindow(const Window&) override {}

    void Bar(int x, int y, int width, int) override
    {
        ok_ = Rectangle(dc_, place_.left + x, place_.top + y, place_.left + x + width, place_.bottom) && ok_;
    }

    void Label(int x, int y, const std::string& text, const LabelFont& f, unsigned int align) override
    {
        LOGFONTA record = font_;
        record.lfHeight = f.height;
        record.lfEscapement = f.escapement;
        record.lfWeight = f.weight;
        HFONT label = CreateFontIndirectA(&record);
        if (label == nullptr) {
            ok_ = false;
            return;
        }
        HGDIOBJ old = SelectObject(dc_, label);
        UINT previous = SetTextAlign(dc_, align);
        ok_ = TextOutA(dc_, place_.left + x, place_.top + y, text.c_str(), static_cast<int>(text.size())) &&
              ok_;
        SetTextAlign(dc_, previous);
        SelectObject(dc_, old);
        DeleteObject(label);
    }

    bool ok() const
    {
        return ok_;
    }

  private:
    HDC dc_;
    RECT place_;
    LOGFONTA font_;
    bool ok_ = true;
};

// A height for the add-on's own picture, no taller than wide, whose label font in 64ths of it
// gives digits labelHeight tall and leaves room for bars; 0 when there is none.
int AddOnPictureHeight(int width, int labelHeight, LONG* lfHeight)
{
    for (int step = 0; step < 64; ++step) {
        int sixtyFourths = step < 32 ? 32 + step : 63 - step; // half the picture first
        for (int height = std::max(1, 64 * labelHeight / sixtyFourths - 1), k = 0; k < 3; ++k, ++height) {
            if (height <= width && MulDiv(sixtyFourths, height, 64) == labelHeight &&
                height - labelHeight - height / 40 >= 1) {
                *lfHeight = sixtyFourths;
                return height;
            }
        }
    }
    return 0;
}

} // namespace

bool DrawAddOnBeside(HDC dc, const std::string& text, int code, const LOGFONTA* font, const RECT& place,
                     int labelHeight)
{
    int width = place.right - place.left;
    LOGFONTA scaled = font != BAR_NO_LABEL ? *font : DefaultLabelFont;
    int height = font == BAR_NO_LABEL ? std::max(1, width / 2)
                                      : AddOnPictureHeight(width, labelHeight, &scaled.lfHeight);
    Bytes records;
    if (height == 0 || DrawMetafile(text, font == BAR_NO_LABEL ? BAR_NO_LABEL : &scaled, width, height,
                                    RECT{0, 0, width, height}, code, &records) != BAR_OUT_OK) {
        return false;
    }
    BesideSink sink(dc, place, font != BAR_NO_LABEL ? *font : DefaultLabelFont);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Window window;
    bool played = PlayMetafile(records, &sink, &window);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    return played && sink.ok();
}
