// The Code 128 encoder: a shortest path over the text's positions and the symbol's states (the
// code set in force, and whether FNC4 has latched the extended characters), as ISO/IEC 15417
// allows moving between them: a character of the set (after a single FNC4 where its high bit
// differs from the latch), a SHIFT to the other of sets A and B for one character (after a single
// FNC4 likewise), a digit pair in set C, FNC1 in any set, a latch to another set, FNC4 FNC4 to
// toggle the latch. And GS1-128's element strings as the characters it encodes.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/code128/encode.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "symbols/work.h"

namespace {

enum Set : int { A = 0, B = 1, C = 2 };

// A state: the set and the extended latch; six in all.
constexpr int States = 6;

constexpr int StateOf(int set, int extended)
{
    return set * 2 + extended;
}

// The value of base (0 to 127) in set A or B, or -1 when the set lacks it (ISO/IEC 15417 table 1:
// A holds 0 to 95 with the controls after the space to underscore, B 32 to 127).
int ValueIn(int set, int base)
{
    if (set == A) {
        return base < 32 ? base + 64 : base < 96 ? base - 32 : -1;
    }
    return base >= 32 ? base - 32 : -1;
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The moves out of a state: the ones that read the text, and those that change the state.
enum Move : int { Character, Shifted, Pair, Function1, LatchA, LatchB, LatchC, Toggle };

constexpr int Unreachable = 1 << 20;

using Plan = Code128Plan;
static_assert(sizeof Plan::cost[0] / sizeof(int) == States, "a cost for each state");

// What the state-independent tests of the character at a position found: FNC1, the first of a
// digit pair, and whether sets A and B hold it and its high bit; made once for all six states.
struct Reading {
    bool fnc1;
    bool pair;
    bool inA;
    bool inB;
    bool high;
};

Reading ReadingAt(const uint16_t* text, int n, int i)
{
    const int byte = text[i], base = byte & 0x7F;
    return Reading{byte == Code128Fnc1Character, i + 1 < n && IsDigit(text[i]) && IsDigit(text[i + 1]),
                   ValueIn(A, base) >= 0, ValueIn(B, base) >= 0, byte >= 128};
}

// The symbol characters that reading the character r describes in state takes, and the move:
// Unreachable when it cannot. next holds the costs after one character, afterPair after two (read
// only for a pair). The state is fixed at compile time, as in Change.
template <int state>
int ReadCost(const Reading& r, const int* next, const int* afterPair, unsigned char* move)
{
    constexpr int set = state / 2, extended = state % 2;
    if (r.fnc1) { // every set has FNC1
        *move = Function1;
        return 1 + next[state];
    }
    if constexpr (set == C) {
        if (r.pair) {
            *move = Pair;
            return 1 + afterPair[state];
        }
        return Unreachable;
    } else {
        const int fnc4 = r.high != (extended != 0) ? 1 : 0;
        const bool own = set == A ? r.inA : r.inB, other = set == A ? r.inB : r.inA;
        int best = Unreachable;
        if (own && 1 + fnc4 + next[state] < best) {
            best = 1 + fnc4 + next[state];
            *move = Character;
        }
        // SHIFT reads one character of the other of A and B; a single FNC4 before it extends that
        // one character too (FNC4 first, as readers take the pair).
        if (other && 2 + fnc4 + next[state] < best) {
            best = 2 + fnc4 + next[state];
            *move = Shifted;
        }
        return best;
    }
}

// A latch from set to the set to where that is cheaper than best, written out at compile time.
template <int set, int to, int extended> void TryLatch(const int* cost, int* best, unsigned char* how)
{
    if constexpr (to != set) {
        const int latched = 1 + cost[StateOf(to, extended)];
        if (latched < *best) {
            *best = latched;
            *how = static_cast<unsigned char>(LatchA + to);
        }
    }
}

// State takes a latch to another set (A, then B, then C) or a toggle of the latch at i where that
// is cheaper than what it has; whether it changed. The state is fixed at compile time, so the
// moves it has not are no tests at run time.
template <int state> bool Change(int* cost, unsigned char* move)
{
    constexpr int set = state / 2, extended = state % 2;
    int best = cost[state];
    unsigned char how = move[state];
    TryLatch<set, A, extended>(cost, &best, &how);
    TryLatch<set, B, extended>(cost, &best, &how);
    TryLatch<set, C, extended>(cost, &best, &how);
    if (set != C && 2 + cost[StateOf(set, 1 - extended)] < best) {
        best = 2 + cost[StateOf(set, 1 - extended)];
        how = Toggle;
    }
    const bool changed = best != cost[state];
    cost[state] = best;
    move[state] = how;
    return changed;
}

// One round of state changes at i, each state in order; whether any state changed.
bool ChangeRound(int* cost, unsigned char* move)
{
    bool changed = Change<0>(cost, move);
    changed = Change<1>(cost, move) || changed;
    changed = Change<2>(cost, move) || changed;
    changed = Change<3>(cost, move) || changed;
    changed = Change<4>(cost, move) || changed;
    return Change<5>(cost, move) || changed;
}

// The costs from position i on, for every state: reading a character, then changing the state
// at i (a latch, a toggle, or one of each: three rounds settle the six states, and a round that
// changes nothing leaves the next nothing to change).
void PlanAt(const uint16_t* text, int n, int i, Plan* p)
{
    if (i == n) {
        std::fill(std::begin(p->cost[i]), std::end(p->cost[i]), 0);
        return;
    }
    // Worked out in local copies, which the compiler may keep in registers: a store to a move,
    // through a char pointer, would otherwise make it load every cost again.
    int cost[States];
    unsigned char move[States];
    std::memcpy(move, p->move[i], sizeof move);
    const Reading r = ReadingAt(text, n, i);
    const int* next = p->cost[i + 1];
    const int* afterPair = r.pair ? p->cost[i + 2] : next; // i + 2 <= n for a pair
    cost[0] = ReadCost<0>(r, next, afterPair, &move[0]);
    cost[1] = ReadCost<1>(r, next, afterPair, &move[1]);
    cost[2] = ReadCost<2>(r, next, afterPair, &move[2]);
    cost[3] = ReadCost<3>(r, next, afterPair, &move[3]);
    cost[4] = ReadCost<4>(r, next, afterPair, &move[4]);
    cost[5] = ReadCost<5>(r, next, afterPair, &move[5]);
    bool changing = true;
    for (int round = 0; changing && round < 3; ++round) {
        changing = ChangeRound(cost, move);
    }
    std::memcpy(p->cost[i], cost, sizeof cost);
    std::memcpy(p->move[i], move, sizeof move);
}

// FNC4 in the set in force.
int Fnc4(int set)
{
    return set == A ? Code128CodeA : Code128CodeB;
}

// Writes a character of the set in force or, shifted, of the other of A and B, after a single FNC4
// where its high bit differs from the latch; returns the values written.
int WriteCharacter(int byte, int state, bool shifted, int* values)
{
    const int set = state / 2, extended = state % 2;
    int count = 0;
    if ((byte >= 128) != (extended != 0)) {
        values[count++] = Fnc4(set);
    }
    if (shifted) {
        values[count++] = Code128Shift;
    }
    values[count++] = ValueIn(shifted ? 1 - set : set, byte & 0x7F);
    return count;
}

// Writes the values of the moves from state at position 0 to the end; returns their count.
int Write(const uint16_t* text, int n, int state, const Plan& p, int* values)
{
    int count = 0;
    for (int i = 0; i < n;) {
        const int set = state / 2, extended = state % 2;
        switch (p.move[i][state]) {
        case Pair:
            values[count++] = (text[i] - '0') * 10 + (text[i + 1] - '0');
            i += 2;
            break;
        case Function1:
            values[count++] = Code128Fnc1;
            ++i;
            break;
        case Character:
        case Shifted:
            count += WriteCharacter(text[i], state, p.move[i][state] == Shifted, values + count);
            ++i;
            break;
        case Toggle:
            values[count++] = Fnc4(set);
            values[count++] = Fnc4(set);
            state = StateOf(set, 1 - extended);
            break;
        default: { // a latch; CODE A, B and C are 101, 100 and 99 in the sets that have them
            const int to = p.move[i][state] - LatchA;
            values[count++] = to == A ? Code128CodeA : to == B ? Code128CodeB : Code128CodeC;
            state = StateOf(to, extended);
        }
        }
    }
    return count;
}

} // namespace

int Code128TextValid(const char* text)
{
    int n = lstrlenA(text);
    return n >= 1 && n <= Code128MostCharacters ? 1 : 0;
}

int Code128Values(const char* text, Code128Plan* plan, int* values)
{
    uint16_t characters[Code128MostCharacters];
    const int n = Code128TextValid(text) != 0 ? lstrlenA(text) : 0;
    for (int i = 0; i < n; ++i) {
        characters[i] = static_cast<unsigned char>(text[i]);
    }
    return Code128ValuesOf(characters, n, plan, values);
}

int Code128ValuesOf(const uint16_t* text, int n, Code128Plan* plan, int* values)
{
    if (n < 1 || n > Code128MostCharacters) {
        return 0;
    }
    SymbolCountEncoding();
    Plan& p = *plan;
    for (int i = n; i >= 0; --i) {
        PlanAt(text, n, i, &p);
    }
    // Of the starts as short as any, B (letters of either case), then C, then A.
    int start = StateOf(B, 0);
    for (int set : {C, A}) {
        start = p.cost[0][StateOf(set, 0)] < p.cost[0][start] ? StateOf(set, 0) : start;
    }
    values[0] = Code128StartA + start / 2;
    int count = 1 + Write(text, n, start, p, values + 1);
    // The check character: the start's value and each data value weighted by its position, mod 103,
    // taken once at the end (at most a few hundred values under 107 each: far inside an int).
    int sum = values[0];
    for (int k = 1; k < count; ++k) {
        sum += k * values[k];
    }
    values[count] = sum % 103;
    return count + 1;
}

int Gs1_128Values(const char* text, Gs1_128Scratch* scratch, int* values)
{
    Gs1Reading reading;
    Gs1Message& message = scratch->message;
    if (Gs1Read(text, &message, &reading) != Gs1Fine || Gs1DataLength(message) > Gs1_128MostData) {
        return 0;
    }
    uint16_t* characters = scratch->characters;
    characters[0] = Code128Fnc1Character; // FNC1 in first position: GS1-128
    const int n = Gs1Characters(message, Code128Fnc1Character, characters + 1);
    return Code128ValuesOf(characters, n + 1, &scratch->plan, values);
}
