// Bar2Hdc: classify the text, orient the layout, make the label font and call one painter.
#include "platform/win32.h"

#include "checks/checks.h"
#include "interface/interface.h"
#include "render/render.h"
#include "symbols/book/book.h"
#include "symbols/ean/ean.h"
#include "symbols/width/width.h"

namespace {

using SymbolPainter = int (*)(HDC dc, const char* text, const RECT* layout, int labelHeight);

// A painter, the whole-text check its drawn copy must pass and the units its layout is divided
// into. The copy holds up to 69 characters, of which BarCodeTyp has judged only the first 18; the
// check is null where BarCodeTyp's rule already covers the whole text (the EAN/UPC family has at
// most 13 characters). The units are a fixed grid of modules, or narrow units counted from the
// copy where grid is 0. quietLeft and quietRight are the units of light margin the symbology's
// standard asks for beside the symbol beyond what the grid already leaves blank: GS1 asks 11
// modules left and 7 right of an EAN-13 (the grid leaves 8 and 4), 7 and 7 of an EAN-8 (none), 9
// and 9 of a UPC-A (2 and 2), 7 before an add-on and 5 after it (none and 2); interleaved 2 of 5,
// Codabar and Code 39 at least 10 narrow elements each side (2 of 5's grid leaves 4 at the right).
// addOnGap is the light space between the grid and an add-on beside it, 0 for a symbology that
// takes none: GS1 asks 7 to 12 modules after an EAN-13 and 9 to 12 after a UPC-A, and both get 9
// with what their grids leave blank (4 and 2).
struct PainterEntry {
    int code;
    SymbolPainter paint;
    int (*copyValid)(const char* copy);
    int grid;
    int (*units)(const char* copy);
    int quietLeft, quietRight;
    int addOnGap;
};

// clang-format off
constexpr PainterEntry Painters[] = {
    {BAR_ISBN,    PaintIsbn,    IsbnSymbolTextValid, Ean13Grid, nullptr,        3,  3,  5},
    {BAR_EAN13,   PaintEan13,   nullptr,             Ean13Grid, nullptr,        3,  3,  5},
    {BAR_EAN8,    PaintEan8,    nullptr,             Ean8Grid,  nullptr,        7,  7,  0},
    {BAR_UPC12,   PaintUpcA,    nullptr,             UpcGrid,   nullptr,        7,  7,  7},
    {BAR_EAN5,    PaintEan5,    nullptr,             Ean5Grid,  nullptr,        7,  3,  0},
    {BAR_EAN2,    PaintEan2,    nullptr,             Ean2Grid,  nullptr,        7,  3,  0},
    {BAR_2OF5,    Paint2of5,    TwoOfFiveTextValid,  0,         TwoOfFiveUnits, 10, 6,  0},
    {BAR_CODABAR, PaintCodabar, CodabarTextValid,    0,         CodabarModules, 10, 10, 0},
    {BAR_3OF9,    PaintCode39,  Code39TextValid,     0,         Code39Units,    10, 10, 0},
};

// clang-format on

// The painter for kind whose copy passes its check; null draws the invalid marker instead.
const PainterEntry* FindPainter(int kind, const char* copy)
{
    for (const PainterEntry& entry : Painters) {
        if (entry.code == kind) {
            return entry.copyValid == nullptr || entry.copyValid(copy) != 0 ? &entry : nullptr;
        }
    }
    return nullptr;
}

// Writes DrawState for the caller's rectangle and returns the layout rectangle: the caller's own in
// landscape (a square included), {0, 0, H, W} in portrait.
RECT Orient(const RECT* rect)
{
    int w = WrapSub(rect->right, rect->left);
    int h = WrapSub(rect->bottom, rect->top);
    RECT layout = *rect;
    if (WrapAbs(w) < WrapAbs(h)) {
        layout = RECT{0, 0, h, w};
        DrawState.escapement = 900;
        DrawState.originX = rect->left;
        DrawState.originY = rect->top;
    } else {
        DrawState.escapement = 0;
    }
    DrawState.span = WrapSub(layout.right, layout.left);
    return layout;
}

// The labels' height in a layout height tall: the font's lfHeight in 64ths of it.
int LabelHeight(const LOGFONTA& font, int height)
{
    int h = MulDiv(font.lfHeight, height, 64);
    return h < 0 ? -h : h; // MulDiv never returns INT_MIN
}

// Creates the label font from the caller's record or DefaultLabelFont, scaled to the layout's
// height and turned like the symbol; labelHeight receives its height in logical units.
HFONT CreateLabelFont(const LOGFONTA* font, const RECT* layout, int* labelHeight)
{
    LOGFONTA local = font != nullptr ? *font : DefaultLabelFont;
    int h = LabelHeight(local, WrapAbs(WrapSub(layout->top, layout->bottom)));
    local.lfHeight = h;
    local.lfEscapement = DrawState.escapement;
    *labelHeight = h;
    return CreateFontIndirectA(&local);
}

} // namespace

void SymbolQuietZones(int code, int* left, int* right)
{
    *left = *right = 0;
    for (const PainterEntry& entry : Painters) {
        if (entry.code == code) {
            *left = entry.quietLeft;
            *right = entry.quietRight;
        }
    }
}

int SymbolUnits(int code, const char* text)
{
    char copy[70];
    lstrcpynA(copy, text, 70);
    for (const PainterEntry& entry : Painters) {
        if (entry.code == code) {
            return entry.units != nullptr ? entry.units(copy) : entry.grid;
        }
    }
    return 0;
}

int SymbolLabelHeight(const LOGFONTA* font, int height)
{
    return font == BAR_NO_LABEL ? 0 : LabelHeight(font != nullptr ? *font : DefaultLabelFont, height);
}

int SymbolBarHeight(int code, int height, const LOGFONTA* font)
{
    int label = SymbolLabelHeight(font, height);
    switch (code) {
    case BAR_ISBN: // the heading line above, the digits below
        return WrapSub(WrapSub(height, IsbnHeadingRoom(label)), label);
    case BAR_EAN5:
    case BAR_EAN2: // the digits above, a fortieth of the height below
        return WrapSub(WrapSub(height, label), height / 40);
    default:
        for (const PainterEntry& entry : Painters) {
            if (entry.code == code) {
                return WrapSub(height, label);
            }
        }
        return 0;
    }
}

int SymbolAddOnOffset(int code)
{
    for (const PainterEntry& entry : Painters) {
        if (entry.code == code && entry.addOnGap > 0) {
            return entry.grid + entry.addOnGap;
        }
    }
    return 0;
}

bool SymbolAddOnRect(int code, const RECT& rect, const LOGFONTA* font, int addOnUnits, RECT* addOn,
                     int* labelHeight)
{
    int offset = SymbolAddOnOffset(code);
    int height = WrapAbs(WrapSub(rect.bottom, rect.top));
    if (offset == 0 || WrapAbs(WrapSub(rect.right, rect.left)) < height) {
        return false;
    }
    int module = WrapAbs(WrapSub(rect.right, rect.left)) / SymbolUnits(code, "");
    int label = SymbolLabelHeight(font, height);
    // Level with the symbol's bars at the top, with its guard bars at the bottom.
    int top = code == BAR_ISBN ? WrapAdd(rect.top, IsbnHeadingRoom(label)) : rect.top;
    int guards = code == BAR_UPC12 ? 0 : WrapSub(rect.bottom, top) / Ean13GuardDivisor;
    addOn->left = WrapAdd(rect.left, WrapMul(offset, module));
    addOn->right = WrapAdd(addOn->left, WrapMul(addOnUnits, module));
    addOn->top = top;
    addOn->bottom = WrapSub(rect.bottom, guards);
    *labelHeight = label;
    return true;
}

int BAR_CALL Bar2Hdc(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code) noexcept
{
    // Nowhere to draw draws nothing; a null text is one no symbology accepts (BarCodeTyp's 0).
    if (dc == nullptr || rect == nullptr) {
        return 0;
    }
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    int kind = BarCodeTyp(text, code);
    char copy[70];
    lstrcpynA(copy, text != nullptr ? text : "", 70);
    RECT layout = Orient(rect);

    int labelHeight = 0;
    HFONT labelFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (font != BAR_NO_LABEL) {
        labelFont = CreateLabelFont(font, &layout, &labelHeight);
        oldFont = SelectObject(dc, labelFont);
    }

    int result = 0;
    const PainterEntry* painter = FindPainter(kind, copy);
    if (painter != nullptr) {
        result = painter->paint(dc, copy, &layout, labelHeight);
    } else {
        DrawLabel(dc, layout.left, WrapAdd(layout.top, layout.bottom) / 2, "UNGUELTIG", 9);
    }

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (font != BAR_NO_LABEL) {
        SelectObject(dc, oldFont);
        DeleteObject(labelFont);
    }
    return result;
}
