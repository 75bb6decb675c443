// Code page 1252, the library's character set, as our text and conversions read it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_CODEPAGE_H
#define LINORA_POSIX_CODEPAGE_H

#include <cstdint>

namespace gdi {

// The Unicode character of a code page 1252 byte; U+FFFD for the five bytes it leaves undefined.
uint16_t UnicodeFromCp1252(uint8_t byte) noexcept;

} // namespace gdi

#endif
