// QR Code masks and their penalties (ISO/IEC 18004 7.8): a symbol's rows as words of bits, so that
// a mask is applied a row at a time and each rule counted along a row, and down all the columns at
// once, a word at a time. A small symbol's row fits a lane of a vector of two or four, so that as
// many masks are counted at once.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/qr/qr.h"

namespace {

constexpr int First = QrRowFirst;

// Words of bits: a row's words one at a time, or rows of up to 31 modules in four lanes of 32 bits
// and of up to 63 in two of 64, each lane a mask's symbol. Vectors only ever travel inside a Line,
// by reference or in a returned struct.
typedef uint32_t Lanes4 __attribute__((vector_size(16)));
typedef uint64_t Lanes2 __attribute__((vector_size(16)));

constexpr int LaneCount(const uint64_t*)
{
    return 1;
}

constexpr int LaneCount(const Lanes4*)
{
    return 4;
}

constexpr int LaneCount(const Lanes2*)
{
    return 2;
}

template <typename V> constexpr int LanesOf = LaneCount(static_cast<const V*>(nullptr));

// Lane l of a word, and a word with c in every lane.
inline uint64_t LaneOf(const uint64_t& v, int)
{
    return v;
}

inline uint64_t LaneOf(const Lanes4& v, int l)
{
    return v[l];
}

inline uint64_t LaneOf(const Lanes2& v, int l)
{
    return v[l];
}

inline void SetLane(Lanes4* v, int l, uint64_t x)
{
    (*v)[l] = static_cast<uint32_t>(x);
}

inline void SetLane(Lanes2* v, int l, uint64_t x)
{
    (*v)[l] = x;
}

inline void Fill(uint64_t* v, uint64_t c)
{
    *v = c;
}

inline void Fill(Lanes4* v, uint64_t c)
{
    *v = Lanes4{} + static_cast<uint32_t>(c);
}

inline void Fill(Lanes2* v, uint64_t c)
{
    *v = Lanes2{} + c;
}

// Whether any bit of a word is set.
inline bool AnyOf(const uint64_t& v)
{
    return v != 0;
}

inline bool AnyOf(const Lanes4& v)
{
    Lanes2 halves;
    std::memcpy(&halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

inline bool AnyOf(const Lanes2& v)
{
    return (v[0] | v[1]) != 0;
}

// The first W words of a row: as many as the symbol's side needs.
template <typename V, int W> struct Line {
    V w[size_t{W}];
};

static_assert(sizeof(QrLaneRow) == sizeof(Lanes4) && sizeof(QrLaneRow) == sizeof(Lanes2), "a row of lanes");

template <typename V, int W, typename Row> Line<V, W> Load(const Row& row)
{
    static_assert(sizeof(Line<V, W>) <= sizeof(Row), "the words lie in the row");
    Line<V, W> r;
    std::memcpy(&r, &row, sizeof r);
    return r;
}

template <typename V, int W> Line<V, W> Right(const Line<V, W>& a, int k) // bit i takes bit i + k
{
    Line<V, W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] >> k;
    }
    if constexpr (W > 1) {
        for (int j = 0; j + 1 < W; ++j) {
            r.w[j] |= a.w[j + 1] << (64 - k);
        }
    }
    return r;
}

template <typename V, int W> Line<V, W> Left(const Line<V, W>& a, int k) // bit i takes bit i - k
{
    Line<V, W> r;
    for (int j = 0; j < W; ++j) {
        r.w[j] = a.w[j] << k;
    }
    if constexpr (W > 1) {
        for (int j = 1; j < W; ++j) {
            r.w[j] |= a.w[j - 1] >> (64 - k);
        }
    }
    return r;
}

// op(r, a, b) for each word: a vector never leaves a function by value.
template <typename V, int W, typename Op> Line<V, W> Each(const Line<V, W>& a, const Line<V, W>& b, Op op)
{
    Line<V, W> r;
    for (int j = 0; j < W; ++j) {
        op(r.w[j], a.w[j], b.w[j]);
    }
    return r;
}

template <typename V, int W> Line<V, W> And(const Line<V, W>& a, const Line<V, W>& b)
{
    return Each(a, b, [](V& r, const V& x, const V& y) { r = x & y; });
}

template <typename V, int W> Line<V, W> AndNot(const Line<V, W>& a, const Line<V, W>& b)
{
    return Each(a, b, [](V& r, const V& x, const V& y) { r = x & ~y; });
}

template <typename V, int W> Line<V, W> Or(const Line<V, W>& a, const Line<V, W>& b)
{
    return Each(a, b, [](V& r, const V& x, const V& y) { r = x | y; });
}

template <typename V, int W> Line<V, W> Xor(const Line<V, W>& a, const Line<V, W>& b)
{
    return Each(a, b, [](V& r, const V& x, const V& y) { r = x ^ y; });
}

template <typename V, int W> bool Any(const Line<V, W>& a)
{
    V any = a.w[0];
    for (int j = 1; j < W; ++j) {
        any |= a.w[j];
    }
    return AnyOf(any);
}

// Set bits by halves, quarters and bytes: no popcount instruction is assumed.
int Bits(uint64_t x)
{
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(x * 0x0101010101010101 >> 56);
}

template <typename V, int W> int Count(const Line<V, W>& a, int lane)
{
    int n = 0;
    for (int j = 0; j < W; ++j) {
        n += Bits(LaneOf(a.w[j], lane));
    }
    return n;
}

// The modules 0 to n - 1 of a row, in every lane.
template <typename V, int W> Line<V, W> Span(int n)
{
    Line<V, W> r;
    for (int j = 0; j < W; ++j) {
        Fill(&r.w[j], QrRowSpan(j, n));
    }
    return r;
}

// Rules 1 and 2's counts in carry-save form: a bit position has counted ones + 2 twos + 4 fours,
// and eights holds the bits carried beyond, so that a row's words are added a few operations each
// and counted once at the end; eights one for each lane.
template <typename V, int W> struct Tally {
    Line<V, W> ones, twos, fours;
    int eights[size_t{LanesOf<V>}];
};

// The sum and carry of three bits a position, and of two.
template <typename V> struct Sum {
    V sum, carry;
};

template <typename V> Sum<V> Full(const V& a, const V& b, const V& c)
{
    const V u = a ^ b;
    return Sum<V>{u ^ c, (a & b) | (u & c)};
}

template <typename V> Sum<V> Half(const V& a, const V& b)
{
    return Sum<V>{a ^ b, a & b};
}

template <typename V> void CarryOut(const V& first, const V& second, int* eights)
{
    for (int l = 0; l < LanesOf<V>; ++l) {
        eights[l] += Bits(LaneOf(first, l)) + Bits(LaneOf(second, l));
    }
}

// Adds a, b and c once and d, e and f twice to each position's count.
template <typename V, int W>
inline void Add(Tally<V, W>* t, const Line<V, W>& a, const Line<V, W>& b, const Line<V, W>& c,
                const Line<V, W>& d, const Line<V, W>& e, const Line<V, W>& f)
{
    for (int j = 0; j < W; ++j) {
        const Sum<V> one = Full(t->ones.w[j], a.w[j], b.w[j]), ones = Half(one.sum, c.w[j]);
        const Sum<V> two = Full(t->twos.w[j], d.w[j], e.w[j]), more = Full(two.sum, f.w[j], one.carry);
        const Sum<V> twos = Half(more.sum, ones.carry);
        const Sum<V> four = Full(t->fours.w[j], two.carry, more.carry), fours = Half(four.sum, twos.carry);
        t->ones.w[j] = ones.sum;
        t->twos.w[j] = twos.sum;
        t->fours.w[j] = fours.sum;
        if (AnyOf(four.carry | fours.carry)) {
            CarryOut(four.carry, fours.carry, t->eights);
        }
    }
}

template <typename V, int W> int Total(const Tally<V, W>& t, int lane)
{
    return Count(t.ones, lane) + 2 * Count(t.twos, lane) + 4 * Count(t.fours, lane) + 8 * t.eights[lane];
}

// The dark modules, many of them in every row: each byte's bit count added up for up to 31 rows
// (31 x 8 fit a byte), then each lane's bytes summed into its count.
template <typename V, int W> struct ByteTally {
    Line<V, W> bytes;
    int rows;
    int counts[size_t{LanesOf<V>}];
};

template <typename V, int W> inline void Flush(ByteTally<V, W>* t)
{
    V pairBytes;
    Fill(&pairBytes, 0x00FF00FF00FF00FF);
    for (int j = 0; j < W; ++j) {
        const V pairs = (t->bytes.w[j] & pairBytes) + (t->bytes.w[j] >> 8 & pairBytes);
        for (int l = 0; l < LanesOf<V>; ++l) {
            t->counts[l] += static_cast<int>(LaneOf(pairs, l) * 0x0001000100010001 >> 48);
        }
        t->bytes.w[j] = V{};
    }
    t->rows = 0;
}

template <typename V, int W> inline void AddRow(ByteTally<V, W>* t, const Line<V, W>& a)
{
    V halves, quarters, bytes;
    Fill(&halves, 0x5555555555555555);
    Fill(&quarters, 0x3333333333333333);
    Fill(&bytes, 0x0F0F0F0F0F0F0F0F);
    for (int j = 0; j < W; ++j) {
        V x = a.w[j];
        x -= x >> 1 & halves;
        x = (x & quarters) + (x >> 2 & quarters);
        t->bytes.w[j] += (x + (x >> 4)) & bytes;
    }
    if (++t->rows == 31) {
        Flush(t);
    }
}

// Adds a's bits to each lane's count.
template <typename V, int W> void CountInto(const Line<V, W>& a, int* counts)
{
    for (int l = 0; l < LanesOf<V>; ++l) {
        counts[l] += Count(a, l);
    }
}

// Rule 3 along a row: the dark, light, three dark, light, dark patterns from each module with four
// light modules before or after them, the surround beyond the symbol light; into each lane's count.
template <typename V, int W> inline void Finders(const Line<V, W>& x, int* counts)
{
    const Line<V, W> three = And(Right(And(x, Right(x, 1)), 2), Right(x, 4)); // dark at i + 2 to i + 4
    const Line<V, W> pattern = AndNot(And(And(x, Right(x, 6)), three), Or(Right(x, 1), Right(x, 5)));
    if (!Any(pattern)) {
        return;
    }
    // A dark one at i - 3 to i, and at i to i + 3: each shifted in from light beyond the symbol.
    const Line<V, W> upTo = Or(Or(x, Left(x, 1)), Or(Left(x, 2), Left(x, 3)));
    const Line<V, W> from = Or(Or(x, Right(x, 1)), Or(Right(x, 2), Right(x, 3)));
    CountInto(AndNot(pattern, And(Left(upTo, 1), Right(from, 7))), counts);
}

// Rule 3 down the columns from row 0 of rows, those of the rows above and below it at rows[-4]
// and rows[10].
template <typename V, int W, typename Row> inline void ColumnFinders(const Row* rows, int* counts)
{
    const auto row = [rows](int k) { return Load<V, W>(rows[k]); };
    const Line<V, W> pattern =
        AndNot(And(And(And(row(0), row(2)), row(3)), And(row(4), row(6))), Or(row(1), row(5)));
    if (!Any(pattern)) {
        return;
    }
    const Line<V, W> before = Or(Or(row(-4), row(-3)), Or(row(-2), row(-1)));
    const Line<V, W> after = Or(Or(row(7), row(8)), Or(row(9), row(10)));
    CountInto(AndNot(pattern, And(before, after)), counts);
}

// The rules a sweep counts into its tally: rule 1's runs, rule 2's blocks, or both.
enum TallyRules : int { RunRule = 1, BlockRule = 2, BothRules = 3 };

// What the sweep down a symbol's rows counts: rule 1's windows of five alike along rows and down
// columns and 2 more for the first window of each run, 3 for each of rule 2's blocks; rule 3's
// patterns; the dark modules. below: where rows r - 1 to r - 4 have the module below alike.
template <typename V, int W> struct Sweep {
    Tally<V, W> tally;
    ByteTally<V, W> dark;
    Line<V, W> below[4];
    int finders[size_t{LanesOf<V>}];
};

// Row r's part, rows[k] row k of side, light rows above and below; columns and pairs the modules
// and those with a right neighbour. The windows down the columns end at row r + 1.
template <typename V, int W, int Rules, typename Row>
inline void SweepRow(const Row* rows, int r, int side, const Line<V, W>& columns, const Line<V, W>& pairs,
                     Sweep<V, W>* s)
{
    const Line<V, W> x = Load<V, W>(rows[r]), none{};
    const Line<V, W> across = AndNot(pairs, Xor(x, Right(x, 1))); // as the module to the right
    const Line<V, W> below = r + 1 < side ? AndNot(columns, Xor(x, Load<V, W>(rows[r + 1]))) : none;
    const Line<V, W> two = And(across, Right(across, 1)), five = And(two, Right(two, 2));
    const Line<V, W> fiveDown = And(And(s->below[2], s->below[1]), And(s->below[0], below));
    const Line<V, W> block = Rules & BlockRule ? And(And(below, Right(below, 1)), across) : none;
    const bool runs = (Rules & RunRule) != 0;
    Add(&s->tally, runs ? five : none, runs ? fiveDown : none, block,
        runs ? AndNot(five, Left(across, 1)) : none, runs ? AndNot(fiveDown, s->below[3]) : none, block);
    s->below[3] = s->below[2];
    s->below[2] = s->below[1];
    s->below[1] = s->below[0];
    s->below[0] = below;
    AddRow(&s->dark, x);
    Finders(x, s->finders);
    ColumnFinders<V, W>(rows + r, s->finders);
}

// The penalties of a symbol's rows: rules 1 and 2 as counted, rule 3, and the dark modules.
struct Counts {
    int tally, finders, dark;
};

// The counts of the symbols of side in the lanes of rows, into counts (one a lane).
template <typename V, int W, int Rules, typename Row>
void SweepRows(const Row* rows, int side, Counts* counts)
{
    const Line<V, W> columns = Span<V, W>(side), pairs = Span<V, W>(side - 1);
    Sweep<V, W> s{};
    for (int r = 0; r < side; ++r) {
        SweepRow<V, W, Rules>(rows, r, side, columns, pairs, &s);
    }
    Flush(&s.dark);
    for (int l = 0; l < LanesOf<V>; ++l) {
        counts[l] = Counts{Total(s.tally, l), 40 * s.finders[l], s.dark.counts[l]};
    }
}

// The words a symbol's rows need.
constexpr int WordsFor(int side)
{
    return (First + side + 63) / 64;
}

constexpr int WordsOfMostSide = WordsFor(QrMostSide);

// The counts of any symbol's rows by Rules, in three words a row: a side up to QrMostSide.
template <int Rules> Counts CountsOf(const QrRow* rows, int side)
{
    static_assert(WordsOfMostSide == 3, "three words hold any side");
    Counts counts;
    SweepRows<uint64_t, WordsOfMostSide, Rules>(rows, side, &counts);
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

// Both copies of the format information of level and mask, whose modules are light until they are
// put: put(row, column, bits) sets bits of a row from a column on.
template <typename Put> void PutFormat(int side, QrLevel level, int mask, Put put)
{
    const FormatRecord& format = Formats.of[level][mask];
    for (int k = 0; k < 8; ++k) {
        put(k, 8, static_cast<uint64_t>(format.top >> k & 1));
        put(side - 8 + k, 8, static_cast<uint64_t>(format.bottom >> k & 1));
    }
    put(8, 0, uint64_t{format.left});
    put(8, side - 8, uint64_t{format.right});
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
    PutFormat(side, level, mask,
              [rows](int row, int column, uint64_t bits) { QrRowOr(&rows[row], column, bits); });
}

// The light rows above and below the masked symbols.
void ClearMargins(QrLines* lines)
{
    const int below = QrRowsAbove + lines->side;
    std::memset(lines->masked, 0, sizeof(QrRow) * QrRowsAbove);
    std::memset(lines->masked + below, 0, sizeof(QrRow) * QrRowsBelow);
    std::memset(lines->lanes, 0, sizeof(QrLaneRow) * QrRowsAbove);
    std::memset(lines->lanes + below, 0, sizeof(QrLaneRow) * QrRowsBelow);
}

// The penalty of each mask's symbol into penalties, a mask at a time.
template <int W> void Penalties(QrLines* lines, QrLevel level, int* penalties)
{
    for (int k = 0; k < 8; ++k) {
        MaskRowsOf<W>(lines, level, k);
        Counts counts;
        SweepRows<uint64_t, W, BothRules>(lines->masked + QrRowsAbove, lines->side, &counts);
        penalties[k] = PenaltyOf(counts, lines->side);
    }
}

// The symbols of masks first to first + L - 1 of a symbol of one word a row, a mask a lane, into
// rows: its rows as lanes (ISO/IEC 18004 table 10), a lane's format information its mask's.
template <typename V> void LaneRowsOf(const QrLines* lines, QrLevel level, int first, QrLaneRow* rows)
{
    constexpr int L = LanesOf<V>;
    V flips[Period];
    for (int p = 0; p < Period; ++p) {
        for (int l = 0; l < L; ++l) {
            SetLane(&flips[p], l, Masks.rows[first + l][p].w[0]);
        }
    }
    for (int r = 0, p = 0; r < lines->side; ++r, p = p + 1 == Period ? 0 : p + 1) {
        V plain, open;
        Fill(&plain, lines->plain[r].w[0]);
        Fill(&open, lines->open[r].w[0]);
        const V masked = plain ^ (flips[p] & open);
        std::memcpy(&rows[r], &masked, sizeof masked);
    }
    for (int l = 0; l < L; ++l) {
        PutFormat(lines->side, level, first + l, [rows, l](int row, int column, uint64_t bits) {
            V lanes;
            std::memcpy(&lanes, &rows[row], sizeof lanes);
            SetLane(&lanes, l, LaneOf(lanes, l) | bits << (First + column));
            std::memcpy(&rows[row], &lanes, sizeof lanes);
        });
    }
}

// The penalty of each mask's symbol into penalties, as many masks at once as V has lanes.
template <typename V> void LanePenalties(QrLines* lines, QrLevel level, int* penalties)
{
    constexpr int L = LanesOf<V>;
    for (int first = 0; first < 8; first += L) {
        LaneRowsOf<V>(lines, level, first, lines->lanes + QrRowsAbove);
        Counts counts[size_t{L}];
        SweepRows<V, 1, BothRules>(lines->lanes + QrRowsAbove, lines->side, counts);
        for (int l = 0; l < L; ++l) {
            penalties[first + l] = PenaltyOf(counts[l], lines->side);
        }
    }
}

// The penalty of each mask's symbol into penalties: as many masks at once as a vector has lanes
// where a small symbol's rows fit them and the machine has vector registers.
void AllPenalties(QrLines* lines, QrLevel level, int* penalties)
{
    const int words = WordsFor(lines->side);
#if defined(__SSE2__)
    if (First + lines->side <= 32) {
        LanePenalties<Lanes4>(lines, level, penalties);
        return;
    }
    if (words == 1) {
        LanePenalties<Lanes2>(lines, level, penalties);
        return;
    }
#endif
    if (words == 1) {
        Penalties<1>(lines, level, penalties);
    } else if (words == 2) {
        Penalties<2>(lines, level, penalties);
    } else {
        Penalties<3>(lines, level, penalties);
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
    AllPenalties(lines, level, penalties);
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
