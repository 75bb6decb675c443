// Faults on demand: which kinds are armed on each thread. The tests arm them through the hooks.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/faults.h"

namespace faults {
namespace {

thread_local bool Armed[LINORA_FAULT_KINDS] = {};

bool Known(LinoraFault fault) noexcept
{
    return fault >= 0 && fault < LINORA_FAULT_KINDS;
}

} // namespace

bool Faulted(LinoraFault fault) noexcept
{
    if (!Known(fault) || !Armed[fault]) {
        return false;
    }
    Armed[fault] = false;
    return true;
}

void Arm(LinoraFault fault) noexcept
{
    if (Known(fault)) {
        Armed[fault] = true;
    }
}

void ClearAll() noexcept
{
    for (bool& armed : Armed) {
        armed = false;
    }
}

} // namespace faults
