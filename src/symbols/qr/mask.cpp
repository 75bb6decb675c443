// QR Code masks and their penalties (ISO/IEC 18004 7.8): every row and column of the symbol as a
// line of 256 bits, a module a bit with light margins round it, so that a mask is applied and each
// rule counted a whole line at a time.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/qr/qr.h"

namespace {

// A line's module k is bit Margin + k; the margin's bits and those beyond the symbol stay light.
constexpr int Margin = 8, Words = QrLineWords;
static_assert(Margin + QrMostSide + 10 <= 64 * Words, "rule 3 looks 10 modules beyond the last");

using Line = QrLine;

// Line operations on the first W words: as many as the symbol's side and the margins need.
template <int W> Line Right(const Line& a, int k) // bit i takes bit i + k
{
    Line r{};
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] >> k | (j + 1 < W ? a.w[j + 1] << (64 - k) : 0);
    }
    return r;
}

template <int W> Line Left(const Line& a, int k) // bit i takes bit i - k
{
    Line r{};
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] << k | (j > 0 ? a.w[j - 1] >> (64 - k) : 0);
    }
    return r;
}

template <int W, typename Op> Line Each(const Line& a, const Line& b, Op op)
{
    Line r{};
    for (int j = 0; j < W; ++j) {
        r.w[j] = op(a.w[j], b.w[j]);
    }
    return r;
}

template <int W> Line And(const Line& a, const Line& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x & y; });
}

template <int W> Line AndNot(const Line& a, const Line& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x & ~y; });
}

template <int W> Line Or(const Line& a, const Line& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x | y; });
}

template <int W> Line Same(const Line& a, const Line& b) // the bits where a and b agree
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return ~(x ^ y); });
}

// Set bits by halves, quarters and bytes: no popcount instruction is assumed.
int Bits(uint64_t x)
{
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(x * 0x0101010101010101 >> 56);
}

template <int W> int Count(const Line& a)
{
    int n = 0;
    for (int j = 0; j < W; ++j) {
        n += Bits(a.w[j]);
    }
    return n;
}

constexpr void SetBit(Line* line, int k, bool on)
{
    const int bit = Margin + k;
    const uint64_t mask = uint64_t{1} << (bit % 64);
    line->w[bit / 64] = on ? line->w[bit / 64] | mask : line->w[bit / 64] & ~mask;
}

// The modules 0 to n - 1 of a line.
constexpr Line Span(int n)
{
    Line span{};
    for (int k = 0; k < n; ++k) {
        SetBit(&span, k, true);
    }
    return span;
}

// ISO/IEC 18004 table 10: whether mask k darkens the module at row i, column j.
constexpr bool MaskAt(int k, int i, int j)
{
    switch (k) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return i * j % 2 + i * j % 3 == 0;
    case 6:
        return (i * j % 2 + i * j % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + i * j % 3) % 2 == 0;
    }
}

// Every mask repeats after 12 rows and 12 columns: the mask's modules of a row by its row modulo
// 12, and of a column by its column modulo 12.
constexpr int Period = 12;

struct MaskLines {
    Line rows[8][Period], columns[8][Period];
};

constexpr MaskLines MakeMaskLines()
{
    MaskLines m{};
    for (int k = 0; k < 8; ++k) {
        for (int p = 0; p < Period; ++p) {
            for (int x = 0; x < QrMostSide; ++x) {
                SetBit(&m.rows[k][p], x, MaskAt(k, p, x));
                SetBit(&m.columns[k][p], x, MaskAt(k, x, p));
            }
        }
    }
    return m;
}

constexpr MaskLines Masks = MakeMaskLines();
static_assert(MaskAt(4, 13, 7) == MaskAt(4, 13 % Period, 7) && MaskAt(5, 7, 18) == MaskAt(5, 7, 18 % Period),
              "the masks repeat every 12 modules");

using Lines = QrLines;

// The lines of the dark modules (bit 0), and of those outside the function patterns (bit 1 clear)
// within the symbol.
void LinesOf(const QrSymbol& symbol, Lines* dark, Lines* open)
{
    const int side = symbol.side;
    dark->side = open->side = side;
    std::memset(dark->rows, 0, sizeof(Line) * static_cast<size_t>(side));
    std::memset(dark->columns, 0, sizeof(Line) * static_cast<size_t>(side));
    std::memset(open->rows, 0, sizeof(Line) * static_cast<size_t>(side));
    std::memset(open->columns, 0, sizeof(Line) * static_cast<size_t>(side));
    for (int r = 0; r < side; ++r) {
        const uint8_t* row = symbol.modules + r * side;
        const int down = Margin + r;
        for (int c = 0; c < side; ++c) {
            const int across = Margin + c;
            const uint64_t inRow = uint64_t{1} << (across % 64), inColumn = uint64_t{1} << (down % 64);
            if ((row[c] & 1) != 0) {
                dark->rows[r].w[across / 64] |= inRow;
                dark->columns[c].w[down / 64] |= inColumn;
            }
            if ((row[c] & 2) == 0) {
                open->rows[r].w[across / 64] |= inRow;
                open->columns[c].w[down / 64] |= inColumn;
            }
        }
    }
}

// Rule 1 on a line: 3 for each run of five or more modules of one colour, and 1 for each module
// beyond five: the windows of five alike, and 2 more for each run's first window.
template <int W> int Runs(const Line& line, const Line& pairs)
{
    const Line same = And<W>(Same<W>(line, Right<W>(line, 1)), pairs); // module i as module i + 1
    const Line two = And<W>(same, Right<W>(same, 1));
    const Line five = And<W>(two, Right<W>(two, 2));
    return Count<W>(five) + 2 * Count<W>(AndNot<W>(five, Left<W>(same, 1)));
}

// Rule 3 on a line: 40 for each dark, light, three dark, light, dark with four light modules
// before or after it, the margins light.
template <int W> int Finders(const Line& dark, const Line& light)
{
    const Line three = And<W>(And<W>(dark, Right<W>(dark, 1)), Right<W>(dark, 2));
    const Line ends = And<W>(dark, Right<W>(dark, 6)), gaps = And<W>(Right<W>(light, 1), Right<W>(light, 5));
    const Line pattern = And<W>(And<W>(ends, gaps), Right<W>(three, 2));
    const Line two = And<W>(light, Left<W>(light, 1));
    const Line four = And<W>(two, Left<W>(two, 2)); // light at i - 3 to i
    return 40 * Count<W>(And<W>(pattern, Or<W>(Left<W>(four, 1), Right<W>(four, 10))));
}

// Rule 2 on rows r and r + 1: 3 for each 2 x 2 block of one colour.
template <int W> int Blocks(const Line& upper, const Line& lower, const Line& pairs)
{
    const Line across = Same<W>(upper, lower), right = Same<W>(upper, Right<W>(upper, 1));
    return 3 * Count<W>(And<W>(And<W>(across, Right<W>(across, 1)), And<W>(right, pairs)));
}

template <int W> int Penalty(const Lines& lines, int rule)
{
    const int side = lines.side;
    const Line pairs = Span(side - 1);
    int runs = 0, blocks = 0, finders = 0, dark = 0;
    for (int k = 0; k < side; ++k) {
        const Line& row = lines.rows[k];
        const Line& column = lines.columns[k];
        runs += Runs<W>(row, pairs) + Runs<W>(column, pairs);
        finders += Finders<W>(row, Same<W>(row, Line{})) + Finders<W>(column, Same<W>(column, Line{}));
        blocks += k + 1 < side ? Blocks<W>(row, lines.rows[k + 1], pairs) : 0;
        dark += Count<W>(row);
    }
    // Rule 4: 10 for each whole 5 % the dark share lies from half.
    const int total = side * side, deviation = dark * 20 - total * 10;
    const int balance = (deviation < 0 ? -deviation : deviation) / total * 10;
    const int rules[5] = {runs + blocks + finders + balance, runs, blocks, finders, balance};
    return rules[rule];
}

// The words a symbol's lines need: the margin, the side and the 10 modules rule 3 looks beyond.
int WordsFor(int side)
{
    return (Margin + side + 10 + 63) / 64;
}

int PenaltyOf(const Lines& lines, int rule)
{
    switch (WordsFor(lines.side)) {
    case 1:
        return Penalty<1>(lines, rule);
    case 2:
        return Penalty<2>(lines, rule);
    case 3:
        return Penalty<3>(lines, rule);
    default:
        return Penalty<4>(lines, rule);
    }
}

// The line with the mask's modules flipped where flippable.
template <int W> Line Flip(const Line& line, const Line& mask, const Line& flippable)
{
    Line r{};
    for (int j = 0; j < W; ++j) {
        r.w[j] = line.w[j] ^ (mask.w[j] & flippable.w[j]);
    }
    return r;
}

// QrChooseMask on lines of W words.
template <int W> int Choose(const Lines& plain, const Lines& flippable, QrLevel level, Lines* masked)
{
    const int side = plain.side;
    int best = 0, lowest = 1 << 30;
    int rows[QrFormatModules], columns[QrFormatModules];
    bool dark[QrFormatModules];
    masked->side = side;
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < side; ++i) {
            masked->rows[i] = Flip<W>(plain.rows[i], Masks.rows[k][i % Period], flippable.rows[i]);
            masked->columns[i] =
                Flip<W>(plain.columns[i], Masks.columns[k][i % Period], flippable.columns[i]);
        }
        QrFormat(side, level, k, rows, columns, dark);
        for (int f = 0; f < QrFormatModules; ++f) {
            SetBit(&masked->rows[rows[f]], columns[f], dark[f]);
            SetBit(&masked->columns[columns[f]], rows[f], dark[f]);
        }
        const int penalty = Penalty<W>(*masked, 0);
        if (penalty < lowest) {
            lowest = penalty;
            best = k;
        }
    }
    return best;
}

} // namespace

int QrPenalty(const QrSymbol& symbol, int rule, QrLines* lines)
{
    LinesOf(symbol, &lines[0], &lines[1]);
    return PenaltyOf(lines[0], rule);
}

int QrChooseMask(const QrSymbol& symbol, QrLevel level, QrLines* lines)
{
    // The modules before masking and those a mask flips (all but the function patterns'); each
    // mask flips them and writes its own format information.
    const Lines& plain = lines[0];
    const Lines& flippable = lines[1];
    LinesOf(symbol, &lines[0], &lines[1]);
    switch (WordsFor(symbol.side)) {
    case 1:
        return Choose<1>(plain, flippable, level, &lines[2]);
    case 2:
        return Choose<2>(plain, flippable, level, &lines[2]);
    case 3:
        return Choose<3>(plain, flippable, level, &lines[2]);
    default:
        return Choose<4>(plain, flippable, level, &lines[2]);
    }
}

void QrApplyMask(QrSymbol* symbol, int mask)
{
    const int side = symbol->side;
    for (int r = 0; r < side; ++r) {
        const Line& flips = Masks.rows[mask][r % Period];
        uint8_t* row = symbol->modules + r * side;
        for (int c = 0; c < side; ++c) {
            const int bit = Margin + c;
            const bool flip = (flips.w[bit / 64] >> (bit % 64) & 1) != 0 && (row[c] & 2) == 0;
            row[c] = static_cast<uint8_t>(row[c] ^ (flip ? 1 : 0));
        }
    }
}
