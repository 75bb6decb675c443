// Reading GS1 element strings: AIs from GS1's Barcode Syntax Dictionary, their data fields split
// into components and checked for length, character set and content, and the message for the AIs
// given twice and the pairs GS1 requires and excludes.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "checks/checks.h"
#include "symbols/gs1/gs1.h"

namespace {

constexpr Gs1Ai Ais[] = {
#include "symbols/gs1/ai_table.inc"
};

constexpr int Compare(const char* a, const char* b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Gs1FindAi searches the table by halves: the dictionary keeps its AIs in lexical order.
constexpr bool Sorted()
{
    for (const Gs1Ai& ai : Ais) {
        if (&ai != Ais && Compare((&ai - 1)->ai, ai.ai) >= 0) {
            return false;
        }
    }
    return true;
}

static_assert(Sorted(), "the AIs in lexical order, each once");

constexpr size_t AiCount = sizeof Ais / sizeof Ais[0];

// An AI of up to four characters as a number in the same order: its characters up to its end from
// the highest byte down, the bytes after the end zero.
constexpr uint32_t AiKeyOf(const char* ai, int length)
{
    uint32_t key = 0;
    bool ended = false;
    for (int k = 0; k < 4; ++k) {
        ended = ended || k >= length || ai[k] == '\0';
        key = key << 8 | (ended ? 0u : static_cast<unsigned char>(ai[k]));
    }
    return key;
}

// The AIs' keys by the table's order, so that the search compares numbers.
struct AiKeys {
    uint32_t keys[AiCount];
};

constexpr AiKeys MakeAiKeys()
{
    AiKeys table{};
    for (size_t k = 0; k < AiCount; ++k) {
        table.keys[k] = AiKeyOf(Ais[k].ai, 4);
    }
    return table;
}

constexpr AiKeys Keys = MakeAiKeys();

constexpr bool KeysInOrder()
{
    for (size_t k = 1; k < AiCount; ++k) {
        if (Keys.keys[k - 1] >= Keys.keys[k]) {
            return false;
        }
    }
    return AiKeyOf("01", 4) == 0x30310000u && AiKeyOf("7230", 4) == 0x37323330u &&
           AiKeyOf("7230", 2) == 0x37320000u;
}

static_assert(KeysInOrder(), "the keys in the AIs' order, each AI's its own");

// GS1's character sets, figures 7.11-1 (CSET 82), 7.11-2 (CSET 39) and 7.11-3 (CSET 64, its "="
// padding apart).
bool InSet(char set, char c)
{
    const bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    switch (set) {
    case 'N':
        return digit;
    case 'X':
        return digit || upper || lower || (c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr);
    case 'Y':
        return digit || upper || c == '#' || c == '-' || c == '/';
    default: // 'Z'
        return digit || upper || lower || c == '-' || c == '_';
    }
}

// CSET 64's padding: at most two "=" at the end, making the data a whole number of three-character
// groups, as GS1's Barcode Syntax Engine reads figure 7.11-3; the characters before it in *n.
bool PaddingFits(const char* data, int* n)
{
    int pads = 0;
    while (pads < *n && data[*n - 1 - pads] == '=') {
        ++pads;
    }
    const bool fits = pads == 0 || (pads <= 2 && *n % 3 == 0);
    *n -= pads;
    return fits;
}

// Checks a component's characters data[0, n); sets reading's at, expected and check on a problem.
Gs1Problem CheckComponent(const Gs1Component& part, const char* data, int n, Gs1Reading* reading)
{
    int characters = n;
    if (part.set == 'Z' && !PaddingFits(data, &characters)) {
        reading->at = characters;
        return Gs1BadPadding;
    }
    for (int k = 0; k < characters; ++k) {
        if (!InSet(part.set, data[k])) {
            reading->at = k;
            return Gs1BadCharacter;
        }
    }
    for (int k = 0; k < Gs1MostChecks && part.checks[k] != Gs1CheckNone; ++k) {
        const Gs1Check check = part.checks[k];
        if (!Gs1Passes(check, data, n, &reading->at)) {
            reading->check = check;
            reading->expected =
                check == Gs1CheckSum ? static_cast<char>('0' + Gs1CheckDigit(data, n - 1)) : '\0';
            return check == Gs1CheckSum                                      ? Gs1BadCheckDigit
                   : check == Gs1CheckDate || check == Gs1CheckDateOrDayZero ? Gs1BadDate
                                                                             : Gs1BadContent;
        }
    }
    return Gs1Fine;
}

// Splits data[0, n) into the AI's components, each as long as it takes (a variable one, always
// the last, what is left) and checks each.
Gs1Problem CheckField(const Gs1Ai& ai, const char* data, int n, Gs1Reading* reading)
{
    int at = 0;
    for (int k = 0; k < ai.count; ++k) {
        const Gs1Component& part = ai.parts[k];
        const int left = n - at;
        if (left == 0 && part.optional) {
            break;
        }
        const int length = left < part.most ? left : part.most;
        if (length < part.least || length == 0) {
            reading->at = n;
            return Gs1TooShort;
        }
        Gs1Problem problem = CheckComponent(part, data + at, length, reading);
        if (problem != Gs1Fine) {
            reading->at += at;
            return problem;
        }
        at += length;
    }
    if (at < n) {
        reading->at = at;
        return Gs1TooLong;
    }
    return Gs1Fine;
}

// Reads "(AI)" at text[*at]; returns the AI or sets the problem.
const Gs1Ai* ReadAi(const char* text, int* at, Gs1Problem* problem)
{
    if (text[*at] != '(') {
        *problem = Gs1NoAi;
        return nullptr;
    }
    int digits = 0;
    while (digits < 5 && text[*at + 1 + digits] >= '0' && text[*at + 1 + digits] <= '9') {
        ++digits;
    }
    if (digits < 2 || digits > 4 || text[*at + 1 + digits] != ')') {
        *problem = Gs1BadAi;
        return nullptr;
    }
    const Gs1Ai* ai = Gs1FindAi(text + *at + 1, digits);
    *problem = ai == nullptr ? Gs1UnknownAi : Gs1Fine;
    *at += digits + 2;
    return ai;
}

// Copies the data after an AI, up to the next unescaped "(", to data[*used]; returns its length.
int ReadData(const char* text, int* at, char* data)
{
    int n = 0;
    while (text[*at] != '\0' && text[*at] != '(') {
        const bool escaped = text[*at] == '\\' && text[*at + 1] == '(';
        *at += escaped ? 1 : 0;
        data[n++] = text[(*at)++];
    }
    return n;
}

// The offset in text of data character k of the data beginning at start, its escapes counted.
int TextOffset(const char* text, int start, int k)
{
    int at = start;
    for (int i = 0; i < k && text[at] != '\0'; ++i) {
        at += text[at] == '\\' && text[at + 1] == '(' ? 2 : 1;
    }
    return at;
}

// The element string given before with the AI of the new one (its data at data[0, n)): 1 when
// its value is the same, -1 when another, 0 when there is none; *earlier its place.
int GivenBefore(const Gs1Message& message, const Gs1Ai* ai, const char* data, int n, int* earlier)
{
    for (int k = 0; k < message.count; ++k) {
        const Gs1Element& element = message.elements[k];
        if (element.ai == ai) {
            *earlier = element.index;
            const bool same = element.length == n &&
                              std::memcmp(message.data + element.value, data, static_cast<size_t>(n)) == 0;
            return same ? 1 : -1;
        }
    }
    return 0;
}

// Reads element string index at text[*at] into the message's data from *used: its AI, its data
// checked, then kept unless the same AI and value came before.
Gs1Problem ReadElement(const char* text, int* at, int index, int* used, Gs1Message* message,
                       Gs1Reading* reading)
{
    if (message->count == Gs1MostElements) {
        return Gs1TooManyElements;
    }
    const int start = *at;
    Gs1Problem problem = Gs1Fine;
    const Gs1Ai* ai = ReadAi(text, at, &problem);
    if (ai == nullptr) {
        return problem;
    }
    reading->ai = ai;
    char* data = message->data + *used;
    const int dataStart = *at, n = ReadData(text, at, data);
    problem = CheckField(*ai, data, n, reading);
    reading->textAt = TextOffset(text, dataStart, reading->at);
    int earlier = 0;
    const int given = problem == Gs1Fine ? GivenBefore(*message, ai, data, n, &earlier) : 0;
    if (given < 0) {
        reading->other = earlier;
        reading->at = 0;
        reading->textAt = start;
        return Gs1Repeated;
    }
    if (problem == Gs1Fine && given == 0) {
        message->elements[message->count++] = Gs1Element{ai, *used, n, index, start};
        *used += n;
    }
    return problem;
}

// Whether ai is pattern[0, n): the same length, each digit the same or 'n' for any.
bool Matches(const char* ai, const char* pattern, int n)
{
    int k = 0;
    for (; k < n && ai[k] != '\0' && (pattern[k] == 'n' || pattern[k] == ai[k]); ++k) {
    }
    return k == n && ai[k] == '\0';
}

// The element string whose AI is pattern[0, n), other than the one at skip, or -1.
int Find(const Gs1Message& message, const char* pattern, int n, int skip)
{
    for (int k = 0; k < message.count; ++k) {
        if (k != skip && Matches(message.elements[k].ai->ai, pattern, n)) {
            return k;
        }
    }
    return -1;
}

// The length of the word at text: up to the next of the stops (a word's ends, of ' ', ',' and
// '+') or the end. The stops and the end all lie at or below ',', so a character above them ends
// nothing and is passed with one comparison.
template <char... stops> int WordLength(const char* text)
{
    static_assert(((stops != '\0' && static_cast<unsigned char>(stops) <= ',') && ...),
                  "stops at or below ','");
    for (int n = 0;; ++n) {
        const char c = text[n];
        if (static_cast<unsigned char>(c) <= ',' && (c == '\0' || ((c == stops) || ...))) {
            return n;
        }
    }
}

// Whether the message holds every AI of the alternative at text ("01+21"), up to ',' or ' '.
bool AlternativeHolds(const Gs1Message& message, const char* text)
{
    for (const char* ai = text;; ++ai) {
        const int n = WordLength<'+', ',', ' '>(ai);
        if (Find(message, ai, n, -1) < 0) {
            return false;
        }
        ai += n;
        if (*ai != '+') {
            return true;
        }
    }
}

// Whether each group of required ("01,02 21", groups between spaces) has an alternative the
// message holds.
bool RequiredHolds(const Gs1Message& message, const char* required)
{
    for (const char* group = required; *group != '\0'; group += *group == ' ' ? 1 : 0) {
        bool holds = false;
        for (const char* alternative = group;; alternative += WordLength<',', ' '>(alternative) + 1) {
            holds = holds || AlternativeHolds(message, alternative);
            if (alternative[WordLength<',', ' '>(alternative)] != ',') {
                break;
            }
        }
        if (!holds) {
            return false;
        }
        group += WordLength<' '>(group);
    }
    return true;
}

// The element string another AI of excluded ("01,03,37", 'n' for any digit) is, or -1.
int ExcludedBy(const Gs1Message& message, int k, const char* excluded)
{
    for (const char* ai = excluded; *ai != '\0'; ai += *ai == ',' ? 1 : 0) {
        const int n = WordLength<','>(ai);
        const int other = Find(message, ai, n, k);
        if (other >= 0 && message.elements[other].ai != message.elements[k].ai) {
            return other;
        }
        ai += n;
    }
    return -1;
}

// A key whose last component, its serial, is optional and left out, beside a digital signature
// (8030), which signs only a serialised key.
bool Unserialised(const Gs1Message& message, int k)
{
    const Gs1Element& element = message.elements[k];
    const Gs1Ai& ai = *element.ai;
    int fixed = 0;
    for (int i = 0; i < ai.count && !ai.parts[i].optional; ++i) {
        fixed += ai.parts[i].most;
    }
    return ai.key != nullptr && ai.parts[ai.count - 1].optional && element.length <= fixed &&
           Find(message, "8030", 4, k) >= 0;
}

// Sets reading for a pairing problem of element string k (and other, or -1).
Gs1Problem PairFault(const Gs1Message& message, int k, int other, Gs1Problem problem, Gs1Reading* reading)
{
    const Gs1Element& element = message.elements[k];
    *reading = Gs1Reading{problem,
                          element.index,
                          0,
                          0,
                          element.ai,
                          Gs1CheckNone,
                          other < 0 ? -1 : message.elements[other].index,
                          element.text};
    return problem;
}

// The first pair GS1 excludes, then the first element string without what it requires, then a
// key left unserialised beside a digital signature.
Gs1Problem PairProblem(const Gs1Message& message, Gs1Reading* reading)
{
    for (int k = 0; k < message.count; ++k) {
        const int other = ExcludedBy(message, k, message.elements[k].ai->excluded);
        if (other >= 0) {
            return PairFault(message, k, other, Gs1Excluded, reading);
        }
    }
    for (int k = 0; k < message.count; ++k) {
        if (!RequiredHolds(message, message.elements[k].ai->required)) {
            return PairFault(message, k, -1, Gs1Missing, reading);
        }
    }
    for (int k = 0; k < message.count; ++k) {
        if (Unserialised(message, k)) {
            return PairFault(message, k, Find(message, "8030", 4, k), Gs1Unserialised, reading);
        }
    }
    return Gs1Fine;
}

} // namespace

const Gs1Ai* Gs1FindAi(const char* digits, int length)
{
    if (length < 2 || length > 4) {
        return nullptr;
    }
    const uint32_t key = AiKeyOf(digits, length);
    int low = 0, high = static_cast<int>(AiCount);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Keys.keys[middle] == key) {
            return &Ais[middle];
        }
        if (Keys.keys[middle] < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

Gs1Problem Gs1Read(const char* text, Gs1Message* message, Gs1Reading* reading)
{
    *reading = Gs1Reading{Gs1Fine, 0, 0, 0, nullptr, Gs1CheckNone, -1, 0};
    message->count = 0;
    if (std::strlen(text) > static_cast<size_t>(Gs1MostText)) {
        return reading->problem = Gs1TextTooLong;
    }
    int at = 0, used = 0;
    for (int index = 0; reading->problem == Gs1Fine && (index == 0 || text[at] != '\0'); ++index) {
        reading->element = index;
        reading->ai = nullptr;
        reading->textAt = at;
        reading->problem = ReadElement(text, &at, index, &used, message, reading);
    }
    return reading->problem != Gs1Fine ? reading->problem : PairProblem(*message, reading);
}

bool Gs1NeedsSeparator(const Gs1Message& message, int k)
{
    return k + 1 < message.count && !message.elements[k].ai->predefined;
}

int Gs1DataLength(const Gs1Message& message)
{
    int n = 0;
    for (int k = 0; k < message.count; ++k) {
        const Gs1Element& element = message.elements[k];
        n += static_cast<int>(std::strlen(element.ai->ai)) + element.length +
             (Gs1NeedsSeparator(message, k) ? 1 : 0);
    }
    return n;
}

int Gs1Characters(const Gs1Message& message, uint16_t separator, uint16_t* characters)
{
    int n = 0;
    for (int k = 0; k < message.count; ++k) {
        const Gs1Element& element = message.elements[k];
        for (const char* c = element.ai->ai; *c != '\0'; ++c) {
            characters[n++] = static_cast<unsigned char>(*c);
        }
        for (int i = 0; i < element.length; ++i) {
            characters[n++] = static_cast<unsigned char>(message.data[element.value + i]);
        }
        if (Gs1NeedsSeparator(message, k)) {
            characters[n++] = separator;
        }
    }
    return n;
}

int Gs1Shown(const Gs1Message& message, char* shown, int size)
{
    int length = 0;
    for (int k = 0; k < message.count; ++k) {
        const Gs1Element& element = message.elements[k];
        const int ai = static_cast<int>(std::strlen(element.ai->ai));
        if (length + ai + 2 + element.length >= size) {
            return -1;
        }
        shown[length++] = '(';
        std::memcpy(shown + length, element.ai->ai, static_cast<size_t>(ai));
        length += ai;
        shown[length++] = ')';
        std::memcpy(shown + length, message.data + element.value, static_cast<size_t>(element.length));
        length += element.length;
    }
    shown[length] = '\0';
    return length;
}
