// Code 39 symbol and the narrow/wide element painter.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/paint.h"
#include "symbols/width/width.h"

namespace {

// Code 39 element patterns (ISO/IEC 16388) for the codes 32 to 90: bit 8 is the first element,
// bars and spaces alternate from a bar, a 1 bit is wide; 0 marks a code outside the set.
// clang-format off
constexpr uint32_t Code39Table[59] = {
    0x0C4, // space
    0, 0, 0, // ! " #
    0x0A8, // $
    0x02A, // %
    0, 0, 0, 0, 0, // & ' ( ) *
    0x08A, // +
    0,     // ,
    0x085, // -
    0x184, // .
    0x0A2, // /
    0x034, // 0
    0x121, // 1
    0x061, // 2
    0x160, // 3
    0x031, // 4
    0x130, // 5
    0x070, // 6
    0x025, // 7
    0x124, // 8
    0x064, // 9
    0, 0, 0, 0, 0, 0, 0, // : ; < = > ? @
    0x109, // A
    0x049, // B
    0x148, // C
    0x019, // D
    0x118, // E
    0x058, // F
    0x00D, // G
    0x10C, // H
    0x04C, // I
    0x01C, // J
    0x103, // K
    0x043, // L
    0x142, // M
    0x013, // N
    0x112, // O
    0x052, // P
    0x007, // Q
    0x106, // R
    0x046, // S
    0x016, // T
    0x181, // U
    0x0C1, // V
    0x1C0, // W
    0x091, // X
    0x190, // Y
    0x0D0, // Z
};
// clang-format on

// The asterisk's pattern, drawn as the start and the stop character.
constexpr uint32_t CODE39_START_STOP = 0x094;

constexpr int WideBits(uint32_t pattern)
{
    int n = 0;
    for (; pattern != 0; pattern >>= 1) {
        n += static_cast<int>(pattern & 1u);
    }
    return n;
}

// Every pattern has three wide elements, and the non-zero entries are exactly the Code 39 set.
constexpr bool TableMatchesCharacterSet()
{
    int members = 0;
    for (int code = 32; code <= 90; ++code) {
        bool inSet = false;
        for (const char* c = Code39Characters; *c != '\0'; ++c) {
            inSet = inSet || *c == code;
        }
        uint32_t pattern = Code39Table[code - 32];
        if ((pattern != 0) != inSet || (pattern != 0 && WideBits(pattern) != 3)) {
            return false;
        }
        members += inSet ? 1 : 0;
    }
    return members == 43;
}

static_assert(TableMatchesCharacterSet(), "Code39Table holds exactly the 43 characters, three wide each");
static_assert(WideBits(CODE39_START_STOP) == 3, "the start/stop pattern has three wide elements");

// 6 narrow + 3 wide (= 9) + 1 narrow gap: 16 narrow units per character.
constexpr int Code39CharUnits = 16;

// The pattern of a character; 0 for one outside the table, which the caller has rejected anyway.
uint32_t Code39Pattern(char c)
{
    int code = static_cast<signed char>(c);
    return code >= 32 && code <= 90 ? Code39Table[code - 32] : 0;
}

} // namespace

int Code39Units(const char* text)
{
    return (lstrlenA(text) + 2) * Code39CharUnits;
}

int PaintElement(const DrawContext& draw, int narrowWidth, int wide, int bar, const RECT* layout,
                 int labelHeight, int x)
{
    int width = wide != 0 ? WrapMul(3, narrowWidth) : narrowWidth;
    if (bar != 0) {
        DrawBar(draw, x, layout->top, WrapAdd(x, width), WrapSub(layout->bottom, labelHeight));
    }
    return width;
}

namespace {

// Draws one Code 39 character from its 9-bit pattern (bit 8 the first element) and the narrow gap
// after it at layout x, narrow elements narrowWidth wide; returns the width drawn, 16 x narrowWidth.
int PaintCode39Char(const DrawContext& draw, int narrowWidth, unsigned int pattern, const RECT* layout,
                    int labelHeight, int x)
{
    int sum = 0;
    int bar = 1;
    for (unsigned int mask = 0x100; mask != 0; mask >>= 1) {
        sum = WrapAdd(sum, PaintElement(draw, narrowWidth, static_cast<int>(pattern & mask), bar, layout,
                                        labelHeight, WrapAdd(x, sum)));
        bar = 1 - bar;
    }
    return WrapAdd(sum, PaintElement(draw, narrowWidth, 0, 0, layout, labelHeight, WrapAdd(x, sum)));
}

} // namespace

int PaintCode39(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const DrawContext& draw = context.draw;
    const int narrowWidth = WrapAbs(WrapSub(layout->right, layout->left)) / Code39Units(text);
    int x = layout->left; // no quiet zone: the start character begins at the left edge
    x = WrapAdd(x, PaintCode39Char(draw, narrowWidth, CODE39_START_STOP, layout, labelHeight, x));
    for (const char* c = text; *c != '\0'; ++c) {
        if (labelHeight != 0) {
            DrawLabel(draw, x, WrapSub(layout->bottom, labelHeight), c, 1);
        }
        x = WrapAdd(x, PaintCode39Char(draw, narrowWidth, Code39Pattern(*c), layout, labelHeight, x));
    }
    PaintCode39Char(draw, narrowWidth, CODE39_START_STOP, layout, labelHeight, x);
    return 1;
}
