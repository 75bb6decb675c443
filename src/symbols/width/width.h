// Width-coded symbols: Code 39, interleaved 2 of 5 and Codabar, and the narrow/wide element painter
// of the first two (Codabar draws its own elements by its module table).
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_WIDTH_H
#define LINORA_SYMBOLS_WIDTH_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/paint.h"

// Draws one element at layout x: a bar from the layout top down to labelHeight above the layout
// bottom, or nothing for a space. narrowWidth is the narrow element's width in logical units, which
// the Code 39 and interleaved 2 of 5 painters work out before their first element. Returns the
// element's width, 3 x narrowWidth when wide, else narrowWidth.
int PaintElement(const DrawContext& draw, int narrowWidth, int wide, int bar, const RECT* layout,
                 int labelHeight, int x);

// Width of a Code 39 text's symbol in narrow units: start, each character and stop, 16 each.
int Code39Units(const char* text);

// Symbol painter for BAR_3OF9: start, each character with its label above nothing but its own first
// bar, stop, from the layout's left edge. Sets no text alignment.
int PaintCode39(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// The interleaved 2 of 5 pattern of a digit (ISO/IEC 16390): bit 4 the first of its five elements,
// a set bit a wide one; 0 for a character that is no digit.
uint8_t DigitPattern(char c);

// Width of an interleaved 2 of 5 text's symbol in narrow units: start 4, 18 a digit pair, stop 6
// and 4 blank at the right; a last digit without a partner counts nothing.
int TwoOfFiveUnits(const char* text);

// Symbol painter for BAR_2OF5: start, each digit pair (bars from the first digit, spaces from the
// second) with its two-digit label, stop. A last digit without a partner is not drawn. Sets no
// text alignment.
int Paint2of5(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// Width of a Codabar text in narrow units: 10 for a digit, "-" or "$", 11 for the other characters
// of the set; characters outside the set count nothing.
int CodabarModules(const char* text);

// Symbol painter for BAR_CODABAR: each character with its label centred 5 modules after its start
// on the layout bottom. Leaves the device context's text alignment as it found it.
int PaintCodabar(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// Units across an ITF-14 symbol of half a narrow element each: the bearer bars at both ends, the
// quiet zones, start, seven digit pairs and stop.
constexpr int Itf14Grid = 301;

// Symbol painter for BAR_ITF14: interleaved 2 of 5 of a GTIN-14's 14 digits (its check digit drawn
// as computed, which Itf14TextValid has found the text's own),
// wide elements 2.5 narrow ones, inside its quiet zones and a frame of bearer bars, the digits
// centred below. The frame comes first (the bar above, the bar below, the left end, the right
// end), so that a caller's copy of the records can leave the ends out. Leaves the text alignment
// as it found it.
int PaintItf14(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// The thickness of ITF-14's bearer bars in a layout width wide.
int Itf14Bearer(int width);

#endif
