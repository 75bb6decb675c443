// Data Matrix encodation in the fewest codewords: a shortest path over the characters, its states
// the mode and how far the open C40, Text or X12 triplet or EDIFACT quadruple is filled, each step
// costed in the codewords the mode encoders write for it. The path's modes become the plan the
// encoders follow (DmPlannedCodewords), so that what is counted is what is written.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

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

// A from entry with Moved is a change of mode at the same character from the state in its low
// bits; without, ASCII's is the state before (its own or a digit pair's), and every other state's
// follows from the character taken (StateBefore).
constexpr int Moved = 16;

// The search: the text, each state's fewest codewords where the ends look at them, where each
// state came from at each character ((n + 1) x States entries), where the Base 256 run of the
// cheapest path in Base 256 began; and the best end found: its codewords, the character and state
// it leaves from, and the mode of the characters after them.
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

// The search keeps the states so that a character moves none of a triplet's or a quadruple's: each state of
// C40, Text and X12 as 3 x its codewords + 2 x its open values, less an offset the mode's states share, each
// of EDIFACT's as 4 x its codewords + 3 x its open values alike. A character of v values then adds
// 2v to the offset (3 in EDIFACT) and turns which of them holds nothing open. An unreachable state
// is kept as Far codewords, and stays beyond Far / 2 whatever its open values and the characters
// after it add.
constexpr int Far = 1 << 28;

static_assert(Far <= (0x7FFFFFFF - 16 * MostCharacters) / 4 && Far / 2 > 8 * MostCharacters,
              "the kept states neither overflow nor meet a reachable cost");

struct Triplets {
    int kept[3];      // 3 x codewords + 2 x open values, less offset
    int offset, turn; // turn: which of kept has nothing open
};

struct Quadruples {
    int kept[4]; // 4 x codewords + 3 x open values, less offset
    int offset, turn;
};

// The states as the search keeps them: ASCII's, the digit pair's and Base 256's codewords, each
// triplet mode's and EDIFACT's.
struct Path {
    int ascii, pair, bytes;
    Triplets c40, text, x12;
    Quadruples edifact;
    bool quadrupleOpen; // the character before in EDIFACT, which may leave a quadruple open
};

// Each triplet mode's turn after a character of v values (0 to 4): (turn - v) mod 3.
constexpr int Turned[3][5] = {
    {0, 2, 1, 0, 2},
    {1, 0, 2, 1, 0},
    {2, 1, 0, 2, 1}
};

// The codewords of a mode's state with open values open.
int CostOf(const Triplets& t, int open)
{
    const int kept = t.kept[(t.turn + open) % 3] + t.offset - 2 * open;
    return static_cast<int>(static_cast<unsigned>(kept) / 3u);
}

int CostOf(const Quadruples& q, int open)
{
    const int kept = q.kept[(q.turn + open) & 3] + q.offset - 3 * open;
    return static_cast<int>(static_cast<unsigned>(kept) / 4u);
}

// The codewords of a mode's state with nothing open.
int Open(const Triplets& t)
{
    return static_cast<int>(static_cast<unsigned>(t.kept[t.turn] + t.offset) / 3u);
}

int Open(const Quadruples& q)
{
    return static_cast<int>(static_cast<unsigned>(q.kept[q.turn] + q.offset) / 4u);
}

// A mode's states as kept from Search's costs (first on), and all of them back.
void Keep(const int* cost, Triplets* t)
{
    *t = Triplets{{}, 0, 0};
    for (int p = 0; p < 3; ++p) {
        t->kept[p] = cost[p] < Unreachable ? 3 * cost[p] + 2 * p : 3 * Far;
    }
}

void Keep(const int* cost, Quadruples* q)
{
    *q = Quadruples{{}, 0, 0};
    for (int k = 0; k < 4; ++k) {
        q->kept[k] = cost[k] < Unreachable ? 4 * cost[k] + 3 * k : 4 * Far;
    }
}

int Within(int value)
{
    return value < Far / 2 ? value : Unreachable;
}

int Kept(int cost)
{
    return cost < Unreachable ? cost : Far;
}

void CostsOf(const Path& a, int* cost)
{
    cost[AsciiState] = Within(a.ascii);
    cost[PairState] = Within(a.pair);
    cost[Base256State] = Within(a.bytes);
    for (int p = 0; p < 3; ++p) {
        cost[FirstState[DmC40] + p] = Within(CostOf(a.c40, p));
        cost[FirstState[DmText] + p] = Within(CostOf(a.text, p));
        cost[FirstState[DmX12] + p] = Within(CostOf(a.x12, p));
    }
    for (int q = 0; q < 4; ++q) {
        cost[FirstState[DmEdifact] + q] = Within(CostOf(a.edifact, q));
    }
}

// Lowers ascii to value, where it came from to state, when value is less.
void Lower(int value, int state, int* ascii, int* was)
{
    *was = value < *ascii ? state : *was;
    *ascii = value < *ascii ? value : *ascii;
}

// The latch from ASCII (ascii codewords) to a mode whose state with nothing open has open
// codewords, where that is fewer, the mode's first state in from (state) marked so.
void Latch(int ascii, int open, Triplets* t, uint8_t* from, int state)
{
    if (ascii + 1 < open) {
        t->kept[t->turn] = 3 * (ascii + 1) - t->offset;
        from[state] = Moved | AsciiState;
    }
}

void Latch(int ascii, int open, Quadruples* q, uint8_t* from, int state)
{
    if (ascii + 1 < open) {
        q->kept[q->turn] = 4 * (ascii + 1) - q->offset;
        from[state] = Moved | AsciiState;
    }
}

// The latches from ASCII (ascii codewords) at character at: to C40, Text, X12 and EDIFACT, whose
// states with nothing open have open codewords, and to Base 256 with the latch and a length field's
// byte, on a tie the later start, whose run is shorter, unless the run going on has its two-byte
// length field already.
inline void Latches(Search* s, int at, int ascii, const int* open, Path* a, uint8_t* from)
{
    Latch(ascii, open[0], &a->c40, from, FirstState[DmC40]);
    Latch(ascii, open[1], &a->text, from, FirstState[DmText]);
    Latch(ascii, open[2], &a->x12, from, FirstState[DmX12]);
    Latch(ascii, open[3], &a->edifact, from, FirstState[DmEdifact]);
    const int bytes = ascii + 2;
    if (bytes < a->bytes || (bytes == a->bytes && at - s->base256Start < 250)) {
        a->bytes = bytes;
        from[Base256State] = Moved | AsciiState;
        s->base256Start = at;
    }
}

// The changes of mode at character at (takes: what it takes in each mode) in from's row for at,
// whose entries Take left without a change of mode: back to ASCII from every mode (the
// unlatch at a triplet's end; EDIFACT's value 31 after its open quadruple's values, 2 codewords with
// one, 3 with two or three, or unsaid where it ends the text in ASCII, which only one of the Last
// two characters sees; nothing after Base 256), the first way to the fewest codewords kept, then
// the latches from ASCII.
template <bool Last> void ChangeModes(Search* s, int at, const uint8_t* takes, Path* a)
{
    uint8_t* from = s->from + at * States;
    const int open[4] = {Open(a->c40), Open(a->text), Open(a->x12), Open(a->edifact)};
    int ascii = a->ascii, was = -1;
    Lower(open[0] + 1, FirstState[DmC40], &ascii, &was);
    Lower(open[1] + 1, FirstState[DmText], &ascii, &was);
    Lower(open[2] + 1, FirstState[DmX12], &ascii, &was);
    if (!Last || !ImpliedReturn(*s, at, Within(open[3]))) {
        Lower(open[3] + 1, FirstState[DmEdifact], &ascii, &was);
    }
    if (takes[DmEdifact] == 0 && a->quadrupleOpen) {
        Lower(CostOf(a->edifact, 1) + 2, FirstState[DmEdifact] + 1, &ascii, &was);
        Lower(CostOf(a->edifact, 2) + 3, FirstState[DmEdifact] + 2, &ascii, &was);
        Lower(CostOf(a->edifact, 3) + 3, FirstState[DmEdifact] + 3, &ascii, &was);
    }
    Lower(a->bytes, Base256State, &ascii, &was);
    if (was >= 0) {
        a->ascii = ascii;
        from[AsciiState] = static_cast<uint8_t>(Moved | was);
    }
    if (at != 0 || s->text[0] != DmFnc1Character) { // FNC1 first stays the first codeword
        Latches(s, at, ascii, open, a, from);
    }
}

// A mode's states taking a character of values values (none: the mode lacks it).
void TakeIn(Triplets* t, int values)
{
    t->offset += 2 * values;
    t->turn = Turned[t->turn][values];
    if (values == 0) {
        t->kept[0] = t->kept[1] = t->kept[2] = 3 * Far;
    }
}

void TakeIn(Quadruples* q, int values)
{
    q->offset += 3 * values;
    q->turn = (q->turn + 3 * values) & 3;
    if (values == 0) {
        q->kept[0] = q->kept[1] = q->kept[2] = q->kept[3] = 4 * Far;
    }
}

// Character at taken in every mode that holds it: two codewords a triplet completed, three a
// quadruple, a Base 256 run's 250th byte lengthening its length field to two bytes; only one of the
// Last two characters may have none after it. From's row for at + 1 says only whether ASCII came
// from a digit pair, the other states' before them following from the character (StateBefore).
template <bool Last> void Take(Search* s, int at, const uint8_t* takes, Path* a)
{
    const int c = s->text[at];
    uint8_t* from = s->from + (at + 1) * States;
    const int ascii = a->ascii + takes[DmAscii];
    const int pair = IsDigit(c) && (!Last || at + 1 < s->n) && IsDigit(s->text[at + 1]) ? a->ascii + 1 : Far;
    std::memset(from, 0, States);
    from[AsciiState] = a->pair < ascii ? PairState : AsciiState;
    a->ascii = a->pair < ascii ? a->pair : ascii;
    a->pair = pair;
    TakeIn(&a->c40, takes[DmC40]);
    TakeIn(&a->text, takes[DmText]);
    TakeIn(&a->x12, takes[DmX12]);
    TakeIn(&a->edifact, takes[DmEdifact]);
    a->quadrupleOpen = takes[DmEdifact] > 0;
    const int lengthened = at + 1 - s->base256Start == 250 ? 1 : 0;
    a->bytes = takes[DmBase256] > 0 ? a->bytes + 1 + lengthened : Far;
}

// The last two characters from at on: at each its changes of mode, the ends before it (seen in
// Search's costs of the states with nothing open) and its step.
void TakeLast(Search* s, int at, Path* a)
{
    int* cost = s->cost;
    for (; at < s->n; ++at) {
        const uint8_t* takes = DmCharacters.takes[s->text[at]];
        ChangeModes<true>(s, at, takes, a);
        cost[FirstState[DmC40]] = Within(Open(a->c40));
        cost[FirstState[DmText]] = Within(Open(a->text));
        cost[FirstState[DmX12]] = Within(Open(a->x12));
        cost[FirstState[DmEdifact]] = Within(Open(a->edifact));
        EndsBefore(s, at);
        Take<true>(s, at, takes, a);
    }
}

// The search over the characters: at each its changes of mode and its step, the ends before the
// last two; Search's costs then those after the last.
void Walk(Search* s)
{
    int* cost = s->cost;
    Path a = {Kept(cost[AsciiState]), Kept(cost[PairState]), Kept(cost[Base256State]), {}, {}, {}, {}, false};
    Keep(cost + FirstState[DmC40], &a.c40);
    Keep(cost + FirstState[DmText], &a.text);
    Keep(cost + FirstState[DmX12], &a.x12);
    Keep(cost + FirstState[DmEdifact], &a.edifact);
    int at = s->first;
    std::memset(s->from + at * States, 0, States);
    for (; at < s->n - 2; ++at) { // no end near: EDIFACT never returns to ASCII unsaid
        const uint8_t* takes = DmCharacters.takes[s->text[at]];
        ChangeModes<false>(s, at, takes, &a);
        Take<false>(s, at, takes, &a);
    }
    TakeLast(s, at, &a);
    CostsOf(a, cost);
}

// The state before a character that each state came to taking it, for each count of the
// character's values in the state's mode (0 to 4): each mode's own state before, a digit pair's
// ASCII (ASCII's own says from's entry).
struct StatesBeforeTable {
    uint8_t state[States][5];
};

constexpr StatesBeforeTable MakeStatesBefore()
{
    StatesBeforeTable t{};
    for (int state = 0; state < States; ++state) {
        const int first = FirstState[ModeOf[state]];
        for (int values = 0; values < 5; ++values) {
            int before = first + (state - first + 3 - values % 3) % 3; // C40, Text, X12
            if (state == PairState || state == Base256State) {
                before = state == PairState ? AsciiState : Base256State;
            } else if (state >= FirstState[DmEdifact]) {
                before = first + (state - first + 3) % 4;
            }
            t.state[state][values] = static_cast<uint8_t>(state == AsciiState ? AsciiState : before);
        }
    }
    return t;
}

constexpr StatesBeforeTable StatesBefore = MakeStatesBefore();
static_assert(StatesBefore.state[FirstState[DmText]][1] == FirstState[DmText] + 2 &&
                  StatesBefore.state[FirstState[DmC40] + 1][4] == FirstState[DmC40] &&
                  StatesBefore.state[FirstState[DmEdifact]][1] == FirstState[DmEdifact] + 3,
              "a value closes Text's triplet open by two, four open C40's by one after one");

// The state before the character c that state came to taking it, where from's entry for it
// (before) has no change of mode.
int StateBefore(int state, int c, int before)
{
    return state == AsciiState ? before : StatesBefore.state[state][DmValues(c, ModeOf[state])];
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
        if ((before & Moved) != 0) {
            state = before & (Moved - 1);
            continue;
        }
        plan[--at] = ModeOf[state];
        state = StateBefore(state, s.text[at], before);
    }
}

} // namespace

namespace {

// Whether the characters are digits and FNC1 only, which ASCII takes in fewer codewords than any
// path through another mode (a digit pair in one, FNC1 in one; C40 and Text a digit in two thirds
// of one and FNC1 in more, after a latch; EDIFACT a digit in three quarters; X12 and Base 256 in
// one or none): the plan is all ASCII without the search.
bool DigitsAlone(const uint16_t* text, int n)
{
    for (int k = 0; k < n; ++k) {
        if (!IsDigit(text[k]) && text[k] != DmFnc1Character) {
            return false;
        }
    }
    return true;
}

} // namespace

int DmCodewords(const uint16_t* text, int n, DmShape shape, DmScratch* scratch, uint8_t* codewords, int most)
{
    if (n > MostCharacters || !DmCharactersValid(text, n)) {
        return -1;
    }
    DmMode* plan = scratch->plan;
    if (DigitsAlone(text, n)) {
        for (int k = 0; k < n; ++k) {
            plan[k] = DmAscii;
        }
        return DmPlannedCodewords(text, n, plan, shape, scratch, codewords, most);
    }
    static_assert(sizeof DmScratch::from >= (MostCharacters + 1) * States &&
                      sizeof DmScratch::plan >= MostCharacters,
                  "the scratch holds the path over the most characters");
    uint8_t* from = scratch->from;
    // An ECI designator or a macro first is its codewords in ASCII before the characters.
    const int leading = DmLeadCodewords(text[0], nullptr), first = leading > 0 ? 1 : 0;
    Search s = {text, n, first, shape, {}, from, first, Unreachable, 0, AsciiState, DmAscii};
    for (int& count : s.cost) {
        count = Unreachable;
    }
    s.cost[AsciiState] = leading;
    plan[0] = DmAscii;
    Walk(&s);
    Ends(&s);
    PlanOf(s, plan);
    return DmPlannedCodewords(text, n, plan, shape, scratch, codewords, most);
}
