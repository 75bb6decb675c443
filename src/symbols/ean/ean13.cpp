// EAN-13 and EAN-8 symbols: guards, two halves of digits and the computed check digit.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"
#include "symbols/paint.h"

namespace {

constexpr UINT CenterBottom = TA_CENTER | TA_BOTTOM;

// Where one symbol's digits go: its digit bars' row, the rectangle's bottom where the labels
// stand, and the labels' height.
struct DigitRow {
    PatternRow bars;
    int labelBottom;
    int labelHeight;
};

DigitRow DigitRowOf(const DrawContext& draw, const RECT* rect, int grid, int offset, int labelHeight)
{
    return DigitRow{PatternRowOf(draw, rect, offset, grid), rect->bottom, labelHeight};
}

// One printed digit, centred on module m of the grid, its bottom on the rectangle's bottom.
void DigitLabel(const DigitRow& row, int m, const char* digit)
{
    DrawLabel(*row.bars.draw, WrapAdd(row.bars.left, WrapMul(m, row.bars.w)), row.labelBottom, digit, 1);
}

// One digit pattern at startModule, with its label 3 modules in when labels are drawn.
void PaintDigit(const DigitRow& row, uint16_t pattern, int startModule, const char* digit)
{
    const uint32_t modules = PatternModules(pattern, 7);
    if (modules != 0) {
        PaintModules(row.bars, modules, startModule);
    }
    if (row.labelHeight != 0) {
        DigitLabel(row, startModule + 3, digit);
    }
}

// The right half: count digits in set C from firstModule on, then the computed check digit.
void PaintRightHalf(const DigitRow& row, const char* digits, int count, int firstModule, int check)
{
    for (int k = 0; k < count; ++k) {
        PaintDigit(row, EanDigit(digits[k]).setC, firstModule + 7 * k, &digits[k]);
    }
    const char label = static_cast<char>('0' + check);
    PaintDigit(row, EanDigitOfValue(check).setC, firstModule + 7 * count, &label);
}

// A guard pattern of count modules at startModule.
void PaintGuard(const PatternRow& row, uint16_t pattern, int startModule, int count)
{
    PaintModules(row, PatternModules(pattern, count), startModule);
}

} // namespace

int PaintEan13(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    int guardOffset = -(WrapAbs(WrapSub(rect->top, rect->bottom)) / Ean13GuardDivisor);
    const DigitRow row = DigitRowOf(draw, rect, Ean13Grid, -labelHeight, labelHeight);
    const PatternRow guards = PatternRowOf(draw, rect, guardOffset, Ean13Grid);
    UINT previous = SetTextAlign(draw.dc, CenterBottom);
    if (labelHeight != 0) {
        DigitLabel(row, 4, &text[0]); // the leading digit stands in the left margin
    }
    PaintGuard(guards, EAN_GUARD, 8, 3);
    // The leading digit has no bars: it picks set A or B for each left-half digit.
    unsigned int parity = EanDigit(text[0]).parity;
    for (int k = 0; k < 6; ++k, parity <<= 1) {
        const EanDigitRecord& r = EanDigit(text[1 + k]);
        PaintDigit(row, (parity & 0x8000u) != 0 ? r.setB : r.setA, 11 + 7 * k, &text[1 + k]);
    }
    PaintGuard(guards, EAN_CENTRE, 53, 5);
    PaintRightHalf(row, text + 7, 5, 58, Ean13CheckDigit(text));
    PaintGuard(guards, EAN_GUARD, 100, 3);
    SetTextAlign(draw.dc, previous);
    return 1;
}

int PaintEan8(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    UINT previous = SetTextAlign(draw.dc, CenterBottom);
    int guardOffset = -(WrapAbs(WrapSub(rect->top, rect->bottom)) / 40);
    const DigitRow row =
        DigitRowOf(draw, rect, Ean8Grid, rect->bottom > rect->top ? -labelHeight : labelHeight, labelHeight);
    const PatternRow guards = PatternRowOf(draw, rect, guardOffset, Ean8Grid);
    PaintGuard(guards, EAN_GUARD, 0, 3);
    for (int k = 0; k < 4; ++k) {
        PaintDigit(row, EanDigit(text[k]).setA, 3 + 7 * k, &text[k]);
    }
    PaintGuard(guards, EAN_CENTRE, 31, 5);
    PaintRightHalf(row, text + 4, 3, 36, Ean8CheckDigit(text));
    PaintGuard(guards, EAN_GUARD, 64, 3);
    SetTextAlign(draw.dc, previous);
    return 1;
}
