// What the painters of the 2D symbols share: the module of a symbol in a layout, and the drawing
// of its modules with the text below.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_MATRIX_H
#define LINORA_SYMBOLS_MATRIX_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/gs1/gs1.h"
#include "symbols/paint.h"

// The module a symbol of columns x rows modules is drawn in, in a layout width x height with a
// label labelHeight high: whole units, the largest that fit across and, with a label, down with
// the quiet zone of quiet modules above the label; 0 when none fits.
int MatrixModule(int columns, int rows, int quiet, int width, int height, int labelHeight);

// A 2D symbol as a call makes it once for its check, its facts and its painter to read: its
// modules row by row (non-zero dark), columns x rows of them, its quiet zone in modules and its
// label, shownLength characters of shown. It lives in the call's memory while the call holds it.
struct MatrixSymbol {
    const uint8_t* modules;
    int columns, rows, quiet;
    const char* shown;
    int shownLength;
};

// Draws the symbol's modules at layout's top centre (in a file writer's picture, the context's
// quietInside, centred with the quiet zone all round), each run of dark modules in a row one bar,
// and its label centred below it beyond the quiet zone, kept in the label room. Leaves the text
// alignment as it found it; returns 1, or 0 with nothing drawn where no module of a unit fits.
int PaintMatrix(const PaintContext& context, const MatrixSymbol& symbol, const RECT* layout, int labelHeight);

// The Unicode character of a code page 1252 byte by the platform's table of the code page; a byte
// the code page leaves undefined is its C1 control, as Windows has it.
WCHAR MatrixUnicodeOf(const char* c);

// The UTF-8 bytes of the code page 1252 character c by the platform's table of the code page, into
// bytes (room for 3); returns their count.
int MatrixUtf8Character(const char* c, uint8_t* bytes);

// The UTF-8 bytes of a code page 1252 text by the platform's table of the code page, into bytes,
// at most most of them (QR's byte mode and Data Matrix take UTF-8 under ECI 26, which phone
// readers read). Returns the count, or -1 for an empty text or more than most bytes; *eci is
// whether any byte is beyond ASCII.
int MatrixUtf8Of(const char* text, uint16_t* bytes, int most, bool* eci);

// The text as a 2D symbol's label shows it, without its control characters, into shown of size
// characters; returns its length.
int MatrixShown(const char* text, char* shown, int size);

// The label of a 2D symbol's text into its work's shown: for a GS1 form the element strings of the
// work's message with their AIs in parentheses, else the text as MatrixShown shows it; its length.
template <typename Work> int MatrixWorkShown(bool elementStrings, const char* text, Work* w)
{
    // As long as the label of any element strings: their text and a computed check digit each.
    constexpr int ShownSize = Gs1MostText + 3 * Gs1MostElements;
    static_assert(ShownSize <= sizeof Work::shown, "the label fits");
    return elementStrings ? Gs1Shown(w->message, w->shown, ShownSize)
                          : MatrixShown(text, w->shown, static_cast<int>(sizeof w->shown));
}

#endif
