// The Code 128 encoder (ISO/IEC 15417): the shortest encoding of a text over code sets A, B and C,
// and GS1-128's element strings as its characters.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_CODE128_ENCODE_H
#define LINORA_SYMBOLS_CODE128_ENCODE_H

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

// 1 when Code 128 draws text: 1 to Code128MostCharacters characters.
int Code128TextValid(const char* text);

// The symbol character values of a GS1-128 text of element strings (see symbols/gs1/gs1.h) as
// Code128Values gives them, the message read into the scratch's: FNC1 first and after each field of
// no predefined length but the last; 0 when the text is no valid element string or holds more than
// Gs1_128MostData.
int Gs1_128Values(const char* text, Gs1_128Scratch* scratch, int* values);

#endif
