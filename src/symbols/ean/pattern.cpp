// The EAN digit lookups and PaintPattern, which turns module patterns into bars.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"

namespace {

constexpr uint16_t Reverse7(uint16_t pattern)
{
    uint16_t reversed = 0;
    for (int bit = 0; bit < 7; ++bit) {
        if ((static_cast<unsigned int>(pattern) >> (15 - bit)) & 1u) {
            reversed = static_cast<uint16_t>(reversed | (1u << (9 + bit)));
        }
    }
    return reversed;
}

// Set C is set A with dark and light swapped, set B is set C read backwards, seven modules each.
constexpr bool NumberSetsAgree()
{
    for (const EanDigitRecord& r : EanDigitTable) {
        if (r.setC != (~r.setA & 0xFE00) || r.setB != Reverse7(r.setC) || (r.parity & 0x83FF) != 0) {
            return false;
        }
    }
    return true;
}

static_assert(NumberSetsAgree(), "EanDigitTable sets A, B and C belong together");

constexpr EanDigitRecord NoDigit = {0, 0, 0, 0};

} // namespace

const EanDigitRecord& EanDigitOfValue(int value)
{
    return value >= 0 && value <= 9 ? EanDigitTable[value] : NoDigit;
}

const EanDigitRecord& EanDigit(char c)
{
    return EanDigitOfValue(DigitValue(c));
}

int PaintPattern(const DrawContext& draw, unsigned int pattern, const RECT* rect, int startModule,
                 int moduleCount, int bottomOffset, int gridSize)
{
    int w = WrapAbs(WrapSub(rect->right, rect->left)) / gridSize;
    int bottom = WrapAdd(rect->bottom, bottomOffset);
    int x0 = WrapAdd(rect->left, WrapMul(startModule, w));
    int x1 = x0;
    for (int i = 0; i < moduleCount; ++i, pattern <<= 1) {
        if ((pattern & 0x8000u) != 0) {
            x1 = WrapAdd(x1, w);
            continue;
        }
        if (x1 != x0) {
            DrawBar(draw, x0, rect->top, x1, bottom);
        }
        x1 = WrapAdd(x1, w);
        x0 = x1;
    }
    if (x1 != x0) {
        DrawBar(draw, x0, rect->top, x1, bottom);
    }
    return moduleCount;
}
