// Font faces of our text: which face a LOGFONTA gets and its sizes in pixels, shared by threads.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_FACES_H
#define LINORA_POSIX_FACES_H

#include "platform/win32.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <memory>
#include <mutex>

namespace gdi {

struct Face {
    FT_Face face = nullptr;
    uint64_t id = 0;    // never reused, so a glyph cached for a closed face is never taken for another
    int winAscent = 0;  // cell above the baseline, font units, as GDI measures it
    int winDescent = 0; // cell below the baseline
    int unitsPerEm = 0;
};

using FaceRef = std::shared_ptr<Face>;

// Sizes of one font in pixels; no face when none could be opened.
struct Metrics {
    FaceRef face;
    long size26_6 = 0; // em height, 26.6 fixed point
    int ascent = 0;
    int descent = 0;
};

// The metrics of a font, as GDI reads lfHeight; may throw std::bad_alloc.
Metrics MetricsFor(const LOGFONTA& font);

// FreeType wants a face used by one thread at a time: hold this while using one.
std::recursive_mutex& FaceLock() noexcept;

// FreeType faces open now.
int OpenFaces() noexcept;

// Runs work(data) on a thread of the layer's own and waits for it: FreeType's monochrome
// rasteriser keeps its 16 KB render pool on the stack and fontconfig reads its configuration on
// the first match some 80 KB deep, which a caller's thread of 64 KB cannot hold. False when no
// such thread can be made. work must not throw.
bool OnFontStack(void (*work)(void*), void* data) noexcept;

} // namespace gdi

#endif
