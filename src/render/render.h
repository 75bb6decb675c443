// The drawing frame every painter uses: orientation state, the two drawing primitives, the
// wrap-around arithmetic of layout coordinates, and what Bar2Hdc tells of its symbols (the default
// label font, each symbology's units).
#ifndef LINORA_RENDER_H
#define LINORA_RENDER_H

#include "platform/win32.h"

// Orientation of the current drawing call. In portrait, layout (x, y) lands on the device at
// (originX + y, originY + span - x): the symbol turned 90 degrees counter-clockwise.
struct OrientationState {
    int escapement; // 0 landscape, 900 portrait; also the label font's escapement
    int originX;    // caller's left edge, written in portrait only
    int originY;    // caller's top edge, written in portrait only
    int span;       // layout right - layout left
};

// The label font record when the caller passes none: lfHeight is 64ths of the layout height.
constexpr LOGFONTA DefaultLabelFont = {8, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};

// Units across the symbol Bar2Hdc draws for text as the single symbology code: modules of the
// EAN/UPC family's grids, narrow units of the width-coded symbologies (a wide element is a whole
// number of them); 0 for any other code.
int SymbolUnits(int code, const char* text);

// The light margins the symbology's standard asks for beside its symbol beyond what Bar2Hdc's
// grid leaves blank, in the units of SymbolUnits: before the first bar and after the last (in
// portrait, below and above). 0 for any other code.
void SymbolQuietZones(int code, int* left, int* right);

// The height of the labels Bar2Hdc draws with font (null: DefaultLabelFont) in a layout height
// tall; 0 for BAR_NO_LABEL.
int SymbolLabelHeight(const LOGFONTA* font, int height);

// The height of the symbol's full bars (an EAN or UPC symbol's digit bars) when Bar2Hdc draws
// code into a layout height tall with font (BAR_NO_LABEL: no labels), in the layout's units; 0
// for any other code.
int SymbolBarHeight(int code, int height, const LOGFONTA* font);

// Modules from the start of code's grid to the start of an add-on's grid beside it (the grid and
// the standard's gap); 0 for a code that takes no add-on.
int SymbolAddOnOffset(int code);

// Where an add-on of addOnUnits modules goes beside the symbol of code that Bar2Hdc draws
// landscape in rect with font: its grid after the gap, from the top of the symbol's bars (its
// digits above its own bars) to the bottom of the symbol's guard bars; labelHeight receives the
// height of the symbol's digits. false for a code that takes no add-on or a rect Bar2Hdc would
// turn.
bool SymbolAddOnRect(int code, const RECT& rect, const LOGFONTA* font, int addOnUnits, RECT* addOn,
                     int* labelHeight);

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
