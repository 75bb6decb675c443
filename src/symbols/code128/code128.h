// Code 128 (ISO/IEC 15417): the shortest encoding of a text over code sets A, B and C, and the
// painter.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_CODE128_H
#define LINORA_SYMBOLS_CODE128_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/gs1/gs1.h"
#include "symbols/paint.h"
#include "symbols/work.h"

// The most characters of a text the encoder takes (Bar2Hdc's copy holds no more), and the most
// symbol characters such a text needs: start, three a character (a shift or FNC4 before it, at
// worst two), the check character.
constexpr int Code128MostCharacters = 69;
constexpr int Code128MostValues = 2 + 3 * Code128MostCharacters;

// Symbol character values of ISO/IEC 15417 table 1 that the encoder writes.
enum Code128Value : int {
    Code128Shift = 98,
    Code128CodeC = 99,
    Code128CodeB = 100, // in set A; FNC4 in set B
    Code128CodeA = 101, // in set B; FNC4 in set A
    Code128Fnc1 = 102,
    Code128StartA = 103,
    Code128StartB = 104,
    Code128StartC = 105,
    Code128Stop = 106,
};

// FNC1 among the characters of Code128ValuesOf: GS1-128's first character and its separator.
constexpr int Code128Fnc1Character = 256;

// The encoder's shortest path: for each position and state (the code set in force and the
// extended latch) the fewest symbol characters to the end and the move that takes them.
struct Code128Plan {
    int cost[Code128MostCharacters + 1][6];
    unsigned char move[Code128MostCharacters + 1][6];
};

// The symbol character values of text (code page 1252 bytes; 128 to 255 through FNC4) in the
// fewest symbol characters, worked out in plan: the start character, the data, the check character
// (the stop is not written). Returns their count, or 0 for an empty text or one longer than
// Code128MostCharacters.
int Code128Values(const char* text, Code128Plan* plan, int* values);

// The same for n characters 0 to 255 and Code128Fnc1Character; 0 for none or more than
// Code128MostCharacters.
int Code128ValuesOf(const uint16_t* text, int n, Code128Plan* plan, int* values);

// What GS1-128's values are worked out in: the message of the element strings, the characters the
// symbol carries and the encoder's plan.
struct Gs1_128Scratch {
    Gs1Message message;
    uint16_t characters[Gs1MostText + Gs1MostElements + 1];
    Code128Plan plan;
};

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

// The call's memory as a Code 128 or GS1-128 call's; null when it cannot be had.
Code128Work* Code128WorkOf(SymbolWork* work);

// 1 when Code 128 draws text: 1 to Code128MostCharacters characters.
int Code128TextValid(const char* text);

// Modules across the symbol of text: 11 a symbol character, 13 for the stop; 0 when it has none or
// the call's memory cannot be had.
int Code128Modules(const char* text, SymbolWork* work);

// The symbol character values of a GS1-128 text of element strings (see symbols/gs1/gs1.h) as
// Code128Values gives them, the message read into the scratch's: FNC1 first and after each field of
// no predefined length but the last; 0 when the text is no valid element string or holds more than
// Gs1_128MostData.
int Gs1_128Values(const char* text, Gs1_128Scratch* scratch, int* values);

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
