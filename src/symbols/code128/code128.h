// Code 128 and GS1-128 symbols as a call makes them once, their facts, and their painters.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_CODE128_H
#define LINORA_SYMBOLS_CODE128_H

#include "platform/win32.h"

#include "symbols/code128/encode.h"
#include "symbols/paint.h"
#include "symbols/work.h"

// A Code 128 or GS1-128 symbol as a call makes it once for its check, its units and its painter:
// count symbol character values (start, data and check character; the stop is not among them)
// and its label, shownLength characters of shown. It lives in the call's memory.
struct Code128Symbol {
    const int* values;
    int count;
    const char* shown;
    int shownLength;
};

// Modules across count symbol characters of 11 modules and the stop's 13.
constexpr int Code128ModulesOf(int count)
{
    return 11 * count + 13;
}

// What a Code 128 or GS1-128 call works in: GS1-128's scratch (Code 128's plan among it), the
// symbol character values and the label, and the symbol kept with the text it was made of.
struct Code128Work {
    Gs1_128Scratch scratch;
    int values[Code128MostValues];
    char shown[Gs1MostText + 3 * Gs1MostElements];
    SymbolKey<Gs1MostText + 1> key; // the text the symbol kept in the work was made of
    Code128Symbol made;
};

// The symbol of text as code (BAR_CODE128, or BAR_GS1_128 for element strings), made once a call:
// the call's memory keeps it for the same text and code asked again. Null when there is none or
// the memory cannot be had.
const Code128Symbol* Code128SymbolOf(int code, const char* text, SymbolWork* work);

// Modules across the symbol of text as code (as Code128SymbolOf takes it); 0 when it has none.
int Code128SymbolModules(int code, const char* text, SymbolWork* work);

// Draws the symbol of text as code (as Code128SymbolOf takes it) in the context, as PaintCode128Values
// draws values and label; 0 when it has none.
int PaintCode128Symbol(int code, const PaintContext& context, const char* text, const RECT* layout,
                       int labelHeight);

// The call's memory as a Code 128 or GS1-128 call's; null when it cannot be had.
Code128Work* Code128WorkOf(SymbolWork* work);

// Modules across the symbol of text: 11 a symbol character, 13 for the stop; 0 when it has none or
// the call's memory cannot be had.
int Code128Modules(const char* text, SymbolWork* work);

// 1 when GS1-128 draws text, worked out in the call's memory; 0 also when it cannot be had.
int Gs1_128TextValid(const char* text, SymbolWork* work);

// Modules across the GS1-128 symbol of text; 0 when it has none.
int Gs1_128Modules(const char* text, SymbolWork* work);

// Draws count symbol character values and the stop from the layout's left edge, bars down to
// labelHeight above the bottom, and shown (length characters) centred below them.
int PaintCode128Values(const DrawContext& draw, const int* values, int count, const RECT* layout,
                       int labelHeight, const char* shown, int length);

// Symbol painter for BAR_GS1_128, in the context's memory for the call: the symbol as PaintCode128
// draws it, the element strings below with their AIs in parentheses. Leaves the text alignment as
// it found it; 0 without the memory.
int PaintGs1_128(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// Symbol painter for BAR_CODE128, in the context's memory for the call: the symbol from the layout's
// left edge, its text centred below the bars without its control characters. Leaves the text
// alignment as it found it; 0 without the memory.
int PaintCode128(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

#endif
