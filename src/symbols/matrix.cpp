// The drawing of a 2D symbol: whole units a module, the symbol at the top centre of the layout, the
// text below beyond the quiet zone.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/matrix.h"

#include <cstring>

#include "render/render.h"

int MatrixModule(int columns, int rows, int quiet, int width, int height, int labelHeight)
{
    const int below = labelHeight != 0 ? quiet : 0;
    const int across = width / columns, down = WrapSub(height, labelHeight) / (rows + below);
    const int module = across < down ? across : down;
    return module > 0 ? module : 0;
}

namespace {

// The module of a symbol drawn with its quiet zone all round inside a layout width x height, its
// label below the quiet zone beneath it: the largest whole unit that fits; 0 when none does.
int PictureModule(int columns, int rows, int quiet, int width, int height, int labelHeight)
{
    const int across = width / (columns + 2 * quiet), down = WrapSub(height, labelHeight) / (rows + 2 * quiet);
    const int module = across < down ? across : down;
    return module > 0 ? module : 0;
}

// Eight modules from at as the bits of a byte, the first in bit 0: set where a module is dark
// (non-zero). Each byte's top bit is made its non-zero flag, and one multiplication gathers the
// eight flags into the top byte.
uint64_t EightModules(const uint8_t* at)
{
    uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    bytes = __builtin_bswap64(bytes); // the first module in the low byte
#endif
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t dark = (((bytes & Low7) + Low7) | bytes) & ~Low7;
    return (dark >> 7) * 0x0102040810204080u >> 56;
}

// The count (1 to 64) modules from at as bits, the first in bit 0, those beyond count clear: eight
// at a time, the last eight read where they end, over the eight before where count is no multiple
// of eight (a module set twice is set once).
uint64_t ModuleBits(const uint8_t* at, int count)
{
    if (count < 8) {
        uint64_t bits = 0;
        for (int k = 0; k < count; ++k) {
            bits |= static_cast<uint64_t>(at[k] != 0) << k;
        }
        return bits;
    }
    uint64_t bits = EightModules(at + count - 8) << (count - 8);
    for (int k = 0; k + 8 < count; k += 8) {
        bits |= EightModules(at + k) << k;
    }
    return bits;
}

// Where a row's bars go: module units a module from (left, y).
struct RowPlace {
    int left, y, module;
};

// Columns [start, end) of a row as one bar.
void PaintRun(const DrawContext& draw, const RowPlace& place, int start, int end)
{
    DrawBar(draw, WrapAdd(place.left, WrapMul(start, place.module)), place.y,
            WrapAdd(place.left, WrapMul(end, place.module)), WrapAdd(place.y, place.module));
}

// Each run of dark modules in a row of columns modules as one bar, left to right. The row is read
// 64 modules a word; adding a word's lowest set bit clears the run it starts and sets the bit just
// past it, and a run that reaches the word's end (the sum is 0) goes on into the next word.
void PaintRow(const DrawContext& draw, const uint8_t* modules, int columns, const RowPlace& place)
{
    int start = -1; // the first column of a run not yet ended
    for (int base = 0; base < columns; base += 64) {
        uint64_t bits = ModuleBits(modules + base, columns - base < 64 ? columns - base : 64);
        if (start >= 0) {
            if (~bits == 0) {
                continue;
            }
            const int end = base + __builtin_ctzll(~bits);
            PaintRun(draw, place, start, end);
            start = -1;
            bits &= ~uint64_t{0} << (end - base);
        }
        while (bits != 0) {
            const uint64_t low = bits & (~bits + 1), past = bits + low;
            if (past == 0) {
                start = base + __builtin_ctzll(low);
                break;
            }
            PaintRun(draw, place, base + __builtin_ctzll(low), base + __builtin_ctzll(past));
            bits &= past;
        }
    }
    if (start >= 0) {
        PaintRun(draw, place, start, columns);
    }
}

// Each run of dark modules in a row of the symbol as one bar, module units a module from (left, top).
void PaintModules(const DrawContext& draw, const MatrixSymbol& symbol, int left, int top, int module)
{
    const int columns = symbol.columns, rows = symbol.rows;
    const uint8_t* modules = symbol.modules;
    for (int row = 0; row < rows; ++row, modules += columns) {
        PaintRow(draw, modules, columns, RowPlace{left, WrapAdd(top, WrapMul(row, module)), module});
    }
}

} // namespace

int PaintMatrix(const PaintContext& context, const MatrixSymbol& symbol, const RECT* layout, int labelHeight)
{
    const int columns = symbol.columns, rows = symbol.rows, quiet = symbol.quiet;
    const int below = labelHeight != 0 ? quiet : 0;
    const int width = WrapAbs(WrapSub(layout->right, layout->left));
    const int height = WrapAbs(WrapSub(layout->bottom, layout->top));
    const int module = context.quietInside ? PictureModule(columns, rows, quiet, width, height, labelHeight)
                                           : MatrixModule(columns, rows, quiet, width, height, labelHeight);
    if (module <= 0) {
        return 0; // no room for a module: nothing drawn
    }
    const int left = WrapAdd(layout->left, (width - module * columns) / 2);
    int top = layout->top;
    if (context.quietInside) { // the symbol, its quiet zones and the label centred down the picture
        top = WrapAdd(top, (height - module * (rows + 2 * quiet) - labelHeight) / 2 + module * quiet);
    }
    PaintModules(context.draw, symbol, left, top, module);
    if (labelHeight != 0) {
        UINT previous = SetTextAlign(context.draw.dc, TA_CENTER | TA_TOP);
        DrawFittedLabel(context.draw, WrapAdd(left, module * columns / 2),
                        WrapAdd(top, module * (rows + below)), symbol.shown, symbol.shownLength);
        SetTextAlign(context.draw.dc, previous);
    }
    return 1;
}

WCHAR MatrixUnicodeOf(const char* c)
{
    WCHAR wide = static_cast<unsigned char>(*c);
    if (wide >= 0x80 && (MultiByteToWideChar(1252, 0, c, 1, &wide, 1) != 1 || wide == 0xFFFD)) {
        wide = static_cast<unsigned char>(*c); // a byte the code page leaves undefined: its C1 control
    }
    return wide;
}

int MatrixUtf8Character(const char* c, uint8_t* bytes)
{
    // One to three bytes: the code page's characters all lie below U+10000.
    const WCHAR wide = MatrixUnicodeOf(c);
    if (wide < 0x80) {
        bytes[0] = static_cast<uint8_t>(wide);
        return 1;
    }
    if (wide < 0x800) {
        bytes[0] = static_cast<uint8_t>(0xC0 | wide >> 6);
        bytes[1] = static_cast<uint8_t>(0x80 | (wide & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<uint8_t>(0xE0 | wide >> 12);
    bytes[1] = static_cast<uint8_t>(0x80 | (wide >> 6 & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | (wide & 0x3F));
    return 3;
}

int MatrixUtf8Of(const char* text, uint16_t* bytes, int most, bool* eci)
{
    int n = 0;
    *eci = false;
    for (const char* c = text; *c != '\0'; ++c) {
        uint8_t one[3];
        const int length = MatrixUtf8Character(c, one);
        *eci = *eci || length > 1;
        if (n + length > most) {
            return -1;
        }
        for (int k = 0; k < length; ++k) {
            bytes[n++] = one[k];
        }
    }
    return n > 0 ? n : -1;
}

int MatrixShown(const char* text, char* shown, int size)
{
    int length = 0;
    for (const char* c = text; *c != '\0' && length + 1 < size; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown[length++] = *c;
        }
    }
    return length;
}
