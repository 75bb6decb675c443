// Faults on demand: a test arms one kind on its thread, and the next call of that kind fails as
// the Windows call would.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_FAULTS_H
#define LINORA_POSIX_FAULTS_H

#include "platform/posix/layer.h"

namespace faults {

// True once, and disarmed, when a fault of this kind is armed on this thread.
bool Faulted(LinoraFault fault) noexcept;

void Arm(LinoraFault fault) noexcept;
void ClearAll() noexcept;

} // namespace faults

#endif
