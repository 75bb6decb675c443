// QR Code and GS1 QR Code symbols of a caller's text, and their painters: whole units a module, the
// symbol at the top centre of the layout, the text below.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/qr/qr.h"

#include <cstring>

#include "linora.h"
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
    SymbolKey<QrMostCharacters + 1> key; // the text and level the symbol kept in the work was made of
    MatrixSymbol made;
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

// The symbol of n of the work's characters at level, the work's; null when none holds them.
const QrSymbol* Encode(QrWork* w, int n, bool eci, bool gs1, QrLevel level)
{
    SymbolCountEncoding();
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

// The symbol of text as code at level made into the work, kept there for the call's later askers
// where the text fits the work's copy; null when there is none.
const MatrixSymbol* Make(int code, const char* text, QrLevel level, QrWork* w, SymbolWork* work)
{
    const QrSymbol* symbol =
        code == BAR_GS1_QR ? SymbolOfElementStrings(text, level, w) : SymbolOfText(text, level, w);
    if (symbol == nullptr) {
        return nullptr;
    }
    w->made = MatrixSymbol{symbol->modules, symbol->side, symbol->side,
                           QrQuietZone,     w->shown,     MatrixWorkShown(code == BAR_GS1_QR, text, w)};
    SymbolWorkKeepAs(work, code, &w->key, text, level);
    return &w->made;
}

// Whether the symbol of text as code fits at level M, as the rule of both symbologies asks. A
// symbol the call keeps of the text at Q or H shows that it does without a second encoding: each
// version holds more at M than at Q and H.
bool FitsLevelM(int code, const char* text, SymbolWork* work)
{
    if (SymbolKeptAs<QrWork>(work, code, text, QrLevelQ) != nullptr ||
        SymbolKeptAs<QrWork>(work, code, text, QrLevelH) != nullptr) {
        return true;
    }
    return QrMatrixOf(code, text, QrLevelM, work) != nullptr;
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

const MatrixSymbol* QrMatrixOf(int code, const char* text, QrLevel level, SymbolWork* work)
{
    if (const QrWork* kept = SymbolKeptAs<QrWork>(work, code, text, level)) {
        return &kept->made;
    }
    QrWork* w = WorkOf(work);
    return w != nullptr ? Make(code, text, level, w, work) : nullptr;
}

int QrTextValid(const char* text, SymbolWork* work)
{
    return FitsLevelM(BAR_QR, text, work) ? 1 : 0;
}

int Gs1QrTextValid(const char* text, SymbolWork* work)
{
    return FitsLevelM(BAR_GS1_QR, text, work) ? 1 : 0;
}

int QrSide(const char* text, SymbolWork* work)
{
    const MatrixSymbol* symbol = QrMatrixOf(BAR_QR, text, QrLevelM, work);
    return symbol != nullptr ? symbol->columns : 0;
}

int Gs1QrSide(const char* text, SymbolWork* work)
{
    const MatrixSymbol* symbol = QrMatrixOf(BAR_GS1_QR, text, QrLevelM, work);
    return symbol != nullptr ? symbol->columns : 0;
}

int PaintQr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const MatrixSymbol* symbol =
        QrMatrixOf(BAR_QR, text, static_cast<QrLevel>(context.choices.qrLevel), context.work);
    return symbol != nullptr ? PaintMatrix(context, *symbol, layout, labelHeight) : 0;
}

int PaintGs1Qr(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    const MatrixSymbol* symbol =
        QrMatrixOf(BAR_GS1_QR, text, static_cast<QrLevel>(context.choices.qrLevel), context.work);
    return symbol != nullptr ? PaintMatrix(context, *symbol, layout, labelHeight) : 0;
}
