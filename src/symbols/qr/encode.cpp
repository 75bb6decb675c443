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

// The data codewords from which a symbol's blocks are divided by the products of their generator:
// a table of 255 rows costs about as much as dividing that many codewords one by one.
constexpr int ProductsFrom = 200;

} // namespace

void QrErrorCorrection(const uint8_t* data, int n, int count, uint8_t* ecc)
{
    uint8_t logs[RsMostCount];
    RsGenerator(Gf, count, 0, logs);
    RsRemainder(Gf, data, n, count, logs, ecc);
}

namespace {

// ISO/IEC 18004 figure 10: a finder pattern's rows, its dark rings at 0, 1 and 3 modules from its
// centre; its separator's light ring lies round it.
constexpr uint8_t FinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};

// An alignment pattern's rows (figure 11): a dark ring round a light one round a dark centre.
constexpr uint8_t AlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// Marks count modules of a row from column on as function modules, dark where pattern's bit is
// set: lines->open holds the function modules while the patterns are put.
void PutRun(QrLines* lines, int row, int column, int count, uint64_t pattern)
{
    QrRowOr(&lines->open[row], column, (uint64_t{1} << count) - 1);
    QrRowOr(&lines->plain[row], column, pattern);
}

// The finder patterns with their separators, and the timing patterns in row and column 6 between
// them: dark in even columns and rows, where the finders agree.
void PutFinders(QrLines* lines)
{
    const int side = lines->side;
    for (int dy = 0; dy < 8; ++dy) {
        const uint64_t pattern = dy < 7 ? FinderRows[dy] : 0;
        PutRun(lines, dy, 0, 8, pattern);
        PutRun(lines, dy, side - 8, 8, pattern << 1);
        PutRun(lines, side - 1 - dy, 0, 8, pattern);
    }
    for (int k = 0; k < side; k += 32) {
        const int count = side - k < 32 ? side - k : 32;
        PutRun(lines, 6, k, count, 0x55555555 & ((uint64_t{1} << count) - 1));
    }
    for (int row = 0; row < side; ++row) {
        PutRun(lines, row, 6, 1, row % 2 == 0 ? 1 : 0);
    }
}

void PutAlignments(QrLines* lines, int version)
{
    const int count = AlignmentCount(version);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const bool finder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
            for (int dy = 0; dy < 5 && !finder; ++dy) {
                PutRun(lines, AlignmentAt(version, i) - 2 + dy, AlignmentAt(version, j) - 2, 5, AlignmentRows[dy]);
            }
        }
    }
}

// The format information's modules beside the finders, light until a mask's are put, and the dark
// module; the version information from version 7: six bits and their BCH (18, 6) code, in two
// 6 x 3 blocks.
void PutFormatAndVersion(QrLines* lines, int version)
{
    const int side = lines->side;
    PutRun(lines, 8, 0, 9, 0);
    PutRun(lines, 8, side - 8, 8, 0);
    for (int k = 0; k < 8; ++k) {
        PutRun(lines, k, 8, 1, 0);
        PutRun(lines, side - 1 - k, 8, 1, k == 7 ? 1 : 0);
    }
    if (version < 7) {
        return;
    }
    int remainder = version;
    for (int k = 0; k < 12; ++k) {
        remainder = remainder << 1 ^ ((remainder >> 11) * 0x1F25);
    }
    const int bits = version << 12 | remainder;
    for (int k = 0; k < 6; ++k) {
        PutRun(lines, k, side - 11, 3, static_cast<uint64_t>(bits >> (3 * k) & 7));
    }
    for (int m = 0; m < 3; ++m) {
        uint64_t across = 0;
        for (int c = 0; c < 6; ++c) {
            across |= static_cast<uint64_t>(bits >> (3 * c + m) & 1) << c;
        }
        PutRun(lines, side - 11 + m, 0, 6, across);
    }
}

// The rows of a symbol of version with its function patterns only: lines->open the modules left
// for the codewords.
void PutFunctionPatterns(QrLines* lines, int version)
{
    const int side = 17 + 4 * version;
    lines->side = side;
    std::memset(lines->open, 0, sizeof(QrRow) * static_cast<size_t>(side));
    std::memset(lines->plain, 0, sizeof(QrRow) * static_cast<size_t>(side));
    PutFinders(lines);
    PutAlignments(lines, version);
    PutFormatAndVersion(lines, version);
    for (int r = 0; r < side; ++r) {
        for (int j = 0; j < QrRowWords; ++j) {
            lines->open[r].w[j] = ~lines->open[r].w[j] & QrRowSpan(j, side);
        }
    }
}

// The codewords in two-module columns from the bottom right, up and down in turn, skipping the
// vertical timing pattern (ISO/IEC 18004 7.7.3); the two light codewords after them make the
// remainder bits light. Each row of a pair of columns takes its next bits into its open modules,
// the right one first.
void PlaceCodewords(QrLines* lines, const uint8_t* codewords)
{
    const int side = lines->side;
    int bit = 0;
    for (int right = side - 1; right >= 1; right -= 2) {
        right = right == 6 ? 5 : right;
        const int at = QrRowFirst + right - 1, j = at / 64, shift = at % 64;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < side; ++step) {
            const int row = upward ? side - 1 - step : step;
            const int open = static_cast<int>(lines->open[row].w[j] >> shift & 3); // bit 1 the right one
            const int next = (codewords[bit / 8] << 8 | codewords[bit / 8 + 1]) >> (14 - bit % 8) & 3;
            const int placed = (open == 1 ? next >> 1 : next) & open;
            lines->plain[row].w[j] |= static_cast<uint64_t>(placed) << shift;
            bit += (open & 1) + (open >> 1);
        }
    }
}

// The modules of a symbol's rows, a byte each (1 dark), row by row: eight at a time through a
// table of their bytes.
struct ByteTable {
    uint8_t modules[256][8];
};

constexpr ByteTable MakeByteTable()
{
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        for (int k = 0; k < 8; ++k) {
            t.modules[v][k] = static_cast<uint8_t>(v >> k & 1);
        }
    }
    return t;
}

constexpr ByteTable Bytes = MakeByteTable();

void ModulesOf(const QrRow* rows, int side, uint8_t* modules)
{
    const int words = (QrRowFirst + side + 63) / 64;
    for (int r = 0; r < side; ++r) {
        uint8_t* out = modules + r * side;
        for (int c = 0; c < side; c += 8) {
            const int at = QrRowFirst + c, j = at / 64, shift = at % 64;
            uint64_t eight = rows[r].w[j] >> shift;
            eight |= shift > 56 && j + 1 < words ? rows[r].w[j + 1] << (64 - shift) : 0;
            if (c + 8 <= side) {
                std::memcpy(out + c, Bytes.modules[eight & 0xFF], 8);
            } else {
                for (int k = 0; c + k < side; ++k) {
                    out[c + k] = Bytes.modules[eight & 0xFF][k];
                }
            }
        }
    }
}

// The error correction codewords of each block into scratch->correction: by the products of the
// generator when the blocks' data codewords are many enough to repay working them out.
void Correct(const uint8_t* data, int version, QrLevel level, QrScratch* scratch)
{
    const int blocks = Blocks[level][version], ecc = EccPerBlock[level][version];
    const int dataTotal = QrDataCodewords(version, level), shortLength = dataTotal / blocks;
    const int longBlocks = dataTotal % blocks;
    uint8_t logs[RsMostCount];
    RsGenerator(Gf, ecc, 0, logs);
    const bool products = dataTotal > ProductsFrom;
    if (products) {
        RsProductsOf(Gf, ecc, logs, &scratch->products);
    }
    for (int b = 0, first = 0; b < blocks; ++b) {
        const int length = shortLength + (b >= blocks - longBlocks ? 1 : 0);
        if (products) {
            RsRemainderOfProducts(scratch->products, data + first, length, ecc, scratch->correction[b]);
        } else {
            RsRemainder(Gf, data + first, length, ecc, logs, scratch->correction[b]);
        }
        first += length;
    }
}

// The data and error correction codewords interleaved (ISO/IEC 18004 7.6): the data of each block
// in turn, a codeword at a time, then their error correction codewords.
void Interleave(const uint8_t* data, int version, QrLevel level, QrScratch* scratch, uint8_t* out)
{
    const int blocks = Blocks[level][version], ecc = EccPerBlock[level][version];
    const int dataTotal = QrDataCodewords(version, level), shortLength = dataTotal / blocks;
    const int longBlocks = dataTotal % blocks;
    Correct(data, version, level, scratch);
    int at = 0;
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
            out[at++] = scratch->correction[b][i];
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
    QrLines* lines = &scratch->lines;
    symbol->version = version;
    symbol->side = 17 + 4 * version;
    Interleave(scratch->data, version, level, scratch, scratch->codewords);
    scratch->codewords[TotalCodewords[version]] = scratch->codewords[TotalCodewords[version] + 1] = 0;
    PutFunctionPatterns(lines, version);
    PlaceCodewords(lines, scratch->codewords);
    symbol->mask = mask >= 0 ? mask : QrChooseMask(lines, level);
    QrMaskRows(lines, level, symbol->mask);
    ModulesOf(lines->masked + QrRowsAbove, symbol->side, symbol->modules);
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
