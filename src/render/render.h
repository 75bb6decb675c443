// The drawing frame every painter uses: the drawing context, the two drawing primitives and the
// wrap-around arithmetic of layout coordinates. What callers may ask of a symbol is in
// symbols/facts.h.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_RENDER_H
#define LINORA_RENDER_H

#include "platform/win32.h"

// Where the current call's label may go: across the layout from left to right (the caller's
// rectangle), height units down from its top; face is the label font's record, lfHeight that
// height.
struct LabelRoom {
    int left, right, height;
    LOGFONTA face;
};

// The orientation of one drawing call. In portrait, layout (x, y) lands on the device at
// (originX + y, originY + span - x): the symbol turned 90 degrees counter-clockwise.
struct Orientation {
    int escapement; // 0 landscape, 900 portrait; also the label font's escapement
    int originX;    // caller's left edge, read in portrait only
    int originY;    // caller's top edge, read in portrait only
    int span;       // layout right - layout left
};

// What the drawing primitives draw with, made by each drawing call for itself and passed down: the
// device context, the orientation, the label room and where the call's failure is recorded (a label
// that cannot be measured or set in its face). Nothing of it outlives the call or is shared between
// calls, so calls on different threads never disturb each other.
struct DrawContext {
    HDC dc;
    Orientation orientation;
    LabelRoom label;
    bool* failed;
};

// Draws count characters of text with the selected font and the device context's alignment at the
// layout point (x, y), mapped by the context's orientation.
void DrawLabel(const DrawContext& draw, int x, int y, const char* text, int count);

// DrawLabel of a label centred on x with its top at y, the alignment TA_CENTER | TA_TOP, kept
// inside the context's label room: moved in where it fits the room's width, else in the largest
// smaller face of the label font that fits, on one line or on as many as that takes (broken before
// an AI's "(", else at a space, else where a line is full). Nothing is drawn where no face a unit
// tall fits.
void DrawFittedLabel(const DrawContext& draw, int x, int y, const char* text, int count);

// The largest height, at most the label room's, at which count characters of text in the label's
// face are at most width wide as measured; 0 when none is, -1 (the call failed) when they cannot
// be measured.
int LabelFitHeight(const DrawContext& draw, const char* text, int count, int width);

// The label's face at height selected into the context's device context, old receiving what it
// replaced; null (the call failed) when it cannot be had. The caller selects old back and deletes
// the font.
HFONT SelectLabelFace(const DrawContext& draw, int height, HGDIOBJ* old);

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

// Blackens the layout area (x1, y1)-(x2, y2), mapped by the context's orientation, with the
// selected pen and brush. Inline: the painters call it for every bar.
inline void DrawBar(const DrawContext& draw, int x1, int y1, int x2, int y2)
{
    const Orientation& o = draw.orientation;
    if (o.escapement == 0) {
        Rectangle(draw.dc, x1, y1, x2, y2);
        return;
    }
    int bottom = WrapAdd(o.originY, o.span);
    Rectangle(draw.dc, WrapAdd(o.originX, y1), WrapSub(bottom, x2), WrapAdd(o.originX, y2),
              WrapSub(bottom, x1));
}

#endif
