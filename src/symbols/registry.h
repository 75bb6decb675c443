// The symbologies the library draws, one row each in code order: names, text rule, painter and the
// facts Bar2Hdc, BarCodeTyp, BarCodeName, BarCodeInfo and the tool read of them.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_REGISTRY_H
#define LINORA_SYMBOLS_REGISTRY_H

#include "platform/win32.h"

#include "symbols/facts.h"
#include "symbols/paint.h"

struct SymbolWork;

// The characters of a text BarCodeTyp's rules of the nine symbologies judge: its first 18.
constexpr int SymbolJudgedCharacters = 18;

// What BarCodeTyp's rules look at, gathered once per call.
struct SymbolText {
    int allDigits;                         // digit test of the whole text
    int length;                            // length of the whole text in bytes
    const char* text;                      // the whole text, which the symbologies beyond the nine judge
    char copy[SymbolJudgedCharacters + 2]; // the first 18 characters, which the text validators judge
    SymbolWork* work;                      // the call's memory, where those beyond the nine judge it
};

// A symbology's units: a fixed grid of modules, or units counted from the text (in the call's
// memory) where grid is 0. quietLeft and quietRight are the units of light margin its standard
// asks beside the symbol beyond what the grid already leaves blank; addOnGap is the light space
// between the grid and an add-on beside it, 0 for a symbology that takes none.
struct SymbolFacts {
    int (*copyValid)(const char* copy); // null where BarCodeTyp's rule already covers the whole text
    int grid;
    int (*units)(const char* text, SymbolWork* work);
    int quietLeft, quietRight;
    int addOnGap;
    int copyLength; // the characters of Bar2Hdc's copy, SymbolMostCharacters where 0
};

// A painter: draws text in the call's context into layout (logical units) with labels labelHeight tall;
// returns 1.
using SymbolPainter = int (*)(const PaintContext& context, const char* text, const RECT* layout,
                              int labelHeight);

// Modules across (columns) and down (rows) of a 2D symbol of text with choices, in the call's
// memory; false when there is none.
using SymbolMatrixOf = bool (*)(const char* text, const SymbolChoices& choices, SymbolWork* work,
                                int* columns, int* rows);

struct Symbology {
    int code;
    const char* constant;    // its name in the public header and the bindings
    const char* displayName; // BarCodeName's, German, code page 1252
    const char* name;        // English, as reasons and the tool name it
    const char* takes;       // its rule in English words; "" where its faults have words of their own
    bool (*accepts)(const SymbolText* text); // BarCodeTyp's rule of the single code
    SymbolPainter paint;
    SymbolFacts facts;
    SymbolMatrixOf matrix; // null for a linear symbology
    int unitsPerModule;    // units of the grid its narrow element is
    bool heading;          // the ISBN heading over the symbol
    int nominalBars;       // bars at 100 %, thousandths of a grid unit; 0 for a 2D symbology
    SymbolTextForm form;
    SymbolChoiceKind choice;
    const char* words; // the tool's --code words, the main one first, separated by spaces
};

// The rows: the nine first, then those beyond them, each code the next bit.
constexpr int SymbologyCount = 17;
constexpr int SymbolNineCount = 9;
constexpr int SymbolNineBits = (1 << SymbolNineCount) - 1;
constexpr int SymbolLastCode = 1 << (SymbologyCount - 1);

extern const Symbology Symbologies[SymbologyCount];

// SymbolUnits (facts.h) in a call's memory work, reading the symbol the call has made already.
int SymbolUnitsIn(int code, const char* text, SymbolWork* work);

// SymbolMatrix (facts.h) in a call's memory work, reading the symbol the call has made already.
bool SymbolMatrixIn(int code, const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns,
                    int* rows);

// The row of a single symbology code; null for any other value.
const Symbology* SymbologyOf(int code);

#endif
