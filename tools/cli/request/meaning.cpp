// The auto rules, the retail numbers as people have them, and the reasons a text is refused.
// SPDX-License-Identifier: Apache-2.0
#include "request/meaning.h"

#include "linora.h"
#include "request/element_strings.h"
#include "request/names.h"
#include "request/text.h"
#include "symbols/facts.h"

namespace {

constexpr int Auto = -1;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == '-' || c == ' ';
}

// The digits of a number as printed: digits with hyphens or spaces between them; false for a text
// with any other character, or one that starts or ends with a separator.
bool PrintedDigits(const std::string& text, std::string* digits)
{
    digits->clear();
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) {
        return false;
    }
    for (char c : text) {
        if (IsDigit(c)) {
            *digits += c;
        } else if (!IsSeparator(c)) {
            return false;
        }
    }
    return true;
}

// An ISBN-10 as printed: nine digits and a check character (a digit, X or x), hyphens or spaces
// between. shown receives it as the ISBN symbol's heading shows it: hyphens between, X upper-case;
// isbn its ten characters.
bool PrintedIsbn10(const std::string& text, std::string* shown, std::string* isbn)
{
    if (text.size() < 10 || !(IsDigit(text.back()) || text.back() == 'X' || text.back() == 'x')) {
        return false;
    }
    std::string body = text.substr(0, text.size() - 1), digits;
    if (IsSeparator(body.back())) {
        body.pop_back();
    }
    if (!PrintedDigits(body, &digits) || digits.size() != 9) {
        return false;
    }
    *shown = text;
    for (char& c : *shown) {
        c = c == ' ' ? '-' : c == 'x' ? 'X' : c;
    }
    *isbn = digits + shown->back();
    return true;
}

// What is wrong with the check character that ends a number of code, or "".
std::string CheckProblem(int code, const std::string& number)
{
    return LibraryWords(
        [&](char* buffer, int size) { return SymbolCheckWords(code, number.c_str(), buffer, size); });
}

// The digits a retail symbology takes with their check digit (one fewer: the library adds it, but
// to no GTIN-14 of ITF-14).
int RetailLength(int code)
{
    switch (code) {
    case BAR_EAN13:
        return 13;
    case BAR_UPC12:
        return 12;
    case BAR_EAN8:
        return 8;
    case BAR_ITF14:
        return 14;
    default:
        return 0;
    }
}

// The library's text of the retail symbol of code for a number's digits, or why there is none.
std::string RetailText(int code, const std::string& digits, Parts* parts)
{
    const size_t full = static_cast<size_t>(RetailLength(code)), n = digits.size();
    const std::string name = SymbologyName(code);
    parts->kind = code;
    parts->main = digits;
    if (full == 0) { // an add-on: 5 or 2 digits, no check digit of its own
        size_t need = code == BAR_EAN5 ? 5 : 2;
        return n == need ? "" : SymbolTakesWords(code) + ("; " + digits + " has ") + std::to_string(n);
    }
    if (n == full) {
        parts->main = code == BAR_UPC12 ? digits.substr(0, full - 1) : digits; // UPC-A: the library adds it
        return CheckProblem(code, digits);
    }
    if (code == BAR_ITF14) { // a GTIN-14's check digit is never computed: 13 digits have two readings
        return SymbolTakesWords(code) + ("; " + digits + " has ") + std::to_string(n) +
               (n == 13 || n == 12 || n == 8 ? ": " + GtinReadings(digits, "") : "");
    }
    if (n == full - 1) {
        return "";
    }
    // The library's UPC-A takes 11 digits; the tool's takes them with their check digit too.
    const std::string takes = code == BAR_UPC12 ? name + " takes 12 digits, or 11 without the check digit"
                                                : std::string(SymbolTakesWords(code));
    return takes + "; " + digits + " has " + std::to_string(n);
}

// Why auto draws no symbol of 11 or 7 digits: a UPC-A or EAN-8 without its check digit, or one
// whose leading zero a spreadsheet dropped, as the zero before them would show.
std::string ShortRetailProblem(const std::string& digits)
{
    const bool upc = digits.size() == 11;
    const int code = upc ? BAR_UPC12 : BAR_EAN8;
    const std::string zeroed = "0" + digits, name = SymbologyName(code);
    const bool valid =
        SymbolCheckCharacter(code, zeroed.substr(0, zeroed.size() - 1).c_str()) == zeroed.back();
    return std::to_string(digits.size()) + " digits are no retail number as they stand: " + name + " has " +
           std::to_string(digits.size() + 1) + " digits, and a spreadsheet may have dropped a leading zero" +
           (valid ? " (" + zeroed + " is a valid " + name + ")" : "") + "; give --code " +
           (upc ? "upca" : "ean8") + " to have the library add the check digit to these " +
           std::to_string(digits.size());
}

// The letters that pass for digits in a number typed or read by eye: O and o for 0, I and l for 1.
bool PassesForDigit(char c)
{
    return c == 'O' || c == 'o' || c == 'I' || c == 'l';
}

// Where a number as printed of a retail length (13, 12 or 8 digits, hyphens or spaces between) has
// one or two letters that pass for digits: the first one's offset; npos for any other text.
size_t LetterAmongDigits(const std::string& text)
{
    std::string digits, read = text;
    size_t letters = 0, first = std::string::npos;
    for (size_t k = 0; k < read.size(); ++k) {
        if (PassesForDigit(read[k])) {
            first = letters++ == 0 ? k : first;
            read[k] = read[k] == 'O' || read[k] == 'o' ? '0' : '1';
        }
    }
    const bool retail =
        PrintedDigits(read, &digits) && (digits.size() == 13 || digits.size() == 12 || digits.size() == 8);
    return retail && letters >= 1 && letters <= 2 ? first : std::string::npos;
}

// Why a number with a letter that passes for a digit is refused.
std::string LetterProblem(const std::string& text, size_t at)
{
    return std::string("'") + text[at] + "' at character " + std::to_string(at + 1) + " of " + text +
           " is a letter among digits; type the digit " + (text[at] == 'O' || text[at] == 'o' ? "0" : "1") +
           " if it is one (--code code39 or code128 draw the text as it is)";
}

// The ISBN-10 of a 978 ISBN-13 as printed: what follows 978 and its separator, the last digit
// replaced by the ISBN check character.
std::string Isbn10Of(const std::string& printed, const std::string& digits)
{
    size_t at = 0;
    for (int seen = 0; seen < 3; ++at) {
        seen += IsDigit(printed[at]) ? 1 : 0;
    }
    if (at < printed.size() && IsSeparator(printed[at])) {
        ++at;
    }
    std::string rest = printed.substr(at);
    rest.back() = SymbolCheckCharacter(BAR_ISBN, digits.substr(3, 9).c_str());
    for (char& c : rest) {
        c = c == ' ' ? '-' : c;
    }
    return rest;
}

// The library's text of the ISBN symbol of an ISBN as printed, ten characters or 13 digits
// beginning 978, or why there is none.
std::string IsbnText(const std::string& text, Parts* parts)
{
    std::string shown, isbn, digits;
    parts->kind = BAR_ISBN;
    if (PrintedIsbn10(text, &shown, &isbn)) {
        parts->main = shown;
        std::string problem = CheckProblem(BAR_ISBN, isbn);
        return problem.empty() && !SymbolTakes(BAR_ISBN, shown.c_str())
                   ? "ISBN " + text + ": too long for the heading"
                   : problem;
    }
    if (!PrintedDigits(text, &digits) || digits.size() != 13) {
        return "an ISBN has ten characters (the last may be X) or 13 digits beginning 978; " + text +
               " is neither";
    }
    if (digits.compare(0, 3, "978") != 0) {
        return "ISBN " + text +
               ": only a 978 number has the ten-character form the ISBN symbol's heading shows; "
               "give --code ean13 for its bars";
    }
    std::string problem = CheckProblem(BAR_EAN13, digits);
    parts->main = Isbn10Of(text, digits);
    return problem.empty() ? "" : "ISBN " + problem.substr(problem.find(' ') + 1);
}

// The library's text of the ISBN-13 symbol of 13 digits beginning 978 or 979 as printed: the text
// with hyphens between its digits (spaces become hyphens), its check digit verified.
std::string Isbn13Text(const std::string& text, const std::string& digits, Parts* parts)
{
    *parts = Parts{text, BAR_ISBN13, "", 0};
    for (char& c : parts->main) {
        c = c == ' ' ? '-' : c;
    }
    std::string problem = CheckProblem(BAR_EAN13, digits);
    if (!problem.empty()) {
        return "ISBN " + problem.substr(problem.find(' ') + 1);
    }
    return SymbolTakes(BAR_ISBN13, parts->main.c_str()) ? "" : "ISBN " + text + ": too long for the heading";
}

// Why the library draws no symbol of code, which is not a retail symbology, for text.
std::string TextProblem(int code, const std::string& text)
{
    const std::string name = SymbologyName(code);
    if (text.size() > static_cast<size_t>(SymbolMostCharacters)) {
        return LibraryWords([&](char* buffer, int size) {
            return SymbolTooManyWords(code, static_cast<int>(text.size()), buffer, size);
        });
    }
    if (code == BAR_3OF9) {
        for (char c : text) {
            if (!SymbolTakes(BAR_3OF9, std::string(1, c).c_str())) {
                return LibraryWords([&](char* buffer, int size) {
                           return SymbolCharacterWords(BAR_3OF9, c, 0, buffer, size);
                       }) +
                       "; --code code128 takes any text";
            }
        }
    }
    if (code == BAR_2OF5) {
        return AllDigits(text) ? SymbolTakesWords(code) + ("; " + text + " has ") +
                                     std::to_string(text.size()) + " (put a 0 before them)"
                               : LibraryWords([&](char* buffer, int size) {
                                     return SymbolCharacterWords(code, 0, 0, buffer, size);
                                 });
    }
    if (code == BAR_CODABAR) {
        return SymbolTakesWords(code);
    }
    return "no requested symbology takes the text";
}

// The main symbol of digits under auto, printed as trimmed: a retail number that symbol, 11 or 7
// digits refused as a number without its check digit, any other length refused.
std::string DigitsMain(const std::string& trimmed, const std::string& digits, Parts* parts)
{
    switch (digits.size()) {
    case 13:
        return digits.compare(0, 3, "978") == 0 || digits.compare(0, 3, "979") == 0
                   ? Isbn13Text(trimmed, digits, parts)
                   : RetailText(BAR_EAN13, digits, parts);
    case 12:
        return RetailText(BAR_UPC12, digits, parts);
    case 8:
        return RetailText(BAR_EAN8, digits, parts);
    case 11:
    case 7:
        return ShortRetailProblem(digits);
    case 5:
        return RetailText(BAR_EAN5, digits, parts);
    case 2:
        return RetailText(BAR_EAN2, digits, parts);
    default:
        return (digits.size() == 1 ? std::string("1 digit is")
                                   : std::to_string(digits.size()) + " digits are") +
               " no retail number (EAN-13 has 13 digits or 12 "
               "without the check digit, UPC-A 12, EAN-8 8, an add-on 2 or 5); give --code itf, "
               "itf14 or code39 for those symbologies";
    }
}

// The main symbol under auto: a retail number is that symbol, 11 or 7 digits and a number with a
// letter that passes for a digit are refused, anything else is what the library's first accepting
// symbology makes of it.
std::string AutoMain(const std::string& text, PictureWork* work, Parts* parts)
{
    std::string trimmed = TrimSpaces(text), digits, shown, isbn;
    if (LooksLikeElementStrings(trimmed)) {
        return Gs1Text(trimmed, "", BAR_GS1_128, work, parts);
    }
    if (PrintedIsbn10(trimmed, &shown, &isbn)) {
        return IsbnText(trimmed, parts);
    }
    const size_t letter = LetterAmongDigits(trimmed);
    if (letter != std::string::npos) {
        return LetterProblem(trimmed, letter);
    }
    if (PrintedDigits(trimmed, &digits)) {
        return DigitsMain(trimmed, digits, parts);
    }
    SymbolWork* symbols = SymbolsOf(work);
    *parts = Parts{text, SymbolCodeTyp(text.c_str(), Auto, symbols), "", 0};
    return parts->kind != 0 && SymbolTakes(parts->kind, text.c_str(), symbols) ? ""
                                                                               : TextProblem(BAR_3OF9, text);
}

// The symbol of a retail number as a shop keeps it (--code retail): 13 digits an EAN-13 (a book's
// 978 number too, without the ISBN heading), 12 a UPC-A, 8 an EAN-8, each check digit verified; 11
// and 7 digits and a letter among digits refused as under auto; any other text refused.
std::string RetailMain(const std::string& text, Parts* parts)
{
    const std::string trimmed = TrimSpaces(text);
    const size_t letter = LetterAmongDigits(trimmed);
    std::string digits;
    if (letter != std::string::npos) {
        return LetterProblem(trimmed, letter);
    }
    const bool number = PrintedDigits(trimmed, &digits);
    const size_t n = digits.size();
    if (number && (n == 11 || n == 7)) {
        return ShortRetailProblem(digits);
    }
    if (!number || (n != 13 && n != 12 && n != 8)) {
        return "--code retail: a retail number is 13 digits (EAN-13), 12 (UPC-A) or 8 (EAN-8), each "
               "with its check digit; " +
               InQuotes(trimmed) + " is none";
    }
    return RetailText(n == 13 ? BAR_EAN13 : n == 12 ? BAR_UPC12 : BAR_EAN8, digits, parts);
}

bool IsSingle(int code)
{
    return code > 0 && (code & (code - 1)) == 0;
}

// The main symbol of code, a single symbology or a set of them; key as for MeaningOf.
std::string ExplicitMain(const std::string& text, int code, const std::string& key, PictureWork* work,
                         Parts* parts)
{
    std::string digits;
    if (SymbolFormOf(code) == SymbolTextForm::ElementStrings) {
        return Gs1Text(TrimSpaces(text), key, code, work, parts); // GS1's characters have no space
    }
    if (SymbolFormOf(code) == SymbolTextForm::Data) { // its size, which its choices set, is the plan's
        *parts = Parts{text, code, "", 0};
        return "";
    }
    *parts = Parts{text, IsSingle(code) ? code : SymbolCodeTyp(text.c_str(), code, SymbolsOf(work)), "", 0};
    if (code == BAR_ISBN) {
        return IsbnText(TrimSpaces(text), parts);
    }
    if (code == BAR_ISBN13) {
        return PrintedDigits(TrimSpaces(text), &digits) && digits.size() == 13 &&
                       (digits.compare(0, 3, "978") == 0 || digits.compare(0, 3, "979") == 0)
                   ? Isbn13Text(TrimSpaces(text), digits, parts)
                   : SymbolTakesWords(BAR_ISBN13);
    }
    if (SymbolFormOf(code) == SymbolTextForm::Digits) {
        const size_t letter = LetterAmongDigits(TrimSpaces(text));
        if (letter != std::string::npos) {
            return LetterProblem(TrimSpaces(text), letter);
        }
        return PrintedDigits(TrimSpaces(text), &digits)
                   ? RetailText(code, digits, parts)
                   : SymbologyName(code) + " takes digits (hyphens and spaces between them are left out)";
    }
    if (parts->kind != 0 && SymbolTakes(parts->kind, text.c_str(), SymbolsOf(work))) {
        return "";
    }
    return IsSingle(code)
               ? TextProblem(code, text)
               : LibraryWords([&](char* buffer, int size) { return SymbolSetWords(code, buffer, size); });
}

// Whether the symbology of code, or auto's of text, has '+' among its characters.
bool TakesPlus(int code, const std::string& text)
{
    return code == BAR_3OF9 || code == BAR_CODE128 || code == BAR_GS1_128 || SymbolIs2D(code) ||
           (code == Auto && LooksLikeElementStrings(text));
}

// The main text and the add-on of TEXT+DIGITS (spaces around it left out), or what is wrong with
// them. Code 39, Code 128 and GS1's element strings take '+' themselves; a set of codes splits
// where the library's symbology of the head takes an add-on.
std::string SplitAddOn(const std::string& whole, int code, std::string* main, std::string* addOn)
{
    const std::string text = TrimSpaces(whole); // a symbol with an add-on is a retail number's
    size_t plus = text.rfind('+');
    std::string head = plus == std::string::npos ? text : text.substr(0, plus);
    std::string tail = plus == std::string::npos ? "" : text.substr(plus + 1);
    if (!AllDigits(tail) || head.empty() || TakesPlus(code, text)) {
        return "";
    }
    if (code != Auto && !IsSingle(code) && SymbolAddOnOffset(BarCodeTyp(head.c_str(), code)) == 0) {
        return ""; // the set's symbology takes the whole text
    }
    if (tail.size() != 5 && tail.size() != 2) {
        return "the add-on after '+' has " + std::to_string(tail.size()) +
               " digits, and an add-on has 2 or 5 (for a Code 39 text with '+', give --code code39)";
    }
    if (!addOn->empty()) {
        return "--addon: the text has its add-on already";
    }
    *main = head;
    *addOn = tail;
    return "";
}

} // namespace

Meaning MeaningOf(const std::string& text, int code, const std::string& addOn, const std::string& key,
                  PictureWork* work)
{
    Meaning meaning;
    std::string main = text, add = addOn;
    std::string& problem = meaning.problem;
    if (text.empty()) {
        problem = "TEXT is empty";
        return meaning;
    }
    problem = SplitAddOn(text, code, &main, &add);
    if (problem.empty()) {
        problem = code == Auto ? (key == "retail" ? RetailMain(main, &meaning.parts)
                                                  : AutoMain(main, work, &meaning.parts))
                               : ExplicitMain(main, code, key, work, &meaning.parts);
    }
    if (problem.empty() && !add.empty()) {
        if (SymbolAddOnOffset(meaning.parts.kind) == 0) {
            problem = "--addon: an add-on goes beside an EAN-13, UPC-A or ISBN symbol";
        }
        meaning.parts.addOn = add;
        meaning.parts.addOnCode = BarCodeTyp(add.c_str(), BAR_EAN5 | BAR_EAN2);
    }
    return meaning;
}

std::string PictureName(const Parts& parts)
{
    std::string name = SymbologyName(parts.kind);
    return parts.addOn.empty() ? name : name + " + " + SymbologyName(parts.addOnCode) + " add-on";
}
