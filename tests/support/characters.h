// The characters the 2D encoders take (bytes 0 to 255 as uint16_t) of a test's text.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_CHARACTERS_H
#define LINORA_TESTS_CHARACTERS_H

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

// Each byte of text as an encoder character, read as unsigned.
inline std::vector<uint16_t> Characters(const std::string& text)
{
    std::vector<uint16_t> characters;
    for (char c : text) {
        characters.push_back(static_cast<unsigned char>(c));
    }
    return characters;
}

} // namespace probe

#endif
