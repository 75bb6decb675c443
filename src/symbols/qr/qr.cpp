// QR Code and GS1 QR Code symbols of a caller's text, and their painters: whole units a module, the
// symbol at the top centre of the layout, the text below.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/qr/qr.h"

#include "render/render.h"
#include "symbols/gs1/gs1.h"
#include "symbols/matrix.h"
#include "symbols/paint.h"

namespace {

// What a QR Code call works in: the text's characters and the GS1 message they may come from, the
// symbol with the encoder's scratch, and the label.
struct QrWork {
    uint16_t characters[QrMostCharacters];
    Gs1Message message;
    QrSymbol symbol;
    QrScratch scratch;
    char shown[QrMostCharacters + 1];
};

static_assert(Gs1MostText + Gs1MostElements <= QrMostCharacters, "element strings' characters fit");

// The call's memory as a QR Code call's; null when it cannot be had.
QrWork* WorkOf(SymbolWork* work)
{
    return SymbolWorkAs<QrWork>(work);
}

// The characters of a code page 1252 text in UTF-8 into the work's; -1 for an empty text or one
// of more than QrMostCharacters bytes. *eci: whether any is beyond ASCII.
int TextCharacters(const char* text, QrWork* w, bool* eci)
{
    return MatrixUtf8Of(text, w->characters, QrMostCharacters, eci);
}

// GS1's characters of element strings as GS1 QR carries them into the work's, the message read
// into the work's; -1 when the text is not valid element strings.
int ElementCharacters(const char* text, QrWork* w)
{
    Gs1Reading reading;
    return Gs1Read(text, &w->message, &reading) == Gs1Fine
               ? Gs1Characters(w->message, QrFnc1Character, w->characters)
               : -1;
}

// Whether n of the work's characters fit version 40 at level M, and so some version: what Bar2Hdc
// draws.
bool FitsAtLevelM(QrWork* w, int n, bool eci, bool gs1)
{
    return n > 0 && QrSegmentBits(w->characters, n, QrMostVersion, eci, gs1, &w->scratch.path,
                                  w->scratch.data, QrDataCodewords(QrMostVersion, QrLevelM) * 8) >= 0;
}

// The symbol of n of the work's characters at level, the work's; null when none holds them.
const QrSymbol* Encode(QrWork* w, int n, bool eci, bool gs1, QrLevel level)
{
    return n > 0 && QrEncode(w->characters, n, eci, gs1, level, &w->scratch, &w->symbol) != 0 ? &w->symbol
                                                                                              : nullptr;
}

const QrSymbol* SymbolOfText(const char* text, QrLevel level, QrWork* w)
{
    bool eci = false;
    const int n = TextCharacters(text, w, &eci);
    return Encode(w, n, eci, false, level);
}

const QrSymbol* SymbolOfElementStrings(const char* text, QrLevel level, QrWork* w)
{
    return Encode(w, ElementCharacters(text, w), false, true, level);
}

int Paint(const PaintContext& context, const QrSymbol& symbol, const RECT* layout, int labelHeight,
          const char* shown, int length)
{
    return PaintMatrix(context, symbol.modules, symbol.side, symbol.side, QrQuietZone, layout, labelHeight,
                       shown, length);
}

} // namespace

const QrSymbol* QrOfText(const char* text, QrLevel level, SymbolWork* work)
{
    QrWork* w = WorkOf(work);
    return w != nullptr ? SymbolOfText(text, level, w) : nullptr;
}

const QrSymbol* QrOfElementStrings(const char* text, QrLevel level, SymbolWork* work)
{
    QrWork* w = WorkOf(work);
    return w != nullptr ? SymbolOfElementStrings(text, level, w) : nullptr;
}

int QrTextValid(const char* text, SymbolWork* work)
{
    QrWork* w = WorkOf(work);
    bool eci = false;
    return w != nullptr && FitsAtLevelM(w, TextCharacters(text, w, &eci), eci, false) ? 1 : 0;
}

int Gs1QrTextValid(const char* text, SymbolWork* work)
{
    QrWork* w = WorkOf(work);
    return w != nullptr && FitsAtLevelM(w, ElementCharacters(text, w), false, true) ? 1 : 0;
}

int QrSide(const char* text, SymbolWork* work)
{
    const QrSymbol* symbol = QrOfText(text, QrLevelM, work);
    return symbol != nullptr ? symbol->side : 0;
}

int Gs1QrSide(const char* text, SymbolWork* work)
{
    const QrSymbol* symbol = QrOfElementStrings(text, QrLevelM, work);
    return symbol != nullptr ? symbol->side : 0;
}

int PaintQr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    QrWork* w = WorkOf(context.work);
    const QrSymbol* symbol =
        w != nullptr ? SymbolOfText(text, static_cast<QrLevel>(context.choices.qrLevel), w) : nullptr;
    if (symbol == nullptr) {
        return 0;
    }
    return Paint(context, *symbol, layout, labelHeight, w->shown,
                 MatrixShown(text, w->shown, sizeof w->shown));
}

int PaintGs1Qr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    QrWork* w = WorkOf(context.work);
    const QrSymbol* symbol =
        w != nullptr ? SymbolOfElementStrings(text, static_cast<QrLevel>(context.choices.qrLevel), w)
                     : nullptr;
    if (symbol == nullptr) {
        return 0;
    }
    // As long as the label of any element strings: their text and a computed check digit each.
    constexpr int ShownSize = Gs1MostText + 3 * Gs1MostElements;
    static_assert(ShownSize <= sizeof QrWork::shown, "the label fits");
    return Paint(context, *symbol, layout, labelHeight, w->shown, Gs1Shown(w->message, w->shown, ShownSize));
}
