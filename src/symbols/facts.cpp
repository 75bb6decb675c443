// The symbol facts: what follows from each symbology's row of the registry.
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
#include "symbols/registry.h"
#include "symbols/width/width.h"
#include "symbols/words.h"
#include "symbols/work.h"

namespace {

const SymbolFacts* FactsOf(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? &row->facts : nullptr;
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
    const Symbology* row = SymbologyOf(code);
    return row != nullptr && row->heading;
}

} // namespace

static_assert(Gs1MostText <= SymbolMostCopied && QrMostCharacters <= SymbolMostCopied &&
                  DmMostCharacters <= SymbolMostCopied,
              "Bar2Hdc copies the longest element strings, QR and Data Matrix texts");

static_assert(SymbolSquare == DmSquare && SymbolRectangle == DmRectangle && SymbolAnyShape == DmAnyShape,
              "the choices name Data Matrix's shapes as its encoder does");

bool SymbolIs2D(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr && row->matrix != nullptr;
}

SymbolTextForm SymbolFormOf(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->form : SymbolTextForm::Characters;
}

SymbolChoiceKind SymbolChoiceOf(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->choice : SymbolChoiceKind::None;
}

int SymbolMatrixModule(int code, int columns, int rows, int width, int height, const LOGFONTA* font)
{
    const SymbolFacts* facts = FactsOf(code);
    return facts != nullptr && SymbolIs2D(code) && columns > 0 && rows > 0
               ? MatrixModule(columns, rows, facts->quietLeft, width, height, SymbolLabelHeight(font, height))
               : 0;
}

bool SymbolMatrix(int code, const char* text, const SymbolChoices& choices, int* columns, int* rows)
{
    return SymbolMatrix(code, text, choices, nullptr, columns, rows);
}

bool SymbolMatrix(int code, const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns,
                  int* rows)
{
    if (work != nullptr) {
        return SymbolMatrixIn(code, text, choices, work, columns, rows);
    }
    SymbolWork own = NoSymbolWork;
    const bool made = SymbolMatrixIn(code, text, choices, &own, columns, rows);
    SymbolWorkRelease(&own);
    return made;
}

bool SymbolMatrixIn(int code, const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns,
                    int* rows)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr && row->matrix != nullptr && row->matrix(text, choices, work, columns, rows);
}

int SymbolCopyLength(int code)
{
    const SymbolFacts* facts = FactsOf(code);
    return facts != nullptr && facts->copyLength > 0 ? facts->copyLength : SymbolMostCharacters;
}

int SymbolCopyValid(int code, const char* copy)
{
    const SymbolFacts* facts = FactsOf(code);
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
    return SymbolUnits(code, text, nullptr);
}

int SymbolUnits(int code, const char* text, SymbolWork* work)
{
    if (work != nullptr) {
        return SymbolUnitsIn(code, text, work);
    }
    // A fixed grid asks for no memory: releasing a work never made releases nothing.
    SymbolWork own = NoSymbolWork;
    const int units = SymbolUnitsIn(code, text, &own);
    SymbolWorkRelease(&own);
    return units;
}

int SymbolUnitsIn(int code, const char* text, SymbolWork* work)
{
    const SymbolFacts* facts = FactsOf(code);
    if (facts == nullptr || facts->units == nullptr) {
        return facts != nullptr ? facts->grid : 0;
    }
    // As the painter sees the text: Bar2Hdc's copy.
    char copy[SymbolMostCharacters + 1];
    const char* seen = SymbolCopy(code, text, copy);
    return seen != nullptr ? facts->units(seen, work) : 0;
}

void SymbolQuietZones(int code, int* left, int* right)
{
    const SymbolFacts* facts = FactsOf(code);
    *left = facts != nullptr ? facts->quietLeft : 0;
    *right = facts != nullptr ? facts->quietRight : 0;
}

bool SymbolTurned(const RECT& rect)
{
    return WrapAbs(WrapSub(rect.right, rect.left)) < WrapAbs(WrapSub(rect.bottom, rect.top));
}

int SymbolModule(int code, const char* text, const RECT& rect)
{
    return SymbolModule(code, text, rect, nullptr);
}

int SymbolModule(int code, const char* text, const RECT& rect, SymbolWork* work)
{
    int units = SymbolUnits(code, text, work);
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
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->unitsPerModule : 1;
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
    const SymbolFacts* facts = FactsOf(code);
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
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->name : "";
}

const char* SymbolTakesWords(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->takes : "";
}

const char* SymbolWords(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->words : "";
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
