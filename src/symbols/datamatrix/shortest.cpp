// Data Matrix encodation in the fewest codewords: a shortest path over the characters, its states
// the mode and how far the open C40, Text or X12 triplet or EDIFACT quadruple is filled, each step
// costed in the codewords the mode encoders write for it. The path's modes become the plan the
// encoders follow (DmPlannedCodewords), so that what is counted is what is written.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/datamatrix/datamatrix.h"

namespace {

// The states after a character: ASCII, ASCII between the digits of a pair, C40, Text and X12 with
// 0 to 2 values in the open triplet, EDIFACT with 0 to 3 in the open quadruple, Base 256.
constexpr int States = DmPathStates;
constexpr int AsciiState = 0, PairState = 1, Base256State = 15;
constexpr int FirstState[6] = {AsciiState, 2, 5, 8, 11, Base256State}; // each mode's, nothing open
// clang-format off
constexpr DmMode ModeOf[States] = {
    DmAscii, DmAscii,
    DmC40, DmC40, DmC40,
    DmText, DmText, DmText,
    DmX12, DmX12, DmX12,
    DmEdifact, DmEdifact, DmEdifact, DmEdifact,
    DmBase256,
};
// clang-format on
static_assert(ModeOf[FirstState[DmX12] + 2] == DmX12 && ModeOf[FirstState[DmEdifact] + 3] == DmEdifact,
              "three states a triplet, four a quadruple");

constexpr int Unreachable = 1 << 29;

// Two digits a codeword fill the largest symbol: no more characters fit.
constexpr int MostCharacters = 2 * DmSizes[DmSizeCount - 1].data;

// A from entry is the state before; Moved marks a change of mode at the same character.
constexpr int Moved = 16;

// The search: the text, each state's fewest codewords at the character reached, where each state
// came from at each character ((n + 1) x States entries), where the Base 256 run of the cheapest
// path in Base 256 began; and the best end found: its codewords, the character and state it leaves
// from, and the mode of the characters after them.
struct Search {
    const uint16_t* text;
    int n, first; // the first character the search encodes: 1 after an ECI designator or a macro
    DmShape shape;
    int cost[States];
    uint8_t* from;
    int base256Start;
    int best, bestAt, bestState;
    DmMode tail;
};

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Lowers state's codewords in cost (those at character at) to value, reached from before.
void Reach(Search* s, int* cost, int at, int state, int value, int before)
{
    if (value < cost[state]) {
        cost[state] = value;
        s->from[at * States + state] = static_cast<uint8_t>(before);
    }
}

// An end of the text: count codewords in state at character at, extra more to end it, the
// characters from at on in tail.
void End(Search* s, int count, int extra, int at, int state, DmMode tail)
{
    if (count < Unreachable && count + extra < s->best) {
        s->best = count + extra;
        s->bestAt = at;
        s->bestState = state;
        s->tail = tail;
    }
}

// The ASCII codewords of the (at most two) characters from at to the end: a digit pair takes one.
int AsciiRest(const Search& s, int at)
{
    if (s.n - at == 2 && IsDigit(s.text[at]) && IsDigit(s.text[at + 1])) {
        return 1;
    }
    int total = 0;
    for (int k = at; k < s.n; ++k) {
        total += DmValues(s.text[k], DmAscii);
    }
    return total;
}

// Whether EDIFACT leaving at character at after its last quadruple (count codewords) returns to
// ASCII unsaid, as its encoder judges it: the characters left at most the codewords left, at most
// two, and their ASCII codewords no more.
bool ImpliedReturn(const Search& s, int at, int count)
{
    const int remaining = s.n - at;
    if (remaining > 2) {
        return false;
    }
    int available = DmCapacity(count, s.shape) - count;
    if (remaining > available) {
        available = DmCapacity(count + 1, s.shape) - count;
    }
    return remaining <= available && available <= 2 && AsciiRest(s, at) <= available;
}

// The changes of mode at character at (before the end): back to ASCII from every mode (the unlatch
// at a triplet's end; EDIFACT's value 31 after its open quadruple's values, 2 codewords with one, 3
// with two or three, or unsaid; nothing after Base 256), then the latches from ASCII.
void ChangeModes(Search* s, int at)
{
    int* cost = s->cost;
    for (int m = DmC40; m <= DmX12; ++m) {
        Reach(s, cost, at, AsciiState, cost[FirstState[m]] + 1, Moved | FirstState[m]);
    }
    const int edifact = FirstState[DmEdifact];
    if (!ImpliedReturn(*s, at, cost[edifact])) { // else EDIFACT ends the text in ASCII
        Reach(s, cost, at, AsciiState, cost[edifact] + 1, Moved | edifact);
    }
    const bool lacks = DmValues(s->text[at], DmEdifact) == 0;
    for (int q = 1; q < 4 && lacks; ++q) {
        Reach(s, cost, at, AsciiState, cost[edifact + q] + (q == 1 ? 2 : 3), Moved | (edifact + q));
    }
    Reach(s, cost, at, AsciiState, cost[Base256State], Moved | Base256State);
    if (at == 0 && s->text[0] == DmFnc1Character) {
        return; // FNC1 first stays the first codeword, 232, which marks GS1 data to its readers
    }
    for (int m = DmC40; m <= DmEdifact; ++m) {
        Reach(s, cost, at, FirstState[m], cost[AsciiState] + 1, Moved | AsciiState);
    }
    // The latch and a length field's byte; on a tie the later start, whose run is shorter, unless the
    // run going on has its two-byte length field already.
    const int latched = cost[AsciiState] + 2;
    const bool lengthened = at - s->base256Start >= 250;
    if (latched < cost[Base256State] || (latched == cost[Base256State] && !lengthened)) {
        cost[Base256State] = latched;
        s->from[at * States + Base256State] = Moved | AsciiState;
        s->base256Start = at;
    }
}

// The ends before the last characters: EDIFACT returning to ASCII unsaid for the characters left;
// a C40, Text or X12 triplet left open by the last character, which ASCII takes without the unlatch
// where one codeword is left, or by its last two values, which Shift 1 completes where two are left
// (5.2.5.2).
void EndsBefore(Search* s, int at)
{
    const int edifact = FirstState[DmEdifact];
    if (ImpliedReturn(*s, at, s->cost[edifact])) {
        End(s, s->cost[edifact], AsciiRest(*s, at), at, edifact, DmAscii);
    }
    for (int m = DmC40; m <= DmX12 && at >= s->n - 2; ++m) {
        const DmMode mode = static_cast<DmMode>(m);
        const int state = FirstState[m], count = s->cost[state];
        const int left = DmCapacity(count, s->shape) - count, c = s->text[at], values = DmValues(c, mode);
        if (at == s->n - 1 && mode != DmX12 && values == 2 && left == 2) {
            End(s, count, 2, at, state, mode);
        } else if (at == s->n - 1 && values > 0 && values <= 2 && c < 128 && left == 1) {
            End(s, count, 1, at, state, mode);
        } else if (at == s->n - 2 && mode != DmX12 && values == 1 && DmValues(s->text[at + 1], mode) == 1 &&
                   left == 2) {
            End(s, count, 2, at, state, mode);
        }
    }
}

// The states after the character at from those before it, each mode that holds it taking it: two
// codewords a triplet completed, three a quadruple, a Base 256 run's 250th byte lengthening its
// length field to two bytes.
void Take(Search* s, int at)
{
    const int c = s->text[at], to = at + 1;
    const int* cost = s->cost;
    int next[States];
    for (int& value : next) {
        value = Unreachable;
    }
    Reach(s, next, to, AsciiState, cost[AsciiState] + DmValues(c, DmAscii), AsciiState);
    if (IsDigit(c) && to < s->n && IsDigit(s->text[to])) {
        Reach(s, next, to, PairState, cost[AsciiState] + 1, AsciiState);
    }
    Reach(s, next, to, AsciiState, cost[PairState], PairState);
    for (int m = DmC40; m <= DmX12; ++m) {
        const int values = DmValues(c, static_cast<DmMode>(m)), first = FirstState[m];
        for (int p = 0; p < 3 && values > 0; ++p) {
            Reach(s, next, to, first + (p + values) % 3, cost[first + p] + (p + values) / 3 * 2, first + p);
        }
    }
    const int edifact = FirstState[DmEdifact];
    const bool holds = DmValues(c, DmEdifact) > 0;
    for (int q = 0; q < 4 && holds; ++q) {
        Reach(s, next, to, edifact + (q + 1) % 4, cost[edifact + q] + (q == 3 ? 3 : 0), edifact + q);
    }
    if (DmValues(c, DmBase256) > 0) {
        const int lengthened = to - s->base256Start == 250 ? 1 : 0;
        Reach(s, next, to, Base256State, cost[Base256State] + 1 + lengthened, Base256State);
    }
    for (int k = 0; k < States; ++k) {
        s->cost[k] = next[k];
    }
}

// The ends at the end of the text: nothing more in ASCII; the unlatch of C40, Text and X12 unless
// the symbol is full; EDIFACT's value 31 unless at most two codewords are left, after the open
// quadruple's values or with one or two of them in ASCII where fewer than three are left; Base 256's
// length field a byte shorter where a run of more than 249 bytes fills the symbol.
void Ends(Search* s)
{
    const int n = s->n, edifact = FirstState[DmEdifact], *cost = s->cost;
    End(s, cost[AsciiState], 0, n, AsciiState, DmAscii);
    for (int m = DmC40; m <= DmX12; ++m) {
        const int count = cost[FirstState[m]];
        End(s, count, DmCapacity(count, s->shape) == count ? 0 : 1, n, FirstState[m], DmAscii);
    }
    End(s, cost[edifact], ImpliedReturn(*s, n, cost[edifact]) ? 0 : 1, n, edifact, DmAscii);
    for (int q = 1; q < 4 && q <= n; ++q) {
        const int count = cost[edifact + q];
        const bool inAscii = q <= 2 && DmCapacity(count + q, s->shape) - count < 3;
        End(s, count, inAscii ? AsciiRest(*s, n - q) : q == 1 ? 2 : 3, n, edifact + q, DmAscii);
    }
    const int bytes = cost[Base256State];
    const bool shorter = n - s->base256Start > 249 && DmCapacity(bytes - 1, s->shape) == bytes - 1;
    End(s, bytes, shorter ? -1 : 0, n, Base256State, DmAscii);
}

// The modes of the best end's path, from its end back to the first character.
void PlanOf(const Search& s, DmMode* plan)
{
    for (int k = s.bestAt; k < s.n; ++k) {
        plan[k] = s.tail;
    }
    int at = s.bestAt, state = s.bestState;
    while (at > s.first || state != AsciiState) {
        const int before = s.from[at * States + state];
        if ((before & Moved) == 0) {
            plan[--at] = ModeOf[state];
        }
        state = before & (Moved - 1);
    }
}

} // namespace

int DmCodewords(const uint16_t* text, int n, DmShape shape, DmScratch* scratch, uint8_t* codewords, int most)
{
    if (n > MostCharacters || !DmCharactersValid(text, n)) {
        return -1;
    }
    static_assert(sizeof DmScratch::from >= (MostCharacters + 1) * States &&
                      sizeof DmScratch::plan >= MostCharacters,
                  "the scratch holds the path over the most characters");
    uint8_t* from = scratch->from;
    DmMode* plan = scratch->plan;
    // An ECI designator or a macro first is its codewords in ASCII before the characters.
    const int leading = DmLeadCodewords(text[0], nullptr), first = leading > 0 ? 1 : 0;
    Search s = {text, n, first, shape, {}, from, first, Unreachable, 0, AsciiState, DmAscii};
    for (int& count : s.cost) {
        count = Unreachable;
    }
    s.cost[AsciiState] = leading;
    plan[0] = DmAscii;
    for (int at = first; at < n; ++at) {
        ChangeModes(&s, at);
        EndsBefore(&s, at);
        Take(&s, at);
    }
    Ends(&s);
    PlanOf(s, plan);
    return DmPlannedCodewords(text, n, plan, shape, scratch, codewords, most);
}
