// GS1 element strings, "(01)09501101530003(17)261231(10)ABC123": read and checked against GS1's
// table of Application Identifiers (the Barcode Syntax Dictionary), for every GS1 symbol.
#ifndef LINORA_SYMBOLS_GS1_H
#define LINORA_SYMBOLS_GS1_H

#include <cstdint>

// What a component's characters are checked for beyond their set and length.
enum Gs1Check : unsigned char {
    Gs1CheckNone,
    Gs1CheckSum,           // GS1's mod-10 check digit ends it
    Gs1CheckDate,          // YYMMDD
    Gs1CheckDateOrDayZero, // YYMMDD, or YYMM00 for a month
};

// A component of an AI's data field: set 'N' digits, 'X' GS1's 82 characters, 'Y' its 39
// characters, 'Z' its 64 (base64url); least to most characters, all of them when optional and
// the data has ended before it.
struct Gs1Component {
    char set;
    unsigned char least, most;
    Gs1Check check;
    bool optional;
};

// An Application Identifier. predefined: GS1's table of predefined lengths has it, so no
// separator follows it; attribute: a Digital Link URI may carry it as a query parameter; key: null
// unless it is a Digital Link primary key, then its qualifiers in their order, '|' between
// alternatives ("22,10,21|235"), or "" for none.
struct Gs1Ai {
    char ai[5];
    bool predefined;
    bool attribute;
    const char* key;
    int count;
    Gs1Component parts[5];
};

// The AI of 2 to 4 digits, or null when GS1's table has no such AI.
const Gs1Ai* Gs1FindAi(const char* digits, int length);

// The most characters of an element-string text, and the most element strings in one.
constexpr int Gs1MostText = 1024;
constexpr int Gs1MostElements = 64;

struct Gs1Element {
    const Gs1Ai* ai;
    int value;  // where its data begins in the message's data
    int length; // its characters
};

// The element strings of a text in its order, with the check digits it left out computed.
struct Gs1Message {
    int count;
    Gs1Element elements[Gs1MostElements];
    char data[Gs1MostText + Gs1MostElements];
};

enum Gs1Problem : int {
    Gs1Fine,
    Gs1NoAi,          // the text does not begin with "("
    Gs1BadAi,         // "(" is not followed by 2 to 4 digits and ")"
    Gs1UnknownAi,     // GS1's table has no such AI
    Gs1TooShort,      // the data has fewer characters than the AI takes (at: where it ends)
    Gs1TooLong,       // more than the AI takes (at: the first one too many)
    Gs1BadCharacter,  // a character outside its component's set (at: the character)
    Gs1BadCheckDigit, // expected: the right one (at: the check digit)
    Gs1BadDate,       // no such day (at: the date's first digit)
    Gs1TooManyElements,
    Gs1TextTooLong, // more than Gs1MostText characters
};

// What is wrong and where: the element string (its index, and its AI where it has one) and the
// offset in its data.
struct Gs1Reading {
    Gs1Problem problem;
    int element;
    int at;
    char expected;
    const Gs1Ai* ai;
};

// Whether the AI's data may leave out its check digit: one fixed run of digits ending in it.
bool Gs1CheckDigitMayBeLeftOut(const Gs1Ai& ai);

// Reads text (AIs in parentheses, each followed by its data; "\(" is a "(" in data, a character
// no GS1 set holds otherwise) into message. Where Gs1CheckDigitMayBeLeftOut, the check digit
// left out is computed. Returns Gs1Fine, or the first problem
// with its place in reading.
Gs1Problem Gs1Read(const char* text, Gs1Message* message, Gs1Reading* reading);

// Whether a separator (FNC1, or GS where the symbology has no FNC1) must follow element k: it is
// not of predefined length and not the last.
bool Gs1NeedsSeparator(const Gs1Message& message, int k);

// The characters of the message as a reader passes them on: each AI, its data and its separator.
int Gs1DataLength(const Gs1Message& message);

// The most data characters of a GS1-128 symbol: Gs1DataLength, without the FNC1 in first position
// (GS1, section 5.4.4.3).
constexpr int Gs1_128MostData = 48;

// The characters of the message as a symbol carries them: each AI, its data and, where
// Gs1NeedsSeparator, separator (the symbology's FNC1 character), into characters (room for
// Gs1MostText + Gs1MostElements). Returns their count.
int Gs1Characters(const Gs1Message& message, uint16_t separator, uint16_t* characters);

// The human-readable text, each AI in parentheses before its data (check digits included), into
// shown of size characters with its terminator; returns its length, or -1 when it does not fit.
int Gs1Shown(const Gs1Message& message, char* shown, int size);

#endif
