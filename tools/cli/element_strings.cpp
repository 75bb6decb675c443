// GS1 element strings: the text the library takes for GS1-128, and what the user is told when
// GS1's table refuses them.
#include "element_strings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "linora.h"
#include "names.h"
#include "symbols/gs1/gs1.h"
#include "text.h"

namespace {

// The AI and the data (its escapes undone) of element string k of text, as far as they are written.
struct Written {
    std::string ai, data;
};

Written ElementAt(const std::string& text, int k)
{
    Written element;
    int seen = -1;
    for (size_t at = 0; at < text.size() && seen <= k; ++at) {
        if (text[at] == '(') {
            ++seen;
            size_t close = text.find(')', at);
            element.ai =
                seen == k ? text.substr(at + 1, close == std::string::npos ? 4 : close - at - 1) : "";
            at = close == std::string::npos ? text.size() : close;
        } else if (seen == k) {
            bool escaped = text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '(';
            element.data += text[escaped ? ++at : at];
        }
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
        return "GS1's 64 characters (letters, digits and - _ =)";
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

// What is wrong with element string reading.element of text for the symbology of name, in the
// user's words.
std::string ProblemOf(const std::string& text, const Gs1Reading& reading, const std::string& name)
{
    const Written element = ElementAt(text, reading.element);
    const std::string ai = "(" + element.ai + ")", data = element.data;
    const std::string where = data.empty() ? ai : ai + " " + data;
    const std::string field = reading.ai != nullptr ? FieldOf(*reading.ai) : "";
    switch (reading.problem) {
    case Gs1NoAi:
        return name + " takes element strings, each AI in parentheses before its data, as "
                      "(01)09501101530003(10)ABC123 (a \"(\" in data is written \\()";
    case Gs1BadAi:
        return "element string " + std::to_string(reading.element + 1) +
               ": an AI is 2 to 4 digits in parentheses";
    case Gs1UnknownAi:
        return ai + ": GS1 has no such AI";
    case Gs1TooShort:
        return where + ": " + std::to_string(reading.at) + " characters, and the AI takes " + field +
               (Gs1CheckDigitMayBeLeftOut(*reading.ai)
                    ? " (" + std::to_string(reading.ai->parts[0].most - 1) +
                          " digits without the check digit)"
                    : "");
    case Gs1TooLong:
        return where + ": longer than the AI's " + field;
    case Gs1BadCharacter:
        return where + ": " + Printable(data[static_cast<size_t>(reading.at)]) + " is not among " +
               SetName(ComponentAt(*reading.ai, reading.at).set);
    case Gs1BadCheckDigit:
        return where + ": check digit " + data[static_cast<size_t>(reading.at)] + ", expected " +
               reading.expected;
    case Gs1BadDate:
        return where + ": no such date (YYMMDD" +
               (ComponentAt(*reading.ai, 0).check == Gs1CheckDateOrDayZero ? ", DD 00 for a whole month)"
                                                                           : ")");
    case Gs1TooManyElements:
        return "more than " + std::to_string(Gs1MostElements) + " element strings";
    default:
        return "more than " + std::to_string(Gs1MostText) + " characters of element strings";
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

std::string Gs1Text(const std::string& text, const std::string& key, int kind, Parts* parts)
{
    *parts = Parts{text, kind, "", 0};
    const std::string head = "(" + key + ")";
    if (!key.empty() && AllDigits(text)) {
        parts->main = head + text;
    } else if (!key.empty() && text.compare(0, head.size(), head) != 0) {
        const std::string name = key == "00" ? "an SSCC" : "a GTIN-14";
        return name + " is " + (key == "00" ? "18 digits, or 17" : "14 digits, or 13") +
               " without the check digit, or element strings beginning " + head;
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
    for (int k = 0; k < message.count; ++k) {
        const Gs1Ai& ai = *message.elements[k].ai;
        if (placed[static_cast<size_t>(k)]) {
            continue;
        }
        if (!ai.attribute) {
            return std::string("--digital-link: (") + ai.ai + ") is neither a qualifier of (" + primary.ai +
                   ") nor a Digital Link attribute";
        }
        query += (query.empty() ? "?" : "&") + std::string(ai.ai) + "=" + ValueOf(message, k);
    }
    *uri += query;
    return "";
}
