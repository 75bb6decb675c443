// Bar2Hdc: classify the text, orient the layout, make the label font and call the painter of the
// symbology's registry row: the one place the drawing frame reaches up to the painters.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "interface/interface.h"
#include "linora.h"
#include "render/render.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/facts.h"
#include "symbols/qr/qr.h"
#include "symbols/registry.h"
#include "symbols/work.h"

namespace {

// The painter for kind whose copy passes its check; null draws the invalid marker instead. The copy
// holds up to 69 characters (more for GS1's element strings and the 2D symbols), of which
// BarCodeTyp has judged only the first 18 of the nine symbologies.
const Symbology* FindPainter(int kind, const char* copy)
{
    const Symbology* row = SymbologyOf(kind);
    return row != nullptr && copy != nullptr && SymbolCopyValid(kind, copy) != 0 ? row : nullptr;
}

// The orientation of the caller's rectangle, and the layout rectangle: the caller's own in
// landscape (a square included) and for a 2D symbol, {0, 0, H, W} in portrait.
RECT Orient(const RECT* rect, bool square, Orientation* o)
{
    int w = WrapSub(rect->right, rect->left);
    int h = WrapSub(rect->bottom, rect->top);
    RECT layout = *rect;
    *o = Orientation{0, 0, 0, 0};
    if (SymbolTurned(*rect) && !square) {
        layout = RECT{0, 0, h, w};
        *o = Orientation{900, rect->left, rect->top, 0};
    }
    o->span = WrapSub(layout.right, layout.left);
    return layout;
}

// Creates the label font from the caller's record or DefaultLabelFont, scaled to the layout's
// height and turned like the symbol, and gives the context's label room the layout's width;
// labelHeight receives its height in logical units.
HFONT CreateLabelFont(const LOGFONTA* font, const RECT* layout, DrawContext* draw, int* labelHeight)
{
    LOGFONTA local = font != nullptr ? *font : DefaultLabelFont;
    int h = SymbolLabelHeight(&local, WrapAbs(WrapSub(layout->top, layout->bottom)));
    local.lfHeight = h;
    local.lfEscapement = draw->orientation.escapement;
    *labelHeight = h;
    draw->label = LabelRoom{layout->left, layout->right, h, local};
    return CreateFontIndirectA(&local);
}

// The symbologies beyond the nine, whose pictures hold their quiet zones and which draw nothing
// where a module would be less than a unit.
bool BeyondNine(int kind)
{
    return kind >= BAR_CODE128;
}

// The layout the painter of a linear symbol beyond the nine draws copy in: in a file writer's
// picture the symbol centred along the layout with its quiet zones, else the layout itself; its
// units counted in the call's memory work, where the painter finds the symbol made. false when
// the layout holds no module of a unit.
bool LinearLayout(int kind, const char* copy, bool picture, SymbolWork* work, RECT* layout)
{
    int before = 0, after = 0;
    if (picture) {
        SymbolQuietZones(kind, &before, &after);
    }
    const int units = SymbolUnitsIn(kind, copy, work), whole = units + before + after;
    const int along = WrapAbs(WrapSub(layout->right, layout->left));
    const int module = units > 0 ? along / whole : 0;
    if (module < 1) {
        return false;
    }
    if (picture) {
        layout->left = WrapAdd(layout->left, (along - whole * module) / 2 + before * module);
        layout->right = WrapAdd(layout->left, units * module);
    }
    return true;
}

// The painter's result for the copy of a text as kind in layout: the symbologies beyond the nine
// in the layout LinearLayout gives them or, 2D, with their quiet zones inside a picture's.
int Paint(PaintContext* context, const Symbology& painter, const char* copy, RECT layout, int labelHeight,
          bool picture)
{
    const bool beyond = BeyondNine(painter.code), square = SymbolIs2D(painter.code);
    if (beyond && !square && !LinearLayout(painter.code, copy, picture, context->work, &layout)) {
        return 0; // no module of a unit: nothing drawn
    }
    context->quietInside = picture && square;
    return painter.paint(*context, copy, &layout, labelHeight);
}

// The caller's choices within their ranges: QR level M and a square where they are not.
SymbolChoices ChoicesWithin(const SymbolChoices& choices)
{
    return SymbolChoices{
        choices.qrLevel >= QrLevelL && choices.qrLevel <= QrLevelH ? choices.qrLevel : QrLevelM,
        choices.dmShape >= DmSquare && choices.dmShape <= DmAnyShape ? choices.dmShape : DmSquare};
}

// The painter of kind, or the invalid marker, for the text's copy seen in the context.
int PaintOrMark(PaintContext* context, int kind, const char* seen, const RECT& layout, int labelHeight,
                bool picture)
{
    const Symbology* painter = FindPainter(kind, seen);
    if (painter != nullptr) {
        return Paint(context, *painter, seen, layout, labelHeight, picture);
    }
    DrawLabel(context->draw, layout.left, WrapAdd(layout.top, layout.bottom) / 2, "UNGUELTIG", 9);
    return 0;
}

// SymbolDraw of the text as the symbology kind BarCodeTyp gave, in the call's memory work; in a
// file writer's picture (picture) with the quiet zones of the symbologies beyond the nine.
int Draw(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int kind,
         const SymbolChoices& choices, SymbolWork* work, bool picture)
{
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    char copy[SymbolMostCharacters + 1];
    const char* seen = SymbolCopy(kind, text != nullptr ? text : "", copy);
    PaintContext context = {};
    context.draw = DrawContext{dc, {}, {}, &work->failed};
    context.choices = ChoicesWithin(choices);
    context.work = work;
    RECT layout = Orient(rect, SymbolIs2D(kind), &context.draw.orientation);

    int labelHeight = 0;
    HFONT labelFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (font != BAR_NO_LABEL) {
        labelFont = CreateLabelFont(font, &layout, &context.draw, &labelHeight);
        oldFont = SelectObject(dc, labelFont);
    }
    const int result = PaintOrMark(&context, kind, seen, layout, labelHeight, picture);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (font != BAR_NO_LABEL) {
        SelectObject(dc, oldFont);
        DeleteObject(labelFont);
    }
    return result;
}

// SymbolDraw, or SymbolDrawPicture where picture, in the caller's memory work (null: the call's own).
int DrawCall(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
             const SymbolChoices& choices, bool picture, SymbolWork* callers)
{
    // Nowhere to draw draws nothing; a null text is one no symbology accepts (BarCodeTyp's 0).
    if (dc == nullptr || rect == nullptr) {
        return 0;
    }
    // One block, which the check and the painter share; without it nothing is drawn.
    SymbolWork own = NoSymbolWork;
    SymbolWork* work = callers != nullptr ? callers : &own;
    const int kind = SymbolKind(text, code, work);
    const int result = work->failed ? 0 : Draw(dc, text, rect, font, kind, choices, work, picture);
    SymbolWorkRelease(&own);
    return work->failed ? -1 : result;
}

} // namespace

int BAR_CALL Bar2Hdc(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code) noexcept
{
    return SymbolDraw(dc, text, rect, font, code, LibraryChoices) == 1 ? 1 : 0;
}

int SymbolDraw(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
               const SymbolChoices& choices)
{
    return DrawCall(dc, text, rect, font, code, choices, false, nullptr);
}

int SymbolDraw(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
               const SymbolChoices& choices, SymbolWork* work)
{
    return DrawCall(dc, text, rect, font, code, choices, false, work);
}

int SymbolDrawPicture(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
                      const SymbolChoices& choices)
{
    return DrawCall(dc, text, rect, font, code, choices, true, nullptr);
}
