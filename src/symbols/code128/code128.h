// Code 128 (ISO/IEC 15417): the shortest encoding of a text over code sets A, B and C, and the
// painter.
#ifndef LINORA_SYMBOLS_CODE128_H
#define LINORA_SYMBOLS_CODE128_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/gs1/gs1.h"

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

// The symbol character values of text (code page 1252 bytes; 128 to 255 through FNC4) in the
// fewest symbol characters: the start character, the data, the check character (the stop is not
// written). Returns their count, or 0 for an empty text or one longer than Code128MostCharacters.
int Code128Values(const char* text, int* values);

// The same for n characters 0 to 255 and Code128Fnc1Character; 0 for none or more than
// Code128MostCharacters.
int Code128ValuesOf(const uint16_t* text, int n, int* values);

// 1 when Code 128 draws text: 1 to Code128MostCharacters characters.
int Code128TextValid(const char* text);

// Modules across the symbol of text: 11 a symbol character, 13 for the stop; 0 when it has none.
int Code128Modules(const char* text);

// The symbol character values of a GS1-128 text of element strings (see symbols/gs1/gs1.h) as
// Code128Values gives them: FNC1 first and after each field of no predefined length but the last;
// 0 when the text is no valid element string or holds more than Gs1_128MostData.
int Gs1_128Values(const char* text, int* values);

// 1 when GS1-128 draws text.
int Gs1_128TextValid(const char* text);

// Modules across the GS1-128 symbol of text; 0 when it has none.
int Gs1_128Modules(const char* text);

// Draws count symbol character values and the stop from the layout's left edge, bars down to
// labelHeight above the bottom, and shown (length characters) centred below them.
int PaintCode128Values(HDC dc, const int* values, int count, const RECT* layout, int labelHeight,
                       const char* shown, int length);

// Symbol painter for BAR_GS1_128: the symbol as PaintCode128 draws it, the element strings below
// with their AIs in parentheses. Leaves the text alignment as it found it.
int PaintGs1_128(HDC dc, const char* text, const RECT* layout, int labelHeight);

// Symbol painter for BAR_CODE128: the symbol from the layout's left edge, its text centred below
// the bars without its control characters. Leaves the text alignment as it found it.
int PaintCode128(HDC dc, const char* text, const RECT* layout, int labelHeight);

#endif
