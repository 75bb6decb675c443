// EAN-5 and EAN-2 add-on symbols: a checksum picks number set A or B for each digit.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"
#include "symbols/paint.h"

namespace {

// Number sets of the add-on digits by checksum (EAN add-on symbols of ISO/IEC 15420): the first
// digit in bit 15, a set bit chooses set B.
// clang-format off
constexpr uint32_t Ean5ParityTable[10] = {
    0xC000, // 0  B B A A A
    0xA000, // 1  B A B A A
    0x9000, // 2  B A A B A
    0x8800, // 3  B A A A B
    0x6000, // 4  A B B A A
    0x3000, // 5  A A B B A
    0x1800, // 6  A A A B B
    0x5000, // 7  A B A B A
    0x4800, // 8  A B A A B
    0x2800, // 9  A A B A B
};
constexpr uint32_t Ean2ParityTable[4] = {
    0x0000, // 0  A A
    0x4000, // 1  A B
    0x8000, // 2  B A
    0xC000, // 3  B B
};
// clang-format on

// Start 1011, and the separator 01 between digits.
constexpr uint16_t AddOnStart = 0xB000;
constexpr uint16_t AddOnSeparator = 0x4000;

constexpr UINT CenterTop = TA_CENTER | TA_TOP;

// Digits above, bars below: the bars leave one label height at the top and a fortieth of the
// height at the bottom.
int PaintAddOn(const DrawContext& draw, const char* text, const RECT* rect, int labelHeight, int digits,
               int grid, unsigned int parity)
{
    int w = WrapAbs(WrapSub(rect->left, rect->right)) / grid;
    RECT bars = *rect;
    UINT previous = SetTextAlign(draw.dc, CenterTop);
    int offset = -(WrapAbs(WrapSub(rect->top, rect->bottom)) / 40);
    bars.top = WrapAdd(bars.top, labelHeight);
    const PatternRow row = PatternRowOf(draw, &bars, offset, grid);
    PaintModules(row, PatternModules(AddOnStart, 4), 0);
    for (int i = 0; i < digits; ++i, parity <<= 1) {
        int p = 4 + 9 * i;
        const EanDigitRecord& r = EanDigit(text[i]);
        PaintModules(row, PatternModules((parity & 0x8000u) != 0 ? r.setB : r.setA, 7), p);
        if (i != digits - 1) {
            PaintModules(row, PatternModules(AddOnSeparator, 2), p + 7);
        }
        if (labelHeight != 0) {
            DrawLabel(draw, WrapAdd(rect->left, WrapMul(p + 4, w)), rect->top, &text[i], 1);
        }
    }
    SetTextAlign(draw.dc, previous);
    return 1;
}

// A checksum used as a table index, kept inside the table whatever the text holds.
int Remainder(int value, int modulus)
{
    int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

int PaintEan5(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    return PaintAddOn(draw, text, rect, labelHeight, 5, Ean5Grid,
                      Ean5ParityTable[Remainder(Ean5Checksum(text), 10)]);
}

int PaintEan2(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    return PaintAddOn(draw, text, rect, labelHeight, 2, Ean2Grid,
                      Ean2ParityTable[Remainder(Ean2Checksum(text), 4)]);
}
