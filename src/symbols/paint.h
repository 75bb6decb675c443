// The context every symbol painter draws in: the drawing context, the caller's choices and the
// call's memory.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_PAINT_H
#define LINORA_SYMBOLS_PAINT_H

#include "platform/win32.h"

#include "render/render.h"
#include "symbols/facts.h"

struct SymbolWork;

// One drawing call's context, made by the call and passed to its painter by reference: what the
// drawing primitives draw with, the QR level and Data Matrix shape chosen (within their ranges),
// the call's memory for its symbols (symbols/work.h), and whether a 2D symbol keeps its quiet
// zones inside the layout (the file writers' pictures).
struct PaintContext {
    DrawContext draw;
    SymbolChoices choices;
    SymbolWork* work;
    bool quietInside;
};

#endif
