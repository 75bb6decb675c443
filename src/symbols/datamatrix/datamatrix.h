// Data Matrix ECC 200 (ISO/IEC 16022) and GS1 DataMatrix: the symbol sizes, the encodation in
// every mode, Reed-Solomon, the module placement and the painters.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_DATAMATRIX_H
#define LINORA_SYMBOLS_DATAMATRIX_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/matrix.h"
#include "symbols/paint.h"
#include "symbols/reed_solomon.h"
#include "symbols/work.h"

// One symbol size of ISO/IEC 16022 table 7: rows and columns with the finder pattern, the data
// regions' rows and columns (each without its finder) and how many lie down and across, the data
// and error correction codewords, and the Reed-Solomon blocks they interleave in.
struct DmSize {
    int rows, columns;
    int regionRows, regionColumns;
    int regionsDown, regionsAcross;
    int data, ecc, blocks;
};

constexpr int DmSizeCount = 30; // 24 square, 6 rectangular

// ISO/IEC 16022 table 7, in the order of the data codewords they hold (a square first on a tie).
// clang-format off
inline constexpr DmSize DmSizes[DmSizeCount] = {
    {10,  10,  8,  8,  1, 1, 3,    5,   1 },
    {12,  12,  10, 10, 1, 1, 5,    7,   1 },
    {8,   18,  6,  16, 1, 1, 5,    7,   1 },
    {14,  14,  12, 12, 1, 1, 8,    10,  1 },
    {8,   32,  6,  14, 1, 2, 10,   11,  1 },
    {16,  16,  14, 14, 1, 1, 12,   12,  1 },
    {12,  26,  10, 24, 1, 1, 16,   14,  1 },
    {18,  18,  16, 16, 1, 1, 18,   14,  1 },
    {20,  20,  18, 18, 1, 1, 22,   18,  1 },
    {12,  36,  10, 16, 1, 2, 22,   18,  1 },
    {22,  22,  20, 20, 1, 1, 30,   20,  1 },
    {16,  36,  14, 16, 1, 2, 32,   24,  1 },
    {24,  24,  22, 22, 1, 1, 36,   24,  1 },
    {26,  26,  24, 24, 1, 1, 44,   28,  1 },
    {16,  48,  14, 22, 1, 2, 49,   28,  1 },
    {32,  32,  14, 14, 2, 2, 62,   36,  1 },
    {36,  36,  16, 16, 2, 2, 86,   42,  1 },
    {40,  40,  18, 18, 2, 2, 114,  48,  1 },
    {44,  44,  20, 20, 2, 2, 144,  56,  1 },
    {48,  48,  22, 22, 2, 2, 174,  68,  1 },
    {52,  52,  24, 24, 2, 2, 204,  84,  2 },
    {64,  64,  14, 14, 4, 4, 280,  112, 2 },
    {72,  72,  16, 16, 4, 4, 368,  144, 4 },
    {80,  80,  18, 18, 4, 4, 456,  192, 4 },
    {88,  88,  20, 20, 4, 4, 576,  224, 4 },
    {96,  96,  22, 22, 4, 4, 696,  272, 4 },
    {104, 104, 24, 24, 4, 4, 816,  336, 6 },
    {120, 120, 18, 18, 6, 6, 1050, 408, 6 },
    {132, 132, 20, 20, 6, 6, 1304, 496, 8 },
    {144, 144, 22, 22, 6, 6, 1558, 620, 10},
};
// clang-format on

// The most modules a side, and the most codewords of a symbol (144 x 144).
constexpr int DmMostSide = 144;
constexpr int DmMostCodewords = 2178;

// A symbol: its size and its modules row by row, 1 dark.
struct DmSymbol {
    const DmSize* size;
    uint8_t modules[DmMostSide * DmMostSide];
};

// The shapes a symbol may take.
enum DmShape : int { DmSquare, DmRectangle, DmAnyShape };

// FNC1 among the characters of DmCodewords.
constexpr int DmFnc1Character = 256;

// First among the characters of DmCodewords: the ECI designator of UTF-8 (ECI 000026), codewords
// 241 and 27, for the bytes that follow it.
constexpr int DmUtf8Character = 257;

// First among the characters of DmCodewords instead: an ISO/IEC 15434 message's header and trailer
// of format 05 or 06, "[)>" RS "05" GS ... RS EOT, as the one Macro 05 or Macro 06 codeword (236,
// 237) that stands for both (ISO/IEC 16022 5.2.4.1); readers give the message whole.
constexpr int DmMacro05Character = 258;
constexpr int DmMacro06Character = 259;

// What a first character of DmCodewords is written as before the others: its codewords (at most
// two) and their count, 0 for an ordinary character.
int DmLeadCodewords(int first, uint8_t* codewords);

// The most characters of a Data Matrix text: 144 x 144's 1558 codewords of digit pairs.
constexpr int DmMostCharacters = 3116;

// The encodation modes (ISO/IEC 16022 5.2), a plan's mode for each character.
enum DmMode : uint8_t { DmAscii, DmC40, DmText, DmX12, DmEdifact, DmBase256 };

// The states of DmCodewords' shortest path after a character: the mode and how far its open
// triplet or quadruple is filled.
constexpr int DmPathStates = 16;

// What the encodation and the symbol are worked out in: the shortest path's states before each
// character and its plan; the values of an open C40, Text or X12 run and a Base 256 run's bytes;
// the codewords with their error correction, one block's data, the generator's products and the
// mapping matrix the modules are placed in. The caller's, like the codewords and the symbol.
struct DmScratch {
    uint8_t from[(DmMostCharacters + 1) * DmPathStates];
    DmMode plan[DmMostCharacters];
    int values[DmMostCodewords * 2 + 8];
    int sizes[DmMostCodewords * 2];
    int bytes[DmMostCodewords + 2];
    uint8_t codewords[DmMostCodewords];
    uint8_t block[DmMostCodewords];
    RsProducts products;
    uint8_t dark[132 * 132]; // the 144 x 144's mapping matrix, the largest
};

// The data codewords of n characters (bytes 0 to 255, DmFnc1Character) in the modes annex P's
// look-ahead chooses, each mode's end fitted to the smallest symbol of shape that holds them, at
// most most of them: their count, or -1 when they are more or no symbol holds them.
int DmLookAheadCodewords(const uint16_t* text, int n, DmShape shape, DmScratch* scratch, uint8_t* codewords,
                         int most);

// The same in the fewest codewords, never more than the look-ahead's: a shortest path over the
// characters and what each mode's open triplet or quadruple holds, costed as the mode encoders
// write. -1 also for no characters or one above DmFnc1Character. What the painters draw.
int DmCodewords(const uint16_t* text, int n, DmShape shape, DmScratch* scratch, uint8_t* codewords, int most);

// The data codewords of the look-ahead's encoders with each character latched to or left in the
// mode of plan (n of them) instead, each mode's end fitted alike: characters a mode's end gives
// back to ASCII stay in ASCII. Returns as DmLookAheadCodewords.
int DmPlannedCodewords(const uint16_t* text, int n, const DmMode* plan, DmShape shape, DmScratch* scratch,
                       uint8_t* codewords, int most);

// What each character (0 to DmFnc1Character) takes in each mode, and its values in C40 and Text
// (ISO/IEC 16022 tables 9 and 10): worked out at compile time, looked up by the encoders.
struct DmCharacterTable {
    uint8_t takes[DmFnc1Character + 1][6];
    uint8_t triplet[2][DmFnc1Character + 1][4]; // C40's, then Text's
};

extern const DmCharacterTable DmCharacters;

// What character c takes in mode: its codewords in ASCII (2 for 128 to 255), its C40 or Text values
// (1 to 4), 1 where X12, EDIFACT or Base 256 holds it and 0 where not.
inline int DmValues(int c, DmMode mode)
{
    return DmCharacters.takes[c][mode];
}

// Whether n characters are ones DmCodewords takes: at least one, each a byte or FNC1, the first
// DmUtf8Character, DmMacro05Character or DmMacro06Character too.
bool DmCharactersValid(const uint16_t* text, int n);

// The most data codewords of a symbol, 144 x 144's.
constexpr int DmMostData = 1558;

// For each shape (square, rectangle, either) and count of data codewords, the smallest size that
// holds them, one more than its index in DmSizes; 0 for none.
struct DmSizesByCount {
    uint8_t index[3][DmMostData + 1];
};

extern const DmSizesByCount DmSizeOfCount;

// The smallest size of shape that holds count data codewords (a square on a tie); null for none.
inline const DmSize* DmSizeFor(int count, DmShape shape)
{
    const int k = count >= 0 && count <= DmMostData ? DmSizeOfCount.index[shape == DmRectangle  ? 1
                                                                           : shape == DmAnyShape ? 2
                                                                                                 : 0][count]
                                                    : 0;
    return k > 0 ? &DmSizes[k - 1] : nullptr;
}

// The data codewords of the smallest symbol of shape that holds count of them; 0 for none.
inline int DmCapacity(int count, DmShape shape)
{
    const DmSize* size = DmSizeFor(count, shape);
    return size != nullptr ? size->data : 0;
}

// The error correction codewords of a size's data codewords, each block's from the data
// codewords it takes (every blocks-th, ISO/IEC 16022 5.7), interleaved after them the same way
// (the 144 x 144's beginning with its two shorter blocks): GF(256) with x^8 + x^5 + x^3 + x^2 + 1,
// the generator's roots alpha^1 to alpha^ecc. Worked out in the scratch's block and products.
void DmErrorCorrection(const DmSize& size, DmScratch* scratch, uint8_t* codewords);


// The symbol of data codewords (count of them, padded to the size's data): the smallest size of
// shape that holds them (a square on a tie), its pad codewords (5.2.3, randomised by the 253-state
// algorithm of annex B), error correction, the placement of annex F and the finder patterns.
// Returns 0 when no size holds them.
int DmSymbolOf(const uint8_t* data, int count, DmShape shape, DmScratch* scratch, DmSymbol* symbol);

// The light margin round a symbol, in modules (ISO/IEC 16022: one all round); the painters leave it between
// the symbol and its text.
constexpr int DmQuietZone = 1;

// The symbol of a code page 1252 text of shape (for either shape the one of fewer modules): its bytes, which
// readers take in ISO/IEC 16022's default character set, ISO 8859-1; a text with a character of 0x80 to 0x9F
// that ISO 8859-1 lacks (the euro sign...) in UTF-8 under ECI 26. Made in the call's memory work and
// valid while the call holds it; null when the text is empty, no symbol of shape holds it or the
// memory cannot be had.
const DmSymbol* DmOfText(const char* text, DmShape shape, SymbolWork* work);

// The symbol of GS1 element strings (see symbols/gs1/gs1.h) of shape: FNC1 first, FNC1 after each
// field not of predefined length but the last, made the same way; null when the text is not valid
// element strings or no symbol of shape holds them.
const DmSymbol* DmOfElementStrings(const char* text, DmShape shape, SymbolWork* work);

// The symbol of text as code (BAR_DATAMATRIX, or BAR_GS1_DATAMATRIX for element strings) of shape,
// its modules and its label, made once a call: the call's memory keeps it for the same text, code
// and shape asked again (by the check, the facts and the painter). Null when there is none or the
// memory cannot be had.
const MatrixSymbol* DmMatrixOf(int code, const char* text, DmShape shape, SymbolWork* work);

// 1 when the painters of BAR_DATAMATRIX and BAR_GS1_DATAMATRIX draw text (as a square): the square
// symbol made and kept in the call's memory; 0 also when the memory cannot be had.
int DataMatrixTextValid(const char* text, SymbolWork* work);
int Gs1DataMatrixTextValid(const char* text, SymbolWork* work);

// Modules a side of the square symbol of text; 0 when there is none.
int DataMatrixSide(const char* text, SymbolWork* work);
int Gs1DataMatrixSide(const char* text, SymbolWork* work);

// Symbol painters for BAR_DATAMATRIX and BAR_GS1_DATAMATRIX in the context's shape and memory for the
// call: squares of whole logical units a module, the largest that fit the layout less the label and
// the quiet zone above it, at its top centre; the text below (GS1 DataMatrix: its AIs in
// parentheses), centred, DmQuietZone modules below the symbol. Leave the text alignment as they
// found it; 0 without the memory.
int PaintDataMatrix(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);
int PaintGs1DataMatrix(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

#endif
