// The symbol facts: one table of each symbology's units and margins, and what follows from it.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/facts.h"

#include "checks/checks.h"
#include "linora.h"
#include "render/render.h"
#include "symbols/book/book.h"
#include "symbols/code128/code128.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/ean/ean.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"
#include "symbols/qr/qr.h"
#include "symbols/width/width.h"
#include "symbols/words.h"
#include "symbols/work.h"

namespace {

// A symbology's units: a fixed grid of modules, or narrow units counted from the text where grid
// is 0. quietLeft and quietRight are the units of light margin the symbology's standard asks for
// beside the symbol beyond what the grid already leaves blank: GS1 asks 11 modules left and 7
// right of an EAN-13 (the grid leaves 8 and 4), 7 and 7 of an EAN-8 (none), 9 and 9 of a UPC-A
// (2 and 2), 7 before an add-on and 5 after it (none and 2); interleaved 2 of 5, Codabar and
// Code 39 at least 10 narrow elements each side (2 of 5's grid leaves 4 at the right), Code 128 10
// modules (ISO/IEC 15417, 4.2.2); ITF-14's grid holds its 10 narrow elements and its bearer bars. addOnGap
// is the light space between the grid and an add-on beside it, 0 for a symbology that takes none:
// GS1 asks 7 to 12 modules after an EAN-13 and 9 to 12 after a UPC-A, and both get 9 with what
// their grids leave blank (4 and 2).
struct Facts {
    int code;
    int (*copyValid)(const char* copy); // null where BarCodeTyp's rule already covers the whole text
    int grid;
    int (*units)(const char* text, SymbolWork* work); // in the call's memory
    int quietLeft, quietRight;
    int addOnGap;
    int copyLength; // the characters of Bar2Hdc's copy, SymbolMostCharacters where 0
};

// The width-coded symbologies count their units without the call's memory.
template <int (*Count)(const char* text)> int Plain(const char* text, SymbolWork*)
{
    return Count(text);
}

// clang-format off
constexpr Facts Symbols[] = {
    {BAR_ISBN,    IsbnSymbolTextValid, Ean13Grid, nullptr,               3,  3,  5, 0},
    {BAR_EAN13,   nullptr,             Ean13Grid, nullptr,               3,  3,  5, 0},
    {BAR_EAN8,    nullptr,             Ean8Grid,  nullptr,               7,  7,  0, 0},
    {BAR_UPC12,   nullptr,             UpcGrid,   nullptr,               7,  7,  7, 0},
    {BAR_EAN5,    nullptr,             Ean5Grid,  nullptr,               7,  3,  0, 0},
    {BAR_EAN2,    nullptr,             Ean2Grid,  nullptr,               7,  3,  0, 0},
    {BAR_2OF5,    TwoOfFiveTextValid,  0,         Plain<TwoOfFiveUnits>, 10, 6,  0, 0},
    {BAR_CODABAR, CodabarTextValid,    0,         Plain<CodabarModules>, 10, 10, 0, 0},
    {BAR_3OF9,    Code39TextValid,     0,         Plain<Code39Units>,    10, 10, 0, 0},
    {BAR_CODE128, Code128TextValid,    0,         Code128Modules,        10, 10, 0, 0},
    {BAR_GS1_128, nullptr,             0,         Gs1_128Modules,        10, 10, 0, Gs1MostText},
    {BAR_ITF14,   Itf14TextValid,      Itf14Grid, nullptr,               0,  0,  0, 0},
    {BAR_ISBN13,  Isbn13SymbolTextValid, Ean13Grid, nullptr,             3,  3,  5, 0},
    {BAR_QR,      nullptr,             0,         QrSide,                4,  4,  0, QrMostCharacters},
    {BAR_GS1_QR,  nullptr,             0,         Gs1QrSide,             4,  4,  0, Gs1MostText},
    {BAR_DATAMATRIX, nullptr,          0,         DataMatrixSide,        1,  1,  0, DmMostCharacters},
    {BAR_GS1_DATAMATRIX, nullptr,      0,         Gs1DataMatrixSide,     1,  1,  0, Gs1MostText},
};

// clang-format on

const Facts* FactsOf(int code)
{
    for (const Facts& entry : Symbols) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

// Each symbology's name and its rule in English, as reasons word them; GS1's symbols, QR Code and
// Data Matrix have words of their own for each fault.
struct Named {
    int code;
    const char* name;
    const char* takes;
};

// clang-format off
constexpr Named Names[] = {
    {BAR_ISBN,           "ISBN",               "an ISBN has ten characters (the last may be X), hyphens allowed between them"},
    {BAR_EAN13,          "EAN-13",             "EAN-13 takes 13 digits, or 12 without the check digit"},
    {BAR_EAN8,           "EAN-8",              "EAN-8 takes 8 digits, or 7 without the check digit"},
    {BAR_UPC12,          "UPC-A",              "UPC-A takes 11 digits, to which the library adds the check digit"},
    {BAR_EAN5,           "EAN-5",              "EAN-5 takes 5 digits"},
    {BAR_EAN2,           "EAN-2",              "EAN-2 takes 2 digits"},
    {BAR_2OF5,           "Interleaved 2 of 5", "Interleaved 2 of 5 takes digits in pairs"},
    {BAR_CODABAR,        "Codabar",            "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D"},
    {BAR_3OF9,           "Code 39",            "Code 39 takes digits, upper-case letters, space and - . $ / + %"},
    {BAR_CODE128,        "Code 128",           "Code 128 takes 1 to 69 characters"},
    {BAR_GS1_128,        "GS1-128",            ""},
    {BAR_ITF14,          "ITF-14",             "ITF-14 takes 14 digits"},
    {BAR_ISBN13,         "ISBN-13",            "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them"},
    {BAR_QR,             "QR Code",            ""},
    {BAR_GS1_QR,         "GS1 QR Code",        ""},
    {BAR_DATAMATRIX,     "Data Matrix",        ""},
    {BAR_GS1_DATAMATRIX, "GS1 DataMatrix",     ""},
};

// clang-format on

const Named* NamedOf(int code)
{
    for (const Named& entry : Names) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

// The symbologies whose texts are digits only.
bool TakesDigits(int code)
{
    return code == BAR_EAN13 || code == BAR_EAN8 || code == BAR_UPC12 || code == BAR_EAN5 ||
           code == BAR_EAN2 || code == BAR_2OF5 || code == BAR_ITF14;
}

// The symbols with the ISBN heading above them.
bool HasHeading(int code)
{
    return code == BAR_ISBN || code == BAR_ISBN13;
}

} // namespace

static_assert(Gs1MostText <= SymbolMostCopied && QrMostCharacters <= SymbolMostCopied &&
                  DmMostCharacters <= SymbolMostCopied,
              "Bar2Hdc copies the longest element strings, QR and Data Matrix texts");

static_assert(SymbolSquare == DmSquare && SymbolRectangle == DmRectangle && SymbolAnyShape == DmAnyShape,
              "the choices name Data Matrix's shapes as its encoder does");

bool SymbolIs2D(int code)
{
    return code == BAR_QR || code == BAR_GS1_QR || code == BAR_DATAMATRIX || code == BAR_GS1_DATAMATRIX;
}

int SymbolMatrixModule(int code, int columns, int rows, int width, int height, const LOGFONTA* font)
{
    const Facts* facts = FactsOf(code);
    return facts != nullptr && SymbolIs2D(code) && columns > 0 && rows > 0
               ? MatrixModule(columns, rows, facts->quietLeft, width, height, SymbolLabelHeight(font, height))
               : 0;
}

namespace {

// SymbolMatrix in the call's memory.
bool MatrixOf(int code, const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns,
              int* rows)
{
    if (code == BAR_QR || code == BAR_GS1_QR) {
        const auto level = static_cast<QrLevel>(choices.qrLevel);
        const QrSymbol* symbol =
            code == BAR_QR ? QrOfText(text, level, work) : QrOfElementStrings(text, level, work);
        if (symbol == nullptr) {
            return false;
        }
        *columns = *rows = symbol->side;
        return true;
    }
    const auto shape = static_cast<DmShape>(choices.dmShape);
    const DmSymbol* symbol = code == BAR_DATAMATRIX       ? DmOfText(text, shape, work)
                             : code == BAR_GS1_DATAMATRIX ? DmOfElementStrings(text, shape, work)
                                                          : nullptr;
    if (symbol == nullptr) {
        return false;
    }
    *columns = symbol->size->columns;
    *rows = symbol->size->rows;
    return true;
}

} // namespace

bool SymbolMatrix(int code, const char* text, const SymbolChoices& choices, int* columns, int* rows)
{
    SymbolWork work = NoSymbolWork;
    const bool made = MatrixOf(code, text, choices, &work, columns, rows);
    SymbolWorkRelease(&work);
    return made;
}

int SymbolCopyLength(int code)
{
    const Facts* facts = FactsOf(code);
    return facts != nullptr && facts->copyLength > 0 ? facts->copyLength : SymbolMostCharacters;
}

int SymbolCopyValid(int code, const char* copy)
{
    const Facts* facts = FactsOf(code);
    return facts != nullptr && (facts->copyValid == nullptr || facts->copyValid(copy) != 0) ? 1 : 0;
}

const char* SymbolCopy(int code, const char* text, char* copy)
{
    // A text longer than its copy would be drawn cut, as another text: none is drawn.
    const int length = SymbolCopyLength(code);
    if (lstrlenA(text) > length) {
        return nullptr;
    }
    if (length > SymbolMostCharacters) {
        return text;
    }
    lstrcpynA(copy, text, length + 1);
    return copy;
}

bool SymbolTakes(int code, const char* text)
{
    // A text no longer than Bar2Hdc's copy is its own copy.
    return BarCodeTyp(text, code) == code && lstrlenA(text) <= SymbolCopyLength(code) &&
           SymbolCopyValid(code, text) != 0;
}

char SymbolCheckCharacter(int code, const char* data)
{
    switch (code) {
    case BAR_EAN13:
    case BAR_ISBN13:
        return static_cast<char>('0' + Ean13CheckDigit(data));
    case BAR_EAN8:
        return static_cast<char>('0' + Ean8CheckDigit(data));
    case BAR_UPC12: // 10 stands for the digit 0
        return static_cast<char>('0' + UpcCheckValue(data) % 10);
    case BAR_ISBN:
        return IsbnCheckChar(data);
    case BAR_ITF14:
        return static_cast<char>('0' + Gtin14CheckDigit(data));
    default:
        return 0;
    }
}

int SymbolUnits(int code, const char* text)
{
    const Facts* facts = FactsOf(code);
    if (facts == nullptr) {
        return 0;
    }
    if (facts->units == nullptr) {
        return facts->grid;
    }
    // As the painter sees the text: Bar2Hdc's copy.
    char copy[SymbolMostCharacters + 1];
    const char* seen = SymbolCopy(code, text, copy);
    SymbolWork work = NoSymbolWork;
    const int units = seen != nullptr ? facts->units(seen, &work) : 0;
    SymbolWorkRelease(&work);
    return units;
}

void SymbolQuietZones(int code, int* left, int* right)
{
    const Facts* facts = FactsOf(code);
    *left = facts != nullptr ? facts->quietLeft : 0;
    *right = facts != nullptr ? facts->quietRight : 0;
}

bool SymbolTurned(const RECT& rect)
{
    return WrapAbs(WrapSub(rect.right, rect.left)) < WrapAbs(WrapSub(rect.bottom, rect.top));
}

int SymbolModule(int code, const char* text, const RECT& rect)
{
    int units = SymbolUnits(code, text);
    int along = SymbolTurned(rect) ? WrapSub(rect.bottom, rect.top) : WrapSub(rect.right, rect.left);
    return units > 0 ? WrapAbs(along) / units : 0;
}

int SymbolLabelHeight(const LOGFONTA* font, int height)
{
    if (font == BAR_NO_LABEL) {
        return 0;
    }
    // The font's lfHeight in 64ths of the height; MulDiv never returns INT_MIN.
    int h = MulDiv(font != nullptr ? font->lfHeight : DefaultLabelFont.lfHeight, height, 64);
    return h < 0 ? -h : h;
}

int SymbolUnitsPerModule(int code)
{
    return code == BAR_ITF14 ? 2 : 1;
}

int SymbolBarHeight(int code, int width, int height, const LOGFONTA* font)
{
    int label = SymbolLabelHeight(font, height);
    switch (code) {
    case BAR_ITF14: // the label below, a bearer bar above and below the bars
        return WrapSub(WrapSub(height, label), WrapMul(2, Itf14Bearer(width)));
    case BAR_ISBN:
    case BAR_ISBN13: // the heading line above, the digits below
        return WrapSub(WrapSub(height, IsbnHeadingRoom(label)), label);
    case BAR_EAN5:
    case BAR_EAN2: // the digits above, a fortieth of the height below
        return WrapSub(WrapSub(height, label), height / 40);
    default:
        return FactsOf(code) != nullptr ? WrapSub(height, label) : 0;
    }
}

int SymbolHeadingLength(int code, const char* text)
{
    return HasHeading(code) ? IsbnHeadingLength(text) : 0;
}

int SymbolAddOnOffset(int code)
{
    const Facts* facts = FactsOf(code);
    return facts != nullptr && facts->addOnGap > 0 ? facts->grid + facts->addOnGap : 0;
}

bool SymbolAddOnRect(int code, const RECT& rect, const LOGFONTA* font, int addOnUnits, RECT* addOn,
                     int* labelHeight)
{
    int offset = SymbolAddOnOffset(code);
    int height = WrapAbs(WrapSub(rect.bottom, rect.top));
    if (offset == 0 || SymbolTurned(rect)) {
        return false;
    }
    int module = SymbolModule(code, "", rect);
    int label = SymbolLabelHeight(font, height);
    // Level with the symbol's bars at the top, with its guard bars at the bottom.
    int top = HasHeading(code) ? WrapAdd(rect.top, IsbnHeadingRoom(label)) : rect.top;
    int guards = code == BAR_UPC12 ? 0 : WrapSub(rect.bottom, top) / Ean13GuardDivisor;
    addOn->left = WrapAdd(rect.left, WrapMul(offset, module));
    addOn->right = WrapAdd(addOn->left, WrapMul(addOnUnits, module));
    addOn->top = top;
    addOn->bottom = WrapSub(rect.bottom, guards);
    *labelHeight = label;
    return true;
}

const char* SymbolName(int code)
{
    const Named* named = NamedOf(code);
    return named != nullptr ? named->name : "";
}

const char* SymbolTakesWords(int code)
{
    const Named* named = NamedOf(code);
    return named != nullptr ? named->takes : "";
}

int SymbolCheckWords(int code, const char* number, char* buffer, int size)
{
    // The data are the number without its last character, copied as the check functions read them.
    char data[SymbolMostCharacters + 1];
    const int n = lstrlenA(number);
    if (n < 1 || n > SymbolMostCharacters) {
        return 0;
    }
    lstrcpynA(data, number, n);
    const char expected = SymbolCheckCharacter(code, data);
    if (expected == 0 || expected == number[n - 1]) {
        return 0;
    }
    Words words = WordsInto(buffer, size);
    AddWords(&words, SymbolName(code));
    AddByte(&words, ' ');
    AddWords(&words, number);
    AddWords(&words, code == BAR_ISBN ? ": check character " : ": check digit ");
    AddByte(&words, number[n - 1]);
    AddWords(&words, ", expected ");
    AddByte(&words, expected);
    return words.length;
}

int SymbolCharacterWords(int code, char c, int at, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    if (code != BAR_3OF9 && !TakesDigits(code)) {
        return 0;
    }
    if (code != BAR_3OF9) {
        AddWords(&words, SymbolName(code));
        AddWords(&words, " takes digits only");
        AddWords(&words, at > 0 ? "; " : "");
    }
    if (code == BAR_3OF9 || at > 0) {
        AddByte(&words, '\'');
        AddByte(&words, c);
        AddByte(&words, '\'');
    }
    if (at > 0) {
        AddWords(&words, " at character ");
        AddNumber(&words, at);
    }
    AddWords(&words, code == BAR_3OF9
                         ? " is no Code 39 character (digits, upper-case letters, space and - . $ / + %)"
                     : at > 0 ? " is not one"
                              : "");
    return words.length;
}

int SymbolTooManyWords(int code, int length, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    AddWords(&words, SymbolName(code));
    AddWords(&words, ": ");
    AddNumber(&words, length);
    AddWords(&words, " characters, and a symbol holds at most ");
    AddNumber(&words, SymbolCopyLength(code));
    return words.length;
}

int SymbolSetWords(int code, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    AddWords(&words, "no symbology of code ");
    AddNumber(&words, code);
    AddWords(&words, " takes the text");
    return words.length;
}

int SymbolTooLongWords(int code, const SymbolChoices& choices, char* buffer, int size)
{
    Words words = WordsInto(buffer, size);
    if (code == BAR_QR || code == BAR_GS1_QR) {
        AddWords(&words, "the text does not fit version 40 at error correction ");
        AddByte(&words, "LMQH"[choices.qrLevel & 3]);
    } else if (code == BAR_DATAMATRIX || code == BAR_GS1_DATAMATRIX) {
        AddWords(&words, choices.dmShape == SymbolRectangle
                             ? "the text does not fit 16 x 48, the largest rectangle"
                             : "the text does not fit 144 x 144, the largest symbol");
    }
    return words.length;
}
