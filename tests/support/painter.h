// Calls a symbol painter directly, set up as Bar2Hdc sets it up for a landscape layout.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_PAINTER_H
#define LINORA_TESTS_PAINTER_H

#include "platform/win32.h"

#include <string>
#include <vector>

#include "symbols/paint.h"

namespace probe {

using Painter = int (*)(const PaintContext& context, const char* text, const RECT* layout, int labelHeight);

// A landscape context without the call's memory, the black brush and pen, a "Courier New" label font
// labelHeight high selected (none for 0), the painter's result returned and the device context put back.
int PaintLandscape(HDC dc, Painter painter, const char* text, const RECT& layout, int labelHeight);

// The pixels of a painter's symbol on a fresh white canvas as large as layout (from (0, 0)),
// painted with PaintLandscape; the canvas and every object are released again.
std::vector<std::string> PaintPixels(Painter painter, const char* text, const RECT& layout, int labelHeight);

} // namespace probe

#endif
