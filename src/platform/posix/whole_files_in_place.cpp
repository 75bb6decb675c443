// Whole files rewritten in place: the room reserved before a byte changes, then one pass with the
// signals that stop a program held back.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/faults.h"
#include "platform/posix/files.h"
#include "platform/posix/places.h"
#include "platform/posix/waits.h"
#include "platform/posix/whole_files.h"

namespace files {
namespace whole {
namespace {

// Makes room for a file growing from its old size to size bytes before a byte of it changes:
// reserved beyond its end, or, on a file system that reserves nothing ahead, the new bytes beyond
// the old end written first (and taken back when they do not fit). *tail says whether they were.
bool MakeRoom(int file, off_t old, const void* bytes, size_t size, bool* tail)
{
    const off_t length = static_cast<off_t>(size);
    *tail = false;
    if (length <= old) {
        return true;
    }
    errno = EOPNOTSUPP;
    if (!faults::Faulted(LINORA_FAULT_NO_RESERVE) &&
        ::fallocate(file, FALLOC_FL_KEEP_SIZE, old, length - old) == 0) {
        return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    const char* beyond = static_cast<const char*>(bytes) + old;
    if (::lseek(file, old, SEEK_SET) != old || !WriteAll(file, beyond, size - static_cast<size_t>(old))) {
        int error = errno;
        (void)!::ftruncate(file, old);
        errno = error;
        return false;
    }
    *tail = true;
    return true;
}

} // namespace

// Rewrites a file through the descriptor that was opened for it, once no other writer of ours
// and no other program's lock holds it. Nothing changes before the new picture is known to fit
// (the size limit, the room on the disk); then it is written in one pass with the signals that
// stop a program held back. Readers may see the file change while it is written, and a kill
// during the pass or a crash can leave it part old, part new.
Outcome RewriteInPlace(int file, const void* bytes, size_t size)
{
    struct stat now;
    ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK); // opened so as not to wait
    if (!TakeTurn(file)) {
        return Outcome::Failed;
    }
    if (::fstat(file, &now) != 0) {
        return Failed();
    }
    bool tail = false;
    if (!MakeRoom(file, now.st_size, bytes, size, &tail)) {
        return Failed();
    }
    SignalsHeld held;
    const size_t head = tail ? static_cast<size_t>(now.st_size) : size;
    if (::lseek(file, 0, SEEK_SET) != 0 || !WriteAll(file, bytes, head) ||
        ::ftruncate(file, static_cast<off_t>(size)) != 0) {
        return Failed();
    }
    WroteInPlace = true;
    return Outcome::Done;
}

} // namespace whole
} // namespace files
