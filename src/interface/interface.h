// BarCodeTyp and the reasons as the other folders call them.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_INTERFACE_H
#define LINORA_INTERFACE_H

#include "linora.h"
#include "symbols/registry.h"
#include "symbols/work.h"

static_assert(sizeof(int) == 4, "all layout arithmetic is signed 32-bit");

// What BarCodeTyp gives for text and code, the symbologies beyond the nine judging it in the call's
// memory work: 0 also when that memory cannot be had, which work then records.
int SymbolKind(const char* text, int code, SymbolWork* work);

// Why Bar2Hdc draws no symbol of text as the single symbology code, in English: code page 1252
// (the text's own characters quoted as they are), into reason of size bytes with its terminator,
// cut short where it does not fit; returns its length, 0 when Bar2Hdc draws the symbol.
// The length is the whole reason's, also where it is cut, so that a caller can size its buffer.
int SymbolRefusal(const char* text, int code, char* reason, int size);

// The same reason in UTF-8, the code page's characters by the platform's table of it, cut only
// between whole characters; its length is in bytes.
int SymbolRefusalUtf8(const char* text, int code, char* reason, int size);

#endif
