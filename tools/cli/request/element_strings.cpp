// GS1 element strings: the text the library takes for GS1-128, and what the user is told when
// GS1's table refuses them.
// SPDX-License-Identifier: Apache-2.0
#include "request/element_strings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "linora.h"
#include "request/names.h"
#include "request/picture_work.h"
#include "request/text.h"
#include "symbols/facts.h"
#include "symbols/gs1/gs1.h"

namespace {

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

// What is wrong with element string reading.element of text for the symbology of name, in the
// user's words: the library's, and for a field too short the word on how its digits are written.
std::string ProblemOf(const std::string& text, const Gs1Reading& reading, const std::string& name)
{
    std::string problem = LibraryWords([&](char* buffer, int size) {
        return Gs1ProblemWords(text.c_str(), reading, name.c_str(), buffer, size);
    });
    if (reading.problem == Gs1TooShort) {
        const std::string data = LibraryWords([&](char* buffer, int size) {
            return Gs1WrittenData(text.c_str(), reading.element, buffer, size);
        });
        problem += ShortHint(reading.ai->ai, data, *reading.ai);
    }
    return problem;
}

} // namespace

int Gs1ShownLength(const std::string& text, PictureWork* work)
{
    ElementStrings own;
    const ElementStrings& strings = PictureElementStrings(text, work, &own);
    char shown[Gs1MostText + 3 * Gs1MostElements];
    return strings.problem == Gs1Fine ? Gs1Shown(strings.message, shown, sizeof shown) : 0;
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

std::string Gs1Text(const std::string& text, const std::string& key, int kind, PictureWork* work,
                    Parts* parts)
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
    ElementStrings own;
    const ElementStrings& strings = PictureElementStrings(parts->main, work, &own);
    if (strings.problem != Gs1Fine) {
        return ProblemOf(parts->main, strings.reading, SymbologyName(kind));
    }
    const int data = Gs1DataLength(strings.message);
    if (kind == BAR_GS1_128 && data > Gs1_128MostData) {
        return LibraryWords([&](char* buffer, int size) { return Gs1_128TooLongWords(data, buffer, size); }) +
               ": put some of them in a second symbol";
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

// The query of a Digital Link URI: the element strings not placed in its path as attributes, those
// of predefined length first. Returns what is wrong, or "".
std::string AttributesQuery(const Gs1Message& message, const Gs1Ai& primary, const std::vector<bool>& placed,
                            std::string* query)
{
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
            *query += (query->empty() ? "?" : "&") + std::string(ai.ai) + "=" + ValueOf(message, k);
        }
    }
    return "";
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
    const std::string problem = AttributesQuery(message, primary, placed, &query);
    if (problem.empty()) {
        *uri += query;
    }
    return problem;
}
