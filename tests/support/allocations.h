// Allocation faults for the tests: the program's operator new fails on demand, on this thread.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_ALLOCATIONS_H
#define LINORA_TESTS_ALLOCATIONS_H

#include <cstddef>

namespace probe {

// The allocation after the next count ones on this thread throws std::bad_alloc (the nothrow
// forms return null); count -1 stops it.
void FailAllocationAfter(long count);

// Lets every allocation succeed again, remembering whether one failed.
void StopFailingAllocations();

// Whether an allocation has been made to fail since the last FailAllocationAfter, and its size.
bool AllocationFailed();
std::size_t FailedAllocationSize();

} // namespace probe

#endif
