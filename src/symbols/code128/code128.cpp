// Code 128 symbol: the patterns of the symbol characters drawn from the layout's left edge, the
// text below.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/code128/code128.h"

#include <cstring>

#include "linora.h"
#include "render/render.h"
#include "symbols/paint.h"

namespace {

// ISO/IEC 15417 table 1: the widths in modules of each symbol character's bar, space, bar,
// space, bar, space (the stop, 106, a seventh bar of 2), for the values 0 to 106.
// clang-format off
constexpr char Patterns[107][8] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", // 0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", // 10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", // 20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313", // 30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", // 40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", // 50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", // 60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", // 70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141", // 80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141", // 90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                             // 100
};

// clang-format on

// Each symbol character is 11 modules of three bars and three spaces, each 1 to 4 modules; the
// stop is 13 modules ending in a bar.
constexpr bool PatternsHold()
{
    for (int v = 0; v < 107; ++v) {
        int modules = 0, elements = 0;
        for (const char* w = Patterns[v]; *w != '\0'; ++w, ++elements) {
            if (*w < '1' || *w > '4') {
                return false;
            }
            modules += *w - '0';
        }
        if (modules != (v == Code128Stop ? 13 : 11) || elements != (v == Code128Stop ? 7 : 6)) {
            return false;
        }
    }
    return true;
}

static_assert(PatternsHold(), "11 modules of 3 bars and 3 spaces a symbol character, 13 the stop");

// The widths of Patterns packed four bits each, the first element lowest: a value's pattern in one
// word, read with shifts.
struct PackedPatterns {
    uint32_t widths[107];
};

constexpr PackedPatterns PackPatterns()
{
    PackedPatterns packed{};
    for (int v = 0; v < 107; ++v) {
        for (int k = 0; Patterns[v][k] != '\0'; ++k) {
            packed.widths[v] |= static_cast<uint32_t>(Patterns[v][k] - '0') << (4 * k);
        }
    }
    return packed;
}

constexpr PackedPatterns Packed = PackPatterns();
static_assert(Packed.widths[0] == 0x222212 && Packed.widths[Code128Stop] == 0x2111332, "packed low first");

// Draws the pattern of value at layout x, bars from the top down to bottom, a bar and the space
// after it at a time (the stop's seventh bar has a space of nothing); returns the width drawn.
int PaintValue(const DrawContext& draw, int value, int module, int top, int bottom, int x)
{
    const int start = x;
    for (uint32_t widths = Packed.widths[value]; widths != 0; widths >>= 8) {
        const int bar = WrapMul(static_cast<int>(widths & 0xFu), module);
        const int space = WrapMul(static_cast<int>(widths >> 4 & 0xFu), module);
        DrawBar(draw, x, top, WrapAdd(x, bar), bottom);
        x = WrapAdd(x, WrapAdd(bar, space));
    }
    return WrapSub(x, start);
}

} // namespace

int PaintCode128Values(const DrawContext& draw, const int* values, int count, const RECT* layout,
                       int labelHeight, const char* shown, int length)
{
    const int module = WrapAbs(WrapSub(layout->right, layout->left)) / Code128ModulesOf(count);
    const int top = layout->top, bottom = WrapSub(layout->bottom, labelHeight);
    int x = layout->left; // no quiet zone: the start character begins at the left edge
    for (int k = 0; k < count; ++k) {
        x = WrapAdd(x, PaintValue(draw, values[k], module, top, bottom, x));
    }
    x = WrapAdd(x, PaintValue(draw, Code128Stop, module, top, bottom, x));
    if (labelHeight != 0) {
        UINT previous = SetTextAlign(draw.dc, TA_CENTER | TA_TOP);
        DrawFittedLabel(draw, WrapAdd(layout->left, WrapSub(x, layout->left) / 2),
                        WrapSub(layout->bottom, labelHeight), shown, length);
        SetTextAlign(draw.dc, previous);
    }
    return 1;
}

namespace {

// The label of a Code 128 text the encoder takes into shown: the text without its control
// characters; its length.
int Code128Shown(const char* text, char* shown)
{
    int length = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F) { // no control character is shown
            shown[length++] = *c;
        }
    }
    return length;
}

// The symbol of text as code made into the work, kept there for the call's later askers where the
// text fits the work's copy; null when there is none.
const Code128Symbol* Make(int code, const char* text, Code128Work* w, SymbolWork* work)
{
    const int count = code == BAR_GS1_128 ? Gs1_128Values(text, &w->scratch, w->values)
                                          : Code128Values(text, &w->scratch.plan, w->values);
    if (count == 0) {
        return nullptr;
    }
    const int length = code == BAR_GS1_128
                           ? Gs1Shown(w->scratch.message, w->shown, static_cast<int>(sizeof w->shown))
                           : Code128Shown(text, w->shown);
    w->made = Code128Symbol{w->values, count, w->shown, length};
    SymbolWorkKeepAs(work, code, &w->key, text, 0);
    return &w->made;
}

} // namespace

const Code128Symbol* Code128SymbolOf(int code, const char* text, SymbolWork* work)
{
    if (const Code128Work* kept = SymbolKeptAs<Code128Work>(work, code, text, 0)) {
        return &kept->made;
    }
    Code128Work* w = Code128WorkOf(work);
    return w != nullptr ? Make(code, text, w, work) : nullptr;
}

Code128Work* Code128WorkOf(SymbolWork* work)
{
    return SymbolWorkAs<Code128Work>(work);
}

int Code128SymbolModules(int code, const char* text, SymbolWork* work)
{
    const Code128Symbol* symbol = Code128SymbolOf(code, text, work);
    return symbol == nullptr ? 0 : Code128ModulesOf(symbol->count);
}

int PaintCode128Symbol(int code, const PaintContext& context, const char* text, const RECT* layout,
                       int labelHeight)
{
    const Code128Symbol* symbol = Code128SymbolOf(code, text, context.work);
    return symbol != nullptr ? PaintCode128Values(context.draw, symbol->values, symbol->count, layout,
                                                  labelHeight, symbol->shown, symbol->shownLength)
                             : 0;
}

int Code128Modules(const char* text, SymbolWork* work)
{
    return Code128SymbolModules(BAR_CODE128, text, work);
}

int PaintCode128(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    return PaintCode128Symbol(BAR_CODE128, context, text, layout, labelHeight);
}
