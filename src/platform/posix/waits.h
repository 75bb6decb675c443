// What a whole-file write may wait on (a lock another program holds, a pipe or device that takes
// its bytes slowly) bounded, and given up at once when the process is told to stop; and the
// signals that could cut a rewrite in place held back while it runs.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_WAITS_H
#define LINORA_POSIX_WAITS_H

#include <signal.h>
#include <stddef.h>

namespace files {

// How long a write waits for another program's lock on the file before it gives up.
constexpr int LockWaitMilliseconds = 10000;

// Whether StopWaits was called.
bool WaitsStopped() noexcept;

// Takes the exclusive lock that writers of ours take turns by, waiting at most
// LockWaitMilliseconds for another holder, or until StopWaits; false with the reason recorded.
bool TakeTurn(int file);

// Writes all bytes to a pipe, device or stream, waiting while it is full, until StopWaits; false
// with errno set (EINTR once stopped).
bool WriteWaiting(int fd, const void* bytes, size_t size);

// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT on this thread while it lives: they arrive once
// it goes, so they cannot cut short what it guards.
struct SignalsHeld {
    sigset_t before;

    SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld();
};

} // namespace files

#endif
