// Symbology names and codes shared by the other folders.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_INTERFACE_H
#define LINORA_INTERFACE_H

#include "linora.h"
#include "symbols/work.h"

static_assert(sizeof(int) == 4, "all layout arithmetic is signed 32-bit");

// One symbology code and its German display name (code page 1252).
struct SymbologyName {
    int code;
    const char* name;
};

// Display names in lookup order, ended by the pair {0, "Ung\xFCltig"}.
extern const SymbologyName SymbologyNameTable[18];

// What BarCodeTyp gives for text and code, the symbologies beyond the nine judging it in the call's
// memory work: 0 also when that memory cannot be had, which work then records.
int SymbolKind(const char* text, int code, SymbolWork* work);

#endif
