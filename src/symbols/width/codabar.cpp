// Codabar symbol: seven elements a character, wide twice narrow, the text's own start/stop letters.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/paint.h"
#include "symbols/width/width.h"

namespace {

// Codabar patterns (EN 798) in the order of CodabarCharacters: bits 15 to 8 are bar, space, bar,
// space, bar, space, bar and the gap after the character; a set bit is wide (2 units).
// clang-format off
constexpr uint16_t CodabarTable[24] = {
    0x0600, // 0  n n n n n W W
    0x0C00, // 1  n n n n W W n
    0x1200, // 2  n n n W n n W
    0xC000, // 3  W W n n n n n
    0x2400, // 4  n n W n n W n
    0x8400, // 5  W n n n n W n
    0x4200, // 6  n W n n n n W
    0x4800, // 7  n W n n W n n
    0x6000, // 8  n W W n n n n
    0x9000, // 9  W n n W n n n
    0x1800, // -  n n n W W n n
    0x3000, // $  n n W W n n n
    0x8A00, // :  W n n n W n W
    0xA200, // /  W n W n n n W
    0xA800, // .  W n W n W n n
    0x2A00, // +  n n W n W n W
    0x3400, // A  n n W W n W n
    0x3400, // a
    0x5200, // B  n W n W n n W
    0x5200, // b
    0x1600, // C  n n n W n W W
    0x1600, // c
    0x1C00, // D  n n n W W W n
    0x1C00, // d
};
// clang-format on
static_assert(sizeof(CodabarTable) / sizeof(CodabarTable[0]) == sizeof(CodabarCharacters) - 1,
              "one pattern per Codabar character");

constexpr bool GapNarrowAndLowByteClear()
{
    for (uint16_t pattern : CodabarTable) {
        if ((pattern & 0x01FF) != 0) {
            return false;
        }
    }
    return true;
}

static_assert(GapNarrowAndLowByteClear(), "bit 8, the gap, is narrow and the low byte unused");

constexpr UINT CenterBottom = TA_CENTER | TA_BOTTOM;

// Each character code's pattern and units (2 for each wide and 1 for each narrow of its eight
// elements), 0 for a code outside the set, so that a character costs one look-up.
struct CodabarByCode {
    uint16_t pattern[256];
    uint8_t units[256];
};

constexpr CodabarByCode MakeCodabarByCode()
{
    CodabarByCode table{};
    for (size_t k = 0; k < sizeof(CodabarCharacters) - 1; ++k) {
        auto code = static_cast<unsigned char>(CodabarCharacters[k]);
        table.pattern[code] = CodabarTable[k];
        int units = 0;
        for (unsigned int mask = 0x8000; mask >= 0x0100; mask >>= 1) {
            units += (CodabarTable[k] & mask) != 0 ? 2 : 1;
        }
        table.units[code] = static_cast<uint8_t>(units);
    }
    return table;
}

constexpr CodabarByCode ByCode = MakeCodabarByCode();
static_assert(ByCode.pattern[0] == 0 && ByCode.units[static_cast<unsigned char>('A')] == 11,
              "no pattern for the end, A 11 units");

uint16_t CodabarPattern(char c)
{
    return ByCode.pattern[static_cast<unsigned char>(c)];
}

} // namespace

int CodabarModules(const char* text)
{
    int units = 0;
    for (; *text != '\0'; ++text) {
        units += ByCode.units[static_cast<unsigned char>(*text)];
    }
    return units;
}

int PaintCodabar(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const DrawContext& draw = context.draw;
    int total = CodabarModules(text);
    int module = total > 0 ? WrapAbs(WrapSub(layout->right, layout->left)) / total : 0;
    int wide = WrapMul(2, module), barBottom = WrapSub(layout->bottom, labelHeight);
    int position = 0; // from the layout's left edge, in 32 bits like every layout coordinate
    UINT previous = SetTextAlign(draw.dc, CenterBottom);
    for (const char* c = text; *c != '\0'; ++c) {
        uint16_t pattern = CodabarPattern(*c);
        if (pattern == 0) {
            continue;
        }
        int start = WrapAdd(layout->left, position);
        if (labelHeight != 0) {
            DrawLabel(draw, WrapAdd(start, WrapMul(5, module)), layout->bottom, c, 1);
        }
        // Bar and space in pairs: bits 15 and 14 first, the gap in bit 8 last.
        for (int shift = 15; shift > 8; shift -= 2) {
            int bar = (pattern >> shift & 1) != 0 ? wide : module;
            int space = (pattern >> (shift - 1) & 1) != 0 ? wide : module;
            int x = WrapAdd(layout->left, position);
            DrawBar(draw, x, layout->top, WrapAdd(x, bar), barBottom);
            position = WrapAdd(position, WrapAdd(bar, space));
        }
    }
    SetTextAlign(draw.dc, previous);
    return 1;
}
