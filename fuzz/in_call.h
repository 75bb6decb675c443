// What the fuzz targets ask of the 2D encoders, each in a call's memory as a drawing call makes and
// frees it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_FUZZ_IN_CALL_H
#define LINORA_FUZZ_IN_CALL_H

#include <string>

#include "symbols/work.h"

// Whether make gives a symbol of text with choice, as the painter makes it; into receives a copy
// before the call's memory goes.
template <typename Symbol, typename Choice>
bool MadeInCall(const Symbol* (*make)(const char*, Choice, SymbolWork*), const std::string& text, Choice choice,
                Symbol* into)
{
    SymbolWork work = NoSymbolWork;
    const Symbol* made = make(text.c_str(), choice, &work);
    if (made != nullptr) {
        *into = *made;
    }
    SymbolWorkRelease(&work);
    return made != nullptr;
}

// What check (BarCodeTyp's rule of a symbology) says of text.
inline int CheckedInCall(int (*check)(const char*, SymbolWork*), const std::string& text)
{
    SymbolWork work = NoSymbolWork;
    const int valid = check(text.c_str(), &work);
    SymbolWorkRelease(&work);
    return valid;
}

#endif
