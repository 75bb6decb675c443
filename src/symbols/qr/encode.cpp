// QR Code symbols from their segments: capacities and blocks, Reed-Solomon, the function patterns,
// the placement of the codewords, the masks and their penalties, format and version information
// (ISO/IEC 18004 7.5 to 7.10).
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/module_bytes.h"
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
// codewords, each level leaves data codewords, and no block is longer than GF(256) allows.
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
            if (TotalCodewords[v] / Blocks[level][v] + 1 > RsMostBlock) { // a block's codewords, at most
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

// The generator of each count of error correction codewords a block may have, worked out once.
struct GeneratorTable {
    uint8_t logs[QrMostBlockCorrection + 1][QrMostBlockCorrection];
};

constexpr GeneratorTable MakeGenerators()
{
    GeneratorTable t{};
    for (int count = 1; count <= QrMostBlockCorrection; ++count) {
        RsGenerator(Gf, count, 0, t.logs[count]);
    }
    return t;
}

constexpr GeneratorTable Generators = MakeGenerators();

// The data codewords from which a symbol's blocks are divided by the products of their generator:
// their table costs about as much as dividing that many codewords one by one.
constexpr int ProductsFrom = 48;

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
            const bool finder =
                (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
            for (int dy = 0; dy < 5 && !finder; ++dy) {
                PutRun(lines, AlignmentAt(version, i) - 2 + dy, AlignmentAt(version, j) - 2, 5,
                       AlignmentRows[dy]);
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

// The bits of a byte in reverse order: the codewords go into the placement with their first bit
// in bit 0, as the strips' slots are numbered.
struct ReverseTable {
    uint8_t of[256];
};

constexpr ReverseTable MakeReverseTable()
{
    ReverseTable t{};
    for (int v = 0; v < 256; ++v) {
        for (int k = 0; k < 8; ++k) {
            t.of[v] = static_cast<uint8_t>(t.of[v] | (v >> k & 1) << (7 - k));
        }
    }
    return t;
}

constexpr ReverseTable Reversed = MakeReverseTable();

// Bits 0 to 31 of x in its even bits, and the way back.
uint64_t Spread(uint64_t x)
{
    x &= 0xFFFFFFFF;
    x = (x | x << 16) & 0x0000FFFF0000FFFF;
    x = (x | x << 8) & 0x00FF00FF00FF00FF;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x << 2) & 0x3333333333333333;
    return (x | x << 1) & 0x5555555555555555;
}

uint64_t Gather(uint64_t x)
{
    x &= 0x5555555555555555;
    x = (x | x >> 1) & 0x3333333333333333;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x >> 4) & 0x00FF00FF00FF00FF;
    x = (x | x >> 8) & 0x0000FFFF0000FFFF;
    return (x | x >> 16) & 0xFFFFFFFF;
}

// Bits 0 to n - 1 of a row of W words in reverse order.
uint64_t Reverse(uint64_t x)
{
    x = __builtin_bswap64(x);
    x = (x >> 4 & 0x0F0F0F0F0F0F0F0F) | (x & 0x0F0F0F0F0F0F0F0F) << 4;
    x = (x >> 2 & 0x3333333333333333) | (x & 0x3333333333333333) << 2;
    return (x >> 1 & 0x5555555555555555) | (x & 0x5555555555555555) << 1;
}

template <int W> void ReverseRow(QrRow* row, int n)
{
    const int shift = 64 * W - n;
    uint64_t turned[size_t{W} + 1];
    for (int j = 0; j < W; ++j) {
        turned[j] = Reverse(row->w[W - 1 - j]);
    }
    turned[W] = 0;
    for (int j = 0; j < W; ++j) {
        row->w[j] = shift == 0 ? turned[j] : turned[j] >> shift | turned[j + 1] << (64 - shift);
    }
}

// 64 bits of the codewords from bit at on, bit 0 the first: the bytes read in little-endian order.
uint64_t Load(const uint8_t* bytes)
{
    uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

uint64_t Fetch(const uint8_t* codewords, int at)
{
    const uint8_t* bytes = codewords + at / 8;
    return Load(bytes) >> (at % 8) | Load(bytes + 8) << 1 << (63 - at % 8);
}

// The codewords' bits from *at on into the set bits of open's count words in turn, into placed.
void Deposit(const uint8_t* codewords, int* at, const uint64_t* open, int count, uint64_t* placed)
{
    for (int i = 0; i < count; ++i) {
        uint64_t free = open[i], out = 0;
        if (~free == 0) {
            out = Fetch(codewords, *at);
            *at += 64;
            free = 0;
        }
        while (free != 0) { // a run at a time; one short of the word's end at most, so below 64
            const int from = __builtin_ctzll(free), length = __builtin_ctzll(~(free >> from));
            const uint64_t run = ((uint64_t{1} << length) - 1) << from;
            out |= Fetch(codewords, *at) << from & run;
            *at += length;
            free &= ~run;
        }
        placed[i] = out;
    }
}

// The codewords from bit *at on into the two-module column of the symbol's columns right and
// right - 1 (ISO/IEC 18004 7.7.3): its modules in turn, row by row from the top (the bottom where
// upward), the right one first, each taking the next bit where it is open. Their slots in that order
// are the two columns' bits interleaved, so that the bits go in a run of open slots at a time;
// columns[QrRowFirst + c] receives column c as bits by row, as a row holds its modules. W: the
// words of a row.
template <int W>
void PlaceStrip(const QrLines* lines, int right, bool upward, const uint8_t* codewords, int* at,
                QrRow* columns)
{
    const int n = QrRowFirst + lines->side, slots = (2 * n + 63) / 64;
    // The function patterns lie symmetrically about the diagonal: column c's open modules are row c's.
    QrRow a = lines->open[right], b = lines->open[right - 1];
    if (upward) {
        ReverseRow<W>(&a, n);
        ReverseRow<W>(&b, n);
    }
    uint64_t open[size_t{2 * W}], placed[size_t{2 * W}] = {};
    for (int j = 0; j < W; ++j) {
        open[2 * j] = Spread(a.w[j]) | Spread(b.w[j]) << 1;
        open[2 * j + 1] = Spread(a.w[j] >> 32) | Spread(b.w[j] >> 32) << 1;
    }
    Deposit(codewords, at, open, slots, placed);
    for (int j = 0; j < W; ++j) {
        a.w[j] = Gather(placed[2 * j]) | Gather(placed[2 * j + 1]) << 32;
        b.w[j] = Gather(placed[2 * j] >> 1) | Gather(placed[2 * j + 1] >> 1) << 32;
    }
    if (upward) {
        ReverseRow<W>(&a, n);
        ReverseRow<W>(&b, n);
    }
    columns[QrRowFirst + right] = a;
    columns[QrRowFirst + right - 1] = b;
}

// Turns size x size bits (32 or 64) of words[k * stride], k from 0, about the diagonal: bit j of
// word i to bit i of word j, by swapping ever smaller blocks.
void Transpose(uint64_t* words, int stride, int size)
{
    uint64_t mask = size == 64 ? 0x00000000FFFFFFFF : 0x0000FFFF0000FFFF;
    for (int j = size / 2; j != 0; j >>= 1, mask ^= mask << j) {
        for (int k = 0; k < size; k = (k + j + 1) & ~j) {
            uint64_t& low = words[k * stride];
            uint64_t& high = words[(k + j) * stride];
            const uint64_t t = ((low >> j) ^ high) & mask;
            low ^= t << j;
            high ^= t;
        }
    }
}

// The columns' bits as rows: each 64 x 64 block turned, those off the diagonal swapped.
void TransposeColumns(QrRow* columns, int words, int size)
{
    for (int i = 0; i < words; ++i) {
        Transpose(&columns[64 * i].w[i], QrRowWords, size);
        for (int j = i + 1; j < words; ++j) {
            Transpose(&columns[64 * i].w[j], QrRowWords, 64);
            Transpose(&columns[64 * j].w[i], QrRowWords, 64);
            for (int k = 0; k < 64; ++k) {
                const uint64_t t = columns[64 * i + k].w[j];
                columns[64 * i + k].w[j] = columns[64 * j + k].w[i];
                columns[64 * j + k].w[i] = t;
            }
        }
    }
}

// The codewords (their first bits in bit 0, 16 light bytes after them) in two-module columns from
// the bottom right, up and down in turn, skipping the vertical timing pattern (ISO/IEC 18004
// 7.7.3); the remainder bits are light. Into lines->plain beside the function patterns.
void PlaceCodewords(QrLines* lines, const uint8_t* codewords)
{
    const int side = lines->side, n = QrRowFirst + side, words = (n + 63) / 64;
    const int size = words == 1 && n <= 32 ? 32 : 64;
    QrRow* columns = lines->columns;
    std::memset(columns, 0, sizeof(QrRow) * static_cast<size_t>(64 * words));
    int at = 0;
    for (int right = side - 1; right >= 1; right -= 2) {
        right = right == 6 ? 5 : right;
        const bool upward = ((right + 1) & 2) == 0;
        if (words == 1) {
            PlaceStrip<1>(lines, right, upward, codewords, &at, columns);
        } else if (words == 2) {
            PlaceStrip<2>(lines, right, upward, codewords, &at, columns);
        } else {
            PlaceStrip<3>(lines, right, upward, codewords, &at, columns);
        }
    }
    TransposeColumns(columns, words, size);
    for (int r = 0; r < side; ++r) {
        for (int j = 0; j < words; ++j) {
            lines->plain[r].w[j] |= columns[QrRowFirst + r].w[j];
        }
    }
}

// The modules of a symbol's rows, a byte each (1 dark), row by row: eight at a time through a
// table of their bytes.
constexpr ModuleBytes Bytes = MakeModuleBytes(false);

void ModulesOf(const QrRow* rows, int side, uint8_t* modules)
{
    const int words = (QrRowFirst + side + 63) / 64;
    for (int r = 0; r < side; ++r) {
        uint8_t* out = modules + r * side;
        uint64_t from[QrRowWords];
        for (int j = 0; j < words; ++j) { // column 8k in bit 8k
            from[j] =
                rows[r].w[j] >> QrRowFirst | (j + 1 < words ? rows[r].w[j + 1] << (64 - QrRowFirst) : 0);
        }
        int c = 0;
        for (; c + 8 <= side; c += 8) {
            std::memcpy(out + c, Bytes.of[from[c / 64] >> (c % 64) & 0xFF], 8);
        }
        for (const uint8_t* last = Bytes.of[from[c / 64] >> (c % 64) & 0xFF]; c < side; ++c) {
            out[c] = *last++;
        }
    }
}

// What RsRemainder gives, in a window that the remainder slides along: each data codeword adds its
// multiple of the generator where the remainder lies, so that nothing is moved.
void Divide(const uint8_t* data, int n, int count, const uint8_t* logs, uint8_t* ecc)
{
    uint8_t window[RsMostBlock + QrMostBlockCorrection];
    std::memset(window, 0, static_cast<size_t>(n + count));
    for (int i = 0; i < n; ++i) {
        const int factor = data[i] ^ window[i];
        if (factor != 0) {
            const uint8_t* times = Gf.exp + Gf.log[factor]; // times[log g] is g times factor
            uint8_t* at = window + i + 1;
            for (int k = 0; k < count; ++k) {
                at[k] = static_cast<uint8_t>(at[k] ^ times[logs[k]]);
            }
        }
    }
    std::memcpy(ecc, window + n, static_cast<size_t>(count));
}

// The error correction codewords of each block into scratch->correction: by the products of the
// generator when the blocks' data codewords are many enough to repay working them out.
void Correct(const uint8_t* data, int version, QrLevel level, QrScratch* scratch)
{
    const int blocks = Blocks[level][version], ecc = EccPerBlock[level][version];
    const int dataTotal = QrDataCodewords(version, level), shortLength = dataTotal / blocks;
    const int longBlocks = dataTotal % blocks;
    const uint8_t* logs = Generators.logs[ecc];
    const bool products = dataTotal > ProductsFrom;
    if (products) {
        RsProductsOf(Gf, ecc, logs, &scratch->products);
    }
    for (int b = 0, first = 0; b < blocks; ++b) {
        const int length = shortLength + (b >= blocks - longBlocks ? 1 : 0);
        if (products) {
            RsRemainderOfProducts(scratch->products, data + first, length, ecc, scratch->correction[b]);
        } else {
            Divide(data + first, length, ecc, logs, scratch->correction[b]);
        }
        first += length;
    }
}

// The data and error correction codewords interleaved (ISO/IEC 18004 7.6): the data of each block
// in turn, a codeword at a time, then their error correction codewords; each with its bits in
// reverse order, the first in bit 0, for the placement.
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
                out[at++] = Reversed.of[data[first + i]];
            }
            first += length;
        }
    }
    for (int i = 0; i < ecc; ++i) {
        for (int b = 0; b < blocks; ++b) {
            out[at++] = Reversed.of[scratch->correction[b][i]];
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
    std::memset(scratch->codewords + TotalCodewords[version], 0, QrCodewordsAfter);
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
