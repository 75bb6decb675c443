// SymbolRefusal: why Bar2Hdc draws no symbol of a text as a single symbology, in English, by the
// library's own rules: the first character, digit or AI at fault and where it is.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "checks/checks.h"
#include "interface/interface.h"
#include "symbols/book/book.h"
#include "symbols/facts.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"
#include "symbols/words.h"
#include "symbols/work.h"

namespace {

// The most characters of a Codabar text: beyond the 18 judged the stop letter that ends them would
// stand inside the text, where none may.
constexpr int CodabarMostCharacters = SymbolJudgedCharacters;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The offset of the first character of text that is not a digit, -1 when all are.
int FirstNonDigit(const char* text)
{
    for (int k = 0; text[k] != '\0'; ++k) {
        if (!IsDigit(text[k])) {
            return k;
        }
    }
    return -1;
}

// "'c' at character 3" (at is 0-based).
void AddCharacterAt(Words* words, char c, int at)
{
    AddByte(words, '\'');
    AddByte(words, c);
    AddWords(words, "' at character ");
    AddNumber(words, at + 1);
}

// The symbology's rule, then "; " and what of it the text breaks.
void AddRule(Words* words, int code)
{
    AddWords(words, SymbolTakesWords(code));
    AddWords(words, "; ");
}

// "EAN-13 takes 13 digits, or 12 without the check digit; the text has 5".
void AddLength(Words* words, int code, int length)
{
    AddRule(words, code);
    AddWords(words, "the text has ");
    AddNumber(words, length);
}

void AddTooMany(Words* words, int code, int length)
{
    AddWritten(words, SymbolTooManyWords(code, length, WordsRest(words), WordsRoom(words)));
}

void AddCharacter(Words* words, int code, const char* text, int at)
{
    AddWritten(words, SymbolCharacterWords(code, text[at], at + 1, WordsRest(words), WordsRoom(words)));
}

void AddCheck(Words* words, int code, const char* number)
{
    AddWritten(words, SymbolCheckWords(code, number, WordsRest(words), WordsRoom(words)));
}

// The length of a text of digits of code that ends in its check digit, 0 for none.
int CheckedLength(int code)
{
    return code == BAR_EAN13 ? 13 : code == BAR_EAN8 ? 8 : code == BAR_ITF14 ? 14 : 0;
}

// Whether a symbology of digits takes n of them.
bool DigitsLength(int code, int n)
{
    switch (code) {
    case BAR_EAN13:
    case BAR_EAN8:
        return n == CheckedLength(code) || n == CheckedLength(code) - 1; // the library adds the check
    case BAR_ITF14:
        return n == CheckedLength(code);
    case BAR_UPC12:
        return n == 11;
    case BAR_EAN5:
        return n == 5;
    case BAR_EAN2:
        return n == 2;
    default: // interleaved 2 of 5: pairs
        return n % 2 == 0;
    }
}

// EAN-13, EAN-8, UPC-A, the add-ons, interleaved 2 of 5 and ITF-14: digits, so many of them, the
// check digit.
void ExplainDigits(Words* words, int code, const char* text)
{
    const int n = lstrlenA(text), bad = FirstNonDigit(text);
    if (code == BAR_2OF5 && n > SymbolMostCharacters) {
        AddTooMany(words, code, n);
    } else if (bad >= 0) {
        AddCharacter(words, code, text, bad);
    } else if (!DigitsLength(code, n)) {
        AddLength(words, code, n);
    } else if (n == CheckedLength(code)) {
        AddCheck(words, code, text);
    }
}

// The characters of an ISBN without its hyphens, at most ten of them into number; their count.
int IsbnCharacters(const char* text, char* number)
{
    int n = 0;
    for (; *text != '\0'; ++text) {
        if (*text != '-' && n < 10) {
            number[n] = *text;
        }
        n += *text != '-' ? 1 : 0;
    }
    number[n < 10 ? n : 10] = '\0';
    return n;
}

// The offset in text of its k-th character that is not a hyphen.
int PlaceOf(const char* text, int k)
{
    int at = 0;
    for (int seen = -1; seen < k; ++at) {
        seen += text[at] != '-' ? 1 : 0;
    }
    return at - 1;
}

// The ISBN: its heading's room, ten characters besides the hyphens, nine digits and the check
// character.
void ExplainIsbn(Words* words, const char* text)
{
    char number[11];
    const int n = lstrlenA(text), characters = IsbnCharacters(text, number);
    const int bad = FirstNonDigit(number);
    if (n > IsbnHeadingTextRoom) {
        AddWords(words, "ISBN: ");
        AddNumber(words, n);
        AddWords(words, " characters, and the symbol's heading holds at most ");
        AddNumber(words, IsbnHeadingTextRoom);
    } else if (characters != 10) {
        AddRule(words, BAR_ISBN);
        AddWords(words, "the text has ");
        AddNumber(words, characters);
        AddWords(words, " besides its hyphens");
    } else if (bad >= 0 && bad < 9) {
        AddRule(words, BAR_ISBN);
        AddCharacterAt(words, number[bad], PlaceOf(text, bad));
        AddWords(words, " is not a digit, which the first nine are");
    } else {
        AddCheck(words, BAR_ISBN, number);
    }
}

// Whether c is one of the n characters of set.
bool Among(const char* set, int n, char c)
{
    for (int k = 0; k < n; ++k) {
        if (set[k] == c) {
            return true;
        }
    }
    return false;
}

// Codabar: a start letter, characters of the set, a stop letter, at most the 18 judged.
void ExplainCodabar(Words* words, const char* text)
{
    const int n = lstrlenA(text);
    const char* startStop = CodabarCharacters + CodabarStartStopIndex;
    if (n > CodabarMostCharacters) {
        AddWords(words, "Codabar: ");
        AddNumber(words, n);
        AddWords(words, " characters, and the library takes at most 18 (the stop letter ends the 18 "
                        "BarCodeTyp judges)");
        return;
    }
    AddRule(words, BAR_CODABAR);
    if (n < 3) {
        AddWords(words, "the text has ");
        AddNumber(words, n);
        return AddWords(words, " characters, and a symbol at least 3");
    }
    for (int k = 0; k < n; ++k) {
        const bool end = k == 0 || k == n - 1;
        if (end ? !Among(startStop, 8, text[k]) : !Among(CodabarCharacters, CodabarStartStopIndex, text[k])) {
            AddCharacterAt(words, text[k], k);
            return AddWords(words, k == 0       ? " is no start letter"
                                   : k == n - 1 ? " is no stop letter"
                                                : " is none of the digits and - $ : / . +");
        }
    }
}

// Code 39: its characters, at most the copy's.
void ExplainCode39(Words* words, const char* text)
{
    const int n = lstrlenA(text);
    if (n > SymbolMostCharacters) {
        return AddTooMany(words, BAR_3OF9, n);
    }
    for (int k = 0; k < n; ++k) {
        if (!Among(Code39Characters, sizeof Code39Characters - 1, text[k])) {
            return AddCharacter(words, BAR_3OF9, text, k);
        }
    }
}

// Whether the 13 digits of an ISBN-13 begin 978 or 979.
bool IsbnPrefix(const char* digits)
{
    return digits[0] == '9' && digits[1] == '7' && (digits[2] == '8' || digits[2] == '9');
}

// What of the ISBN-13's form a text of n characters, the first not a digit nor a hyphen at bad
// (n for none), breaks: after its rule.
void AddIsbn13Form(Words* words, const char* text, int n, int bad, const char* digits)
{
    AddRule(words, BAR_ISBN13);
    if (bad < n) {
        AddCharacterAt(words, text[bad], bad);
        return AddWords(words, " is neither a digit nor a hyphen");
    }
    if (text[0] == '-' || text[n - 1] == '-') {
        AddWords(words, "the hyphen at character ");
        AddNumber(words, text[0] == '-' ? 1 : n);
        return AddWords(words, " is not between digits");
    }
    if (lstrlenA(digits) != 13) {
        AddWords(words, "the text has ");
        AddNumber(words, lstrlenA(digits));
        return AddWords(words, " digits");
    }
    AddWords(words, "its digits begin ");
    AddBytes(words, digits, 3);
}

// The ISBN-13 as written: at most the 18 characters judged, digits and hyphens between them, 13
// digits beginning 978 or 979, the check digit.
void ExplainIsbn13(Words* words, const char* text)
{
    char digits[20] = "";
    const int n = lstrlenA(text);
    int bad = 0;
    while (bad < n && (IsDigit(text[bad]) || text[bad] == '-')) {
        ++bad;
    }
    if (n > SymbolJudgedCharacters) {
        AddWords(words, "ISBN-13: ");
        AddNumber(words, n);
        AddWords(words, " characters, and the library takes at most ");
        return AddNumber(words, SymbolJudgedCharacters);
    }
    if (bad == n) {
        IsbnDigits(text, digits);
    }
    if (bad == n && text[0] != '-' && text[n - 1] != '-' && lstrlenA(digits) == 13 && IsbnPrefix(digits)) {
        return AddCheck(words, BAR_ISBN13, digits);
    }
    AddIsbn13Form(words, text, n, bad, digits);
}

// GS1's symbols: what Gs1Read reports, GS1-128's most data, the largest 2D symbol.
void ExplainGs1(Words* words, int code, const char* text, SymbolWork* work)
{
    Gs1Message* message = SymbolWorkAs<Gs1Message>(work);
    Gs1Reading reading;
    if (message == nullptr) {
        return AddWords(words, "the library has not the memory to read the element strings");
    }
    if (Gs1Read(text, message, &reading) != Gs1Fine) {
        return AddWritten(
            words, Gs1ProblemWords(text, reading, SymbolName(code), WordsRest(words), WordsRoom(words)));
    }
    const int data = Gs1DataLength(*message);
    if (code == BAR_GS1_128 && data > Gs1_128MostData) {
        return AddWritten(words, Gs1_128TooLongWords(data, WordsRest(words), WordsRoom(words)));
    }
    if (code != BAR_GS1_128) {
        AddWords(words, SymbolName(code));
        AddWords(words, ": ");
        AddWritten(words, SymbolTooLongWords(code, LibraryChoices, WordsRest(words), WordsRoom(words)));
    }
}

// A code that is no single symbology: none of its symbologies draws the text, or one does, which
// BarCodeTyp names.
void ExplainSet(Words* words, int code, const char* text)
{
    const int kind = BarCodeTyp(text, code);
    if (kind != 0 && SymbolTakes(kind, text)) {
        AddWords(words, "code ");
        AddNumber(words, code);
        AddWords(words, " is a set of symbologies, and ");
        AddWords(words, SymbolName(kind));
        return AddWords(words, " of them takes the text");
    }
    AddWritten(words, SymbolSetWords(code, WordsRest(words), WordsRoom(words)));
}

// The reason of a single code for a text of at least one character.
void ExplainSingle(Words* words, int code, const char* text, SymbolWork* work)
{
    switch (code) {
    case BAR_ISBN:
        return ExplainIsbn(words, text);
    case BAR_CODABAR:
        return ExplainCodabar(words, text);
    case BAR_3OF9:
        return ExplainCode39(words, text);
    case BAR_CODE128:
        return AddTooMany(words, code, lstrlenA(text));
    case BAR_ISBN13:
        return ExplainIsbn13(words, text);
    case BAR_GS1_128:
    case BAR_GS1_QR:
    case BAR_GS1_DATAMATRIX:
        return ExplainGs1(words, code, text, work);
    case BAR_QR:
    case BAR_DATAMATRIX:
        AddWords(words, SymbolName(code));
        AddWords(words, ": ");
        return AddWritten(words,
                          SymbolTooLongWords(code, LibraryChoices, WordsRest(words), WordsRoom(words)));
    default:
        return ExplainDigits(words, code, text);
    }
}

void Explain(Words* words, int code, const char* text, SymbolWork* work)
{
    if (text == nullptr) {
        return AddWords(words, "there is no text");
    }
    if (*SymbolName(code) == '\0') {
        return ExplainSet(words, code, text);
    }
    if (*text == '\0') {
        return AddWords(words, "the text is empty");
    }
    ExplainSingle(words, code, text, work);
    if (words->length == 0) { // the whole text passes, its first 18 characters on their own do not
        AddWords(words, SymbolName(code));
        AddWords(words, ": BarCodeTyp judges the text's first 18 characters, and refuses them");
    }
}

} // namespace

int SymbolRefusal(const char* text, int code, char* reason, int size)
{
    Words words = WordsInto(reason, size);
    if (text != nullptr && SymbolTakes(code, text)) {
        return 0;
    }
    SymbolWork work = NoSymbolWork;
    Explain(&words, code, text, &work);
    SymbolWorkRelease(&work);
    return words.length;
}

int SymbolRefusalUtf8(const char* text, int code, char* reason, int size)
{
    Words words = WordsInto(reason, size);
    const int length = SymbolRefusal(text, code, nullptr, 0);
    SymbolWork work = NoSymbolWork;
    auto* page =
        length > 0 ? static_cast<char*>(SymbolWorkArea(&work, static_cast<size_t>(length) + 1)) : nullptr;
    if (page != nullptr) {
        SymbolRefusal(text, code, page, length + 1);
    }
    for (int k = 0; page != nullptr && k < length; ++k) {
        uint8_t bytes[3];
        const int n = MatrixUtf8Character(page + k, bytes);
        AddWhole(&words, reinterpret_cast<const char*>(bytes), n);
    }
    SymbolWorkRelease(&work);
    // Without the memory for the code page's reason, its length still says that the text is refused.
    return page != nullptr || length == 0 ? words.length : length;
}
