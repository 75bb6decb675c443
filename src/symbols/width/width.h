// Width-coded symbols: Code 39 and the narrow/wide element painter the width-coded painters share.
#ifndef LINORA_SYMBOLS_WIDTH_H
#define LINORA_SYMBOLS_WIDTH_H

#include "platform/win32.h"

// Width of a narrow element in logical units; a wide one is three times as wide. Set by each
// painter before its first element, per thread, 3 before the first call.
extern thread_local int narrowWidth;

// Draws one element at layout x: a bar from the layout top down to labelHeight above the layout
// bottom, or nothing for a space. Returns its width, 3 x narrowWidth when wide, else narrowWidth.
int PaintElement(HDC dc, int wide, int bar, const RECT* layout, int labelHeight, int x);

// Draws one Code 39 character from its 9-bit pattern (bit 8 the first element) and the narrow gap
// after it at layout x; returns the width drawn, 16 x narrowWidth.
int PaintCode39Char(HDC dc, unsigned int pattern, const RECT* layout, int labelHeight, int x);

// Symbol painter for BAR_3OF9: start, each character with its label above nothing but its own first
// bar, stop, from the layout's left edge. Sets no text alignment.
int PaintCode39(HDC dc, const char* text, const RECT* layout, int labelHeight);

#endif
