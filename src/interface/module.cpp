// Module entry of the shared library. The library needs no set-up or clean-up of its own, so the
// entry point only accepts every notification.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#endif
