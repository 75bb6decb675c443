// BarCodeTyp: which symbology of a code or set of codes accepts a text, and whether Bar2Hdc
// draws it (the facts' SymbolTakes, which asks BarCodeTyp first and so lives beside it).
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "checks/checks.h"
#include "interface/interface.h"
#include "symbols/facts.h"
#include "symbols/registry.h"
#include "symbols/work.h"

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
    SymbolText facts;
    facts.allDigits = AllDigits(text);
    facts.length = lstrlenA(text);
    facts.text = text;
    // The first SymbolJudgedCharacters of the text, as lstrcpynA would copy them: its length is
    // known, so one copy takes them.
    const int judged = facts.length < SymbolJudgedCharacters ? facts.length : SymbolJudgedCharacters;
    std::memcpy(facts.copy, text, static_cast<size_t>(judged));
    facts.copy[judged] = '\0';
    facts.work = work;
    const Symbology* single = SymbologyOf(code);
    if (single != nullptr) {
        return single->accepts(&facts) ? code : 0;
    }
    // A set: the lowest accepting bit wins. A negative code or one with any of the nine's bits
    // means what it always has, the bits beyond ignored; any other names the symbologies beyond.
    // Without the memory to judge a text by, the call ends there.
    const bool nine = code < 0 || (code & SymbolNineBits) != 0;
    const int last = nine ? SymbolNineCount : SymbologyCount;
    for (int k = nine ? 0 : SymbolNineCount; k < last; ++k) {
        const Symbology& row = Symbologies[k];
        if ((code & row.code) != 0 && row.accepts(&facts)) {
            return row.code;
        }
        if (work->failed) {
            return 0;
        }
    }
    return 0;
}

int SymbolCodeTyp(const char* text, int code, SymbolWork* work)
{
    return work != nullptr ? SymbolKind(text, code, work) : BarCodeTyp(text, code);
}

bool SymbolTakes(int code, const char* text)
{
    return SymbolTakes(code, text, nullptr);
}

bool SymbolTakes(int code, const char* text, SymbolWork* work)
{
    // A text no longer than Bar2Hdc's copy is its own copy.
    return SymbolCodeTyp(text, code, work) == code && lstrlenA(text) <= SymbolCopyLength(code) &&
           SymbolCopyValid(code, text) != 0;
}
