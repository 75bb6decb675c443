// Data Matrix and GS1 DataMatrix symbols of a caller's text, and their painters.
#include "symbols/datamatrix/datamatrix.h"

#include "render/render.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"

namespace {

// The characters of a text, its bytes; -1 for an empty text or one of more than
// DmMostCharacters.
int TextCharacters(const char* text, uint16_t* characters)
{
    int n = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (n == DmMostCharacters) {
            return -1;
        }
        characters[n++] = static_cast<unsigned char>(*c);
    }
    return n > 0 ? n : -1;
}

// GS1's characters of element strings as GS1 DataMatrix carries them, FNC1 first, the message
// read into message; -1 when the text is not valid element strings.
int ElementCharacters(const char* text, Gs1Message* message, uint16_t* characters)
{
    Gs1Reading reading;
    if (Gs1Read(text, message, &reading) != Gs1Fine) {
        return -1;
    }
    characters[0] = DmFnc1Character;
    return 1 + Gs1Characters(*message, DmFnc1Character, characters + 1);
}

// The data codewords of n characters in a symbol of shape, or -1 when there are none or no symbol
// holds them: what BarCodeTyp checks, without the symbol made.
int Codewords(const uint16_t* characters, int n, DmShape shape, uint8_t* codewords = nullptr)
{
    uint8_t scratch[DmMostCodewords];
    return n > 0 ? DmCodewords(characters, n, shape, codewords != nullptr ? codewords : scratch, DmMostCodewords)
                 : -1;
}

int SymbolOf(const uint16_t* characters, int n, DmShape shape, DmSymbol* symbol)
{
    uint8_t codewords[DmMostCodewords];
    const int count = Codewords(characters, n, shape, codewords);
    return count > 0 ? DmSymbolOf(codewords, count, shape, symbol) : 0;
}

DmShape ChosenShape()
{
    return DrawState.dmShape == DmRectangle || DrawState.dmShape == DmAnyShape
               ? static_cast<DmShape>(DrawState.dmShape)
               : DmSquare;
}

int Paint(HDC dc, const DmSymbol& symbol, const RECT* layout, int labelHeight, const char* shown, int length)
{
    return PaintMatrix(dc, symbol.modules, symbol.size->columns, symbol.size->rows, DmQuietZone, layout,
                       labelHeight, shown, length);
}

} // namespace

int DmOfText(const char* text, DmShape shape, DmSymbol* symbol)
{
    uint16_t characters[DmMostCharacters];
    return SymbolOf(characters, TextCharacters(text, characters), shape, symbol);
}

int DmOfElementStrings(const char* text, DmShape shape, DmSymbol* symbol)
{
    Gs1Message message;
    uint16_t characters[1 + Gs1MostText + Gs1MostElements];
    return SymbolOf(characters, ElementCharacters(text, &message, characters), shape, symbol);
}

int DataMatrixTextValid(const char* text)
{
    uint16_t characters[DmMostCharacters];
    return Codewords(characters, TextCharacters(text, characters), DmSquare) > 0 ? 1 : 0;
}

int Gs1DataMatrixTextValid(const char* text)
{
    Gs1Message message;
    uint16_t characters[1 + Gs1MostText + Gs1MostElements];
    return Codewords(characters, ElementCharacters(text, &message, characters), DmSquare) > 0 ? 1 : 0;
}

int DataMatrixSide(const char* text)
{
    DmSymbol symbol;
    return DmOfText(text, DmSquare, &symbol) != 0 ? symbol.size->columns : 0;
}

int Gs1DataMatrixSide(const char* text)
{
    DmSymbol symbol;
    return DmOfElementStrings(text, DmSquare, &symbol) != 0 ? symbol.size->columns : 0;
}

int PaintDataMatrix(HDC dc, const char* text, const RECT* layout, int labelHeight)
{
    DmSymbol symbol;
    if (DmOfText(text, ChosenShape(), &symbol) == 0) {
        return 0;
    }
    char shown[DmMostCharacters + 1];
    return Paint(dc, symbol, layout, labelHeight, shown, MatrixShown(text, shown, sizeof shown));
}

int PaintGs1DataMatrix(HDC dc, const char* text, const RECT* layout, int labelHeight)
{
    DmSymbol symbol;
    Gs1Message message;
    uint16_t characters[1 + Gs1MostText + Gs1MostElements];
    if (SymbolOf(characters, ElementCharacters(text, &message, characters), ChosenShape(), &symbol) == 0) {
        return 0;
    }
    char shown[Gs1MostText + 3 * Gs1MostElements];
    return Paint(dc, symbol, layout, labelHeight, shown, Gs1Shown(message, shown, sizeof shown));
}
