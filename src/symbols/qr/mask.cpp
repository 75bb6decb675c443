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

// The modules 0 to n - 1 of a row.
template <int W> Line<W> Span(int n)
{
    Line<W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = QrRowSpan(j, n);
    }
    return r;
}

// Rules 1 and 2's counts in carry-save form: a bit position has counted ones + 2 twos + 4 fours,
// and eights holds the bits carried beyond, so that a row's words are added a few operations each
// and counted once at the end. L lanes of a word (1, or 2 of 32 bits) count apart, eights one each.
template <int W, int L> struct Tally {
    Line<W> ones, twos, fours;
    int eights[size_t{L}];
};

// The bits of lane l of L.
template <int L> constexpr uint64_t LaneBits(int l)
{
    return L == 1 ? ~uint64_t{0} : uint64_t{0xFFFFFFFF} << (32 * l);
}

template <int W, int L> inline int Count(const Line<W>& a, int lane)
{
    int n = 0;
    for (int j = 0; j < W; ++j) {
        n += Bits(a.w[j] & LaneBits<L>(lane));
    }
    return n;
}

// The sum and carry of three bits a position, and of two.
struct Sum {
    uint64_t sum, carry;
};

inline Sum Full(uint64_t a, uint64_t b, uint64_t c)
{
    const uint64_t u = a ^ b;
    return Sum{u ^ c, (a & b) | (u & c)};
}

inline Sum Half(uint64_t a, uint64_t b)
{
    return Sum{a ^ b, a & b};
}

template <int L> void CarryOut(uint64_t first, uint64_t second, int* eights)
{
    for (int l = 0; l < L; ++l) {
        eights[l] += Bits(first & LaneBits<L>(l)) + Bits(second & LaneBits<L>(l));
    }
}

// Adds a, b and c once and d, e and f twice to each position's count.
template <int W, int L>
inline void Add(Tally<W, L>* t, const Line<W>& a, const Line<W>& b, const Line<W>& c, const Line<W>& d, const Line<W>& e,
         const Line<W>& f)
{
    for (int j = 0; j < W; ++j) {
        const Sum one = Full(t->ones.w[j], a.w[j], b.w[j]), ones = Half(one.sum, c.w[j]);
        const Sum two = Full(t->twos.w[j], d.w[j], e.w[j]), more = Full(two.sum, f.w[j], one.carry);
        const Sum twos = Half(more.sum, ones.carry);
        const Sum four = Full(t->fours.w[j], two.carry, more.carry), fours = Half(four.sum, twos.carry);
        t->ones.w[j] = ones.sum;
        t->twos.w[j] = twos.sum;
        t->fours.w[j] = fours.sum;
        if ((four.carry | fours.carry) != 0) {
            CarryOut<L>(four.carry, fours.carry, t->eights);
        }
    }
}

template <int W, int L> int Total(const Tally<W, L>& t, int lane)
{
    return Count<W, L>(t.ones, lane) + 2 * Count<W, L>(t.twos, lane) + 4 * Count<W, L>(t.fours, lane) +
           8 * t.eights[lane];
}

// The dark modules, many of them in every row: each byte's bit count added up for up to 31 rows
// (31 x 8 fit a byte), then each lane's bytes summed into its count.
template <int W, int L> struct ByteTally {
    Line<W> bytes;
    int rows;
    int counts[size_t{L}];
};

template <int W, int L> inline void Flush(ByteTally<W, L>* t)
{
    for (int j = 0; j < W; ++j) {
        const uint64_t pairs = (t->bytes.w[j] & 0x00FF00FF00FF00FF) + (t->bytes.w[j] >> 8 & 0x00FF00FF00FF00FF);
        for (int l = 0; l < L; ++l) {
            t->counts[l] += static_cast<int>((pairs & LaneBits<L>(l)) * 0x0001000100010001 >> 48);
        }
        t->bytes.w[j] = 0;
    }
    t->rows = 0;
}

template <int W, int L> inline void AddRow(ByteTally<W, L>* t, const Line<W>& a)
{
    for (int j = 0; j < W; ++j) {
        uint64_t x = a.w[j];
        x -= x >> 1 & 0x5555555555555555;
        x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
        t->bytes.w[j] += (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    }
    if (++t->rows == 31) {
        Flush(t);
    }
}

// Adds a's bits to each lane's count.
template <int W, int L> inline void CountInto(const Line<W>& a, int* counts)
{
    for (int l = 0; l < L; ++l) {
        counts[l] += Count<W, L>(a, l);
    }
}

// Rule 3 along a row: the dark, light, three dark, light, dark patterns from each module with four
// light modules before or after them, the surround beyond the symbol light; into each lane's count.
template <int W, int L> inline void Finders(const Line<W>& x, int* counts)
{
    const Line<W> three = And(Right(And(x, Right(x, 1)), 2), Right(x, 4)); // dark at i + 2 to i + 4
    const Line<W> pattern = AndNot(And(And(x, Right(x, 6)), three), Or(Right(x, 1), Right(x, 5)));
    if (!Any(pattern)) {
        return;
    }
    // A dark one at i - 3 to i, and at i to i + 3: each shifted in from light beyond the symbol.
    const Line<W> upTo = Or(Or(x, Left(x, 1)), Or(Left(x, 2), Left(x, 3)));
    const Line<W> from = Or(Or(x, Right(x, 1)), Or(Right(x, 2), Right(x, 3)));
    CountInto<W, L>(AndNot(pattern, And(Left(upTo, 1), Right(from, 7))), counts);
}

// Rule 3 down the columns from row 0 of rows, those of the rows above and below it at rows[-4]
// and rows[10].
template <int W, int L> inline void ColumnFinders(const QrRow* rows, int* counts)
{
    const Line<W> pattern = AndNot(And(And(And(Load<W>(rows[0]), Load<W>(rows[2])), Load<W>(rows[3])),
                                       And(Load<W>(rows[4]), Load<W>(rows[6]))),
                                   Or(Load<W>(rows[1]), Load<W>(rows[5])));
    if (!Any(pattern)) {
        return;
    }
    const Line<W> before = Or(Or(Load<W>(rows[-4]), Load<W>(rows[-3])), Or(Load<W>(rows[-2]), Load<W>(rows[-1])));
    const Line<W> after = Or(Or(Load<W>(rows[7]), Load<W>(rows[8])), Or(Load<W>(rows[9]), Load<W>(rows[10])));
    CountInto<W, L>(AndNot(pattern, And(before, after)), counts);
}

// The rules a sweep counts into its tally: rule 1's runs, rule 2's blocks, or both.
enum TallyRules : int { RunRule = 1, BlockRule = 2, BothRules = 3 };

// What the sweep down a symbol's rows counts: rule 1's windows of five alike along rows and down
// columns and 2 more for the first window of each run, 3 for each of rule 2's blocks; rule 3's
// patterns; the dark modules. below: where rows r - 1 to r - 4 have the module below alike.
template <int W, int L> struct Sweep {
    Tally<W, L> tally;
    ByteTally<W, L> dark;
    Line<W> below[4];
    int finders[size_t{L}];
};

// Row r's part, rows[k] row k of side, light rows above and below; columns and pairs the modules
// and those with a right neighbour, in each lane. The windows down the columns end at row r + 1.
template <int W, int L, int Rules>
inline void SweepRow(const QrRow* rows, int r, int side, const Line<W>& columns, const Line<W>& pairs, Sweep<W, L>* s)
{
    const Line<W> x = Load<W>(rows[r]), none{};
    const Line<W> across = AndNot(pairs, Xor(x, Right(x, 1))); // as the module to the right
    const Line<W> below = r + 1 < side ? AndNot(columns, Xor(x, Load<W>(rows[r + 1]))) : none;
    const Line<W> two = And(across, Right(across, 1)), five = And(two, Right(two, 2));
    const Line<W> fiveDown = And(And(s->below[2], s->below[1]), And(s->below[0], below));
    const Line<W> block = Rules & BlockRule ? And(And(below, Right(below, 1)), across) : none;
    const bool runs = (Rules & RunRule) != 0;
    Add(&s->tally, runs ? five : none, runs ? fiveDown : none, block, runs ? AndNot(five, Left(across, 1)) : none,
        runs ? AndNot(fiveDown, s->below[3]) : none, block);
    s->below[3] = s->below[2];
    s->below[2] = s->below[1];
    s->below[1] = s->below[0];
    s->below[0] = below;
    AddRow(&s->dark, x);
    Finders<W, L>(x, s->finders);
    ColumnFinders<W, L>(rows + r, s->finders);
}

// The penalties of a symbol's rows: rules 1 and 2 as counted, rule 3, and the dark modules.
struct Counts {
    int tally, finders, dark;
};

// The counts of L symbols of side in the lanes of rows, into counts.
template <int W, int L, int Rules> void SweepRows(const QrRow* rows, int side, Counts* counts)
{
    Line<W> columns = Span<W>(side), pairs = Span<W>(side - 1);
    for (int j = 0; j < W && L == 2; ++j) {
        columns.w[j] |= columns.w[j] << 32;
        pairs.w[j] |= pairs.w[j] << 32;
    }
    Sweep<W, L> s{};
    for (int r = 0; r < side; ++r) {
        SweepRow<W, L, Rules>(rows, r, side, columns, pairs, &s);
    }
    Flush(&s.dark);
    for (int l = 0; l < L; ++l) {
        counts[l] = Counts{Total(s.tally, l), 40 * s.finders[l], s.dark.counts[l]};
    }
}

// The words a symbol's rows need.
int WordsFor(int side)
{
    return (First + side + 63) / 64;
}

template <int Rules> Counts CountsOf(const QrRow* rows, int side)
{
    Counts counts;
    switch (WordsFor(side)) {
    case 1:
        SweepRows<1, 1, Rules>(rows, side, &counts);
        break;
    case 2:
        SweepRows<2, 1, Rules>(rows, side, &counts);
        break;
    default:
        SweepRows<3, 1, Rules>(rows, side, &counts);
    }
    return counts;
}

// The penalty of counts of both rules for a symbol of side modules; rule 4: 10 for each whole 5 %
// the dark share lies from half.
int Balance(int dark, int side)
{
    const int total = side * side, deviation = dark * 20 - total * 10;
    return (deviation < 0 ? -deviation : deviation) / total * 10;
}

int PenaltyOf(const Counts& counts, int side)
{
    return counts.tally + counts.finders + Balance(counts.dark, side);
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

// The format information's modules (ISO/IEC 18004 7.9.1), bit k of a row or column its module k:
// row 8 from column 0, bits 14 to 9 in columns 0 to 5, 8 and 7 in columns 7 and 8 (beyond the
// timing column); row 8 from column side - 8, bits 7 to 0; column 8 from row 0, bits 0 to 5 in
// rows 0 to 5 and 6 in row 7; column 8 from row side - 8, bits 8 to 14 in its last seven rows (the
// first is the dark module).
struct FormatRecord {
    uint16_t left, right;
    uint8_t top, bottom;
};

struct FormatTable {
    FormatRecord of[4][8];
};

constexpr FormatTable MakeFormatTable()
{
    FormatTable t{};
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
            const int top = (bits & 0x3F) | (bits >> 6 & 1) << 7, bottom = (bits >> 8) << 1;
            t.of[level][mask] = FormatRecord{static_cast<uint16_t>(left), static_cast<uint16_t>(right),
                                             static_cast<uint8_t>(top), static_cast<uint8_t>(bottom)};
        }
    }
    return t;
}

constexpr FormatTable Formats = MakeFormatTable();

// Both copies of the format information of level and mask in rows of side, whose modules there are
// light, in the lane from bit lane of each row's first word.
void PutFormat(QrRow* rows, int side, QrLevel level, int mask, int lane)
{
    const FormatRecord& format = Formats.of[level][mask];
    const int column8 = First + 8 + lane;
    static_assert(First + 8 + 32 < 64, "column 8 lies in a row's first word, in either lane");
    for (int k = 0; k < 8; ++k) {
        rows[k].w[0] |= static_cast<uint64_t>(format.top >> k & 1) << column8;
        rows[side - 8 + k].w[0] |= static_cast<uint64_t>(format.bottom >> k & 1) << column8;
    }
    QrRowOr(&rows[8], lane, format.left);
    QrRowOr(&rows[8], lane + side - 8, format.right);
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
    PutFormat(rows, side, level, mask, 0);
}

// The light rows above and below the masked symbol.
void ClearMargins(QrLines* lines)
{
    std::memset(lines->masked, 0, sizeof(QrRow) * QrRowsAbove);
    std::memset(lines->masked + QrRowsAbove + lines->side, 0, sizeof(QrRow) * QrRowsBelow);
}

// The penalty of each mask's symbol into penalties, a mask at a time.
template <int W> void Penalties(QrLines* lines, QrLevel level, int* penalties)
{
    for (int k = 0; k < 8; ++k) {
        MaskRowsOf<W>(lines, level, k);
        Counts counts;
        SweepRows<W, 1, BothRules>(lines->masked + QrRowsAbove, lines->side, &counts);
        penalties[k] = PenaltyOf(counts, lines->side);
    }
}

// Symbols of at most PairedSide modules a side fit twice in a row's first word, a mask's in each
// half with four light modules between and round them as far as rule 3 looks.
constexpr int PairedSide = 32 - First - 3;

// The penalty of each mask's symbol into penalties, masks k and k + 4 side by side.
void PairedPenalties(QrLines* lines, QrLevel level, int* penalties)
{
    const int side = lines->side;
    QrRow* rows = lines->masked + QrRowsAbove;
    for (int k = 0; k < 4; ++k) {
        for (int r = 0, p = 0; r < side; ++r, p = p + 1 == Period ? 0 : p + 1) {
            const uint64_t flips = (Masks.rows[k][p].w[0] & 0xFFFFFFFF) | Masks.rows[k + 4][p].w[0] << 32;
            const uint64_t open = lines->open[r].w[0], plain = lines->plain[r].w[0];
            rows[r].w[0] = (plain | plain << 32) ^ (flips & (open | open << 32));
        }
        PutFormat(rows, side, level, k, 0);
        PutFormat(rows, side, level, k + 4, 32);
        Counts counts[2];
        SweepRows<1, 2, BothRules>(rows, side, counts);
        penalties[k] = PenaltyOf(counts[0], side);
        penalties[k + 4] = PenaltyOf(counts[1], side);
    }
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
    int penalties[8];
    ClearMargins(lines);
    if (lines->side <= PairedSide) {
        PairedPenalties(lines, level, penalties);
    } else if (WordsFor(lines->side) == 1) {
        Penalties<1>(lines, level, penalties);
    } else if (WordsFor(lines->side) == 2) {
        Penalties<2>(lines, level, penalties);
    } else {
        Penalties<3>(lines, level, penalties);
    }
    int best = 0;
    for (int k = 1; k < 8; ++k) {
        best = penalties[k] < penalties[best] ? k : best;
    }
    return best;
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
    switch (rule) {
    case 1:
        return CountsOf<RunRule>(rows, side).tally;
    case 2:
        return CountsOf<BlockRule>(rows, side).tally;
    case 3:
        return CountsOf<BothRules>(rows, side).finders;
    case 4:
        return Balance(CountsOf<BothRules>(rows, side).dark, side);
    default:
        return PenaltyOf(CountsOf<BothRules>(rows, side), side);
    }
}
