// GS1 element strings, "(01)09501101530003(17)261231(10)ABC123": read and checked against GS1's
// table of Application Identifiers (the Barcode Syntax Dictionary), for every GS1 symbol.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_GS1_H
#define LINORA_SYMBOLS_GS1_H

#include <cstdint>

// What a component's characters are checked for beyond their set and length: GS1's content rules,
// each named in the Barcode Syntax Dictionary by the linter in the comment.
enum Gs1Check : unsigned char {
    Gs1CheckNone,
    Gs1CheckSum,                 // csum: GS1's mod-10 check digit ends it
    Gs1CheckSumAlpha,            // csumalpha: GS1's check character pair ends it
    Gs1CheckDate,                // yymmdd
    Gs1CheckDateOrDayZero,       // yymmd0: YYMMDD, or YYMM00 for a month
    Gs1CheckFullDate,            // yyyymmdd
    Gs1CheckHour,                // hh: 00 to 23
    Gs1CheckMinute,              // mi: 00 to 59
    Gs1CheckSecond,              // ss: 00 to 59
    Gs1CheckHourMinute,          // hhmi: HHMI
    Gs1CheckCompanyPrefix,       // gcppos1: a GS1 Company Prefix begins it
    Gs1CheckCompanyPrefixSecond, // gcppos2: one after its first character
    Gs1CheckHasNonDigit,         // hasnondigit
    Gs1CheckHyphen,              // hyphen: "-" only
    Gs1CheckIban,                // iban: ISO 13616
    Gs1CheckImporterIndex,       // importeridx
    Gs1CheckCountry,             // iso3166: ISO 3166-1 numeric
    Gs1CheckCountryOr999,        // iso3166999: that, or 999
    Gs1CheckCountryAlpha2,       // iso3166alpha2: ISO 3166-1 alpha-2
    Gs1CheckCurrency,            // iso4217: ISO 4217 numeric
    Gs1CheckSex,                 // iso5218: ISO/IEC 5218
    Gs1CheckLatitude,            // latitude
    Gs1CheckLongitude,           // longitude
    Gs1CheckMediaType,           // mediatype: AIDC media type
    Gs1CheckNonZero,             // nonzero
    Gs1CheckNoZeroPrefix,        // nozeroprefix
    Gs1CheckPackageType,         // packagetype: UN/ECE Recommendation 21 and GS1's additions
    Gs1CheckPercentEncoded,      // pcenc: every "%" two hexadecimal digits after it
    Gs1CheckPieceOfTotal,        // pieceoftotal
    Gs1CheckPositionInSequence,  // posinseqslash: "p/n"
    Gs1CheckWinding,             // winding: 0, 1 or 9
    Gs1CheckYesNo,               // yesno: 0 or 1
    Gs1CheckZero,                // zero: "0" only
    Gs1CheckCoupon,              // couponcode: the North American coupon code of AI 8110
    Gs1CheckCouponOffer,         // couponposoffer: the positive offer file coupon of AI 8112
};

// The most content rules of one component.
constexpr int Gs1MostChecks = 3;

// Whether the n characters of a component pass GS1's content rule check; where not, *at is the
// offset of the first character at fault.
bool Gs1Passes(Gs1Check check, const char* data, int n, int* at);

// A component of an AI's data field: set 'N' digits, 'X' GS1's 82 characters, 'Y' its 39
// characters, 'Z' its 64 (base64url); least to most characters, all of them when optional and
// the data has ended before it.
struct Gs1Component {
    char set;
    unsigned char least, most;
    Gs1Check checks[Gs1MostChecks]; // Gs1CheckNone after the last
    bool optional;
};

// An Application Identifier. predefined: GS1's table of predefined lengths has it, so no
// separator follows it; attribute: a Digital Link URI may carry it as a query parameter; key: null
// unless it is a Digital Link primary key, then its qualifiers in their order, '|' between
// alternatives ("22,10,21|235"), or "" for none. required: the AIs a message with it must have,
// alternatives between commas, AIs that go together joined by '+', 'n' for any digit ("01+21,
// 31nn"), groups that must each hold between spaces; excluded: the AIs it never goes with, as
// written there ("01,03,37,235").
struct Gs1Ai {
    char ai[5];
    bool predefined;
    bool attribute;
    const char* key;
    const char* required;
    const char* excluded;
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
    int index;  // its place among the element strings of the text read
    int text;   // where its "(" is in the text read
};

// The element strings of a text in its order, an element string given twice with the same value
// once.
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
    Gs1BadPadding,    // CSET 64's "=" padding neither ends the data nor makes it whole (at: the first)
    Gs1BadCheckDigit, // expected: the right one (at: the check digit)
    Gs1BadDate,       // no such day (at: the date's first digit)
    Gs1BadContent,    // check refuses the component (at: the first character at fault)
    Gs1Repeated,      // the AI is given before (other) with another value
    Gs1Excluded,      // the element string does not go with element string other
    Gs1Missing,       // none of the AIs the element string requires is there (its required)
    Gs1Unserialised,  // a key without its serial component beside a digital signature (other)
    Gs1TooManyElements,
    Gs1TextTooLong, // more than Gs1MostText characters
};

// What is wrong and where: the element string (its place among those of the text, its AI where
// it has one), the offset in its data and the offset of that character in the text read.
struct Gs1Reading {
    Gs1Problem problem;
    int element;
    int at;
    char expected;
    const Gs1Ai* ai;
    Gs1Check check; // the rule refusing it for Gs1BadContent
    int other;      // the place of the other element string of Gs1Repeated, Gs1Excluded, Gs1Unserialised
    int textAt;
};

// Reads text (AIs in parentheses, each followed by its data; "\(" is a "(" in data, a character
// no GS1 set holds otherwise) into message, as GS1's Barcode Syntax Engine checks element
// strings: each field's length, set and content rules, no check digit ever computed; an AI given
// twice with the same value kept once, with another refused; the pairs GS1 requires and excludes.
// Returns Gs1Fine, or the first problem with its place in reading.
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

// What is wrong with element strings text, which Gs1Read read into reading, in English: the problem,
// the element string and its data as written and the character of the text where it lies (1 the
// first); name is the symbology named where the text holds no element strings. Into buffer of size
// bytes with its terminator, cut short where it does not fit; returns the whole words' length, 0
// for Gs1Fine.
int Gs1ProblemWords(const char* text, const Gs1Reading& reading, const char* name, char* buffer, int size);

// The data of element string k of text as written, its escapes undone, into buffer as
// Gs1ProblemWords writes.
int Gs1WrittenData(const char* text, int k, char* buffer, int size);

// Why element strings of dataLength data characters (Gs1DataLength) make no GS1-128 symbol, in
// English, into buffer as Gs1ProblemWords writes.
int Gs1_128TooLongWords(int dataLength, char* buffer, int size);

#endif
