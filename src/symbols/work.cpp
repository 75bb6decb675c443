// The call's memory for its symbols: a movable block of the platform's, locked while the call
// holds it.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/work.h"

#include "symbols/encoding_count.h"

namespace {

// Encodings on this thread.
thread_local int encodings = 0;

} // namespace

void SymbolCountEncoding()
{
    ++encodings;
}

int SymbolEncodingCount()
{
    return encodings;
}

void* SymbolWorkArea(SymbolWork* work, size_t size)
{
    if (work == nullptr) {
        return nullptr;
    }
    work->kept = 0; // whoever asks may write over what the block holds
    if (work->bytes != nullptr && work->size >= size) {
        return work->bytes;
    }
    SymbolWorkRelease(work);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        work->failed = true;
        return nullptr;
    }
    *work = SymbolWork{block, bytes, size, work->failed, 0};
    return bytes;
}

void* SymbolWorkKept(const SymbolWork* work, int kept)
{
    return work != nullptr && kept != 0 && work->kept == kept ? work->bytes : nullptr;
}

void SymbolWorkKeep(SymbolWork* work, int kept)
{
    if (work != nullptr && work->bytes != nullptr) {
        work->kept = kept;
    }
}

void SymbolWorkRelease(SymbolWork* work)
{
    if (work->block != nullptr) {
        GlobalUnlock(work->block);
        GlobalFree(work->block);
    }
    *work = SymbolWork{nullptr, nullptr, 0, work->failed, 0};
}
