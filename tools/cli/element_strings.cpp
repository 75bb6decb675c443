// GS1 element strings: the text the library takes for GS1-128, and what the user is told when
// GS1's table refuses them.
// SPDX-License-Identifier: Apache-2.0
#include "element_strings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "linora.h"
#include "names.h"
#include "symbols/facts.h"
#include "symbols/gs1/gs1.h"
#include "text.h"

namespace {

// The AI and the data (its escapes undone) of element string k of text, as far as they are written,
// and where its "(" is.
struct Written {
    std::string ai, data;
    size_t start = 0;
};

Written ElementAt(const std::string& text, int k)
{
    Written element;
    int seen = -1;
    for (size_t at = 0; at < text.size() && seen <= k; ++at) {
        const bool escaped = text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '(';
        if (text[at] == '(') {
            ++seen;
            size_t close = text.find(')', at);
            if (seen == k) {
                element.ai = text.substr(at + 1, close == std::string::npos ? 4 : close - at - 1);
                element.start = at;
            }
            at = close == std::string::npos ? text.size() : close;
        } else if (seen == k) {
            element.data += text[escaped ? at + 1 : at];
        }
        at += escaped ? 1 : 0;
    }
    return element;
}

// An AI's data field as GS1 writes it: "N14", "X..20", "N13 [X..17]".
std::string FieldOf(const Gs1Ai& ai)
{
    std::string field;
    for (int k = 0; k < ai.count; ++k) {
        const Gs1Component& part = ai.parts[k];
        std::string one =
            std::string(1, part.set) + (part.least == part.most ? "" : "..") + std::to_string(part.most);
        field += (k == 0 ? "" : " ") + (part.optional ? "[" + one + "]" : one);
    }
    return field;
}

std::string SetName(char set)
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

std::string Printable(char c)
{
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    const char* hex = "0123456789ABCDEF";
    return std::string("the byte 0x") + hex[byte >> 4] + hex[byte & 15];
}

// What each of GS1's content rules asks, in the user's words, in Gs1Check's order.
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
static_assert(std::size(RuleWords) == Gs1CheckCouponOffer + 1, "words for every content rule");

// The AIs of a required list in words: "01,02+21 30" as "(01) or (02) with (21), and (30)".
std::string RequiredWords(const std::string& required)
{
    std::string words = "(";
    for (char c : required) {
        words += c == ',' ? ") or (" : c == '+' ? ") with (" : c == ' ' ? "), and (" : std::string(1, c);
    }
    return words + ")";
}

// The AIs of the GTIN family, whose 14 digits hold shorter GTINs behind leading zeros.
bool IsGtin(const std::string& ai)
{
    return ai == "01" || ai == "02" || ai == "03";
}

// Why a fixed run of digits ending in a check digit is one digit or a GTIN short, and how to
// write it: a check digit is never computed for element strings.
std::string ShortHint(const std::string& ai, const std::string& data, const Gs1Ai& table)
{
    const Gs1Component& part = table.parts[0];
    if (table.count != 1 || part.set != 'N' || part.least != part.most || part.checks[0] != Gs1CheckSum ||
        !AllDigits(data)) {
        return "";
    }
    const std::string whole = std::to_string(part.most);
    if (IsGtin(ai) && (data.size() == 13 || data.size() == 12 || data.size() == 8)) {
        return "; (" + ai + ") has " + whole + " digits: " + GtinReadings(data, "(" + ai + ")");
    }
    if (data.size() + 1 == part.most) {
        return "; (" + ai + ") has " + whole +
               " digits with its check digit, which element strings never leave out";
    }
    return "";
}

// What is wrong with a field's data, the AI's table entry and the data as written at hand.
std::string FieldProblem(const Gs1Reading& reading, const std::string& ai, const std::string& data)
{
    const Gs1Ai& table = *reading.ai;
    const size_t at = static_cast<size_t>(reading.at);
    switch (reading.problem) {
    case Gs1TooShort:
        return std::to_string(reading.at) + " characters, and the AI takes " + FieldOf(table) +
               ShortHint(ai, data, table);
    case Gs1TooLong:
        return "longer than the AI's " + FieldOf(table);
    case Gs1BadCharacter:
        return Printable(data[at]) + " is not among " + SetName(ComponentAt(table, reading.at).set);
    case Gs1BadPadding:
        return "CSET 64's \"=\" padding only ends the data, at most two of them making it whole groups of "
               "three";
    case Gs1BadCheckDigit:
        return std::string("check digit ") + data[at] + ", expected " + reading.expected;
    default:
        return RuleWords[reading.check];
    }
}

// What is wrong with the message as a whole for element string reading.element of text.
std::string PairProblem(const std::string& text, const Gs1Reading& reading, const std::string& ai)
{
    const std::string other = reading.other >= 0 ? "(" + ElementAt(text, reading.other).ai + ")" : "";
    switch (reading.problem) {
    case Gs1Repeated:
        return ai + " is given before with another value (" + ai + " " + ElementAt(text, reading.other).data +
               "); an AI has one value in a message";
    case Gs1Excluded:
        return ai + " and " + other + " do not go together in one message";
    case Gs1Missing:
        return ai + " goes with " + RequiredWords(reading.ai->required) + " in the same message";
    default:
        return ai + " beside a digital signature " + other + " needs its serial component";
    }
}

// What is wrong with element string reading.element of text for the symbology of name, in the
// user's words: the AI, its data and the character of the text where it lies.
std::string ProblemOf(const std::string& text, const Gs1Reading& reading, const std::string& name)
{
    const Written element = ElementAt(text, reading.element);
    const std::string ai = "(" + element.ai + ")", data = element.data;
    const bool whole = reading.problem == Gs1TooShort || reading.problem >= Gs1Repeated;
    const size_t place = whole ? element.start : static_cast<size_t>(reading.textAt);
    const std::string where =
        (data.empty() ? ai : ai + " " + data) + " at character " + std::to_string(place + 1) + ": ";
    switch (reading.problem) {
    case Gs1NoAi:
        return name + " takes element strings, each AI in parentheses before its data, as "
                      "(01)09501101530003(10)ABC123 (a \"(\" in data is written \\()";
    case Gs1BadAi:
        return "element string " + std::to_string(reading.element + 1) + " at character " +
               std::to_string(reading.textAt + 1) + ": an AI is 2 to 4 digits in parentheses";
    case Gs1UnknownAi:
        return ai + " at character " + std::to_string(reading.textAt + 1) + ": GS1 has no such AI";
    case Gs1TooManyElements:
        return "more than " + std::to_string(Gs1MostElements) + " element strings";
    case Gs1TextTooLong:
        return "more than " + std::to_string(Gs1MostText) + " characters of element strings";
    case Gs1Repeated:
    case Gs1Excluded:
    case Gs1Missing:
    case Gs1Unserialised:
        return where + PairProblem(text, reading, ai);
    default:
        return where + FieldProblem(reading, element.ai, data);
    }
}

} // namespace

int Gs1ShownLength(const std::string& text)
{
    Gs1Message message;
    Gs1Reading reading;
    char shown[Gs1MostText + 3 * Gs1MostElements];
    return Gs1Read(text.c_str(), &message, &reading) == Gs1Fine ? Gs1Shown(message, shown, sizeof shown) : 0;
}

bool LooksLikeElementStrings(const std::string& text)
{
    size_t close = text.find(')');
    return text.size() > 3 && text[0] == '(' && close >= 3 && close <= 5 &&
           AllDigits(text.substr(1, close - 1));
}

std::string GtinReadings(const std::string& digits, const std::string& head)
{
    const size_t n = digits.size();
    const std::string zeros(14 - n, '0'),
        name = n == 12 ? "a GTIN-12 (UPC-A)" : "a GTIN-" + std::to_string(n);
    const std::string whole = zeros + digits;
    const char expected = SymbolCheckCharacter(BAR_ITF14, whole.substr(0, 13).c_str());
    std::string readings = name + " is written " + head + zeros + " and its " + std::to_string(n) + " digits";
    readings += whole.back() == expected ? ", " + head + whole
                                         : ", but " + digits + " ends in a wrong check digit (expected " +
                                               std::string(1, expected) + ")";
    return n != 13 ? readings
                   : readings + "; an indicator digit and 12 digits need their check digit, which is never "
                                "computed";
}

// Why a bare number is not the key of key ("00" or "01"), or "".
std::string BareKeyProblem(const std::string& text, const std::string& key)
{
    const bool sscc = key == "00";
    const size_t whole = sscc ? 18 : 14, n = text.size();
    const std::string name = sscc ? "an SSCC is 18 digits" : "a GTIN-14 is 14 digits";
    if (AllDigits(text) && n == whole) {
        return "";
    }
    std::string problem = name + ", or element strings beginning (" + key + ")";
    if (!AllDigits(text)) {
        return problem;
    }
    problem += "; " + text + " has " + std::to_string(n);
    if (!sscc && (n == 13 || n == 12 || n == 8)) {
        return problem + ": " + GtinReadings(text, "");
    }
    return n + 1 == whole ? problem + ": its check digit is never computed; add it" : problem;
}

std::string Gs1Text(const std::string& text, const std::string& key, int kind, Parts* parts)
{
    *parts = Parts{text, kind, "", 0};
    const std::string head = "(" + key + ")";
    if (!key.empty() && text.compare(0, head.size(), head) != 0) {
        const std::string problem = BareKeyProblem(text, key);
        if (!problem.empty()) {
            return problem;
        }
        parts->main = head + text;
    }
    Gs1Message message;
    Gs1Reading reading;
    if (Gs1Read(parts->main.c_str(), &message, &reading) != Gs1Fine) {
        return ProblemOf(parts->main, reading, SymbologyName(kind));
    }
    const int data = Gs1DataLength(message);
    if (kind == BAR_GS1_128 && data > Gs1_128MostData) {
        return "GS1-128 holds at most " + std::to_string(Gs1_128MostData) +
               " data characters (the AIs, their data and a separator after each field of variable "
               "length but the last); these element strings have " +
               std::to_string(data) + ": put some of them in a second symbol";
    }
    return "";
}

namespace {

// A Digital Link URI's form of an AI's data: RFC 3986's unreserved characters as they are, every
// other one percent-encoded.
std::string PercentEncoded(const char* data, int length)
{
    std::string encoded;
    for (int k = 0; k < length; ++k) {
        const char c = data[k];
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        encoded += unreserved ? std::string(1, c) : std::string(escape);
    }
    return encoded;
}

std::string ValueOf(const Gs1Message& message, int k)
{
    return PercentEncoded(message.data + message.elements[k].value, message.elements[k].length);
}

// The qualifiers of a key's list ("22,10,21|235") in the order of the one alternative that holds
// every qualifier the message has; false when the message's qualifiers mix alternatives.
bool QualifierOrder(const Gs1Message& message, const std::string& lists, std::vector<std::string>* order)
{
    std::vector<std::vector<std::string>> alternatives(1);
    std::string ai;
    for (char c : lists + "|") {
        if (c == ',' || c == '|') {
            alternatives.back().push_back(ai);
            ai.clear();
            if (c == '|') {
                alternatives.emplace_back();
            }
        } else {
            ai += c;
        }
    }
    alternatives.pop_back();
    auto holds = [](const std::vector<std::string>& list, const std::string& one) {
        return std::find(list.begin(), list.end(), one) != list.end();
    };
    for (const std::vector<std::string>& alternative : alternatives) {
        bool all = true;
        for (int k = 0; k < message.count; ++k) {
            const std::string one = message.elements[k].ai->ai;
            bool qualifier = false;
            for (const std::vector<std::string>& any : alternatives) {
                qualifier = qualifier || holds(any, one);
            }
            all = all && (!qualifier || holds(alternative, one));
        }
        if (all) {
            *order = alternative;
            return true;
        }
    }
    return alternatives.empty();
}

int IndexOf(const Gs1Message& message, const std::string& ai)
{
    for (int k = 0; k < message.count; ++k) {
        if (ai == message.elements[k].ai->ai) {
            return k;
        }
    }
    return -1;
}

} // namespace

std::string DigitalLinkUri(const std::string& text, const std::string& domain, std::string* uri)
{
    Gs1Message message;
    Gs1Reading reading;
    if (Gs1Read(text.c_str(), &message, &reading) != Gs1Fine) {
        return ProblemOf(text, reading, "--digital-link");
    }
    int key = 0;
    while (key < message.count && message.elements[key].ai->key == nullptr) {
        ++key;
    }
    if (key == message.count) {
        return "--digital-link: the element strings need a GS1 Digital Link primary key, such as (01) or "
               "(00)";
    }
    const Gs1Ai& primary = *message.elements[key].ai;
    std::vector<std::string> order;
    if (!QualifierOrder(message, primary.key, &order)) {
        return std::string("--digital-link: the qualifiers of (") + primary.ai +
               ") come from alternatives that do not go together (" + primary.key + ")";
    }
    std::vector<bool> placed(static_cast<size_t>(message.count), false);
    placed[static_cast<size_t>(key)] = true;
    *uri = domain + "/" + primary.ai + "/" + ValueOf(message, key);
    for (const std::string& qualifier : order) {
        const int k = IndexOf(message, qualifier);
        if (k >= 0) {
            *uri += "/" + qualifier + "/" + ValueOf(message, k);
            placed[static_cast<size_t>(k)] = true;
        }
    }
    std::string query;
    for (int pass = 0; pass < 2; ++pass) { // the attributes of predefined length, then the others
        for (int k = 0; k < message.count; ++k) {
            const Gs1Ai& ai = *message.elements[k].ai;
            if (placed[static_cast<size_t>(k)] || ai.predefined != (pass == 0)) {
                continue;
            }
            if (!ai.attribute) {
                return std::string("--digital-link: (") + ai.ai + ") is neither a qualifier of (" +
                       primary.ai + ") nor a Digital Link attribute";
            }
            query += (query.empty() ? "?" : "&") + std::string(ai.ai) + "=" + ValueOf(message, k);
        }
    }
    *uri += query;
    return "";
}
