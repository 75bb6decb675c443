// QR Code segments: the text split into numeric, alphanumeric and byte segments in the fewest bits
// by a shortest path over its characters (ISO/IEC 18004 7.4). The state after a character is the
// segment's mode and how far its last group is filled (three digits make 10 bits, two
// alphanumeric characters 11), so that every segmentation's exact length is reached.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/qr/qr.h"

namespace {

// ISO/IEC 18004 table 5: the 45 characters of alphanumeric mode, their values their positions.
constexpr char Alphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
static_assert(sizeof(Alphanumeric) - 1 == 45, "45 alphanumeric characters");
constexpr int Percent = 38;
static_assert(Alphanumeric[Percent] == '%', "% stands for FNC1 in GS1 QR");

enum Mode : int { Numeric, Alpha, Byte };

// Mode indicators (table 2) and the character count bits by version range (table 3).
constexpr int ModeIndicator[3] = {0x1, 0x2, 0x4};
constexpr int CountBits[3][3] = {
    {10, 9,  8 }, // versions 1 to 9
    {12, 11, 16}, // 10 to 26
    {14, 13, 16}, // 27 to 40
};
constexpr int EciIndicator = 0x7, Fnc1FirstIndicator = 0x5, Utf8Eci = 26;

// The states: numeric with 0, 1 or 2 digits in its open group, alphanumeric with 0 or 1, byte.
constexpr int States = 6;
constexpr int ModeOf[States] = {Numeric, Numeric, Numeric, Alpha, Alpha, Byte};
constexpr int PhaseCount[3] = {3, 2, 1};
constexpr int FirstState[3] = {0, 3, 5};

// The alphanumeric value of each ASCII character, -1 for none.
struct AlphaTable {
    signed char value[128];
};

constexpr AlphaTable MakeAlphaTable()
{
    AlphaTable t{};
    for (int c = 0; c < 128; ++c) {
        t.value[c] = -1;
    }
    for (int k = 0; k < 45; ++k) {
        t.value[static_cast<unsigned char>(Alphanumeric[k])] = static_cast<signed char>(k);
    }
    return t;
}

constexpr AlphaTable AlphaValues = MakeAlphaTable();

int AlphaValue(int c)
{
    return c < 128 ? AlphaValues.value[c] : -1;
}

// Alphanumeric characters c takes: FNC1 is '%', and GS1 QR doubles a '%' of the data; 0 for none.
int AlphaUnits(int c, bool gs1)
{
    if (c == QrFnc1Character) {
        return 1;
    }
    return AlphaValue(c) < 0 ? 0 : c == '%' && gs1 ? 2 : 1;
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The bits of one more unit in a group at phase: 4, 3, 3 for digits (4, 7, 10 bits a group), 6
// and 5 for alphanumeric characters (6, 11 bits a pair), 8 for a byte.
constexpr int UnitBits[States] = {4, 3, 3, 6, 5, 8};

constexpr int Unreachable = 1 << 29;

// The bits and the state after units more units (1 or 2) in a state's open group.
struct Step {
    int bits, next;
};

struct StepTable {
    Step step[States][3];
};

constexpr StepTable MakeSteps()
{
    StepTable t{};
    for (int state = 0; state < States; ++state) {
        const int mode = ModeOf[state];
        for (int units = 1; units <= 2; ++units) {
            int bits = 0, phase = state - FirstState[mode];
            for (int k = 0; k < units; ++k) {
                bits += UnitBits[FirstState[mode] + phase];
                phase = (phase + 1) % PhaseCount[mode];
            }
            t.step[state][units] = Step{bits, FirstState[mode] + phase};
        }
    }
    return t;
}

constexpr StepTable Steps = MakeSteps();
static_assert(Steps.step[2][1].bits == 3 && Steps.step[2][1].next == 0 && Steps.step[3][2].bits == 11,
              "a third digit completes 10 bits, a doubled % 11");

static_assert(States == sizeof(QrPath{}.from[0]), "a byte a state");

// The units of each mode a character takes: a digit is a numeric and an alphanumeric unit, any
// character a byte.
template <int NumericUnits, int AlphaUnits> constexpr int UnitsIn(int mode)
{
    return mode == Numeric ? NumericUnits : mode == Alpha ? AlphaUnits : 1;
}

// State s's part in Advance: going on in its segment, and for a mode's first state a new segment
// after the cheapest state, its header first.
template <int NumericUnits, int AlphaUnits, int S>
void Consider(const int* cost, int before, int cheapest, int i, int range, QrPath* path, int* next)
{
    constexpr int Mode = ModeOf[S], U = UnitsIn<NumericUnits, AlphaUnits>(Mode);
    if constexpr (U != 0) {
        constexpr Step On = Steps.step[S][U], Fresh = Steps.step[FirstState[Mode]][U];
        if (cost[S] < Unreachable && cost[S] + On.bits < next[On.next]) {
            next[On.next] = cost[S] + On.bits;
            path->from[i][On.next] = static_cast<uint8_t>(S);
        }
        const int total = before + 4 + CountBits[range][Mode] + Fresh.bits;
        if (S == FirstState[Mode] && total < next[Fresh.next]) {
            next[Fresh.next] = total;
            path->from[i][Fresh.next] = static_cast<uint8_t>(8 | cheapest);
        }
    }
}

// The fewest bits in each state after character i, which takes the units UnitsIn gives, from cost
// before it, the states in turn.
template <int NumericUnits, int AlphaUnits>
void Advance(const int* cost, int i, int range, QrPath* path, int* next)
{
    int cheapest = 0;
    for (int s = 0; s < States; ++s) {
        next[s] = Unreachable;
        cheapest = cost[s] < cost[cheapest] ? s : cheapest;
    }
    const int before = i == 0 ? 0 : cost[cheapest];
    Consider<NumericUnits, AlphaUnits, 0>(cost, before, cheapest, i, range, path, next);
    Consider<NumericUnits, AlphaUnits, 1>(cost, before, cheapest, i, range, path, next);
    Consider<NumericUnits, AlphaUnits, 2>(cost, before, cheapest, i, range, path, next);
    Consider<NumericUnits, AlphaUnits, 3>(cost, before, cheapest, i, range, path, next);
    Consider<NumericUnits, AlphaUnits, 4>(cost, before, cheapest, i, range, path, next);
    Consider<NumericUnits, AlphaUnits, 5>(cost, before, cheapest, i, range, path, next);
}

// Advance for character c: a digit is a numeric and an alphanumeric unit.
void AdvanceOver(int c, bool gs1, const int* cost, int i, int range, QrPath* path, int* next)
{
    if (IsDigit(c)) {
        Advance<1, 1>(cost, i, range, path, next);
        return;
    }
    switch (AlphaUnits(c, gs1)) {
    case 0:
        Advance<0, 0>(cost, i, range, path, next);
        break;
    case 1:
        Advance<0, 1>(cost, i, range, path, next);
        break;
    default:
        Advance<0, 2>(cost, i, range, path, next);
    }
}

// The fewest bits of the segments of the text for the version range, and the path to them: the
// state after the last character into *last. Unreachable when the text is empty.
int Shortest(const uint16_t* text, int n, int range, bool gs1, QrPath* path, int* last)
{
    int costs[2][States];
    int* cost = costs[0];
    int* next = costs[1];
    for (int s = 0; s < States; ++s) {
        cost[s] = Unreachable;
    }
    for (int i = 0, afterByte = 0; i < n; ++i) {
        const int c = text[i];
        const bool byte = !IsDigit(c) && AlphaUnits(c, gs1) == 0;
        if (byte && afterByte != 0) {
            // A byte after a byte: only the byte state is reached, and going on in it is cheapest.
            cost[States - 1] += UnitBits[States - 1];
            path->from[i][States - 1] = States - 1;
        } else {
            AdvanceOver(c, gs1, cost, i, range, path, next);
            int* before = cost;
            cost = next;
            next = before;
        }
        afterByte = byte ? 1 : 0;
    }
    *last = 0;
    for (int s = 0; s < States; ++s) {
        *last = cost[s] < cost[*last] ? s : *last;
    }
    return n > 0 ? cost[*last] : Unreachable;
}

struct Bits {
    uint8_t* data;
    int count, most;
};

// Appends length bits (at most 16) of value, high bit first, to the zeroed buffer, where they fit
// in most: a window of three bytes from the first one's.
void Put(Bits* bits, int value, int length)
{
    const int count = bits->count;
    bits->count += length;
    if (bits->count > bits->most) {
        return;
    }
    const int spread = count % 8 + length; // the window's bits in use, the first byte's first
    const uint32_t window = static_cast<uint32_t>(value & ((1 << length) - 1)) << (24 - spread);
    uint8_t* at = bits->data + count / 8;
    at[0] = static_cast<uint8_t>(at[0] | window >> 16);
    if (spread > 8) {
        at[1] = static_cast<uint8_t>(at[1] | window >> 8);
    }
    if (spread > 16) {
        at[2] = static_cast<uint8_t>(at[2] | window);
    }
}

// Writes one segment of mode over text[first, last): its indicator, count and data.
void PutSegment(const uint16_t* text, int first, int last, int mode, int range, bool gs1, Bits* bits)
{
    int units = 0;
    for (int i = first; i < last; ++i) {
        units += mode == Alpha ? AlphaUnits(text[i], gs1) : 1;
    }
    Put(bits, ModeIndicator[mode], 4);
    Put(bits, units, CountBits[range][mode]);
    int group = 0, filled = 0;
    const int full = mode == Numeric ? 3 : mode == Alpha ? 2 : 1;
    const int groupBits[3][4] = {
        {0, 4, 7,  10},
        {0, 6, 11, 0 },
        {0, 8, 0,  0 }
    };
    for (int i = first; i < last; ++i) {
        const int c = text[i];
        const bool fnc1 = c == QrFnc1Character;
        const int repeat = mode == Alpha ? AlphaUnits(c, gs1) : 1;
        for (int r = 0; r < repeat; ++r) {
            const int value = mode == Numeric ? c - '0'
                              : mode == Alpha ? (fnc1 ? Percent : AlphaValue(c))
                                              : (fnc1 ? 0x1D : c);
            group = group * (mode == Numeric ? 10 : mode == Alpha ? 45 : 256) + value;
            if (++filled == full) {
                Put(bits, group, groupBits[mode][filled]);
                group = filled = 0;
            }
        }
    }
    if (filled > 0) {
        Put(bits, group, groupBits[mode][filled]);
    }
}

// The fewest bits any segments of the text take, in sixths of a bit: a digit at least a third of
// a numeric group's 10 bits, another alphanumeric character half a pair's 11 or a byte, any other
// character a byte.
int LeastSixths(const uint16_t* text, int n, bool gs1)
{
    int sixths = 0;
    for (int i = 0; i < n; ++i) {
        const int c = text[i];
        sixths += IsDigit(c) ? 20 : AlphaUnits(c, gs1) == 1 ? 33 : 48;
    }
    return sixths;
}

int RangeOf(int version)
{
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

} // namespace

int QrSegmentBits(const uint16_t* text, int n, int version, bool eci, bool gs1, QrPath* path, uint8_t* data,
                  int most)
{
    const int range = RangeOf(version);
    int state = 0;
    if (n < 1 || n > QrMostCharacters || LeastSixths(text, n, gs1) > most * 6 ||
        Shortest(text, n, range, gs1, path, &state) >= Unreachable) {
        return -1;
    }
    // Each character's mode, from the end back, and where the segments begin (bit 3).
    uint8_t* modes = path->modes;
    for (int i = n - 1; i >= 0; --i) {
        const int from = path->from[i][state];
        modes[i] = static_cast<uint8_t>(ModeOf[state] | (from & 8));
        state = from & 7;
    }
    Bits bits = {data, 0, most};
    if (eci) {
        Put(&bits, EciIndicator, 4);
        Put(&bits, Utf8Eci, 8);
    }
    if (gs1) {
        Put(&bits, Fnc1FirstIndicator, 4);
    }
    for (int first = 0; first < n;) {
        int last = first + 1;
        while (last < n && (modes[last] & 8) == 0) {
            ++last;
        }
        PutSegment(text, first, last, modes[first] & 7, range, gs1, &bits);
        first = last;
    }
    return bits.count <= most ? bits.count : -1;
}
