// ITF-14 (GS1's symbol for a GTIN-14 on outer cases): the 14 digits of a GTIN-14 as
// interleaved 2 of 5, a wide element 2.5 narrow ones, quiet zones of 10 narrow elements, and a
// frame of bearer bars round the symbol and its quiet zones, as printing plates on corrugated
// board need it.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/paint.h"
#include "symbols/width/width.h"

namespace {

// In half narrow elements: a narrow element 2, a wide one 5; the bearer bars 10 (five narrow
// elements, GS1's 4.8 mm at its nominal 1.016 mm rounded up), the quiet zones 20 (10 narrow).
constexpr int Narrow = 2, Wide = 5, Bearer = 10, Quiet = 20;
constexpr int PairUnits = 2 * (3 * Narrow + 2 * Wide);
constexpr int StartUnits = 4 * Narrow, StopUnits = Wide + 2 * Narrow;
static_assert(2 * (Bearer + Quiet) + StartUnits + 7 * PairUnits + StopUnits == Itf14Grid,
              "bearers, quiet zones, start (4 narrow), 7 pairs and stop (wide, narrow, narrow)");

// Draws elements at layout x from top to bottom: widths in units of unit, a bar first; returns x
// after them.
int PaintElements(const DrawContext& draw, const int* widths, int count, int unit, int top, int bottom, int x)
{
    for (int k = 0; k < count; ++k) {
        int width = WrapMul(widths[k], unit);
        if (k % 2 == 0) {
            DrawBar(draw, x, top, WrapAdd(x, width), bottom);
        }
        x = WrapAdd(x, width);
    }
    return x;
}

// The bars of a digit pair: the first digit's in the bars, the second's in the spaces.
int PaintPair(const DrawContext& draw, char first, char second, int unit, int top, int bottom, int x)
{
    int widths[10];
    for (int k = 0; k < 5; ++k) {
        widths[2 * k] = (DigitPattern(first) >> (4 - k)) & 1 ? Wide : Narrow;
        widths[2 * k + 1] = (DigitPattern(second) >> (4 - k)) & 1 ? Wide : Narrow;
    }
    return PaintElements(draw, widths, 10, unit, top, bottom, x);
}

} // namespace

int Itf14Bearer(int width)
{
    return WrapMul(Bearer, WrapAbs(width) / Itf14Grid);
}

int PaintItf14(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const DrawContext& draw = context.draw;
    char digits[15];
    lstrcpynA(digits, text, 14);
    digits[13] = static_cast<char>('0' + Gtin14CheckDigit(digits));
    digits[14] = '\0';
    const int unit = WrapAbs(WrapSub(layout->right, layout->left)) / Itf14Grid,
              bearer = WrapMul(Bearer, unit);
    const int left = layout->left, right = WrapAdd(left, WrapMul(Itf14Grid, unit));
    const int top = layout->top, bottom = WrapSub(layout->bottom, labelHeight);
    const int barsTop = WrapAdd(top, bearer), barsBottom = WrapSub(bottom, bearer);
    DrawBar(draw, left, top, right, barsTop); // the frame
    DrawBar(draw, left, barsBottom, right, bottom);
    DrawBar(draw, left, barsTop, WrapAdd(left, bearer), barsBottom);
    DrawBar(draw, WrapSub(right, bearer), barsTop, right, barsBottom);
    const int start[] = {Narrow, Narrow, Narrow, Narrow}, stop[] = {Wide, Narrow, Narrow};
    int x = PaintElements(draw, start, 4, unit, barsTop, barsBottom,
                          WrapAdd(left, WrapMul(Bearer + Quiet, unit)));
    for (int i = 0; i < 14; i += 2) {
        x = PaintPair(draw, digits[i], digits[i + 1], unit, barsTop, barsBottom, x);
    }
    PaintElements(draw, stop, 3, unit, barsTop, barsBottom, x);
    if (labelHeight != 0) {
        UINT previous = SetTextAlign(draw.dc, TA_CENTER | TA_TOP);
        DrawFittedLabel(draw, WrapAdd(left, WrapSub(right, left) / 2), bottom, digits, 14);
        SetTextAlign(draw.dc, previous);
    }
    return 1;
}
