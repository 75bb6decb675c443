// Data Matrix and GS1 DataMatrix symbols of a caller's text, and their painters.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/datamatrix/datamatrix.h"

#include <cstring>

#include "linora.h"
#include "render/render.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"
#include "symbols/paint.h"

namespace {

// Whether a text has a character code page 1252 puts in 0x80 to 0x9F (the euro sign, the
// typographic quotes and dashes...), which ISO/IEC 16022's default character set, ISO 8859-1, has
// not: there it holds control characters. A byte the code page leaves undefined is the same control
// character in both.
bool BeyondLatin1(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80 && MatrixUnicodeOf(c) != static_cast<unsigned char>(*c)) {
            return true;
        }
    }
    return false;
}

// What a Data Matrix call works in: the text's characters and the GS1 message they may come from,
// the codewords for each shape, the symbol with the encoder's scratch, and the label.
struct DmWork {
    uint16_t characters[DmMostCharacters];
    Gs1Message message;
    uint8_t codewords[DmMostCodewords];
    uint8_t rectangle[DmMostCodewords];
    DmSymbol symbol;
    DmScratch scratch;
    char shown[DmMostCharacters + 1];
    SymbolKey<DmMostCharacters + 1> key; // the text and shape the symbol kept in the work was made of
    MatrixSymbol made;
};

static_assert(1 + Gs1MostText + Gs1MostElements <= DmMostCharacters, "element strings' characters fit");

// The call's memory as a Data Matrix call's; null when it cannot be had.
DmWork* WorkOf(SymbolWork* work)
{
    return SymbolWorkAs<DmWork>(work);
}

// ISO/IEC 15434's envelope of a format 05 or 06 message: "[)>" RS, the format and GS before it (the
// format's second digit at 5), RS EOT after it.
constexpr char MacroHeader[] = "[)>\x1E" "05" "\x1D";
constexpr int MacroHeaderLength = 7;
static_assert(sizeof MacroHeader == MacroHeaderLength + 1, "the header's seven characters");

// The Macro character of a text of n characters in such an envelope with a message in it, else 0.
int MacroOf(const char* text, int n)
{
    if (n <= MacroHeaderLength + 2 || text[n - 2] != '\x1E' || text[n - 1] != '\x04' ||
        (text[5] != '5' && text[5] != '6')) {
        return 0;
    }
    for (int k = 0; k < MacroHeaderLength; ++k) {
        if (k != 5 && text[k] != MacroHeader[k]) {
            return 0;
        }
    }
    return text[5] == '5' ? DmMacro05Character : DmMacro06Character;
}

// The characters of a text into the work's: its bytes, ISO 8859-1 to the readers, an ISO/IEC 15434
// message's envelope as its Macro character; or, for a text beyond ISO 8859-1, the ECI designator
// of UTF-8 and the text in UTF-8. -1 for an empty text or more than DmMostCharacters characters.
int TextCharacters(const char* text, DmWork* w)
{
    uint16_t* characters = w->characters;
    if (BeyondLatin1(text)) {
        bool eci = false;
        const int n = MatrixUtf8Of(text, characters + 1, DmMostCharacters - 1, &eci);
        characters[0] = DmUtf8Character;
        return n > 0 ? n + 1 : -1;
    }
    int length = lstrlenA(text), from = 0, n = 0;
    const int macro = MacroOf(text, length);
    if (macro != 0) {
        characters[n++] = static_cast<uint16_t>(macro);
        from = MacroHeaderLength;
        length -= 2;
    }
    for (int k = from; k < length; ++k) {
        if (n == DmMostCharacters) {
            return -1;
        }
        characters[n++] = static_cast<unsigned char>(text[k]);
    }
    return n > 0 ? n : -1;
}

// GS1's characters of element strings as GS1 DataMatrix carries them into the work's, FNC1 first,
// the message read into the work's; -1 when the text is not valid element strings.
int ElementCharacters(const char* text, DmWork* w)
{
    Gs1Reading reading;
    if (Gs1Read(text, &w->message, &reading) != Gs1Fine) {
        return -1;
    }
    w->characters[0] = DmFnc1Character;
    return 1 + Gs1Characters(w->message, DmFnc1Character, w->characters + 1);
}

// The data codewords of n of the work's characters in a symbol of shape into codewords, or -1 when
// there are none or no symbol holds them: what BarCodeTyp checks, without the symbol made.
int Codewords(DmWork* w, int n, DmShape shape, uint8_t* codewords)
{
    return n > 0 ? DmCodewords(w->characters, n, shape, &w->scratch, codewords, DmMostCodewords) : -1;
}

// The smallest size of shape that holds n of the work's characters, or null; in the fewest
// codewords for that shape, which codewords receives.
const DmSize* SizeOf(DmWork* w, int n, DmShape shape, uint8_t* codewords, int* count)
{
    *count = Codewords(w, n, shape, codewords);
    return *count > 0 ? DmSizeFor(*count, shape) : nullptr;
}

// The symbol of n of the work's characters, the work's: of shape, or for either shape the one of
// fewer modules (the square on a tie), each encoded for its own shape, whose ends fit the
// codewords to different sizes. Null when none holds them.
const DmSymbol* SymbolOf(DmWork* w, int n, DmShape shape)
{
    SymbolCountEncoding();
    int count = 0, rectangleCount = 0;
    const DmSize* size = SizeOf(w, n, shape == DmAnyShape ? DmSquare : shape, w->codewords, &count);
    const uint8_t* codewords = w->codewords;
    if (shape == DmAnyShape) {
        const DmSize* other = SizeOf(w, n, DmRectangle, w->rectangle, &rectangleCount);
        if (other != nullptr &&
            (size == nullptr || other->rows * other->columns < size->rows * size->columns)) {
            size = other;
            codewords = w->rectangle;
            count = rectangleCount;
            shape = DmRectangle;
        } else {
            shape = DmSquare;
        }
    }
    return size != nullptr && DmSymbolOf(codewords, count, shape, &w->scratch, &w->symbol) != 0 ? &w->symbol
                                                                                                : nullptr;
}

DmShape ChosenShape(const SymbolChoices& choices)
{
    return choices.dmShape == DmRectangle || choices.dmShape == DmAnyShape
               ? static_cast<DmShape>(choices.dmShape)
               : DmSquare;
}

// The symbol of text as code of shape made into the work, kept there for the call's later askers
// where the text fits the work's copy; null when there is none.
const MatrixSymbol* Make(int code, const char* text, DmShape shape, DmWork* w, SymbolWork* work)
{
    const int n = code == BAR_GS1_DATAMATRIX ? ElementCharacters(text, w) : TextCharacters(text, w);
    const DmSymbol* symbol = SymbolOf(w, n, shape);
    if (symbol == nullptr) {
        return nullptr;
    }
    const int shown = MatrixWorkShown(code == BAR_GS1_DATAMATRIX, text, w);
    w->made = MatrixSymbol{symbol->modules, symbol->size->columns, symbol->size->rows, DmQuietZone,
                           w->shown,        shown};
    SymbolWorkKeepAs(work, code, &w->key, text, shape);
    return &w->made;
}

} // namespace

const DmSymbol* DmOfText(const char* text, DmShape shape, SymbolWork* work)
{
    DmWork* w = WorkOf(work);
    return w != nullptr ? SymbolOf(w, TextCharacters(text, w), shape) : nullptr;
}

const DmSymbol* DmOfElementStrings(const char* text, DmShape shape, SymbolWork* work)
{
    DmWork* w = WorkOf(work);
    return w != nullptr ? SymbolOf(w, ElementCharacters(text, w), shape) : nullptr;
}

const MatrixSymbol* DmMatrixOf(int code, const char* text, DmShape shape, SymbolWork* work)
{
    if (const DmWork* kept = SymbolKeptAs<DmWork>(work, code, text, shape)) {
        return &kept->made;
    }
    DmWork* w = WorkOf(work);
    return w != nullptr ? Make(code, text, shape, w, work) : nullptr;
}

int DataMatrixTextValid(const char* text, SymbolWork* work)
{
    return DmMatrixOf(BAR_DATAMATRIX, text, DmSquare, work) != nullptr ? 1 : 0;
}

int Gs1DataMatrixTextValid(const char* text, SymbolWork* work)
{
    return DmMatrixOf(BAR_GS1_DATAMATRIX, text, DmSquare, work) != nullptr ? 1 : 0;
}

int DataMatrixSide(const char* text, SymbolWork* work)
{
    const MatrixSymbol* symbol = DmMatrixOf(BAR_DATAMATRIX, text, DmSquare, work);
    return symbol != nullptr ? symbol->columns : 0;
}

int Gs1DataMatrixSide(const char* text, SymbolWork* work)
{
    const MatrixSymbol* symbol = DmMatrixOf(BAR_GS1_DATAMATRIX, text, DmSquare, work);
    return symbol != nullptr ? symbol->columns : 0;
}

int PaintDataMatrix(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const MatrixSymbol* symbol = DmMatrixOf(BAR_DATAMATRIX, text, ChosenShape(context.choices), context.work);
    return symbol != nullptr ? PaintMatrix(context, *symbol, layout, labelHeight) : 0;
}

int PaintGs1DataMatrix(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const MatrixSymbol* symbol =
        DmMatrixOf(BAR_GS1_DATAMATRIX, text, ChosenShape(context.choices), context.work);
    return symbol != nullptr ? PaintMatrix(context, *symbol, layout, labelHeight) : 0;
}
