// QR Code masks and their penalties (ISO/IEC 18004 7.8): a symbol's rows as words of bits, so that
// a mask is applied a row at a time and each rule counted along a row, and down all the columns at
// once, a word at a time.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/qr/qr.h"

namespace {

constexpr int First = QrRowFirst;

// The first W words of a row: as many as the symbol's side needs.
template <int W> struct Line {
    uint64_t w[size_t{W}];
};

template <int W> Line<W> Load(const QrRow& row)
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = row.w[j];
    }
    return r;
}

template <int W> Line<W> Right(const Line<W>& a, int k) // bit i takes bit i + k
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] >> k | (j + 1 < W ? a.w[j + 1] << (64 - k) : 0);
    }
    return r;
}

template <int W> Line<W> Left(const Line<W>& a, int k) // bit i takes bit i - k
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] << k | (j > 0 ? a.w[j - 1] >> (64 - k) : 0);
    }
    return r;
}

template <int W, typename Op> Line<W> Each(const Line<W>& a, const Line<W>& b, Op op)
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = op(a.w[j], b.w[j]);
    }
    return r;
}

template <int W> Line<W> And(const Line<W>& a, const Line<W>& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x & y; });
}

template <int W> Line<W> AndNot(const Line<W>& a, const Line<W>& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x & ~y; });
}

template <int W> Line<W> Or(const Line<W>& a, const Line<W>& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x | y; });
}

template <int W> Line<W> Xor(const Line<W>& a, const Line<W>& b)
{
    return Each<W>(a, b, [](uint64_t x, uint64_t y) { return x ^ y; });
}

template <int W> bool Any(const Line<W>& a)
{
    uint64_t any = 0;
    for (int j = 0; j < W; ++j) {
        any |= a.w[j];
    }
    return any != 0;
}

// Set bits by halves, quarters and bytes: no popcount instruction is assumed.
int Bits(uint64_t x)
{
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(x * 0x0101010101010101 >> 56);
}

template <int W> int Count(const Line<W>& a)
{
    int n = 0;
    for (int j = 0; j < W; ++j) {
        n += Bits(a.w[j]);
    }
    return n;
}

// The modules 0 to n - 1 of a row.
template <int W> Line<W> Span(int n)
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = QrRowSpan(j, n);
    }
    return r;
}

// Bit counts in carry-save form: a bit position has counted ones + 2 twos + 4 fours, and eights
// holds the bits carried beyond, so that a row's words are added a few operations each and
// counted once at the end.
template <int W> struct Tally {
    Line<W> ones, twos, fours;
    int eights;
};

// The carries of a position's count past four into eights.
template <int W> void Carry(Tally<W>* t, const Line<W>& carry)
{
    for (int j = 0; j < W; ++j) {
        const uint64_t up = t->fours.w[j] & carry.w[j];
        t->fours.w[j] ^= carry.w[j];
        t->eights += up != 0 ? Bits(up) : 0;
    }
}

template <int W> void AddOne(Tally<W>* t, const Line<W>& a)
{
    Line<W> carry;
    for (int j = 0; j < W; ++j) {
        const uint64_t c = t->ones.w[j] & a.w[j];
        t->ones.w[j] ^= a.w[j];
        carry.w[j] = t->twos.w[j] & c;
        t->twos.w[j] ^= c;
    }
    Carry(t, carry);
}

template <int W> void AddTwo(Tally<W>* t, const Line<W>& a, const Line<W>& b)
{
    Line<W> carry;
    for (int j = 0; j < W; ++j) {
        const uint64_t u = t->ones.w[j] ^ a.w[j];
        const uint64_t c = (t->ones.w[j] & a.w[j]) | (u & b.w[j]);
        t->ones.w[j] = u ^ b.w[j];
        carry.w[j] = t->twos.w[j] & c;
        t->twos.w[j] ^= c;
    }
    Carry(t, carry);
}

template <int W> int Total(const Tally<W>& t)
{
    return Count(t.ones) + 2 * Count(t.twos) + 4 * Count(t.fours) + 8 * t.eights;
}

// Rule 3 along a row: the dark, light, three dark, light, dark patterns from each module with four
// light modules before or after them, the surround beyond the symbol light.
template <int W> int Finders(const Line<W>& x)
{
    const Line<W> three = And(Right(And(x, Right(x, 1)), 2), Right(x, 4)); // dark at i + 2 to i + 4
    const Line<W> pattern = AndNot(And(And(x, Right(x, 6)), three), Or(Right(x, 1), Right(x, 5)));
    if (!Any(pattern)) {
        return 0;
    }
    // A dark one at i - 3 to i, and at i to i + 3: each shifted in from light beyond the symbol.
    const Line<W> upTo = Or(Or(x, Left(x, 1)), Or(Left(x, 2), Left(x, 3)));
    const Line<W> from = Or(Or(x, Right(x, 1)), Or(Right(x, 2), Right(x, 3)));
    return Count(AndNot(pattern, And(Left(upTo, 1), Right(from, 7))));
}

// Rule 3 down the columns from row 0 of rows, those of the rows above and below it at rows[-4]
// and rows[10].
template <int W> int ColumnFinders(const QrRow* rows)
{
    const Line<W> pattern = AndNot(And(And(And(Load<W>(rows[0]), Load<W>(rows[2])), Load<W>(rows[3])),
                                       And(Load<W>(rows[4]), Load<W>(rows[6]))),
                                   Or(Load<W>(rows[1]), Load<W>(rows[5])));
    if (!Any(pattern)) {
        return 0;
    }
    const Line<W> before = Or(Or(Load<W>(rows[-4]), Load<W>(rows[-3])), Or(Load<W>(rows[-2]), Load<W>(rows[-1])));
    const Line<W> after = Or(Or(Load<W>(rows[7]), Load<W>(rows[8])), Or(Load<W>(rows[9]), Load<W>(rows[10])));
    return Count(AndNot(pattern, And(before, after)));
}

// Down the columns from row 0 of rows: where five rows alike begin (rule 1).
template <int W> Line<W> ColumnFives(const QrRow* rows, const Line<W>& columns)
{
    const Line<W> x = Load<W>(rows[0]);
    const Line<W> differ = Or(Or(Xor(x, Load<W>(rows[1])), Xor(x, Load<W>(rows[2]))),
                              Or(Xor(x, Load<W>(rows[3])), Xor(x, Load<W>(rows[4]))));
    return AndNot(columns, differ);
}

// What the sweep down a symbol's rows counts: rule 1's windows of five alike along rows and down
// columns and the first window of each run, rule 2's blocks, rule 3's patterns and the dark modules.
template <int W> struct Sweep {
    Tally<W> windows, firsts, blocks, dark;
    int finders;
};

// Row r's part, rows[k] row k of side, light rows above and below.
template <int W> void SweepRow(const QrRow* rows, int r, int side, const Line<W>& columns, const Line<W>& pairs,
                               Sweep<W>* s)
{
    const Line<W> x = Load<W>(rows[r]);
    const Line<W> across = AndNot(pairs, Xor(x, Right(x, 1))); // as the module to the right
    const Line<W> two = And(across, Right(across, 1)), five = And(two, Right(two, 2));
    const Line<W> down = r + 4 < side ? ColumnFives(rows + r, columns) : Line<W>{};
    AddTwo(&s->windows, five, down);
    AddTwo(&s->firsts, AndNot(five, Left(across, 1)), r > 0 ? And(down, Xor(x, Load<W>(rows[r - 1]))) : down);
    if (r + 1 < side) {
        const Line<W> below = AndNot(columns, Xor(x, Load<W>(rows[r + 1]))); // as the module below
        AddOne(&s->blocks, And(And(below, Right(below, 1)), across));
    }
    AddOne(&s->dark, x);
    s->finders += Finders(x) + ColumnFinders<W>(rows + r);
}

// The rules' penalties of a symbol's rows: rule 1, 2, 3 and the dark modules.
struct Counts {
    int runs, blocks, finders, dark;
};

template <int W> Counts SweepRows(const QrRow* rows, int side)
{
    const Line<W> columns = Span<W>(side), pairs = Span<W>(side - 1);
    Sweep<W> s{};
    for (int r = 0; r < side; ++r) {
        SweepRow(rows, r, side, columns, pairs, &s);
    }
    // Rule 1: 3 for a run of five, 1 for each module beyond: its windows of five and 2 more.
    return Counts{Total(s.windows) + 2 * Total(s.firsts), 3 * Total(s.blocks), 40 * s.finders, Total(s.dark)};
}

// The words a symbol's rows need.
int WordsFor(int side)
{
    return (First + side + 63) / 64;
}

Counts CountsOf(const QrRow* rows, int side)
{
    switch (WordsFor(side)) {
    case 1:
        return SweepRows<1>(rows, side);
    case 2:
        return SweepRows<2>(rows, side);
    default:
        return SweepRows<3>(rows, side);
    }
}

// The penalty of rule 0 to 4 of counts for a symbol of side modules; rule 4: 10 for each whole 5 %
// the dark share lies from half.
int PenaltyOf(const Counts& counts, int side, int rule)
{
    const int total = side * side, deviation = counts.dark * 20 - total * 10;
    const int balance = (deviation < 0 ? -deviation : deviation) / total * 10;
    const int rules[5] = {counts.runs + counts.blocks + counts.finders + balance, counts.runs, counts.blocks,
                          counts.finders, balance};
    return rules[rule];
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

// Every mask repeats after 12 rows: the modules each mask darkens in a row by its row modulo 12.
constexpr int Period = 12;

struct MaskRowTable {
    QrRow rows[8][Period];
};

constexpr MaskRowTable MakeMaskRows()
{
    MaskRowTable m{};
    for (int k = 0; k < 8; ++k) {
        for (int p = 0; p < Period; ++p) {
            for (int x = 0; x < QrMostSide; ++x) {
                const int bit = First + x;
                m.rows[k][p].w[bit / 64] |= MaskAt(k, p, x) ? uint64_t{1} << (bit % 64) : 0;
            }
        }
    }
    return m;
}

constexpr MaskRowTable Masks = MakeMaskRows();
static_assert(MaskAt(4, 13, 7) == MaskAt(4, 13 % Period, 7) && MaskAt(5, 18, 7) == MaskAt(5, 18 % Period, 7),
              "the masks repeat every 12 rows");

// The 15 format bits: the level's two bits (L 01, M 00, Q 11, H 10) and the mask's three, their
// BCH (15, 5) code, masked by 101010000010010 (ISO/IEC 18004 7.9.1).
constexpr int FormatBits(int level, int mask)
{
    constexpr int LevelBits[4] = {1, 0, 3, 2};
    const int data = LevelBits[level] << 3 | mask;
    int remainder = data;
    for (int k = 0; k < 10; ++k) {
        remainder = remainder << 1 ^ ((remainder >> 9) * 0x537);
    }
    return (data << 10 | remainder) ^ 0x5412;
}

static_assert(FormatBits(QrLevelM, 5) == 0x40CE && FormatBits(QrLevelL, 0) == 0x77C4, "annex C");

// The format information's modules of row 8 in each copy: bits 14 to 9 in columns 0 to 5, 8 and 7
// in columns 7 and 8 (left of the timing column); bits 7 to 0 in the last eight columns.
struct FormatRowTable {
    uint16_t left[4][8], right[4][8];
};

constexpr FormatRowTable MakeFormatRows()
{
    FormatRowTable t{};
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            const int bits = FormatBits(level, mask);
            int left = (bits >> 8 & 1) << 7 | (bits >> 7 & 1) << 8, right = 0;
            for (int c = 0; c < 6; ++c) {
                left |= (bits >> (14 - c) & 1) << c;
            }
            for (int c = 0; c < 8; ++c) {
                right |= (bits >> (7 - c) & 1) << c;
            }
            t.left[level][mask] = static_cast<uint16_t>(left);
            t.right[level][mask] = static_cast<uint16_t>(right);
        }
    }
    return t;
}

constexpr FormatRowTable FormatRows = MakeFormatRows();

// Both copies of the format information of level and mask in rows of side, whose modules there are
// light (ISO/IEC 18004 7.9.1): row 8 as above, and column 8 with bits 0 to 5 in rows 0 to 5, 6 in
// row 7 and 8 to 14 in the last seven rows.
void PutFormat(QrRow* rows, int side, QrLevel level, int mask)
{
    const int bits = FormatBits(level, mask);
    constexpr uint64_t Column8 = uint64_t{1} << (First + 8);
    static_assert(First + 8 < 64, "column 8 lies in a row's first word");
    for (int k = 0; k < 6; ++k) {
        rows[k].w[0] |= (bits >> k & 1) != 0 ? Column8 : 0;
    }
    rows[7].w[0] |= (bits >> 6 & 1) != 0 ? Column8 : 0;
    for (int k = 8; k < 15; ++k) {
        rows[side - 15 + k].w[0] |= (bits >> k & 1) != 0 ? Column8 : 0;
    }
    QrRowOr(&rows[8], 0, FormatRows.left[level][mask]);
    QrRowOr(&rows[8], side - 8, FormatRows.right[level][mask]);
}

// QrMaskRows on rows of W words.
template <int W> void MaskRowsOf(QrLines* lines, QrLevel level, int mask)
{
    const int side = lines->side;
    QrRow* rows = lines->masked + QrRowsAbove;
    for (int r = 0, p = 0; r < side; ++r, p = p + 1 == Period ? 0 : p + 1) {
        const QrRow& flips = Masks.rows[mask][p];
        for (int j = 0; j < W; ++j) {
            rows[r].w[j] = lines->plain[r].w[j] ^ (flips.w[j] & lines->open[r].w[j]);
        }
    }
    PutFormat(rows, side, level, mask);
}

// The light rows above and below the masked symbol.
void ClearMargins(QrLines* lines)
{
    std::memset(lines->masked, 0, sizeof(QrRow) * QrRowsAbove);
    std::memset(lines->masked + QrRowsAbove + lines->side, 0, sizeof(QrRow) * QrRowsBelow);
}

template <int W> int Choose(QrLines* lines, QrLevel level)
{
    const int side = lines->side;
    int best = 0, lowest = 1 << 30;
    ClearMargins(lines);
    for (int k = 0; k < 8; ++k) {
        MaskRowsOf<W>(lines, level, k);
        const int penalty = PenaltyOf(SweepRows<W>(lines->masked + QrRowsAbove, side), side, 0);
        if (penalty < lowest) {
            lowest = penalty;
            best = k;
        }
    }
    return best;
}

} // namespace

void QrMaskRows(QrLines* lines, QrLevel level, int mask)
{
    ClearMargins(lines);
    switch (WordsFor(lines->side)) {
    case 1:
        MaskRowsOf<1>(lines, level, mask);
        break;
    case 2:
        MaskRowsOf<2>(lines, level, mask);
        break;
    default:
        MaskRowsOf<3>(lines, level, mask);
    }
}

int QrChooseMask(QrLines* lines, QrLevel level)
{
    switch (WordsFor(lines->side)) {
    case 1:
        return Choose<1>(lines, level);
    case 2:
        return Choose<2>(lines, level);
    default:
        return Choose<3>(lines, level);
    }
}

int QrPenalty(const QrSymbol& symbol, int rule, QrLines* lines)
{
    const int side = symbol.side;
    lines->side = side;
    ClearMargins(lines);
    QrRow* rows = lines->masked + QrRowsAbove;
    std::memset(rows, 0, sizeof(QrRow) * static_cast<size_t>(side));
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            QrRowOr(&rows[r], c, symbol.modules[r * side + c] & 1);
        }
    }
    return PenaltyOf(CountsOf(rows, side), side, rule);
}
