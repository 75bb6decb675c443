// Pictures drawn in memory by the library's own writers' drawing, so that a PNG has the pixels of
// BarToBmp's file and an SVG the records of BarToWmf's, with the add-on drawn beside a symbol or
// the tool's label lines below a 2D one.
// SPDX-License-Identifier: Apache-2.0
#include "draw/draw.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <new>

#include "formats/player.h"
#include "output/output.h"
#include "symbols/facts.h"

namespace {

// What is drawn into a picture's device context after its symbol; false when it could not be.
using MoreDrawing = std::function<bool(HDC dc)>;

// The more drawing, which must not throw while the picture's GDI objects are held: a failed
// allocation in it fails the picture.
bool DrawMore(const MoreDrawing& more, HDC dc) noexcept
{
    try {
        return !more || more(dc);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Where a drawn bitmap's rows go (allocated before any GDI object is held, so that nothing can
// throw then), and what is drawn into it before they are read; more may be null.
struct Rows {
    Bytes* rows;
    int width, height;
    const MoreDrawing* more;
};

// A BitmapTaker: the more drawing into the bitmap, then its rows read.
int TakeRows(HDC dc, HBITMAP bitmap, void* context)
{
    const Rows& r = *static_cast<const Rows*>(context);
    if (r.more != nullptr && *r.more) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        bool drawn = DrawMore(*r.more, dc);
        SelectObject(dc, old);
        if (!drawn) {
            return BAR_OUT_NO_RESOURCE;
        }
    }
    return ReadBitmapRows(dc, bitmap, r.width, r.height, r.rows->data()) ? BAR_OUT_OK : BAR_OUT_NO_RESOURCE;
}

// A symbol to draw: its text as code with choices in rect with the label of font, in the
// picture's symbol work (null: the call's own).
struct Symbol {
    const std::string& text;
    const LOGFONTA* font;
    RECT rect;
    int code;
    const SymbolChoices& choices;
    SymbolWork* work;
};

// A BitmapPainter: the symbol drawn as Bar2Hdc draws it, as BarToBmp's drawing does.
int PaintSymbol(HDC dc, void* context)
{
    Symbol& s = *static_cast<Symbol*>(context);
    const int drawn = SymbolDraw(dc, s.text.c_str(), &s.rect, s.font, s.code, s.choices, s.work);
    return drawn < 0 ? BAR_OUT_NO_RESOURCE : drawn == 0 ? BAR_OUT_INVALID : BAR_OUT_OK;
}

// The symbol drawn in its rectangle of a white width x height bitmap, as BarToBmp draws it over
// the whole bitmap, and then more: rows as DrawPlan gives them. Returns a BAR_OUT_ code.
int DrawBitmap(Symbol symbol, int width, int height, Bytes* rows, const MoreDrawing& more)
{
    rows->assign(BmpImageSize(width, height), 0);
    Rows target = {rows, width, height, &more};
    return DrawIntoBitmap(width, height, PaintSymbol, &symbol, TakeRows, &target);
}

// The symbol recorded in its rectangle of a window of width x height units, as BarToWmf records
// it, and then more: the metafile's bits. Returns a BAR_OUT_ code.
int DrawMetafile(Symbol symbol, int width, int height, Bytes* records, const MoreDrawing& more = nullptr)
{
    HDC dc = CreatePictureMetafile(width, height);
    if (dc == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
    int drawn = SymbolDraw(dc, symbol.text.c_str(), &symbol.rect, symbol.font, symbol.code, symbol.choices,
                           symbol.work);
    bool added = DrawMore(more, dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    UINT size = metafile != nullptr ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    records->assign(size, 0);
    bool copied = size != 0 && GetMetaFileBitsEx(metafile, size, records->data()) == size;
    if (metafile != nullptr) {
        DeleteMetaFile(metafile);
    }
    return !copied || !added || drawn < 0 ? BAR_OUT_NO_RESOURCE : drawn == 0 ? BAR_OUT_INVALID : BAR_OUT_OK;
}

// Plays records into a device context moved by (dx, dy): labels in the fonts they are recorded
// with, bars as recorded too or reaching down to a given bottom.
class DcSink final : public PictureSink {
  public:
    DcSink(HDC dc, int dx, int dy, int bottom) : dc_(dc), dx_(dx), dy_(dy), bottom_(bottom) {}

    void SetWindow(const Window&) override {}

    void Bar(int x, int y, int width, int height) override
    {
        int bottom = bottom_ != INT_MIN ? bottom_ : dy_ + y + height;
        ok_ = Rectangle(dc_, dx_ + x, dy_ + y, dx_ + x + width, bottom) && ok_;
    }

    void Label(int x, int y, const std::string& text, const LabelFont& f, unsigned int align) override
    {
        HFONT label = CreateFontIndirectA(&f.record);
        if (label == nullptr) {
            ok_ = false;
            return;
        }
        HGDIOBJ old = SelectObject(dc_, label);
        UINT previous = SetTextAlign(dc_, align);
        ok_ = TextOutA(dc_, dx_ + x, dy_ + y, text.c_str(), static_cast<int>(text.size())) && ok_;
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
    int dx_, dy_, bottom_;
    bool ok_ = true;
};

// The records played into dc with the stock black brush and pen, as Bar2Hdc draws; a failed
// allocation of the player fails it rather than leave the device context as it is.
bool PlayIntoDc(const Bytes& records, HDC dc, int dx, int dy, int bottom) noexcept
{
    DcSink sink(dc, dx, dy, bottom);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Window window;
    bool played = false;
    try {
        played = PlayMetafile(records, &sink, &window);
    } catch (const std::bad_alloc&) {
        played = false;
    }
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    return played && sink.ok();
}

// A height for the add-on of code's own picture, no taller than wide, whose label font in 64ths
// of it gives digits labelHeight tall and leaves room for bars; 0 when there is none.
int AddOnPictureHeight(int code, int width, int labelHeight, LOGFONTA* font)
{
    for (int step = 0; step < 64; ++step) {
        const int sixtyFourths = step < 32 ? 32 + step : 63 - step; // half the picture first
        font->lfHeight = sixtyFourths;
        for (int height = std::max(1, 64 * labelHeight / sixtyFourths - 1), k = 0; k < 3; ++k, ++height) {
            if (height <= width && SymbolLabelHeight(font, height) == labelHeight &&
                SymbolBarHeight(code, width, height, font) >= 1) {
                return height;
            }
        }
    }
    return 0;
}

// The library's add-on symbol of code for text drawn into dc at place, beside a main symbol: its
// digits labelHeight tall in font's face at the top (none for BAR_NO_LABEL) and its bars down to
// place's bottom. The library turns a symbol taller than wide, so the add-on is drawn wider than
// tall and its bars are stretched. false when it cannot be drawn.
bool DrawAddOnBeside(HDC dc, const std::string& text, int code, const LOGFONTA* font, const RECT& place,
                     int labelHeight)
{
    int width = place.right - place.left;
    LOGFONTA scaled = font != BAR_NO_LABEL ? *font : DefaultLabelFont;
    int height =
        font == BAR_NO_LABEL ? std::max(1, width / 2) : AddOnPictureHeight(code, width, labelHeight, &scaled);
    Bytes records;
    return height != 0 &&
           DrawMetafile(
               Symbol{
                   text, font == BAR_NO_LABEL ? BAR_NO_LABEL : &scaled, RECT{0, 0, width, height},
                           code,
                   LibraryChoices, nullptr
    },
               width, height, &records) == BAR_OUT_OK &&
           PlayIntoDc(records, dc, place.left, place.top, place.bottom);
}

// A metafile's records played into a white width x height bitmap, its window taken as pixels,
// labels in the fonts the records make: rows as DrawBitmap gives them. Returns a BAR_OUT_ code.
int BitmapFromMetafile(const Bytes& records, int width, int height, Bytes* rows)
{
    rows->assign(BmpImageSize(width, height), 0);
    auto play = [](HDC dc, void* context) {
        const Bytes& played = *static_cast<const Bytes*>(context);
        return PlayIntoDc(played, dc, 0, 0, INT_MIN) ? BAR_OUT_OK : BAR_OUT_NO_RESOURCE;
    };
    Rows target = {rows, width, height, nullptr};
    return DrawIntoBitmap(width, height, play, const_cast<Bytes*>(&records), TakeRows, &target);
}

// The tool's label lines of a plan drawn into dc, centred, their tops where the plan says, in the
// label font's face. false when they could not be.
bool DrawLabelLines(HDC dc, const LabelLinesPlan& lines, const LOGFONTA& face)
{
    LOGFONTA record = face;
    record.lfHeight = -lines.em; // the characters' height, not the cell's
    record.lfEscapement = 0;
    HFONT font = CreateFontIndirectA(&record);
    if (font == nullptr) {
        return false;
    }
    HGDIOBJ old = SelectObject(dc, font);
    UINT previous = SetTextAlign(dc, TA_CENTER | TA_TOP);
    bool drawn = true;
    int top = lines.top;
    for (const std::string& line : lines.text) {
        drawn = TextOutA(dc, lines.x, top, line.c_str(), static_cast<int>(line.size())) && drawn;
        top += lines.pitch;
    }
    SetTextAlign(dc, previous);
    SelectObject(dc, old);
    DeleteObject(font);
    return drawn;
}

} // namespace

int DrawPlan(const Plan& plan, Bytes* drawn)
{
    const LOGFONTA* font = plan.Font();
    const Parts& parts = plan.parts;
    MoreDrawing more; // the add-on beside the symbol, or the label lines below it
    if (!parts.addOn.empty()) {
        more = [&plan, &parts, font](HDC dc) {
            return DrawAddOnBeside(dc, parts.addOn, parts.addOnCode, font, plan.addOn, plan.addOnLabel);
        };
    } else if (!plan.lines.text.empty()) {
        more = [&plan](HDC dc) { return DrawLabelLines(dc, plan.lines, plan.font); };
    }
    // Vector pictures come from the records; so do narrower bars, moved in and, for a bitmap,
    // played into it.
    const Canvas& c = plan.canvas;
    const bool bitmap = IsBitmap(plan.format), recorded = !bitmap || plan.reduction > 0 || plan.openBearers;
    const bool above = recorded && plan.symbol.top < 0 && !SymbolTurned(plan.symbol);
    const Symbol symbol = {parts.main, font,         plan.symbol,
                           plan.code,  plan.choices, SymbolsOf(parts.work.get())};
    int result = recorded ? DrawMetafile(symbol, c.width, c.height, drawn, more)
                          : DrawBitmap(symbol, c.width, c.height, drawn, more);
    if (result == BAR_OUT_OK && plan.reduction > 0 &&
        !ReduceBars(drawn, plan.reduction, SymbolTurned(plan.symbol))) {
        result = BAR_OUT_NO_RESOURCE;
    }
    if (result == BAR_OUT_OK && plan.openBearers && !OpenBearers(drawn)) {
        result = BAR_OUT_NO_RESOURCE;
    }
    if (result == BAR_OUT_OK && above && !TrimBarTops(drawn)) {
        result = BAR_OUT_NO_RESOURCE;
    }
    if (result == BAR_OUT_OK && bitmap && recorded) {
        Bytes records;
        records.swap(*drawn);
        result = BitmapFromMetafile(records, c.width, c.height, drawn);
    }
    return result;
}

int DrawLibraryFile(const Plan& plan, Bytes* file)
{
    // BarToBmp draws over the whole bitmap, BarToWmf within its margins, each as Bar2Hdc does (the
    // nine symbologies' pictures; the others' hold quiet zones, which the plan leaves out here).
    const Canvas& c = plan.canvas;
    const bool bitmap = plan.format == Format::Bmp;
    Bytes drawn;
    const RECT rect = bitmap ? RECT{0, 0, c.width, c.height} : PictureMetafileSymbol(c.width, c.height);
    const Symbol symbol = {plan.parts.main, plan.Font(),    rect,
                           plan.code,       LibraryChoices, SymbolsOf(plan.parts.work.get())};
    int result = bitmap ? DrawBitmap(symbol, c.width, c.height, &drawn, MoreDrawing())
                        : DrawMetafile(symbol, c.width, c.height, &drawn);
    if (result != BAR_OUT_OK) {
        return result;
    }
    file->assign(bitmap ? BmpHeaderSize : PlaceableHeaderSize, 0);
    if (bitmap) {
        BuildBmpHeader(c.width, c.height, static_cast<DWORD>(drawn.size()),
                       BmpResolution(c.width, c.printWidth), BmpResolution(c.height, c.printHeight),
                       file->data());
    } else {
        BuildPlaceableHeader(c.width, c.height, file->data());
    }
    file->insert(file->end(), drawn.begin(), drawn.end());
    return BAR_OUT_OK;
}
