// EAN/UPC symbols: digit tables, the pattern painter and the EAN-13, EAN-8, UPC-A and add-on painters.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_EAN_H
#define LINORA_SYMBOLS_EAN_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/paint.h"

// One digit of the EAN/UPC number sets; patterns are 7 modules, left-aligned (first module in
// bit 15), 1 a dark module.
struct EanDigitRecord {
    uint16_t parity; // number sets of the six left-half digits of an EAN-13 led by this digit,
                     // first in bit 15; 0 = set A, 1 = set B
    uint16_t setA;
    uint16_t setB;
    uint16_t setC;
};

// EAN/UPC number sets (ISO/IEC 15420): parity of the left half by leading digit,
// then sets A, B and C; patterns left-aligned, first module in bit 15.
// clang-format off
constexpr EanDigitRecord EanDigitTable[10] = {
    {0x0000, 0x1A00, 0x4E00, 0xE400}, // 0  AAAAAA 0001101 0100111 1110010
    {0x2C00, 0x3200, 0x6600, 0xCC00}, // 1  AABABB 0011001 0110011 1100110
    {0x3400, 0x2600, 0x3600, 0xD800}, // 2  AABBAB 0010011 0011011 1101100
    {0x3800, 0x7A00, 0x4200, 0x8400}, // 3  AABBBA 0111101 0100001 1000010
    {0x4C00, 0x4600, 0x3A00, 0xB800}, // 4  ABAABB 0100011 0011101 1011100
    {0x6400, 0x6200, 0x7200, 0x9C00}, // 5  ABBAAB 0110001 0111001 1001110
    {0x7000, 0x5E00, 0x0A00, 0xA000}, // 6  ABBBAA 0101111 0000101 1010000
    {0x5400, 0x7600, 0x2200, 0x8800}, // 7  ABABAB 0111011 0010001 1000100
    {0x5800, 0x6E00, 0x1200, 0x9000}, // 8  ABABBA 0110111 0001001 1001000
    {0x6800, 0x1600, 0x2E00, 0xE800}, // 9  ABBABA 0001011 0010111 1110100
};
// clang-format on

// Modules across each symbol's grid, the layout divided evenly among them:
// 8 margin + 3 guard + 6 x 7 + 5 centre + 6 x 7 + 3 guard + 4 margin = 107 (EAN-13, ISBN);
// 3 guard + 4 x 7 + 5 centre + 4 x 7 + 3 guard = 67 (EAN-8);
// 2 margin + 3 guard + 6 x 7 + 5 centre + 6 x 7 + 3 guard + 2 margin = 99 (UPC-A);
// 4 start + 5 x 7 + 4 x 2 separators + 2 blank = 49 (EAN-5); 4 + 2 x 7 + 2 + 2 blank = 22 (EAN-2).
constexpr int Ean13Grid = 107;
constexpr int Ean8Grid = 67;
constexpr int UpcGrid = 99;
constexpr int Ean5Grid = 49;
constexpr int Ean2Grid = 22;

// An EAN-13's guard bars stop this fraction of its height short of its bottom: 1/15.
constexpr int Ean13GuardDivisor = 15;

// Start and end guard (dark, light, dark) and centre guard (light, dark, light, dark, light).
constexpr uint16_t EAN_GUARD = 0xA000;
constexpr uint16_t EAN_CENTRE = 0x5000;

// The record of a digit character; an all-zero record (no bars) for anything else, so no lookup
// ever leaves the table.
const EanDigitRecord& EanDigit(char c);

// The record of a digit value 0 to 9, the all-zero record for any other value.
const EanDigitRecord& EanDigitOfValue(int value);

// Where one symbol's patterns go, worked out once for all of them: the left edge of its grid's
// module 0, a module's width and its bars' top and bottom.
struct PatternRow {
    const DrawContext* draw;
    int left;
    int w;
    int top;
    int bottom;
};

// The row of a grid of gridSize modules across rect, bars from rect's top to its bottom plus
// bottomOffset.
PatternRow PatternRowOf(const DrawContext& draw, const RECT* rect, int bottomOffset, int gridSize);

// Draws the dark modules of modules (module i in bit 31 - i) as one bar per run, from startModule
// of the row on: the bars PaintPattern draws.
void PaintModules(const PatternRow& row, uint32_t modules, int startModule);

// The first moduleCount modules of a left-aligned 16-module pattern, module i in bit 31 - i.
constexpr uint32_t PatternModules(unsigned int pattern, int moduleCount)
{
    return moduleCount <= 0   ? 0
           : moduleCount < 16 ? ((pattern & 0xFFFFu) << 16) & ~(0xFFFFFFFFu >> moduleCount)
                              : (pattern & 0xFFFFu) << 16;
}

// Draws the dark modules of the first moduleCount modules of a left-aligned pattern as one bar per
// run, on a grid of gridSize modules across rect from startModule on; bars run from rect's top to
// its bottom plus bottomOffset. Returns moduleCount.
int PaintPattern(const DrawContext& draw, unsigned int pattern, const RECT* rect, int startModule,
                 int moduleCount, int bottomOffset, int gridSize);

// Symbol painter for BAR_EAN13 (107 modules): reads characters 0 to 11 and prints the computed
// check digit. Leaves the device context's text alignment as it found it.
int PaintEan13(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

// Symbol painter for BAR_EAN8 (67 modules): reads characters 0 to 6. Leaves the text alignment as
// it found it.
int PaintEan8(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

// Symbol painter for BAR_UPC12 (99 modules): 11 digits and the computed check digit. With a label it
// leaves the text alignment at 0 (TA_LEFT | TA_TOP); without one it does not touch it.
int PaintUpcA(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

// Symbol painters for BAR_EAN5 (49 modules) and BAR_EAN2 (22 modules), digits above the bars.
// Leave the text alignment as they found it.
int PaintEan5(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);
int PaintEan2(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

#endif
