// The registry of symbologies: each one's row, its text rule and its 2D size, checked at compile time.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/registry.h"

#include "checks/checks.h"
#include "linora.h"
#include "symbols/book/book.h"
#include "symbols/code128/code128.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/ean/ean.h"
#include "symbols/gs1/gs1.h"
#include "symbols/qr/qr.h"
#include "symbols/width/width.h"
#include "symbols/work.h"

namespace {

// BarCodeTyp's rules of the single codes: the nine judge the first 18 characters, those beyond
// them the whole text.
bool Ean13Rule(const SymbolText* t)
{
    return t->allDigits != 0 && t->length >= 9 && EanTextValid(t->copy) != 0;
}

bool Ean8Rule(const SymbolText* t)
{
    return t->allDigits != 0 && t->length <= 8 && EanTextValid(t->copy) != 0;
}

// A text of exactly Digits digits: UPC-A's 11 (the library adds the check digit), the add-ons'.
template <int Digits> bool DigitsRule(const SymbolText* t)
{
    return t->allDigits != 0 && t->length == Digits;
}

bool TwoOfFiveRule(const SymbolText* t)
{
    return t->allDigits != 0 && t->length > 0 && t->length % 2 == 0;
}

// A rule of the first 18 characters alone.
template <int (*Valid)(const char* text)> bool CopyRule(const SymbolText* t)
{
    return Valid(t->copy) != 0;
}

// A rule of the whole text, judged in the call's memory.
template <int (*Valid)(const char* text, SymbolWork* work)> bool WholeRule(const SymbolText* t)
{
    return Valid(t->text, t->work) != 0;
}

bool Code128Rule(const SymbolText* t)
{
    return Code128TextValid(t->text) != 0; // what the painter draws whole
}

bool Itf14Rule(const SymbolText* t)
{
    return Itf14TextValid(t->copy) != 0 && t->length <= 14;
}

bool Isbn13Rule(const SymbolText* t)
{
    return Isbn13TextValid(t->copy) != 0 && t->length <= 18;
}

// The width-coded symbologies count their units without the call's memory.
template <int (*Count)(const char* text)> int Plain(const char* text, SymbolWork*)
{
    return Count(text);
}

// The size of a 2D symbol, false where there is none.
bool SizeOf(const MatrixSymbol* symbol, int* columns, int* rows)
{
    if (symbol == nullptr) {
        return false;
    }
    *columns = symbol->columns;
    *rows = symbol->rows;
    return true;
}

// The size of the QR Code of text as Code at the choices' level, the one the call made where it has.
template <int Code>
bool QrMatrix(const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns, int* rows)
{
    return SizeOf(QrMatrixOf(Code, text, static_cast<QrLevel>(choices.qrLevel), work), columns, rows);
}

// The size of the Data Matrix symbol of text as Code in the choices' shape, likewise.
template <int Code>
bool DmMatrix(const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns, int* rows)
{
    return SizeOf(DmMatrixOf(Code, text, static_cast<DmShape>(choices.dmShape), work), columns, rows);
}

// Bars at 100 % in thousandths of a grid unit (GS1's sizes, as the tool sizes pictures): EAN/UPC
// 22.85 mm at a module of 0.330 mm, EAN-8 18.23 mm, ITF-14 31.75 mm at a narrow element of
// 1.016 mm of two units, GS1-128 31.75 mm at 0.495 mm; any other linear one the EAN/UPC proportion.
using Form = SymbolTextForm;
using Choice = SymbolChoiceKind;

constexpr int EanBars = 69242, Ean8Bars = 55242, Itf14Bars = 62500, Gs1_128Bars = 64141;

} // namespace

// Quiet zones beyond the grid: GS1 asks 11 modules left and 7 right of an EAN-13 (the grid leaves
// 8 and 4), 7 and 7 of an EAN-8 (none), 9 and 9 of a UPC-A (2 and 2), 7 before an add-on and 5
// after it (none and 2); interleaved 2 of 5, Codabar and Code 39 at least 10 narrow elements each
// side (2 of 5's grid leaves 4 at the right), Code 128 10 modules (ISO/IEC 15417, 4.2.2); ITF-14's
// grid holds its 10 narrow elements and its bearer bars; QR Code 4 modules, Data Matrix 1. The
// add-on gap: GS1 asks 7 to 12 modules after an EAN-13 and 9 to 12 after a UPC-A, and both get 9
// with what their grids leave blank (4 and 2).
// A row: code, its constant, German and English names, its rule in words; BarCodeTyp's rule, the
// painter, {copy check, grid, units, quiet left, quiet right, add-on gap, copy length}; the 2D
// symbol's size, units a module, the heading, bars at 100 %, its text form and choice, the tool's words.
// clang-format off
constexpr Symbology Symbologies[SymbologyCount] = {
    {BAR_ISBN, "BAR_ISBN", "ISBN", "ISBN",
     "an ISBN has ten characters (the last may be X), hyphens allowed between them",
     CopyRule<IsbnTextValid>, PaintIsbn, {IsbnSymbolTextValid, Ean13Grid, nullptr, 3, 3, 5, 0},
     nullptr, 1, true, EanBars, Form::Characters, Choice::None, "isbn"},
    {BAR_EAN13, "BAR_EAN13", "EAN 13", "EAN-13", "EAN-13 takes 13 digits, or 12 without the check digit",
     Ean13Rule, PaintEan13, {nullptr, Ean13Grid, nullptr, 3, 3, 5, 0},
     nullptr, 1, false, EanBars, Form::Digits, Choice::None, "ean13 ean-13 ean"},
    {BAR_EAN8, "BAR_EAN8", "EAN 8", "EAN-8", "EAN-8 takes 8 digits, or 7 without the check digit",
     Ean8Rule, PaintEan8, {nullptr, Ean8Grid, nullptr, 7, 7, 0, 0},
     nullptr, 1, false, Ean8Bars, Form::Digits, Choice::None, "ean8 ean-8"},
    {BAR_UPC12, "BAR_UPC12", "UPC 12", "UPC-A",
     "UPC-A takes 11 digits, to which the library adds the check digit",
     DigitsRule<11>, PaintUpcA, {nullptr, UpcGrid, nullptr, 7, 7, 7, 0},
     nullptr, 1, false, EanBars, Form::Digits, Choice::None, "upca upc-a upc upc12"},
    {BAR_EAN5, "BAR_EAN5", "EAN5 Zusatz zu EAN13", "EAN-5", "EAN-5 takes 5 digits",
     DigitsRule<5>, PaintEan5, {nullptr, Ean5Grid, nullptr, 7, 3, 0, 0},
     nullptr, 1, false, EanBars, Form::Digits, Choice::None, "ean5 ean-5"},
    {BAR_EAN2, "BAR_EAN2", "EAN2 Zusatz zu EAN13", "EAN-2", "EAN-2 takes 2 digits",
     DigitsRule<2>, PaintEan2, {nullptr, Ean2Grid, nullptr, 7, 3, 0, 0},
     nullptr, 1, false, EanBars, Form::Digits, Choice::None, "ean2 ean-2"},
    {BAR_2OF5, "BAR_2OF5", "2 aus 5", "Interleaved 2 of 5", "Interleaved 2 of 5 takes digits in pairs",
     TwoOfFiveRule, Paint2of5, {TwoOfFiveTextValid, 0, Plain<TwoOfFiveUnits>, 10, 6, 0, 0},
     nullptr, 1, false, EanBars, Form::Characters, Choice::None, "itf i2of5 2of5 interleaved-2-of-5"},
    {BAR_CODABAR, "BAR_CODABAR", "Codabar", "Codabar",
     "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D",
     CopyRule<CodabarTextValid>, PaintCodabar, {CodabarTextValid, 0, Plain<CodabarModules>, 10, 10, 0, 0},
     nullptr, 1, false, EanBars, Form::Characters, Choice::None, "codabar"},
    {BAR_3OF9, "BAR_3OF9", "3 aus 9", "Code 39",
     "Code 39 takes digits, upper-case letters, space and - . $ / + %",
     CopyRule<Code39TextValid>, PaintCode39, {Code39TextValid, 0, Plain<Code39Units>, 10, 10, 0, 0},
     nullptr, 1, false, EanBars, Form::Characters, Choice::None, "code39 code-39 3of9"},
    {BAR_CODE128, "BAR_CODE128", "Code 128", "Code 128", "Code 128 takes 1 to 69 characters",
     Code128Rule, PaintCode128, {Code128TextValid, 0, Code128Modules, 10, 10, 0, 0},
     nullptr, 1, false, EanBars, Form::Characters, Choice::None, "code128 code-128"},
    {BAR_GS1_128, "BAR_GS1_128", "GS1-128", "GS1-128", "",
     WholeRule<Gs1_128TextValid>, PaintGs1_128, {nullptr, 0, Gs1_128Modules, 10, 10, 0, Gs1MostText},
     nullptr, 1, false, Gs1_128Bars, Form::ElementStrings, Choice::None, "gs1-128 gs1128 ean128 ean-128"},
    {BAR_ITF14, "BAR_ITF14", "ITF-14", "ITF-14", "ITF-14 takes 14 digits",
     Itf14Rule, PaintItf14, {Itf14TextValid, Itf14Grid, nullptr, 0, 0, 0, 0},
     nullptr, 2, false, Itf14Bars, Form::Digits, Choice::None, "itf14 itf-14"},
    {BAR_ISBN13, "BAR_ISBN13", "ISBN-13", "ISBN-13",
     "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them",
     Isbn13Rule, PaintIsbn13, {Isbn13SymbolTextValid, Ean13Grid, nullptr, 3, 3, 5, 0},
     nullptr, 1, true, EanBars, Form::Characters, Choice::None, "isbn13 isbn-13"},
    {BAR_QR, "BAR_QR", "QR-Code", "QR Code", "",
     WholeRule<QrTextValid>, PaintQr, {nullptr, 0, QrSide, 4, 4, 0, QrMostCharacters},
     QrMatrix<BAR_QR>, 1, false, 0, Form::Data, Choice::QrLevel, "qr qr-code qrcode"},
    {BAR_DATAMATRIX, "BAR_DATAMATRIX", "Data Matrix", "Data Matrix", "",
     WholeRule<DataMatrixTextValid>, PaintDataMatrix, {nullptr, 0, DataMatrixSide, 1, 1, 0, DmMostCharacters},
     DmMatrix<BAR_DATAMATRIX>, 1, false, 0, Form::Data, Choice::DmShape, "datamatrix data-matrix"},
    {BAR_GS1_QR, "BAR_GS1_QR", "GS1 QR-Code", "GS1 QR Code", "",
     WholeRule<Gs1QrTextValid>, PaintGs1Qr, {nullptr, 0, Gs1QrSide, 4, 4, 0, Gs1MostText},
     QrMatrix<BAR_GS1_QR>, 1, false, 0, Form::ElementStrings, Choice::QrLevel, "gs1-qr gs1qr"},
    {BAR_GS1_DATAMATRIX, "BAR_GS1_DATAMATRIX", "GS1 DataMatrix", "GS1 DataMatrix", "",
     WholeRule<Gs1DataMatrixTextValid>, PaintGs1DataMatrix,
     {nullptr, 0, Gs1DataMatrixSide, 1, 1, 0, Gs1MostText},
     DmMatrix<BAR_GS1_DATAMATRIX>, 1, false, 0, Form::ElementStrings, Choice::DmShape, "gs1-datamatrix gs1datamatrix"},
};

// clang-format on

namespace {

// Whether every row's code is the next bit after the one before, the first 1.
constexpr bool CodesAreTheBitsInOrder()
{
    for (int k = 0; k < SymbologyCount; ++k) {
        if (Symbologies[k].code != 1 << k) {
            return false;
        }
    }
    return true;
}

} // namespace

static_assert(CodesAreTheBitsInOrder(), "one row a code, the codes the single bits in increasing order");
static_assert(Symbologies[SymbolNineCount - 1].code == BAR_3OF9 && SymbolNineBits == 0x1FF,
              "the nine are the first nine rows, bits 1 to 256");
static_assert(Symbologies[SymbolNineCount].code == BAR_CODE128,
              "the symbologies beyond the nine follow them");
static_assert(SymbolLastCode == BAR_GS1_DATAMATRIX, "the last row is the last code");

// A code is a single bit, and its row is the bit's index.
const Symbology* SymbologyOf(int code)
{
    if (code <= 0 || code > SymbolLastCode || (code & (code - 1)) != 0) {
        return nullptr;
    }
    return &Symbologies[__builtin_ctz(static_cast<unsigned int>(code))];
}
