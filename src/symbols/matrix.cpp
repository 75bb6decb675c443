// The drawing of a 2D symbol: whole units a module, the symbol at the top centre of the layout, the
// text below beyond the quiet zone.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/matrix.h"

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

// Each run of dark modules in a row of the symbol as one bar, module units a module from (left, top).
void PaintModules(const DrawContext& draw, const MatrixSymbol& symbol, int left, int top, int module)
{
    for (int row = 0; row < symbol.rows; ++row) {
        const int y = WrapAdd(top, WrapMul(row, module));
        const uint8_t* modules = symbol.modules + row * symbol.columns;
        for (int column = 0; column < symbol.columns;) {
            int end = column;
            while (end < symbol.columns && modules[end] != 0) {
                ++end;
            }
            if (end > column) {
                DrawBar(draw, WrapAdd(left, WrapMul(column, module)), y, WrapAdd(left, WrapMul(end, module)),
                        WrapAdd(y, module));
            }
            column = end + 1;
        }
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
