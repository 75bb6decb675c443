// BarCodeTyp: which symbology of a code or set of codes accepts a text.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "checks/checks.h"
#include "interface/interface.h"
#include "symbols/code128/code128.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/qr/qr.h"
#include "symbols/work.h"

namespace {

// What the single-code rules look at, gathered once per call.
struct TextFacts {
    int allDigits;    // digit test of the whole text
    int length;       // length of the whole text in bytes
    const char* text; // the whole text, which the symbologies beyond the nine judge
    char copy[SymbolJudgedCharacters + 2]; // the first 18 characters, which the text validators judge
    SymbolWork* work; // the call's memory, where those beyond the nine judge it
};

// The rule of one single code; any other value accepts nothing.
bool Accepts(const TextFacts* facts, int code)
{
    bool digits = facts->allDigits != 0;
    int n = facts->length;
    switch (code) {
    case BAR_ISBN:
        return IsbnTextValid(facts->copy) != 0;
    case BAR_EAN13:
        return digits && n >= 9 && EanTextValid(facts->copy) != 0;
    case BAR_EAN8:
        return digits && n <= 8 && EanTextValid(facts->copy) != 0;
    case BAR_UPC12:
        return digits && n == 11;
    case BAR_EAN5:
        return digits && n == 5;
    case BAR_EAN2:
        return digits && n == 2;
    case BAR_2OF5:
        return digits && n > 0 && n % 2 == 0;
    case BAR_CODABAR:
        return CodabarTextValid(facts->copy) != 0;
    case BAR_3OF9:
        return Code39TextValid(facts->copy) != 0;
    case BAR_CODE128:
        return Code128TextValid(facts->text) != 0; // what the painter draws whole
    case BAR_GS1_128:
        return Gs1_128TextValid(facts->text, facts->work) != 0;
    case BAR_ITF14:
        return Itf14TextValid(facts->copy) != 0 && facts->length <= 14;
    case BAR_ISBN13:
        return Isbn13TextValid(facts->copy) != 0 && facts->length <= 18;
    case BAR_QR:
        return QrTextValid(facts->text, facts->work) != 0;
    case BAR_GS1_QR:
        return Gs1QrTextValid(facts->text, facts->work) != 0;
    case BAR_DATAMATRIX:
        return DataMatrixTextValid(facts->text, facts->work) != 0;
    case BAR_GS1_DATAMATRIX:
        return Gs1DataMatrixTextValid(facts->text, facts->work) != 0;
    default:
        return false;
    }
}

// The nine symbologies' bits, and the ones beyond them this library draws.
constexpr int NineBits = 0x1FF;
constexpr int LastBeyond = BAR_GS1_DATAMATRIX;

bool IsSingleCode(int code)
{
    return code > 0 && code <= LastBeyond && (code & (code - 1)) == 0;
}

} // namespace

int BAR_CALL BarCodeTyp(const char* text, int code) noexcept
{
    SymbolWork work = NoSymbolWork;
    const int kind = SymbolKind(text, code, &work);
    SymbolWorkRelease(&work);
    return kind;
}

int SymbolKind(const char* text, int code, SymbolWork* work)
{
    // A null text (C#'s null, VBA's vbNullString) is a text no symbology accepts.
    if (code == BAR_INVALID || text == nullptr) {
        return 0;
    }
    TextFacts facts;
    facts.allDigits = AllDigits(text);
    facts.length = lstrlenA(text);
    facts.text = text;
    lstrcpynA(facts.copy, text, SymbolJudgedCharacters + 1);
    facts.work = work;
    if (IsSingleCode(code)) {
        return Accepts(&facts, code) ? code : 0;
    }
    // A set: the lowest accepting bit wins. A negative code or one with any of the nine's bits
    // means what it always has, the bits beyond ignored; any other names the symbologies beyond.
    // Without the memory to judge a text by, the call ends there.
    const bool nine = code < 0 || (code & NineBits) != 0;
    for (int bit = nine ? BAR_ISBN : BAR_CODE128; bit <= (nine ? BAR_3OF9 : LastBeyond); bit <<= 1) {
        if ((code & bit) != 0 && Accepts(&facts, bit)) {
            return bit;
        }
        if (work->failed) {
            return 0;
        }
    }
    return 0;
}
