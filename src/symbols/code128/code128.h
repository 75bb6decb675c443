// Code 128 (ISO/IEC 15417): the shortest encoding of a text over code sets A, B and C, and the
// painter.
#ifndef LINORA_SYMBOLS_CODE128_H
#define LINORA_SYMBOLS_CODE128_H

#include "platform/win32.h"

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

// The symbol character values of text (code page 1252 bytes; 128 to 255 through FNC4) in the
// fewest symbol characters: the start character, the data, the check character (the stop is not
// written). Returns their count, or 0 for an empty text or one longer than Code128MostCharacters.
int Code128Values(const char* text, int* values);

// 1 when Code 128 draws text: 1 to Code128MostCharacters characters.
int Code128TextValid(const char* text);

// Modules across the symbol of text: 11 a symbol character, 13 for the stop; 0 when it has none.
int Code128Modules(const char* text);

// Symbol painter for BAR_CODE128: the symbol from the layout's left edge, its text centred below
// the bars without its control characters. Leaves the text alignment as it found it.
int PaintCode128(HDC dc, const char* text, const RECT* layout, int labelHeight);

#endif
