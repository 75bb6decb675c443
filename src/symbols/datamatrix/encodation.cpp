// Data Matrix encodation (ISO/IEC 16022 5.2): ASCII, C40, Text, X12, EDIFACT and Base 256, the
// next mode chosen by the look-ahead of annex P or given by a plan, each mode's end of data fitted
// to the symbol it ends in.
// SPDX-License-Identifier: Apache-2.0
#include <initializer_list>

#include "symbols/datamatrix/datamatrix.h"

namespace {

// Codewords that switch modes (5.2.3 to 5.2.9).
constexpr uint8_t Latch[6] = {0, 230, 239, 238, 240, 231};
constexpr uint8_t Unlatch = 254, UpperShift = 235, Fnc1 = 232;

constexpr bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsExtended(int c)
{
    return c >= 128 && c <= 255;
}

constexpr bool NativeC40(int c)
{
    return c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z');
}

constexpr bool NativeText(int c)
{
    return c == ' ' || IsDigit(c) || (c >= 'a' && c <= 'z');
}

constexpr bool X12Terminator(int c)
{
    return c == '\r' || c == '*' || c == '>';
}

constexpr bool NativeX12(int c)
{
    return X12Terminator(c) || NativeC40(c);
}

constexpr bool NativeEdifact(int c)
{
    return c >= ' ' && c <= '^';
}

// The state of an encodation: the text, where it has come to, the codewords written, the mode in
// force, the symbol shape the end of data is fitted to, the plan of the modes if one is given, and
// the scratch an open run's values or bytes are kept in.
struct Encoder {
    const uint16_t* text;
    int n, at;
    uint8_t* out;
    int count, most;
    DmMode mode;
    DmShape shape;
    const DmMode* plan; // null for the look-ahead
    int givenBack;      // from here on a mode's end gave the characters back to ASCII
    bool full;          // more codewords than most
    DmScratch* scratch;
};

void Put(Encoder* e, int codeword)
{
    if (e->count < e->most) {
        e->out[e->count] = static_cast<uint8_t>(codeword);
    } else {
        e->full = true;
    }
    ++e->count;
}

// The data codewords of the smallest symbol of the encoder's shape that holds count of them.
int Capacity(const Encoder& e, int count)
{
    return DmCapacity(count, e.shape);
}

// Twelfths of a codeword rounded up to whole codewords.
constexpr int Whole(int twelfths)
{
    return (twelfths + 11) / 12;
}

// The look-ahead's costs before the first character, in twelfths: the latch to each mode from
// mode, none for mode itself.
void StartCosts(DmMode mode, int* cost)
{
    const int fromAscii[6] = {0, 12, 12, 12, 12, 15};
    for (int m = 0; m < 6; ++m) {
        cost[m] = mode == DmAscii ? fromAscii[m] : m == DmAscii ? 12 : m == DmBase256 ? 27 : 24;
    }
    cost[mode] = 0;
}

// Adds what character c takes in each mode, in twelfths: in ASCII half a codeword for a digit, a
// whole one or two after rounding up for any other.
void AddCosts(int c, int* cost)
{
    cost[DmAscii] = IsDigit(c) ? cost[DmAscii] + 6 : Whole(cost[DmAscii]) * 12 + (IsExtended(c) ? 24 : 12);
    cost[DmC40] += NativeC40(c) ? 8 : IsExtended(c) ? 32 : 16;
    cost[DmText] += NativeText(c) ? 8 : IsExtended(c) ? 32 : 16;
    cost[DmX12] += NativeX12(c) ? 8 : IsExtended(c) ? 52 : 40;
    cost[DmEdifact] += NativeEdifact(c) ? 9 : IsExtended(c) ? 51 : 39;
    cost[DmBase256] += 12;
}

// The fewest whole codewords of the modes given.
int Least(const int* whole, std::initializer_list<int> modes)
{
    int low = 1 << 30;
    for (int m : modes) {
        low = whole[m] < low ? whole[m] : low;
    }
    return low;
}

// Whether an X12 terminator comes from position at on before a character X12 lacks.
bool X12TerminatorAhead(const Encoder& e, int at)
{
    for (int p = at; p < e.n && NativeX12(e.text[p]); ++p) {
        if (X12Terminator(e.text[p])) {
            return true;
        }
    }
    return false;
}

// Whether the whole codewords after the character at k already choose a mode, and which; C40 and
// X12 as short as each other go to X12 where a terminator comes from k + 2 on.
bool ChosenOnTheWay(const Encoder& e, int k, const int* whole, DmMode* chosen)
{
    if (whole[DmAscii] < Least(whole, {DmBase256, DmC40, DmText, DmX12, DmEdifact})) {
        *chosen = DmAscii;
    } else if (whole[DmBase256] < whole[DmAscii] ||
               whole[DmBase256] + 1 < Least(whole, {DmC40, DmText, DmX12, DmEdifact})) {
        *chosen = DmBase256;
    } else if (whole[DmEdifact] + 1 < Least(whole, {DmBase256, DmC40, DmText, DmX12, DmAscii})) {
        *chosen = DmEdifact;
    } else if (whole[DmText] + 1 < Least(whole, {DmBase256, DmC40, DmEdifact, DmX12, DmAscii})) {
        *chosen = DmText;
    } else if (whole[DmX12] + 1 < Least(whole, {DmBase256, DmC40, DmEdifact, DmText, DmAscii})) {
        *chosen = DmX12;
    } else if (whole[DmC40] + 1 < Least(whole, {DmAscii, DmBase256, DmEdifact, DmText}) &&
               whole[DmC40] <= whole[DmX12]) {
        const bool x12 = whole[DmC40] == whole[DmX12] && X12TerminatorAhead(e, k + 2);
        *chosen = x12 ? DmX12 : DmC40;
    } else {
        return false;
    }
    return true;
}

// The mode of the whole text's fewest codewords: ASCII first, then one alone, else C40.
DmMode ChosenAtEnd(const int* cost)
{
    int whole[6], low = 1 << 30, ties = 0;
    for (int m = 0; m < 6; ++m) {
        whole[m] = Whole(cost[m]);
        low = whole[m] < low ? whole[m] : low;
    }
    for (int m = 0; m < 6; ++m) {
        ties += whole[m] == low ? 1 : 0;
    }
    if (whole[DmAscii] == low) {
        return DmAscii;
    }
    for (DmMode m : {DmBase256, DmEdifact, DmText, DmX12}) {
        if (ties == 1 && whole[m] == low) {
            return m;
        }
    }
    return DmC40;
}

// Annex P's look-ahead from position at in mode: the mode the next characters take the fewest
// codewords in. Costs are in twelfths of a codeword.
DmMode LookAhead(const Encoder& e, int at, DmMode mode)
{
    if (at >= e.n) {
        return mode;
    }
    int cost[6];
    StartCosts(mode, cost);
    for (int k = at; k < e.n; ++k) {
        AddCosts(e.text[k], cost);
        int whole[6];
        for (int m = 0; m < 6; ++m) {
            whole[m] = Whole(cost[m]);
        }
        DmMode chosen = mode;
        // A mode is chosen on the way only after four characters.
        if (k - at + 1 >= 4 && ChosenOnTheWay(e, k, whole, &chosen)) {
            return chosen;
        }
    }
    return ChosenAtEnd(cost);
}

// The plan's mode for the character at, ASCII where a mode's end has given it back.
DmMode Planned(const Encoder& e, int at)
{
    return at >= e.givenBack ? DmAscii : e.plan[at];
}

// The mode to go on in at position at: mode itself at the end of the text, else the plan's or the
// look-ahead's.
DmMode Next(const Encoder& e, int at, DmMode mode)
{
    if (at >= e.n) {
        return mode;
    }
    return e.plan != nullptr ? Planned(e, at) : LookAhead(e, at, mode);
}

// ASCII (5.2.3): a digit pair or a character a codeword, an extended one after the upper shift,
// FNC1; or the latch to the next mode. The look-ahead is not asked before a digit pair or FNC1,
// which ASCII always takes; a plan may latch before them, and pairs a digit only with a next one it
// puts in ASCII too.
void EncodeAscii(Encoder* e)
{
    const int c = e->text[e->at];
    const bool pair = e->at + 1 < e->n && IsDigit(c) && IsDigit(e->text[e->at + 1]) &&
                      (e->plan == nullptr || Planned(*e, e->at + 1) == DmAscii);
    const bool fixed = e->plan == nullptr && (pair || c == DmFnc1Character);
    const DmMode next = fixed ? DmAscii : Next(*e, e->at, DmAscii);
    if (next != DmAscii) {
        Put(e, Latch[next]);
        e->mode = next;
        return;
    }
    if (pair) {
        Put(e, 130 + (c - '0') * 10 + (e->text[e->at + 1] - '0'));
        e->at += 2;
        return;
    }
    if (c == DmFnc1Character) {
        Put(e, Fnc1);
        ++e->at;
        return;
    }
    if (IsExtended(c)) {
        Put(e, UpperShift);
        Put(e, c - 128 + 1);
    } else {
        Put(e, c + 1);
    }
    ++e->at;
}

// The shift and value of a character outside C40's or Text's basic set (5.2.5, tables 9 and 10):
// FNC1, the controls, the punctuation and the letters of the other case. Returns their count.
constexpr int ShiftedValues(int c, bool text, int* values)
{
    const bool other = text ? c >= 'A' && c <= 'Z' : c >= 'a' && c <= 'z';
    int n = 0;
    if (c == DmFnc1Character) {
        values[n++] = 1;
        values[n++] = 27;
    } else if (c < ' ') {
        values[n++] = 0;
        values[n++] = c;
    } else if (c <= '/') {
        values[n++] = 1;
        values[n++] = c - '!';
    } else if (c <= '@') {
        values[n++] = 1;
        values[n++] = c - ':' + 15;
    } else if (c <= '_' && !other) {
        values[n++] = 1;
        values[n++] = c - '[' + 22;
    } else if (c == '`' && text) {
        values[n++] = 2;
        values[n++] = 0;
    } else if (other) {
        values[n++] = 2;
        values[n++] = c - (text ? 'A' : 'a') + 1;
    } else if (c <= '_') {
        values[n++] = 1;
        values[n++] = c - '[' + 22;
    } else {
        values[n++] = 2;
        values[n++] = text ? c - '{' + 27 : c - '`';
    }
    return n;
}

// The values of c in C40 or Text (5.2.5, tables 9 and 10): its basic set value, or a shift and a
// value; an extended character after Shift 2's upper shift. Returns their count.
constexpr int TripletValues(int c, bool text, int* values)
{
    const bool letter = text ? c >= 'a' && c <= 'z' : c >= 'A' && c <= 'Z';
    int n = 0;
    if (IsExtended(c)) {
        values[n++] = 1;
        values[n++] = 30;
        return n + TripletValues(c - 128, text, values + n);
    }
    if (c == ' ') {
        values[n++] = 3;
    } else if (IsDigit(c)) {
        values[n++] = c - '0' + 4;
    } else if (letter) {
        values[n++] = c - (text ? 'a' : 'A') + 14;
    } else {
        n = ShiftedValues(c, text, values);
    }
    return n;
}

// What each character takes in each mode, and its C40 and Text values.
constexpr DmCharacterTable MakeCharacterTable()
{
    DmCharacterTable t{};
    for (int c = 0; c <= DmFnc1Character; ++c) {
        int values[4] = {};
        for (int text = 0; text < 2; ++text) {
            const int n = TripletValues(c, text == 1, values);
            t.takes[c][text == 1 ? DmText : DmC40] = static_cast<uint8_t>(n);
            for (int k = 0; k < n; ++k) {
                t.triplet[text][c][k] = static_cast<uint8_t>(values[k]);
            }
        }
        t.takes[c][DmAscii] = static_cast<uint8_t>(IsExtended(c) ? 2 : 1);
        t.takes[c][DmX12] = static_cast<uint8_t>(NativeX12(c) ? 1 : 0);
        t.takes[c][DmEdifact] = static_cast<uint8_t>(NativeEdifact(c) ? 1 : 0);
        t.takes[c][DmBase256] = static_cast<uint8_t>(c == DmFnc1Character ? 0 : 1);
    }
    return t;
}

// Three values of C40, Text or X12 in two codewords: 1600 v1 + 40 v2 + v3 + 1.
void PutTriplet(Encoder* e, const int* values)
{
    const int v = 1600 * values[0] + 40 * values[1] + values[2] + 1;
    Put(e, v / 256);
    Put(e, v % 256);
}

// Where a C40, Text or X12 run ends (5.2.5.2, 5.2.7): its whole triplets written; the characters
// after the last of them back to ASCII, after the unlatch, unless the symbol ends there. In C40 and
// Text (shifted) two values left and two codewords to the end make a triplet with Shift 1; one
// character a codeword long with one codeword to the end goes in ASCII without the unlatch.
void EndTriplets(Encoder* e, int* values, int length, const int* sizes, int characters, bool shifted)
{
    int whole = length - length % 3, back = 0;
    for (int k = characters - 1, rest = length % 3; rest > 0 && k >= 0; --k) {
        rest -= sizes[k];
        ++back;
        if (rest < 0) { // a character's values straddle the last whole triplet: take it back too
            whole -= 3;
            rest += 3;
        }
    }
    const int written = e->count + whole / 3 * 2, available = Capacity(*e, written) - written;
    const bool ends = e->at == e->n;
    if (shifted && ends && length - whole == 2 && available == 2) { // two values and Shift 1 fill it
        values[length] = 0;
        whole = length + 1;
        back = 0;
    }
    for (int k = 0; k + 3 <= whole; k += 3) {
        PutTriplet(e, values + k);
    }
    e->at -= back;
    if (back > 0) {
        e->givenBack = e->at;
    }
    const int remaining = e->n - e->at;
    const int left = Capacity(*e, e->count) - e->count;
    const bool lastInAscii = back == 1 && remaining == 1 && left == 1 && e->text[e->at] < 128;
    if (!(remaining == 0 && left == 0) && !lastInAscii) {
        Put(e, Unlatch);
    }
    e->mode = DmAscii;
}

// C40 or Text (5.2.5, 5.2.6): three values two codewords, until the next mode is another at a
// triplet's end or the text ends.
void EncodeTriplets(Encoder* e, bool text)
{
    int *values = e->scratch->values, *sizes = e->scratch->sizes, length = 0, characters = 0;
    const DmMode self = text ? DmText : DmC40;
    while (e->at < e->n && length < DmMostCodewords * 2) {
        const int c = e->text[e->at++], n = DmValues(c, self);
        for (int k = 0; k < n; ++k) {
            values[length + k] = DmCharacters.triplet[text ? 1 : 0][c][k];
        }
        sizes[characters++] = n;
        length += n;
        if (length % 3 == 0 && e->at < e->n && Next(*e, e->at, self) != self) {
            break;
        }
    }
    EndTriplets(e, values, length, sizes, characters, true);
}

// X12 (5.2.7): three characters two codewords until the next mode is another at a triplet's end or
// a character X12 lacks comes.
void EncodeX12(Encoder* e)
{
    int *values = e->scratch->values, *sizes = e->scratch->sizes, length = 0;
    while (e->at < e->n && NativeX12(e->text[e->at]) && length < DmMostCodewords * 2) {
        const int c = e->text[e->at++];
        values[length] = c == '\r'    ? 0
                         : c == '*'   ? 1
                         : c == '>'   ? 2
                         : c == ' '   ? 3
                         : IsDigit(c) ? c - '0' + 4
                                      : c - 'A' + 14;
        sizes[length++] = 1;
        if (length % 3 == 0 && e->at < e->n && Next(*e, e->at, DmX12) != DmX12) {
            break;
        }
    }
    EndTriplets(e, values, length, sizes, length, false);
}

// The ASCII codewords of the characters from at to the end.
int AsciiCodewords(const Encoder& e, int at)
{
    int total = 0;
    for (int k = at; k < e.n; ++k) {
        const bool pair = k + 1 < e.n && IsDigit(e.text[k]) && IsDigit(e.text[k + 1]);
        total += IsExtended(e.text[k]) ? 2 : 1;
        k += pair ? 1 : 0;
    }
    return total;
}

// Four EDIFACT values of 6 bits in three codewords, fewer for fewer values.
void PutEdifact(Encoder* e, const int* values, int length)
{
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        v = v << 6 | (k < length ? values[k] : 0);
    }
    for (int k = 0; k < (length >= 3 ? 3 : length); ++k) {
        Put(e, v >> (16 - 8 * k) & 0xFF);
    }
}

// Whether the symbol ends in ASCII with no EDIFACT unlatch after a whole quadruple, where what is
// left fits it: in a larger symbol the reader would stay in EDIFACT.
bool EndsWithoutUnlatch(const Encoder& e)
{
    int available = Capacity(e, e.count) - e.count;
    const int remaining = e.n - e.at;
    if (remaining > available) {
        available = Capacity(e, e.count + 1) - e.count;
    }
    return remaining <= available && available <= 2 && AsciiCodewords(e, e.at) <= available;
}

// EDIFACT (5.2.8): four characters three codewords until the next mode is another at a
// quadruple's end or a character EDIFACT lacks comes, then the unlatch value 31, left out where the
// symbol ends with at most two codewords in ASCII.
void EncodeEdifact(Encoder* e)
{
    int values[5], length = 0;
    while (e->at < e->n && NativeEdifact(e->text[e->at])) {
        const int c = e->text[e->at++];
        values[length++] = c >= '@' ? c - 64 : c;
        if (length == 4) {
            PutEdifact(e, values, 4);
            length = 0;
            if (Next(*e, e->at, DmEdifact) != DmEdifact) {
                break;
            }
        }
    }
    values[length++] = 31; // unlatch
    e->mode = DmAscii;
    if (length == 1 && EndsWithoutUnlatch(*e)) {
        return;
    }
    const int rest = length - 1;
    bool restInAscii = e->at == e->n && rest <= 2;
    if (rest <= 2) {
        const int available = Capacity(*e, e->count + rest) - e->count;
        restInAscii = restInAscii && available < 3;
    }
    if (restInAscii) {
        e->at -= rest;
        e->givenBack = e->at;
    } else {
        PutEdifact(e, values, length);
    }
}

// Base 256 (5.2.9): bytes until the next mode is another or FNC1 comes, after a length field (left
// out where the bytes end the symbol exactly), each randomised by the 255-state algorithm of annex B.
void EncodeBase256(Encoder* e)
{
    int* bytes = e->scratch->bytes;
    int length = 0;
    bytes[length++] = 0; // the length field
    while (e->at < e->n && e->text[e->at] != DmFnc1Character) {
        bytes[length++] = e->text[e->at++] & 0xFF;
        if (Next(*e, e->at, DmBase256) != DmBase256) {
            break;
        }
        if (length > DmMostCodewords) {
            e->full = true;
            break;
        }
    }
    const int data = length - 1, size = e->count + data + 1;
    const bool pad = Capacity(*e, size) - size > 0;
    if (e->at < e->n || pad) {
        if (data <= 249) {
            bytes[0] = data;
        } else {
            for (int k = length; k > 1; --k) {
                bytes[k] = bytes[k - 1];
            }
            bytes[0] = data / 250 + 249;
            bytes[1] = data % 250;
            ++length;
        }
    } else {
        bytes[0] = 0; // to the end of the symbol
    }
    for (int k = 0; k < length; ++k) {
        const int pseudo = 149 * (e->count + 1) % 255 + 1, value = bytes[k] + pseudo;
        Put(e, value <= 255 ? value : value - 256);
    }
    e->mode = DmAscii;
}

// The codewords of the text in the modes of the plan, or of the look-ahead where plan is null.
int Encode(const uint16_t* text, int n, const DmMode* plan, DmShape shape, DmScratch* scratch,
           uint8_t* codewords, int most)
{
    if (!DmCharactersValid(text, n)) {
        return -1;
    }
    Encoder e = {text, n, 0, codewords, 0, most, DmAscii, shape, plan, n, false, scratch};
    uint8_t lead[2];
    const int leading = DmLeadCodewords(text[0], lead);
    for (int k = 0; k < leading; ++k) {
        Put(&e, lead[k]);
    }
    e.at = leading > 0 ? 1 : 0;
    while (e.at < e.n && !e.full && e.count <= DmMostCodewords) {
        switch (e.mode) {
        case DmAscii:
            EncodeAscii(&e);
            break;
        case DmC40:
        case DmText:
            EncodeTriplets(&e, e.mode == DmText);
            break;
        case DmX12:
            EncodeX12(&e);
            break;
        case DmEdifact:
            EncodeEdifact(&e);
            break;
        default:
            EncodeBase256(&e);
        }
    }
    return e.full || e.count > most || Capacity(e, e.count) == 0 ? -1 : e.count;
}

} // namespace

int DmLookAheadCodewords(const uint16_t* text, int n, DmShape shape, DmScratch* scratch, uint8_t* codewords,
                         int most)
{
    return Encode(text, n, nullptr, shape, scratch, codewords, most);
}

const DmCharacterTable DmCharacters = MakeCharacterTable();

int DmPlannedCodewords(const uint16_t* text, int n, const DmMode* plan, DmShape shape, DmScratch* scratch,
                       uint8_t* codewords, int most)
{
    return Encode(text, n, plan, shape, scratch, codewords, most);
}

int DmLeadCodewords(int first, uint8_t* codewords)
{
    uint8_t written[2] = {0, 0};
    int count = 0;
    if (first == DmUtf8Character) { // ECI 000026 (5.4.1): 241, then 26 + 1
        written[count++] = 241;
        written[count++] = 27;
    } else if (first == DmMacro05Character || first == DmMacro06Character) {
        written[count++] = first == DmMacro05Character ? 236 : 237;
    }
    for (int k = 0; codewords != nullptr && k < count; ++k) {
        codewords[k] = written[k];
    }
    return count;
}

bool DmCharactersValid(const uint16_t* text, int n)
{
    for (int k = 0; k < n; ++k) {
        if (text[k] > DmFnc1Character && (k > 0 || DmLeadCodewords(text[k], nullptr) == 0)) {
            return false;
        }
    }
    return n > 0;
}
