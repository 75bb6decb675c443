// QR Code and GS1 QR Code symbols of a caller's text, and their painters: whole units a module, the
// symbol at the top centre of the layout, the text below.
#include "symbols/qr/qr.h"

#include "render/render.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"

namespace {

// GS1's characters of element strings as GS1 QR carries them, the message read into message;
// -1 when the text is not valid element strings.
int ElementCharacters(const char* text, Gs1Message* message, uint16_t* characters)
{
    Gs1Reading reading;
    return Gs1Read(text, message, &reading) == Gs1Fine ? Gs1Characters(*message, QrFnc1Character, characters)
                                                       : -1;
}

// Whether n characters fit version 40 at level M, and so some version: what Bar2Hdc draws.
bool FitsAtLevelM(const uint16_t* characters, int n, bool eci, bool gs1)
{
    uint8_t data[QrMostDataCodewords];
    QrPath path;
    return n > 0 && QrSegmentBits(characters, n, QrMostVersion, eci, gs1, &path, data,
                                  QrDataCodewords(QrMostVersion, QrLevelM) * 8) >= 0;
}

} // namespace

int QrOfText(const char* text, QrLevel level, QrSymbol* symbol)
{
    uint16_t bytes[QrMostCharacters];
    bool eci = false;
    const int n = MatrixUtf8Of(text, bytes, QrMostCharacters, &eci);
    return n > 0 && QrEncode(bytes, n, eci, false, level, symbol) != 0 ? 1 : 0;
}

int QrOfElementStrings(const char* text, QrLevel level, QrSymbol* symbol)
{
    Gs1Message message;
    uint16_t characters[Gs1MostText + Gs1MostElements];
    const int n = ElementCharacters(text, &message, characters);
    return n > 0 && QrEncode(characters, n, false, true, level, symbol) != 0 ? 1 : 0;
}

int QrTextValid(const char* text)
{
    uint16_t bytes[QrMostCharacters];
    bool eci = false;
    const int n = MatrixUtf8Of(text, bytes, QrMostCharacters, &eci);
    return FitsAtLevelM(bytes, n, eci, false) ? 1 : 0;
}

int Gs1QrTextValid(const char* text)
{
    Gs1Message message;
    uint16_t characters[Gs1MostText + Gs1MostElements];
    return FitsAtLevelM(characters, ElementCharacters(text, &message, characters), false, true) ? 1 : 0;
}

int QrSide(const char* text)
{
    QrSymbol symbol;
    return QrOfText(text, QrLevelM, &symbol) != 0 ? symbol.side : 0;
}

int Gs1QrSide(const char* text)
{
    QrSymbol symbol;
    return QrOfElementStrings(text, QrLevelM, &symbol) != 0 ? symbol.side : 0;
}

int PaintQr(HDC dc, const char* text, const RECT* layout, int labelHeight)
{
    QrSymbol symbol;
    if (QrOfText(text, static_cast<QrLevel>(DrawState.qrLevel), &symbol) == 0) {
        return 0;
    }
    char shown[QrMostCharacters + 1];
    return PaintMatrix(dc, symbol.modules, symbol.side, symbol.side, QrQuietZone, layout, labelHeight, shown,
                       MatrixShown(text, shown, sizeof shown));
}

int PaintGs1Qr(HDC dc, const char* text, const RECT* layout, int labelHeight)
{
    QrSymbol symbol;
    Gs1Message message;
    uint16_t characters[Gs1MostText + Gs1MostElements];
    const int n = ElementCharacters(text, &message, characters);
    if (n <= 0 ||
        QrEncode(characters, n, false, true, static_cast<QrLevel>(DrawState.qrLevel), &symbol) == 0) {
        return 0;
    }
    char shown[Gs1MostText + 3 * Gs1MostElements];
    return PaintMatrix(dc, symbol.modules, symbol.side, symbol.side, QrQuietZone, layout, labelHeight, shown,
                       Gs1Shown(message, shown, sizeof shown));
}
