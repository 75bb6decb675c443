// What the rest of our layer asks of its memory blocks.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_KERNEL_H
#define LINORA_POSIX_KERNEL_H

#include "platform/win32.h"

namespace kernel {

// Whether a handle is a live movable block.
bool IsBlock(HGLOBAL handle) noexcept;

// The bytes of a live block and its size, without locking it; null for any other handle.
unsigned char* BlockBytes(HGLOBAL handle, size_t* size) noexcept;

// Movable blocks allocated and not yet freed.
int LiveBlocks() noexcept;

} // namespace kernel

#endif
