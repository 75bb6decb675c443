// UPC-A symbol: every dark module a bar of its own, the check digit computed and printed.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"
#include "symbols/paint.h"

namespace {

// A UPC-A digit's pattern, right-aligned in 7 bits (first module in bit 6): number set A in the
// left half, set C in the right half (ISO/IEC 15420); no bars for a value that is not a digit.
uint32_t UpcLeftPattern(int digit)
{
    return static_cast<uint32_t>(EanDigitOfValue(digit).setA >> 9);
}

uint32_t UpcRightPattern(int digit)
{
    return static_cast<uint32_t>(EanDigitOfValue(digit).setC >> 9);
}

// Start and end guard 101, centre guard 01010.
constexpr uint32_t UpcGuard = 5;
constexpr uint32_t UpcCentre = 10;

constexpr UINT CenterBottom = TA_CENTER | TA_BOTTOM;

void PaintUpcLabels(const DrawContext& draw, const char* text, const RECT* rect, int check)
{
    char label[12];
    for (int i = 0; i < 11; ++i) {
        label[i] = text[i];
    }
    label[11] = static_cast<char>(check == 10 ? '0' : '0' + check);
    int w = WrapAbs(WrapSub(rect->right, rect->left)) / UpcGrid;
    SetTextAlign(draw.dc, CenterBottom);
    DrawLabel(draw, WrapAdd(rect->left, WrapMul(25, w)), rect->bottom, label, 6);
    DrawLabel(draw, WrapAdd(rect->left, WrapMul(75, w)), rect->bottom, label + 6, 6);
    SetTextAlign(draw.dc, TA_LEFT | TA_TOP);
}

// Draws the dark modules of an n-module right-aligned pattern, its first module on grid module
// start + 2: each module as one bar from rect's top to its bottom plus bottomOffset, even when the
// module width is 0.
void PaintUpcPattern(const DrawContext& draw, unsigned int pattern, const RECT* rect, int start, int n,
                     int bottomOffset)
{
    const int w = WrapAbs(WrapSub(rect->right, rect->left)) / UpcGrid;
    const int bottom = WrapAdd(rect->bottom, bottomOffset);
    for (int b = n - 1; b >= 0; --b) {
        if ((pattern >> b) & 1u) {
            const int module = start + n - b + 1;
            DrawBar(draw, WrapAdd(rect->left, WrapMul(module, w)), rect->top,
                    WrapAdd(rect->left, WrapMul(module + 1, w)), bottom);
        }
    }
}

} // namespace

int PaintUpcA(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    PaintUpcPattern(draw, UpcGuard, rect, 0, 3, 0);
    for (int k = 0; k < 6; ++k) {
        PaintUpcPattern(draw, UpcLeftPattern(DigitValue(text[k])), rect, 3 + 7 * k, 7, -labelHeight);
    }
    PaintUpcPattern(draw, UpcCentre, rect, 45, 5, 0);
    for (int k = 0; k < 5; ++k) {
        PaintUpcPattern(draw, UpcRightPattern(DigitValue(text[6 + k])), rect, 50 + 7 * k, 7, -labelHeight);
    }
    // A check value of 10 prints as the digit 0; no other value outside 1 to 10 has bars.
    int check = UpcCheckValue(text);
    PaintUpcPattern(draw, check >= 1 && check <= 10 ? UpcRightPattern(check % 10) : 0, rect, 85, 7,
                    -labelHeight);
    PaintUpcPattern(draw, UpcGuard, rect, 92, 3, 0);
    if (labelHeight != 0) {
        PaintUpcLabels(draw, text, rect, check);
    }
    return 1;
}
