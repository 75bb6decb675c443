// Reading GS1 element strings: AIs from GS1's Barcode Syntax Dictionary, their data fields split
// into components and checked for length, character set, check digit and date.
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

// GS1's character sets, figures 7.11-1 (CSET 82), 7.11-2 (CSET 39) and 7.11-3 (CSET 64).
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
        return digit || upper || lower || c == '-' || c == '_' || c == '=';
    }
}

int Two(const char* digits)
{
    return DigitValue(digits[0]) * 10 + DigitValue(digits[1]);
}

// YYMMDD with day 00 for a whole month where dayZero; a year divisible by four has 29 February
// (GS1's dates lie within a century around today, and 2000 was a leap year).
bool ValidDate(const char* d, bool dayZero)
{
    constexpr int Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = Two(d), month = Two(d + 2), day = Two(d + 4);
    if (month < 1 || month > 12 || (day == 0 && !dayZero)) {
        return false;
    }
    return day <= Days[month - 1] && !(month == 2 && day == 29 && year % 4 != 0);
}

// Checks a component's characters data[0, n); sets reading's at and expected on a problem.
Gs1Problem CheckComponent(const Gs1Component& part, const char* data, int n, Gs1Reading* reading)
{
    for (int k = 0; k < n; ++k) {
        if (!InSet(part.set, data[k])) {
            reading->at = k;
            return Gs1BadCharacter;
        }
    }
    if (part.check == Gs1CheckSum) {
        char expected = static_cast<char>('0' + Gs1CheckDigit(data, n - 1));
        if (data[n - 1] != expected) {
            reading->at = n - 1;
            reading->expected = expected;
            return Gs1BadCheckDigit;
        }
    }
    if ((part.check == Gs1CheckDate || part.check == Gs1CheckDateOrDayZero) &&
        !ValidDate(data, part.check == Gs1CheckDateOrDayZero)) {
        reading->at = 0;
        return Gs1BadDate;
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

bool AllDigits(const char* data, int n)
{
    for (int k = 0; k < n; ++k) {
        if (!InSet('N', data[k])) {
            return false;
        }
    }
    return true;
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

} // namespace

const Gs1Ai* Gs1FindAi(const char* digits, int length)
{
    char ai[5] = {};
    if (length < 2 || length > 4) {
        return nullptr;
    }
    std::memcpy(ai, digits, static_cast<size_t>(length));
    int low = 0, high = static_cast<int>(sizeof Ais / sizeof Ais[0]);
    while (low < high) {
        int middle = low + (high - low) / 2, order = Compare(Ais[middle].ai, ai);
        if (order == 0) {
            return &Ais[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

Gs1Problem Gs1Read(const char* text, Gs1Message* message, Gs1Reading* reading)
{
    *reading = Gs1Reading{Gs1Fine, 0, 0, 0, nullptr};
    message->count = 0;
    if (std::strlen(text) > static_cast<size_t>(Gs1MostText)) {
        return reading->problem = Gs1TextTooLong;
    }
    int at = 0, used = 0;
    do {
        reading->element = message->count;
        if (message->count == Gs1MostElements) {
            return reading->problem = Gs1TooManyElements;
        }
        const Gs1Ai* ai = ReadAi(text, &at, &reading->problem);
        if (ai == nullptr) {
            return reading->problem;
        }
        reading->ai = ai;
        char* data = message->data + used;
        int n = ReadData(text, &at, data);
        if (Gs1CheckDigitMayBeLeftOut(*ai) && n == ai->parts[0].most - 1 && AllDigits(data, n)) {
            data[n] = static_cast<char>('0' + Gs1CheckDigit(data, n));
            ++n;
        }
        reading->problem = CheckField(*ai, data, n, reading);
        if (reading->problem != Gs1Fine) {
            return reading->problem;
        }
        message->elements[message->count++] = Gs1Element{ai, used, n};
        used += n;
    } while (text[at] != '\0');
    return Gs1Fine;
}

bool Gs1CheckDigitMayBeLeftOut(const Gs1Ai& ai)
{
    const Gs1Component& part = ai.parts[0];
    return ai.count == 1 && part.set == 'N' && part.least == part.most && part.check == Gs1CheckSum;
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
