// Placeholder until the reasons land.
// SPDX-License-Identifier: Apache-2.0
#include "interface/interface.h"
#include "symbols/facts.h"

int SymbolRefusal(const char* text, int code, char* reason, int size)
{
    const char* words = SymbolTakes(code, text != nullptr ? text : "") ? "" : "no requested symbology takes the text";
    lstrcpynA(reason, words, size);
    return lstrlenA(words);
}

int SymbolRefusalUtf8(const char* text, int code, char* reason, int size)
{
    return SymbolRefusal(text, code, reason, size);
}
