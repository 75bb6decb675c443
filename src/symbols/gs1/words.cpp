// What is wrong with element strings, in English: the words of every problem Gs1Read reports and
// of GS1-128's limit, written into a caller's buffer.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/words.h"

#include "symbols/gs1/gs1.h"

namespace {

// What each of GS1's content rules asks, in Gs1Check's order.
const char* const RuleWords[] = {
    "",
    "a wrong check digit",
    "not ending in its check character pair (GS1's mod-1021 pair of CSET 32 characters)",
    "no such date (YYMMDD)",
    "no such date (YYMMDD, DD 00 for a whole month)",
    "no such date (YYYYMMDD)",
    "no such hour (00 to 23)",
    "no such minute (00 to 59)",
    "no such second (00 to 59)",
    "no such time (HHMI, 0000 to 2359)",
    "no GS1 Company Prefix (at least four digits) at its start",
    "no GS1 Company Prefix (at least four digits) after its first digit",
    "all digits, and it needs a character other than a digit",
    "not \"-\"",
    "not an IBAN (ISO 13616: a country, two check digits, the account; 15 to 34 capitals, digits)",
    "not an importer index (a digit, a letter, - or _)",
    "not an ISO 3166 numeric country code",
    "not an ISO 3166 numeric country code or 999",
    "not an ISO 3166 two-letter country code",
    "not an ISO 4217 numeric currency code",
    "not an ISO/IEC 5218 code of sex (0, 1, 2 or 9)",
    "not a latitude (0000000000 to 1800000000)",
    "not a longitude (0000000000 to 3600000000)",
    "not an AIDC media type (01 to 10, 80 to 99)",
    "all zeros, and it must not be",
    "a number with a leading zero",
    "not a package type code of UN/ECE Recommendation 21",
    "a \"%\" without two hexadecimal digits after it",
    "no piece of a total (the piece from 1 to the total)",
    "no position in a sequence (\"p/n\", p from 1 to n, no leading zeros)",
    "not a winding direction (0, 1 or 9)",
    "not 0 or 1",
    "not \"0\"",
    "not a North American coupon code (its fields and their length indicators)",
    "not a positive offer file coupon (format, funder, offer code, serial number)",
};
static_assert(sizeof RuleWords / sizeof RuleWords[0] == Gs1CheckCouponOffer + 1,
              "words for every content rule");

// Where element string k of a text is written: its "(", its AI as written (to its ")", or at most
// four characters where none closes it) and where its data begins (-1 for none).
struct Written {
    int start;
    int ai, aiLength;
    int data;
};

int Find(const char* text, int from, char c)
{
    for (int at = from; text[at] != '\0'; ++at) {
        if (text[at] == c) {
            return at;
        }
    }
    return -1;
}

// Whether a "\(" begins at: a "(" in data.
bool Escaped(const char* text, int at)
{
    return text[at] == '\\' && text[at + 1] == '(';
}

Written ElementAt(const char* text, int k)
{
    Written element = {0, 0, 0, -1};
    int seen = -1;
    for (int at = 0; text[at] != '\0'; at += Escaped(text, at) ? 2 : 1) {
        if (text[at] != '(') {
            continue;
        }
        const int close = Find(text, at, ')');
        if (++seen == k) {
            int rest = 0;
            while (rest < 4 && text[at + 1 + rest] != '\0') {
                ++rest;
            }
            element = {at, at + 1, close < 0 ? rest : close - at - 1, close < 0 ? -1 : close + 1};
            return element;
        }
        if (close < 0) {
            break;
        }
        at = close;
    }
    return element;
}

// The data of a written element string, its escapes undone, up to the next "(".
void AddData(Words* words, const char* text, const Written& element)
{
    for (int at = element.data; at >= 0 && text[at] != '\0' && text[at] != '('; ++at) {
        at += Escaped(text, at) ? 1 : 0;
        AddByte(words, text[at]);
    }
}

// The byte at offset of a written element string's data, its escapes undone.
char DataByte(const char* text, const Written& element, int offset)
{
    int at = element.data;
    for (int k = 0; k < offset; ++k) {
        at += Escaped(text, at) ? 2 : 1;
    }
    return text[at + (Escaped(text, at) ? 1 : 0)];
}

bool HasData(const char* text, const Written& element)
{
    return element.data >= 0 && text[element.data] != '\0' && text[element.data] != '(';
}

// "(01)" as written.
void AddAi(Words* words, const char* text, const Written& element)
{
    AddByte(words, '(');
    AddBytes(words, text + element.ai, element.aiLength);
    AddByte(words, ')');
}

// An AI's data field as GS1 writes it: "N14", "X..20", "N13 [X..17]".
void AddField(Words* words, const Gs1Ai& ai)
{
    for (int k = 0; k < ai.count; ++k) {
        const Gs1Component& part = ai.parts[k];
        AddWords(words, k == 0 ? "" : " ");
        AddWords(words, part.optional ? "[" : "");
        AddByte(words, part.set);
        AddWords(words, part.least == part.most ? "" : "..");
        AddNumber(words, part.most);
        AddWords(words, part.optional ? "]" : "");
    }
}

const char* SetWords(char set)
{
    switch (set) {
    case 'N':
        return "digits";
    case 'X':
        return "GS1's 82 characters (letters, digits and ! \" % & ' ( ) * + , - . / : ; < = > ? _)";
    case 'Y':
        return "GS1's 39 characters (capitals, digits and # - /)";
    default:
        return "GS1's 64 characters (letters, digits and - _, \"=\" only as padding at the end)";
    }
}

// The component of ai that the character at offset of its data falls in.
const Gs1Component& ComponentAt(const Gs1Ai& ai, int offset)
{
    int start = 0;
    for (int k = 0; k + 1 < ai.count; ++k) {
        if (offset < start + ai.parts[k].most) {
            return ai.parts[k];
        }
        start += ai.parts[k].most;
    }
    return ai.parts[ai.count - 1];
}

// The AIs of a required list in words: "01,02+21 30" as "(01) or (02) with (21), and (30)".
void AddRequired(Words* words, const char* required)
{
    AddByte(words, '(');
    for (const char* c = required; *c != '\0'; ++c) {
        AddWords(words, *c == ',' ? ") or (" : *c == '+' ? ") with (" : *c == ' ' ? "), and (" : "");
        if (*c != ',' && *c != '+' && *c != ' ') {
            AddByte(words, *c);
        }
    }
    AddByte(words, ')');
}

// What is wrong with a field's data: the AI's table entry and the data as written at hand.
void AddFieldProblem(Words* words, const char* text, const Gs1Reading& reading, const Written& element)
{
    const Gs1Ai& table = *reading.ai;
    switch (reading.problem) {
    case Gs1TooShort:
        AddNumber(words, reading.at);
        AddWords(words, " characters, and the AI takes ");
        return AddField(words, table);
    case Gs1TooLong:
        AddWords(words, "longer than the AI's ");
        return AddField(words, table);
    case Gs1BadCharacter:
        AddPrintable(words, DataByte(text, element, reading.at));
        AddWords(words, " is not among ");
        return AddWords(words, SetWords(ComponentAt(table, reading.at).set));
    case Gs1BadPadding:
        return AddWords(words, "CSET 64's \"=\" padding only ends the data, at most two of them making it "
                               "whole groups of three");
    case Gs1BadCheckDigit:
        AddWords(words, "check digit ");
        AddByte(words, DataByte(text, element, reading.at));
        AddWords(words, ", expected ");
        return AddByte(words, reading.expected);
    default:
        AddWords(words, RuleWords[reading.check]);
    }
}

// What is wrong with the message as a whole for element string reading.element (ai).
void AddPairProblem(Words* words, const char* text, const Gs1Reading& reading, const Written& ai)
{
    const Written other = ElementAt(text, reading.other);
    AddAi(words, text, ai);
    switch (reading.problem) {
    case Gs1Repeated:
        AddWords(words, " is given before with another value (");
        AddAi(words, text, ai);
        AddByte(words, ' ');
        AddData(words, text, other);
        return AddWords(words, "); an AI has one value in a message");
    case Gs1Excluded:
        AddWords(words, " and ");
        AddAi(words, text, other);
        return AddWords(words, " do not go together in one message");
    case Gs1Missing:
        AddWords(words, " goes with ");
        AddRequired(words, reading.ai->required);
        return AddWords(words, " in the same message");
    default:
        AddWords(words, " beside a digital signature ");
        if (reading.other >= 0) {
            AddAi(words, text, other);
        }
        AddWords(words, " needs its serial component");
    }
}

// "element string 2 at character 19: " and the like: where a problem of the text as a whole lies.
void AddWhere(Words* words, const char* text, const Gs1Reading& reading, const Written& element)
{
    const bool whole = reading.problem == Gs1TooShort || reading.problem >= Gs1Repeated;
    AddAi(words, text, element);
    if (HasData(text, element)) {
        AddByte(words, ' ');
        AddData(words, text, element);
    }
    AddWords(words, " at character ");
    AddNumber(words, (whole ? element.start : reading.textAt) + 1);
    AddWords(words, ": ");
}

} // namespace

namespace {

// The problems of the text's form, which no field's words give: no AI, a bad or unknown one, too
// many element strings or characters. false for the others.
bool AddFormProblem(Words* words, const char* text, const Gs1Reading& reading, const char* name)
{
    switch (reading.problem) {
    case Gs1NoAi:
        AddWords(words, name);
        AddWords(words, " takes element strings, each AI in parentheses before its data, as "
                        "(01)09501101530003(10)ABC123 (a \"(\" in data is written \\()");
        return true;
    case Gs1BadAi:
        AddWords(words, "element string ");
        AddNumber(words, reading.element + 1);
        AddWords(words, " at character ");
        AddNumber(words, reading.textAt + 1);
        AddWords(words, ": an AI is 2 to 4 digits in parentheses");
        return true;
    case Gs1UnknownAi:
        AddAi(words, text, ElementAt(text, reading.element));
        AddWords(words, " at character ");
        AddNumber(words, reading.textAt + 1);
        AddWords(words, ": GS1 has no such AI");
        return true;
    case Gs1TooManyElements:
    case Gs1TextTooLong:
        AddWords(words, "more than ");
        AddNumber(words, reading.problem == Gs1TextTooLong ? Gs1MostText : Gs1MostElements);
        AddWords(words,
                 reading.problem == Gs1TextTooLong ? " characters of element strings" : " element strings");
        return true;
    default:
        return false;
    }
}

} // namespace

int Gs1ProblemWords(const char* text, const Gs1Reading& reading, const char* name, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    if (reading.problem == Gs1Fine || AddFormProblem(&words, text, reading, name)) {
        return words.length;
    }
    const Written element = ElementAt(text, reading.element);
    AddWhere(&words, text, reading, element);
    if (reading.problem >= Gs1Repeated) {
        AddPairProblem(&words, text, reading, element);
    } else {
        AddFieldProblem(&words, text, reading, element);
    }
    return words.length;
}

int Gs1WrittenData(const char* text, int k, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    AddData(&words, text, ElementAt(text, k));
    return words.length;
}

int Gs1_128TooLongWords(int dataLength, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    AddWords(&words, "GS1-128 holds at most ");
    AddNumber(&words, Gs1_128MostData);
    AddWords(&words, " data characters (the AIs, their data and a separator after each field of variable "
                     "length but the last); these element strings have ");
    AddNumber(&words, dataLength);
    return words.length;
}
