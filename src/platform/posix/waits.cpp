// Bounded waits of the whole-file writer: another program's lock, a pipe nobody reads, and the
// process's word to stop, which a signal handler may give.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/waits.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files.h"

namespace files {
namespace {

// Set once, from any thread or a signal handler: a lock-free flag is all a handler may touch.
std::atomic<bool> Stopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

// How often a wait looks again: a stop is seen within this.
constexpr int StepMilliseconds = 20;

void Pause(int milliseconds)
{
    struct timespec step = {0, static_cast<long>(milliseconds) * 1000000L};
    ::nanosleep(&step, nullptr);
}

} // namespace

void StopWaits() noexcept
{
    Stopped.store(true);
}

bool WaitsStopped() noexcept
{
    return Stopped.load();
}

bool TakeTurn(int file)
{
    for (int waited = 0;; waited += StepMilliseconds) {
        if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            RecordErrno(errno);
            return false;
        }
        if (WaitsStopped()) {
            RecordRefusal(EINTR, "stopped while another program held a lock on the file");
            return false;
        }
        if (waited >= LockWaitMilliseconds) {
            RecordRefusal(EWOULDBLOCK, "another program holds a lock on the file (waited 10 s)");
            return false;
        }
        Pause(StepMilliseconds);
    }
}

bool WriteWaiting(int fd, const void* bytes, size_t size)
{
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        errno = 0;
        bool whole = WriteDescriptor(fd, bytes, size) == size; // a file never keeps a writer waiting
        errno = whole || errno != 0 ? errno : ENOSPC;
        return whole;
    }
    // No more at a time than a pipe takes whole once it has room, so that no write blocks.
    constexpr size_t Chunk = PIPE_BUF;
    const char* at = static_cast<const char*>(bytes);
    for (size_t done = 0; done < size;) {
        struct pollfd ready = {fd, POLLOUT, 0};
        int polled = ::poll(&ready, 1, StepMilliseconds);
        if (WaitsStopped()) {
            errno = EINTR;
            return false;
        }
        if (polled < 0 && errno != EINTR) {
            return false;
        }
        if (polled <= 0) {
            continue;
        }
        ssize_t n = ::write(fd, at + done, size - done < Chunk ? size - done : Chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            errno = n == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

SignalsHeld::SignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, &before);
}

SignalsHeld::~SignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace files
