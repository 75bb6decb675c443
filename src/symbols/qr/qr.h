// QR Code (ISO/IEC 18004) and GS1 QR Code: the encoder (segments, Reed-Solomon, the matrix and its
// mask) and the painters.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_QR_H
#define LINORA_SYMBOLS_QR_H

#include "platform/win32.h"

#include <cstdint>

#include "symbols/matrix.h"
#include "symbols/paint.h"
#include "symbols/reed_solomon.h"
#include "symbols/work.h"

// Error correction levels, in the order of ISO/IEC 18004 table 9.
enum QrLevel : int { QrLevelL, QrLevelM, QrLevelQ, QrLevelH };

// The largest symbol: version 40, 177 modules a side (17 + 4 x version).
constexpr int QrMostVersion = 40;
constexpr int QrMostSide = 17 + 4 * QrMostVersion;

// The light margin round a symbol, in modules (ISO/IEC 18004 6.3.8); the painters leave it between
// the symbol and its text.
constexpr int QrQuietZone = 4;

// The most characters a QR text may have: version 40-L's 7089 digits.
constexpr int QrMostCharacters = 7089;

// FNC1 among the characters of QrEncode: GS1 QR's separator, '%' in an alphanumeric segment and
// GS in a byte segment.
constexpr int QrFnc1Character = 256;

// A symbol: its version, its side in modules and its modules row by row, 1 dark.
struct QrSymbol {
    int version;
    int side;
    int mask;
    uint8_t modules[QrMostSide * QrMostSide];
};

// What the segmenting of a text keeps: for each character and state of the shortest path (six)
// the state before it with bit 3 set where it begins a segment, and each character's mode.
struct QrPath {
    uint8_t from[QrMostCharacters][6];
    uint8_t modes[QrMostCharacters];
};

// The most data codewords of any symbol: version 40-L's.
constexpr int QrMostDataCodewords = 2956;

// The segments of n characters (bytes 0 to 255, QrFnc1Character in GS1 QR) in the fewest bits for
// the versions that share the character counts' lengths of version (ISO/IEC 18004 7.4), an ECI 26
// (UTF-8) header first where eci, FNC1 in first position where gs1: packed into the zeroed data,
// the first bit the high bit of data[0], at most most bits. Returns their count, or -1 when there are none
// or they are more than most.
int QrSegmentBits(const uint16_t* text, int n, int version, bool eci, bool gs1, QrPath* path, uint8_t* data,
                  int most);

// The codewords of the largest symbol, and the most blocks and error correction codewords a
// block of any symbol has (ISO/IEC 18004 tables 1 and 9: version 40).
constexpr int QrMostCodewords = 3706;
constexpr int QrMostBlocks = 81;
constexpr int QrMostBlockCorrection = 30;
static_assert(QrMostBlockCorrection <= RsMostCount, "a products row holds a generator's coefficients");

// A symbol's rows as bits for the placement and the masks: module c of a row is bit QrRowFirst + c
// of its words, so that the two columns a codeword fills lie in one word; the other bits stay light.
constexpr int QrRowFirst = 1;
constexpr int QrRowWords = (QrRowFirst + QrMostSide + 63) / 64;

struct QrRow {
    uint64_t w[QrRowWords];
};

// Word j of a row's modules 0 to n - 1.
constexpr uint64_t QrRowSpan(int j, int n)
{
    const int from = QrRowFirst - 64 * j, to = QrRowFirst + n - 64 * j;
    const int low = from < 0 ? 0 : from, high = to > 64 ? 64 : to;
    return low >= high ? 0 : (high - low == 64 ? ~uint64_t{0} : ((uint64_t{1} << (high - low)) - 1) << low);
}

// ORs bits into row from module column on: bit k of bits is module column + k.
inline void QrRowOr(QrRow* row, int column, uint64_t bits)
{
    const int at = QrRowFirst + column, j = at / 64, shift = at % 64;
    row->w[j] |= bits << shift;
    if (shift != 0 && j + 1 < QrRowWords) {
        row->w[j + 1] |= bits >> (64 - shift);
    }
}

// The light rows kept above and below a masked symbol, as far as rule 3 and its surround look.
constexpr int QrRowsAbove = 4, QrRowsBelow = 6;

// A row of a small symbol for the masks: its words (module c at bit QrRowFirst + c) for two or four
// masks side by side, each in a lane of its own.
struct QrLaneRow {
    uint64_t w[2];
};

// A symbol's rows: those of the modules a mask flips (all but the function patterns'), the dark
// modules before masking with the format information light, and a masked symbol's rows (row r at
// masked[QrRowsAbove + r]) between light ones, and a small one's for several masks at once; and
// the placement's codewords by column (column c at columns[QrRowFirst + c], as bits by row) in
// blocks of 64 x 64 bits.
struct QrLines {
    int side;
    QrRow open[QrMostSide], plain[QrMostSide];
    QrRow masked[QrRowsAbove + QrMostSide + QrRowsBelow];
    QrLaneRow lanes[QrRowsAbove + QrMostSide + QrRowsBelow];
    QrRow columns[64 * QrRowWords];
};

// The light bytes after the interleaved codewords: the remainder bits, and the two words a read of
// the placement's last bits looks at.
constexpr int QrCodewordsAfter = 16;

// What the encoder works in besides its symbol: the segments' path and data codewords, each
// block's error correction and the products of its generator, the interleaved codewords as the
// placement reads them and the symbol's rows. The caller's, like the symbol.
struct QrScratch {
    QrPath path;
    uint8_t data[QrMostDataCodewords];
    uint8_t correction[QrMostBlocks][QrMostBlockCorrection];
    RsProducts products; // of the blocks' generator by each factor
    uint8_t codewords[QrMostCodewords + QrCodewordsAfter];
    QrLines lines;
};

// The symbol of the text at level in the smallest version that holds it, or 0 when none does.
// ISO/IEC 18004 7.4 to 7.9: the data codewords, the error correction codewords of each block, the
// interleaved codewords placed, the mask of the lowest penalty (the lower mask on a tie), the format
// and version information.
int QrEncode(const uint16_t* text, int n, bool eci, bool gs1, QrLevel level, QrScratch* scratch,
             QrSymbol* symbol);

// The same with a mask given (0 to 7), for the tests of each mask.
int QrEncodeWithMask(const uint16_t* text, int n, bool eci, bool gs1, QrLevel level, int mask,
                     QrScratch* scratch, QrSymbol* symbol);

// A mask's symbol from lines' open and plain rows: the modules mask darkens (ISO/IEC 18004 table 10)
// flipped where open, the format information of level and mask (ISO/IEC 18004 7.9) added, into
// lines->masked.
void QrMaskRows(QrLines* lines, QrLevel level, int mask);

// The mask of the lowest penalty for lines' open and plain rows: each mask's symbol in turn,
// the lower mask on a tie (ISO/IEC 18004 7.8.3); lines->masked is left to the last one.
int QrChooseMask(QrLines* lines, QrLevel level);

// The penalty of a symbol's modules (bit 0 dark, any side up to QrMostSide) by the four rules of
// ISO/IEC 18004 7.8.3.1, each on its own (rule 1 to 4), and their sum for rule 0; lines: room for
// its rows.
int QrPenalty(const QrSymbol& symbol, int rule, QrLines* lines);

// The data codewords of version at level (ISO/IEC 18004 table 7).
int QrDataCodewords(int version, QrLevel level);

// Reed-Solomon over GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1: the count error
// correction codewords of the data, by the generator polynomial whose roots are alpha^0 to
// alpha^(count - 1).
void QrErrorCorrection(const uint8_t* data, int n, int count, uint8_t* ecc);

// The symbol of a code page 1252 text (UTF-8 with ECI 26 when it has a byte from 0x80 up) at
// level, made in the call's memory work and valid while the call holds it; null when the text is
// empty, longer than QrMostCharacters or too long for version 40, or when the memory cannot be had.
const QrSymbol* QrOfText(const char* text, QrLevel level, SymbolWork* work);

// The symbol of GS1 element strings (see symbols/gs1/gs1.h) at level, FNC1 in first position and
// the separators the segment modes take, made the same way; null when the text is not valid element
// strings.
const QrSymbol* QrOfElementStrings(const char* text, QrLevel level, SymbolWork* work);

// The symbol of text as code (BAR_QR, or BAR_GS1_QR for element strings) at level, its modules and
// its label, made once a call: the call's memory keeps it for the same text, code and level asked
// again (by the check, the facts and the painter). Null when there is none or the memory cannot be
// had.
const MatrixSymbol* QrMatrixOf(int code, const char* text, QrLevel level, SymbolWork* work);

// 1 when the painters of BAR_QR and BAR_GS1_QR draw text (at level M): the symbol made at level M
// and kept in the call's memory; 0 also when the memory cannot be had.
int QrTextValid(const char* text, SymbolWork* work);
int Gs1QrTextValid(const char* text, SymbolWork* work);

// Modules a side of the symbol of text at level M; 0 when there is none.
int QrSide(const char* text, SymbolWork* work);
int Gs1QrSide(const char* text, SymbolWork* work);

// Symbol painters for BAR_QR and BAR_GS1_QR at the context's level, in the context's memory for the
// call: squares of whole logical units a module, the largest that fit the layout less the label
// and the quiet zone above it, at its top centre; the text below (GS1 QR: its AIs in
// parentheses), centred, QrQuietZone modules below the symbol. Leave the text alignment as they
// found it; 0 without the memory.
int PaintQr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);
int PaintGs1Qr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

#endif
