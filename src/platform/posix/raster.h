// Pixel work on 1-bit bitmaps, shared by the raster device and the text it draws.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_RASTER_H
#define LINORA_POSIX_RASTER_H

#include "platform/posix/objects.h"

namespace gdi {

// Fills the area between two corners, in any order, clipped to the bitmap, with white or black.
void FillClipped(Pixels* pixels, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 bool white) noexcept;

// Sets one pixel inside the bitmap to white or black.
void SetPixel(Pixels* pixels, int x, int y, bool white) noexcept;

// A colour as a 1-bit pixel: white when it is at least half bright.
bool IsWhite(COLORREF color) noexcept;

// The advance across count characters of text in font and its cell's height, as GDI measures text
// (no alignment, no escapement); false when the memory for it cannot be had.
bool TextExtent(const LOGFONTA& font, const char* text, int count, SIZE* size) noexcept;

// Draws count characters with the state's font, alignment, colours and background mode; false
// when there was no memory to finish.
bool DrawText(Pixels* pixels, const DcState& state, int x, int y, const char* text, int count) noexcept;

} // namespace gdi

#endif
