// GS1-128: element strings in Code 128 after FNC1 in first position, FNC1 after each field that is
// not of predefined length but the last (GS1, section 5.4), the AIs in parentheses
// below.
// SPDX-License-Identifier: Apache-2.0
#include "linora.h"
#include "symbols/code128/code128.h"
#include "symbols/gs1/gs1.h"
#include "symbols/paint.h"

int Gs1_128TextValid(const char* text, SymbolWork* work)
{
    return Code128SymbolOf(BAR_GS1_128, text, work) != nullptr ? 1 : 0;
}

int Gs1_128Modules(const char* text, SymbolWork* work)
{
    return Code128SymbolModules(BAR_GS1_128, text, work);
}

int PaintGs1_128(const PaintContext& context, const char* text, const RECT* layout, int labelHeight)
{
    return PaintCode128Symbol(BAR_GS1_128, context, text, layout, labelHeight);
}
