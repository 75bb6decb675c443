// Interleaved 2 of 5 symbol: digit pairs, the first digit in the bars, the second in the spaces.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/paint.h"
#include "symbols/width/width.h"

namespace {

// Interleaved 2 of 5 digit patterns (ISO/IEC 16390): bit 4 is the first of five elements, a set
// bit a wide element; positions weigh 1, 2, 4, 7 and parity.
// clang-format off
constexpr uint8_t TwoOfFiveTable[10] = {
    0x06, // 0  n n W W n
    0x11, // 1  W n n n W
    0x09, // 2  n W n n W
    0x18, // 3  W W n n n
    0x05, // 4  n n W n W
    0x14, // 5  W n W n n
    0x0C, // 6  n W W n n
    0x03, // 7  n n n W W
    0x12, // 8  W n n W n
    0x0A, // 9  n W n W n
};

// clang-format on

constexpr bool TwoWideEach()
{
    for (uint8_t pattern : TwoOfFiveTable) {
        int wide = 0;
        for (int bit = 0; bit < 5; ++bit) {
            wide += (pattern >> bit) & 1;
        }
        if (wide != 2) {
            return false;
        }
    }
    return true;
}

static_assert(TwoWideEach(), "every digit has two wide elements of five");

// start 4 + pairs x 18 + stop 6 units, and 4 more that stay blank at the right.
constexpr int PairUnits = 18;
constexpr int FrameUnits = 14;

// Paints count bar/space couples from layout x, for bit count - 1 down to 0: a bar, wide when that
// bit of barMask is set, then a space, wide when that bit of spaceMask is set. Returns the width.
int PaintInterleaved(const DrawContext& draw, int narrowWidth, int count, unsigned int barMask,
                     unsigned int spaceMask, const RECT* layout, int labelHeight, int x)
{
    int width = 0;
    for (int bit = count - 1; bit >= 0; --bit) {
        width = WrapAdd(width, PaintElement(draw, narrowWidth, static_cast<int>((barMask >> bit) & 1u), 1,
                                            layout, labelHeight, WrapAdd(x, width)));
        width = WrapAdd(width, PaintElement(draw, narrowWidth, static_cast<int>((spaceMask >> bit) & 1u), 0,
                                            layout, labelHeight, WrapAdd(x, width)));
    }
    return width;
}

} // namespace

uint8_t DigitPattern(char c)
{
    int value = DigitValue(c);
    return value >= 0 && value <= 9 ? TwoOfFiveTable[value] : 0;
}

int TwoOfFiveUnits(const char* text)
{
    return PairUnits * (lstrlenA(text) / 2) + FrameUnits;
}

int Paint2of5(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const DrawContext& draw = context.draw;
    int pairs = lstrlenA(text) / 2;
    const int narrowWidth = WrapAbs(WrapSub(layout->right, layout->left)) / TwoOfFiveUnits(text);
    int x = layout->left;
    x = WrapAdd(
        x, PaintInterleaved(draw, narrowWidth, 2, 0, 0, layout, labelHeight, x)); // start: n bar n space x 2
    for (int i = 0; i < pairs; ++i) {
        const char* pair = text + 2 * i;
        if (labelHeight != 0) {
            DrawLabel(draw, x, WrapSub(layout->bottom, labelHeight), pair, 2);
        }
        x = WrapAdd(x, PaintInterleaved(draw, narrowWidth, 5, DigitPattern(pair[0]), DigitPattern(pair[1]),
                                        layout, labelHeight, x));
    }
    PaintInterleaved(draw, narrowWidth, 2, 2, 0, layout, labelHeight,
                     x); // stop: W bar, n space, n bar, n space
    return 1;
}
