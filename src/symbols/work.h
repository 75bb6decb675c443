// The memory a call works its symbols out in: one block the call owns, made when a symbology first
// asks for it and released when the call ends, so that the encoders' large arrays never lie on the
// caller's stack.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_WORK_H
#define LINORA_SYMBOLS_WORK_H

#include "platform/win32.h"

#include <cstddef>

// A call's block, none until a symbology asks; failed once one could not be made, which the call
// reports as its failure (Bar2Hdc's 0, the file writers' BAR_OUT_NO_RESOURCE).
struct SymbolWork {
    HGLOBAL block;
    void* bytes;
    size_t size;
    bool failed;
};

constexpr SymbolWork NoSymbolWork = {nullptr, nullptr, 0, false};

// size bytes of the call's block, as the last user left them: the call's block, or a new one when
// it has none or a smaller one (whose bytes are then gone). Null, with failed set, when the
// memory cannot be had; null for a null work (no call's memory).
void* SymbolWorkArea(SymbolWork* work, size_t size);

// The call's block as a T, made as SymbolWorkArea makes it; null when it cannot be had.
template <typename T> T* SymbolWorkAs(SymbolWork* work)
{
    static_assert(alignof(T) <= 8, "a block is aligned to 8 bytes on every platform");
    return static_cast<T*>(SymbolWorkArea(work, sizeof(T)));
}

// Releases the call's block, if it has one.
void SymbolWorkRelease(SymbolWork* work);

#endif
