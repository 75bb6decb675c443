// Kernel part of our Win32 subset: movable memory blocks and the process's identity.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/kernel.h"

#include "platform/win32.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unistd.h>
#include <unordered_set>

#include "platform/posix/faults.h"

namespace kernel {
namespace {

// A movable block: its bytes and how often it is locked.
struct Block {
    size_t size;
    int locks;
    unsigned char* bytes;
};

struct Blocks {
    std::mutex lock;
    std::unordered_set<Block*> live;
};

Blocks& AllBlocks() noexcept
{
    static Blocks* blocks = new Blocks; // never destroyed: blocks may be freed during exit
    return *blocks;
}

Block* FindBlock(HGLOBAL handle) noexcept
{
    Block* block = static_cast<Block*>(handle);
    std::lock_guard<std::mutex> guard(AllBlocks().lock);
    return AllBlocks().live.count(block) != 0 ? block : nullptr;
}

} // namespace

bool IsBlock(HGLOBAL handle) noexcept
{
    return FindBlock(handle) != nullptr;
}

unsigned char* BlockBytes(HGLOBAL handle, size_t* size) noexcept
{
    Block* block = FindBlock(handle);
    *size = block != nullptr ? block->size : 0;
    return block != nullptr ? block->bytes : nullptr;
}

int LiveBlocks() noexcept
{
    std::lock_guard<std::mutex> guard(AllBlocks().lock);
    return static_cast<int>(AllBlocks().live.size());
}

} // namespace kernel

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes) noexcept
{
    if (faults::Faulted(LINORA_FAULT_ALLOC)) {
        return nullptr;
    }
    // Zero-filled when asked, as Windows fills them; a block for the caller to fill is left as it
    // comes, which spares a large one the clearing.
    const size_t size = bytes > 0 ? bytes : 1;
    auto* data =
        static_cast<unsigned char*>((flags & GMEM_ZEROINIT) != 0 ? std::calloc(size, 1) : std::malloc(size));
    auto* block = data != nullptr ? new (std::nothrow) kernel::Block{bytes, 0, data} : nullptr;
    if (block != nullptr) {
        try {
            std::lock_guard<std::mutex> guard(kernel::AllBlocks().lock);
            kernel::AllBlocks().live.insert(block);
            return block;
        } catch (const std::bad_alloc&) {
        }
    }
    std::free(data);
    delete block;
    return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL handle) noexcept
{
    kernel::Block* block = kernel::FindBlock(handle);
    if (block == nullptr || faults::Faulted(LINORA_FAULT_LOCK)) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle) noexcept
{
    kernel::Block* block = kernel::FindBlock(handle);
    if (block == nullptr || block->locks == 0) {
        return FALSE;
    }
    return --block->locks > 0 ? TRUE : FALSE;
}

size_t WINAPI GlobalSize(HGLOBAL handle) noexcept
{
    kernel::Block* block = kernel::FindBlock(handle);
    return block == nullptr ? 0 : block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle) noexcept
{
    kernel::Block* block = kernel::FindBlock(handle);
    if (block == nullptr) {
        return handle; // as Windows: the handle back means it was not freed
    }
    {
        std::lock_guard<std::mutex> guard(kernel::AllBlocks().lock);
        kernel::AllBlocks().live.erase(block);
    }
    std::free(block->bytes);
    delete block;
    return nullptr;
}

DWORD WINAPI GetCurrentProcessId(void) noexcept
{
    return static_cast<DWORD>(::getpid());
}

DWORD WINAPI GetCurrentThreadId(void) noexcept
{
    thread_local const DWORD id = [] {
        static std::atomic<DWORD> next{1};
        return next++;
    }();
    return id;
}

} // extern "C"
