// The face the Linux layer draws a font in, named for writers that hand text to another renderer
// (the tool's PDF and EPS), so that every format shows the same face.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_PLATFORM_FAMILY_H
#define LINORA_PLATFORM_FAMILY_H

#include "platform/win32.h"

#include <string>

namespace gdi {

// The family name, in UTF-8, of the face fontconfig gives our text for a font (its code page
// 1252 face name, weight and slant), the monospace fallback included; empty when it offers none.
// May throw std::bad_alloc.
std::string FamilyFor(const LOGFONTA& font);

} // namespace gdi

#endif
