// A byte's eight bits as eight modules, a byte each (1 dark): the encoders of the 2D symbols
// write their modules eight at a time from it, QR Code a row's bits from the lowest, Data Matrix a
// codeword's from the most significant.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_MODULE_BYTES_H
#define LINORA_SYMBOLS_MODULE_BYTES_H

#include <cstdint>

struct ModuleBytes {
    uint8_t of[256][8];
};

// The table whose of[v][k] is bit k of v (highestFirst false) or bit 7 - k (true).
constexpr ModuleBytes MakeModuleBytes(bool highestFirst)
{
    ModuleBytes t{};
    for (int v = 0; v < 256; ++v) {
        for (int k = 0; k < 8; ++k) {
            t.of[v][k] = static_cast<uint8_t>(v >> (highestFirst ? 7 - k : k) & 1);
        }
    }
    return t;
}

#endif
