// The drawing frame every painter uses: orientation state, the two drawing primitives and the
// wrap-around arithmetic of layout coordinates. What callers may ask of a symbol is in
// symbols/facts.h.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_RENDER_H
#define LINORA_RENDER_H

#include "platform/win32.h"

struct SymbolWork;

// Orientation of the current drawing call. In portrait, layout (x, y) lands on the device at
// (originX + y, originY + span - x): the symbol turned 90 degrees counter-clockwise.
struct OrientationState {
    int escapement;   // 0 landscape, 900 portrait; also the label font's escapement
    int originX;      // caller's left edge, written in portrait only
    int originY;      // caller's top edge, written in portrait only
    int span;         // layout right - layout left
    int qrLevel;      // the QR error correction level (QrLevel) of the current call
    int dmShape;      // the Data Matrix shape (DmShape) of the current call
    SymbolWork* work; // the current call's memory for its symbols (symbols/work.h); null between calls
};

// Per thread, so that calls on different threads never disturb each other.
extern thread_local OrientationState DrawState;

// Blackens the layout area (x1, y1)-(x2, y2), mapped by DrawState, with the selected pen and brush.
void DrawBar(HDC dc, int x1, int y1, int x2, int y2);

// Draws count characters of text with the selected font and the device context's alignment at the
// layout point (x, y), mapped by DrawState.
void DrawLabel(HDC dc, int x, int y, const char* text, int count);

// Layout coordinates are signed 32-bit and wrap around like the machine's registers: rectangles
// near the limits give defined, wrapped positions instead of C++ overflow.
constexpr int WrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

constexpr int WrapSub(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}

constexpr int WrapMul(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
}

// |a|, where the one value without a positive twin, INT_MIN, stays INT_MIN.
constexpr int WrapAbs(int a)
{
    return a < 0 ? WrapSub(0, a) : a;
}

#endif
