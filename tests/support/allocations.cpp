// The test program's own operator new and delete, over malloc, so that a test can make one
// allocation fail. Only the thread that asked sees a failure.
// SPDX-License-Identifier: Apache-2.0
#include "support/allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long Countdown = -1;
thread_local bool Failed = false;
thread_local std::size_t FailedSize = 0;

void* Allocate(std::size_t size)
{
    if (Countdown >= 0 && Countdown-- == 0) {
        Failed = true;
        FailedSize = size;
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

namespace probe {

void FailAllocationAfter(long count)
{
    Countdown = count;
    Failed = false;
}

void StopFailingAllocations()
{
    Countdown = -1;
}

bool AllocationFailed()
{
    return Failed;
}

std::size_t FailedAllocationSize()
{
    return FailedSize;
}

} // namespace probe

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
