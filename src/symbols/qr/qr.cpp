// QR Code and GS1 QR Code symbols of a caller's text, and their painters: whole units a module, the
// symbol at the top centre of the layout, the text below.
#include "symbols/qr/qr.h"

#include "render/render.h"
#include "symbols/gs1/gs1.h"

namespace {

// The UTF-8 bytes of a code page 1252 text by the platform's table of the code page (ISO/IEC 18004
// leaves byte mode's character set to an ECI; phone readers take UTF-8 under ECI 26). Returns the
// count, or -1 for an empty text or more than most bytes; *eci is whether any byte is beyond ASCII.
int Utf8Of(const char* text, uint16_t* bytes, int most, bool* eci)
{
    int n = 0;
    *eci = false;
    for (const char* c = text; *c != '\0'; ++c) {
        WCHAR wide = static_cast<unsigned char>(*c);
        if (wide >= 0x80 && MultiByteToWideChar(1252, 0, c, 1, &wide, 1) != 1) {
            wide = static_cast<unsigned char>(*c); // a byte the code page leaves undefined: its C1 control
        }
        *eci = *eci || wide >= 0x80;
        const int length = wide < 0x80 ? 1 : wide < 0x800 ? 2 : 3;
        if (n + length > most) {
            return -1;
        }
        if (length == 1) {
            bytes[n++] = wide;
        } else if (length == 2) {
            bytes[n++] = static_cast<uint16_t>(0xC0 | wide >> 6);
            bytes[n++] = static_cast<uint16_t>(0x80 | (wide & 0x3F));
        } else {
            bytes[n++] = static_cast<uint16_t>(0xE0 | wide >> 12);
            bytes[n++] = static_cast<uint16_t>(0x80 | (wide >> 6 & 0x3F));
            bytes[n++] = static_cast<uint16_t>(0x80 | (wide & 0x3F));
        }
    }
    return n > 0 ? n : -1;
}

// Draws the symbol at layout's top centre, each run of dark modules in a row one bar, and shown
// (length characters) centred below it beyond the quiet zone of 4 modules (ISO/IEC 18004 6.3.8).
int PaintSymbol(HDC dc, const QrSymbol& symbol, const RECT* layout, int labelHeight, const char* shown,
                int length)
{
    const int side = symbol.side, below = labelHeight != 0 ? QrQuietZone : 0;
    const int width = WrapAbs(WrapSub(layout->right, layout->left));
    const int module = QrModule(side, width, WrapAbs(WrapSub(layout->bottom, layout->top)), labelHeight);
    if (module <= 0) {
        return 1; // no room for a module: nothing but the call's result
    }
    const int left = WrapAdd(layout->left, (width - module * side) / 2), top = layout->top;
    for (int row = 0; row < side; ++row) {
        const int y = WrapAdd(top, WrapMul(row, module));
        for (int column = 0; column < side;) {
            int end = column;
            while (end < side && symbol.modules[row * side + end] != 0) {
                ++end;
            }
            if (end > column) {
                DrawBar(dc, WrapAdd(left, WrapMul(column, module)), y, WrapAdd(left, WrapMul(end, module)),
                        WrapAdd(y, module));
            }
            column = end + 1;
        }
    }
    if (labelHeight != 0) {
        UINT previous = SetTextAlign(dc, TA_CENTER | TA_TOP);
        DrawLabel(dc, WrapAdd(left, module * side / 2), WrapAdd(top, module * (side + below)), shown, length);
        SetTextAlign(dc, previous);
    }
    return 1;
}

// The text as it is shown: without its control characters.
int Shown(const char* text, char* shown, int size)
{
    int length = 0;
    for (const char* c = text; *c != '\0' && length + 1 < size; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown[length++] = *c;
        }
    }
    return length;
}

} // namespace

int QrModule(int side, int width, int height, int labelHeight)
{
    const int below = labelHeight != 0 ? QrQuietZone : 0;
    const int across = width / side, down = WrapSub(height, labelHeight) / (side + below);
    const int module = across < down ? across : down;
    return module > 0 ? module : 0;
}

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
    const int n = Utf8Of(text, bytes, QrMostCharacters, &eci);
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
    const int n = Utf8Of(text, bytes, QrMostCharacters, &eci);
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
    return PaintSymbol(dc, symbol, layout, labelHeight, shown, Shown(text, shown, sizeof shown));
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
    return PaintSymbol(dc, symbol, layout, labelHeight, shown, Gs1Shown(message, shown, sizeof shown));
}
