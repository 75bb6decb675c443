// The EAN digit lookups and PaintPattern, which turns module patterns into bars.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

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

PatternRow PatternRowOf(const DrawContext& draw, const RECT* rect, int bottomOffset, int gridSize)
{
    return PatternRow{&draw, rect->left, WrapAbs(WrapSub(rect->right, rect->left)) / gridSize, rect->top,
                      WrapAdd(rect->bottom, bottomOffset)};
}

// A run of dark modules at a time: module i lies at x0 + i * w in the wrap-around arithmetic of
// layout coordinates, as adding w module by module gives it, and a run that ends where it began
// (w 0, or wrapped round) draws nothing.
void PaintModules(const PatternRow& row, uint32_t modules, int startModule)
{
    const int w = row.w;
    int x = WrapAdd(row.left, WrapMul(startModule, w)); // the left edge of the next module read
    while (modules != 0) {
        const int light = __builtin_clz(modules);
        modules <<= light;
        const int dark = modules == 0xFFFFFFFFu ? 32 : __builtin_clz(~modules);
        modules = dark < 32 ? modules << dark : 0;
        const int left = WrapAdd(x, WrapMul(light, w));
        x = WrapAdd(left, WrapMul(dark, w));
        if (x != left) {
            DrawBar(*row.draw, left, row.top, x, row.bottom);
        }
    }
}

int PaintPattern(const DrawContext& draw, unsigned int pattern, const RECT* rect, int startModule,
                 int moduleCount, int bottomOffset, int gridSize)
{
    const uint32_t modules = PatternModules(pattern, moduleCount);
    if (modules != 0) {
        PaintModules(PatternRowOf(draw, rect, bottomOffset, gridSize), modules, startModule);
    }
    return moduleCount;
}
