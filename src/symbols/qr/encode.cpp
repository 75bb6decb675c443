// QR Code symbols from their segments: capacities and blocks, Reed-Solomon, the function patterns,
// the placement of the codewords, the masks and their penalties, format and version information
// (ISO/IEC 18004 7.5 to 7.10).
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/qr/qr.h"
#include "symbols/reed_solomon.h"

namespace {

// ISO/IEC 18004 table 9, by level (L, M, Q, H) and version: the error correction codewords of each
// block, and the number of blocks. The blocks share the data codewords, the later ones one more
// where they do not divide evenly.
// clang-format off
constexpr uint8_t EccPerBlock[4][QrMostVersion + 1] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28, 28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30, 28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28, 30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr uint8_t Blocks[4][QrMostVersion + 1] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20, 23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25, 25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// ISO/IEC 18004 table 1: the codewords of each version.
constexpr int TotalCodewords[QrMostVersion + 1] = {
    0, 26, 44, 70, 100, 134, 172, 196, 242, 292, 346, 404, 466, 532, 581, 655, 733, 815, 901, 991, 1085,
    1156, 1258, 1364, 1474, 1588, 1706, 1828, 1921, 2051, 2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196,
    3362, 3532, 3706};

// clang-format on

// The alignment patterns' centres along each axis (ISO/IEC 18004 annex E): 6, then evenly spaced
// down from side - 7 by an even step (26 for version 32, which the even rounding misses).
constexpr int AlignmentCount(int version)
{
    return version == 1 ? 0 : version / 7 + 2;
}

constexpr int AlignmentAt(int version, int k)
{
    const int count = AlignmentCount(version), side = 17 + 4 * version;
    const int step = version == 32 ? 26 : (side - 13 + count * 2 - 3) / (count * 2 - 2) * 2;
    return k == 0 ? 6 : side - 7 - (count - 1 - k) * step;
}

static_assert(AlignmentAt(2, 1) == 18 && AlignmentAt(7, 1) == 22 && AlignmentAt(7, 2) == 38, "annex E");
static_assert(AlignmentAt(14, 1) == 26 && AlignmentAt(14, 2) == 46 && AlignmentAt(14, 3) == 66, "annex E");
static_assert(AlignmentAt(32, 1) == 34 && AlignmentAt(32, 5) == 138, "annex E: version 32");
static_assert(AlignmentAt(40, 1) == 30 && AlignmentAt(40, 6) == 170, "annex E");

// The modules left for codewords and remainder bits: the whole square less the finders with their
// separators (3 x 64), the format information and the dark module (31), the timing patterns, the alignment
// patterns less where they cross the timing patterns, the version information (36 from version 7).
constexpr int DataModules(int version)
{
    const int side = 17 + 4 * version, count = AlignmentCount(version);
    const int alignments = count == 0 ? 0 : count * count - 3;
    const int crossing = count < 2 ? 0 : 2 * (count - 2);
    return side * side - 223 - 2 * (side - 16) - 25 * alignments + 5 * crossing - (version >= 7 ? 36 : 0);
}

// Every version's codewords are its modules' whole bytes; every block has error correction
// codewords, and each level leaves data codewords.
constexpr bool TablesHold()
{
    for (int v = 1; v <= QrMostVersion; ++v) {
        if (DataModules(v) / 8 != TotalCodewords[v]) {
            return false;
        }
        for (int level = 0; level < 4; ++level) {
            if (Blocks[level][v] * EccPerBlock[level][v] >= TotalCodewords[v] || Blocks[level][v] == 0) {
                return false;
            }
        }
    }
    return true;
}

static_assert(TablesHold(), "table 9's codewords add up to table 1's for every version and level");
static_assert(TotalCodewords[1] - EccPerBlock[QrLevelM][1] == 16, "1-M holds 16 data codewords");
static_assert(TotalCodewords[40] - 25 * 30 == QrMostDataCodewords && TotalCodewords[40] - 81 * 30 == 1276,
              "40-L, 40-H");
static_assert(TotalCodewords[QrMostVersion] == QrMostCodewords &&
                  Blocks[QrLevelH][QrMostVersion] == QrMostBlocks &&
                  EccPerBlock[QrLevelL][QrMostVersion] == QrMostBlockCorrection,
              "version 40 has the most codewords, blocks and error correction codewords a block");

} // namespace

int QrDataCodewords(int version, QrLevel level)
{
    return TotalCodewords[version] - Blocks[level][version] * EccPerBlock[level][version];
}

namespace {

// GF(256) with x^8 + x^4 + x^3 + x^2 + 1 (0x11D), the generator's roots from alpha^0 (ISO/IEC 18004
// 7.5.2).
constexpr Gf256 Gf = MakeGf256(0x11D);
static_assert(Gf.exp[8] == 0x1D && Gf.exp[255] == 1, "alpha^8 = x^4 + x^3 + x^2 + 1");

} // namespace

void QrErrorCorrection(const uint8_t* data, int n, int count, uint8_t* ecc)
{
    uint8_t logs[RsMostCount];
    RsGenerator(Gf, count, 0, logs);
    RsRemainder(Gf, data, n, count, logs, ecc);
}

namespace {

// A symbol under construction: its modules hold FunctionModule besides the dark bit where they
// belong to a function pattern.
struct Matrix {
    QrSymbol* symbol;
};

constexpr uint8_t FunctionModule = 2;

bool IsFunction(const Matrix* m, int at)
{
    return (m->symbol->modules[at] & FunctionModule) != 0;
}

void Set(Matrix* m, int row, int column, bool dark)
{
    m->symbol->modules[row * m->symbol->side + column] =
        static_cast<uint8_t>(FunctionModule | (dark ? 1 : 0));
}

// ISO/IEC 18004 figure 10: a finder pattern, its dark rings at 0, 1 and 3 modules from its centre,
// within its separator's light ring.
// clang-format off
constexpr char Finder[9][10] = {
    ".........",
    ".#######.",
    ".#.....#.",
    ".#.###.#.",
    ".#.###.#.",
    ".#.###.#.",
    ".#.....#.",
    ".#######.",
    ".........",
};

// clang-format on

// A finder pattern with its separator, centred at (row, column), as far as it lies in the symbol.
void PutFinder(Matrix* m, int row, int column)
{
    const int side = m->symbol->side;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int y = row + dy, x = column + dx;
            if (y >= 0 && y < side && x >= 0 && x < side) {
                Set(m, y, x, Finder[dy + 4][dx + 4] == '#');
            }
        }
    }
}

void PutAlignment(Matrix* m, int row, int column)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            Set(m, row + dy, column + dx, dy * dy > dx * dx ? dy * dy != 1 : dx * dx != 1);
        }
    }
}

// The 15 format bits: the level's two bits (L 01, M 00, Q 11, H 10) and the mask's three, their
// BCH (15, 5) code, masked by 101010000010010 (ISO/IEC 18004 7.9.1).
int FormatBits(QrLevel level, int mask)
{
    constexpr int LevelBits[4] = {1, 0, 3, 2};
    const int data = LevelBits[level] << 3 | mask;
    int remainder = data;
    for (int k = 0; k < 10; ++k) {
        remainder = remainder << 1 ^ ((remainder >> 9) * 0x537);
    }
    return (data << 10 | remainder) ^ 0x5412;
}

} // namespace

void QrFormat(int side, QrLevel level, int mask, int* rows, int* columns, bool* dark)
{
    const int bits = FormatBits(level, mask);
    int n = 0;
    auto put = [&](int row, int column, int k) {
        rows[n] = row;
        columns[n] = column;
        dark[n++] = k < 0 || (bits >> k & 1) != 0;
    };
    for (int k = 0; k <= 5; ++k) {
        put(k, 8, k); // down column 8 beside the top left finder
    }
    put(7, 8, 6);
    put(8, 8, 7);
    put(8, 7, 8);
    for (int k = 9; k < 15; ++k) {
        put(8, 14 - k, k); // along row 8, right to left
    }
    for (int k = 0; k < 8; ++k) {
        put(8, side - 1 - k, k); // row 8 under the top right finder
    }
    for (int k = 8; k < 15; ++k) {
        put(side - 15 + k, 8, k); // column 8 beside the bottom left finder
    }
    put(side - 8, 8, -1); // the dark module
}

namespace {

// Both copies of the format information and the dark module.
void PutFormat(Matrix* m, QrLevel level, int mask)
{
    int rows[QrFormatModules], columns[QrFormatModules];
    bool dark[QrFormatModules];
    QrFormat(m->symbol->side, level, mask, rows, columns, dark);
    for (int f = 0; f < QrFormatModules; ++f) {
        Set(m, rows[f], columns[f], dark[f]);
    }
}

// Version information from version 7: six bits and their BCH (18, 6) code, in two 6 x 3 blocks.
void PutVersion(Matrix* m, int version)
{
    if (version < 7) {
        return;
    }
    int remainder = version;
    for (int k = 0; k < 12; ++k) {
        remainder = remainder << 1 ^ ((remainder >> 11) * 0x1F25);
    }
    const int bits = version << 12 | remainder, side = m->symbol->side;
    for (int k = 0; k < 18; ++k) {
        const bool dark = (bits >> k & 1) != 0;
        Set(m, k / 3, side - 11 + k % 3, dark);
        Set(m, side - 11 + k % 3, k / 3, dark);
    }
}

void PutFunctionPatterns(Matrix* m, int version, QrLevel level, int mask)
{
    const int side = m->symbol->side;
    for (int k = 0; k < side; ++k) { // timing patterns: row and column 6
        Set(m, 6, k, k % 2 == 0);
        Set(m, k, 6, k % 2 == 0);
    }
    PutFinder(m, 3, 3);
    PutFinder(m, 3, side - 4);
    PutFinder(m, side - 4, 3);
    const int count = AlignmentCount(version);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const bool finder =
                (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
            if (!finder) {
                PutAlignment(m, AlignmentAt(version, i), AlignmentAt(version, j));
            }
        }
    }
    PutFormat(m, level, mask);
    PutVersion(m, version);
}

// The codewords in two-module columns from the bottom right, up and down in turn, skipping the
// vertical timing pattern (ISO/IEC 18004 7.7.3); the remainder bits stay light.
void PlaceCodewords(Matrix* m, const uint8_t* codewords, int count)
{
    const int side = m->symbol->side;
    int bit = 0;
    for (int right = side - 1; right >= 1; right -= 2) {
        right = right == 6 ? 5 : right;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < side; ++step) {
            const int row = upward ? side - 1 - step : step;
            for (int column = right; column >= right - 1; --column) {
                const int at = row * side + column;
                if (!IsFunction(m, at)) {
                    const bool dark = bit < count * 8 && (codewords[bit / 8] >> (7 - bit % 8) & 1) != 0;
                    m->symbol->modules[at] = dark ? 1 : 0;
                    ++bit;
                }
            }
        }
    }
}

// The data and error correction codewords interleaved (ISO/IEC 18004 7.6): the data of each block
// in turn, a codeword at a time, then their error correction codewords, worked out in correction.
void Interleave(const uint8_t* data, int version, QrLevel level, uint8_t (*correction)[QrMostBlockCorrection],
                uint8_t* out)
{
    const int blocks = Blocks[level][version], ecc = EccPerBlock[level][version];
    const int dataTotal = QrDataCodewords(version, level), shortLength = dataTotal / blocks;
    const int longBlocks = dataTotal % blocks;
    uint8_t logs[RsMostCount];
    RsGenerator(Gf, ecc, 0, logs);
    int at = 0;
    for (int b = 0, first = 0; b < blocks; ++b) {
        const int length = shortLength + (b >= blocks - longBlocks ? 1 : 0);
        RsRemainder(Gf, data + first, length, ecc, logs, correction[b]);
        first += length;
    }
    for (int i = 0; i <= shortLength; ++i) {
        for (int b = 0, first = 0; b < blocks; ++b) {
            const int length = shortLength + (b >= blocks - longBlocks ? 1 : 0);
            if (i < length) {
                out[at++] = data[first + i];
            }
            first += length;
        }
    }
    for (int i = 0; i < ecc; ++i) {
        for (int b = 0; b < blocks; ++b) {
            out[at++] = correction[b][i];
        }
    }
}

// The data codewords of the segments' bits for version and level: a terminator of up to four
// zero bits, zeros to the byte, then the pad codewords 11101100 and 00010001 in turn (7.4.9).
void Pad(uint8_t* data, int bits, int version, QrLevel level)
{
    const int capacity = QrDataCodewords(version, level);
    // The terminator and the zeros to the byte are the buffer's zeros.
    int used = ((bits + 4 < capacity * 8 ? bits + 4 : capacity * 8) + 7) / 8;
    for (int k = 0; used < capacity; ++k) {
        data[used++] = k % 2 == 0 ? 0xEC : 0x11;
    }
}

} // namespace

namespace {

// The symbol of the interleaved codewords of the scratch's data with mask, or with the mask of the
// lowest penalty, the lower on a tie, for -1 (ISO/IEC 18004 7.8.3).
void Build(int version, QrLevel level, int mask, QrScratch* scratch, QrSymbol* symbol)
{
    Matrix m{symbol};
    symbol->version = version;
    symbol->side = 17 + 4 * version;
    Interleave(scratch->data, version, level, scratch->correction, scratch->codewords);
    std::memset(symbol->modules, 0, static_cast<size_t>(symbol->side * symbol->side));
    PutFunctionPatterns(&m, version, level, 0);
    PlaceCodewords(&m, scratch->codewords, TotalCodewords[version]);
    symbol->mask = mask >= 0 ? mask : QrChooseMask(*symbol, level, scratch->lines);
    QrApplyMask(symbol, symbol->mask);
    PutFormat(&m, level, symbol->mask);
    const int modules = symbol->side * symbol->side;
    for (int at = 0; at < modules; ++at) {
        symbol->modules[at] &= 1;
    }
}

} // namespace

int QrEncodeWithMask(const uint16_t* text, int n, bool eci, bool gs1, QrLevel level, int mask,
                     QrScratch* scratch, QrSymbol* symbol)
{
    uint8_t* data = scratch->data;
    // The segments once for each range of versions whose character counts have one length
    // (ISO/IEC 18004 table 3), then the smallest version of the range that holds them.
    constexpr int Ranges[3][2] = {
        {1,  9 },
        {10, 26},
        {27, 40}
    };
    for (const auto& range : Ranges) {
        const int most = QrDataCodewords(range[1], level) * 8;
        std::memset(data, 0, static_cast<size_t>(most / 8));
        const int bits = QrSegmentBits(text, n, range[0], eci, gs1, &scratch->path, data, most);
        for (int version = range[0]; bits >= 0 && version <= range[1]; ++version) {
            if (bits <= QrDataCodewords(version, level) * 8) {
                Pad(data, bits, version, level);
                Build(version, level, mask, scratch, symbol);
                return 1;
            }
        }
    }
    return 0;
}

int QrEncode(const uint16_t* text, int n, bool eci, bool gs1, QrLevel level, QrScratch* scratch,
             QrSymbol* symbol)
{
    return QrEncodeWithMask(text, n, eci, gs1, level, -1, scratch, symbol);
}
