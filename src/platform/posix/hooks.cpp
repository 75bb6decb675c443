// Test hooks of our Win32 subset: resource counts and faults on demand. Only the tests link this
// file; the installed library leaves it out.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/faces.h"
#include "platform/posix/faults.h"
#include "platform/posix/kernel.h"
#include "platform/posix/layer.h"
#include "platform/posix/objects.h"

extern "C" {

int LinoraLiveGdiObjects(void) noexcept
{
    return gdi::LiveObjects();
}

int LinoraOpenFaces(void) noexcept
{
    return gdi::OpenFaces();
}

int LinoraLiveMemoryBlocks(void) noexcept
{
    return kernel::LiveBlocks();
}

void LinoraFailNext(enum LinoraFault fault) noexcept
{
    faults::Arm(fault);
}

void LinoraClearFaults(void) noexcept
{
    faults::ClearAll();
}

} // extern "C"
