// Whole files on Linux: a new file appears complete under its name; an existing one is replaced
// by a complete copy that carries its owner, mode and extended attributes, or, where no copy can,
// rewritten in place after its room is reserved. Every name is looked up once, relative to the
// opened folder it lies in, and nothing of ours is ever named where another user may write. This
// file holds the lookup, links, streams and devices; the copy, the rewrite in place and existing
// files have theirs.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/whole_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/posix/faults.h"
#include "platform/posix/files.h"
#include "platform/posix/places.h"
#include "platform/posix/waits.h"

namespace files {
namespace whole {

thread_local bool WroteInPlace = false;

Outcome Failed(int error)
{
    RecordErrno(error);
    return Outcome::Failed;
}

// Writes all bytes at the descriptor's offset; false with errno set (ENOSPC for a short write).
bool WriteAll(int fd, const void* bytes, size_t size)
{
    size_t reached = faults::Faulted(LINORA_FAULT_SHORT_WRITE) ? size / 2 : size; // a full disk
    errno = 0;
    size_t done = WriteDescriptor(fd, bytes, reached);
    if (done < size && (done < reached ? errno : 0) == 0) {
        errno = ENOSPC;
    }
    return done == size;
}

// Whether a file of size bytes stays within the process's file size limit, which a write past
// it would meet only halfway (EFBIG, or SIGXFSZ for a caller that does not ignore it).
bool WithinSizeLimit(size_t size)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        static_cast<rlim_t>(size) <= limit.rlim_cur) {
        return true;
    }
    errno = EFBIG;
    return false;
}

namespace {

// The folder this thread's writes are confined to, or -1.
thread_local int ConfinedTo = -1;

// A failed write to a pipe, device or stream: its reason, or that the process was told to stop.
Outcome StoppedOrFailed()
{
    if (errno == EINTR && WaitsStopped()) {
        RecordRefusal(EINTR, "stopped while the pipe or device had not taken the whole picture");
        return Outcome::Failed;
    }
    return Failed();
}

// The descriptor a path names that is one of this process's streams (/dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N); -1 for any other path.
int StreamDescriptor(const char* path)
{
    if (std::strcmp(path, "/dev/stdout") == 0) {
        return 1;
    }
    if (std::strcmp(path, "/dev/stderr") == 0) {
        return 2;
    }
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        size_t length = std::strlen(prefix);
        if (std::strncmp(path, prefix, length) != 0 || path[length] == '\0') {
            continue;
        }
        long fd = 0;
        for (const char* c = path + length; *c != '\0'; ++c) {
            if (*c < '0' || *c > '9' || fd > INT_MAX / 10) {
                return -1;
            }
            fd = fd * 10 + (*c - '0');
        }
        return fd <= INT_MAX ? static_cast<int>(fd) : -1;
    }
    return -1;
}

// A stream is written through the descriptor as it was given: appending where it appends.
BOOL WriteStream(int fd, const void* bytes, size_t size)
{
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        RecordErrno(EBADF);
        return FALSE;
    }
    if (!WriteWaiting(fd, bytes, size)) {
        StoppedOrFailed();
        return FALSE;
    }
    return TRUE;
}

// A device or a pipe is written straight through and stays what it is; a pipe nobody reads is
// refused at once rather than waited on, and one that stops reading is waited on until the
// process is told to stop.
Outcome WriteDevice(const Place& place, const void* bytes, size_t size)
{
    Descriptor device(
        ::openat(place.folder.fd, place.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (device.fd < 0 || ::fstat(device.fd, &info) != 0) {
        return Failed();
    }
    if (!S_ISCHR(info.st_mode) && !S_ISBLK(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        return Outcome::Changed; // made a file or folder meanwhile
    }
    return WriteWaiting(device.fd, bytes, size) ? Outcome::Done : StoppedOrFailed();
}

// Whether an opened folder is this process's own descriptor folder, /proc/self/fd.
bool IsOwnDescriptorFolder(int folder)
{
    struct stat own, info;
    return ::stat("/proc/self/fd", &own) == 0 && ::fstat(folder, &info) == 0 && SameFile(own, info);
}

// What the name at place comes to, lstat'ed as info: written, failed, changed by another writer
// meanwhile, or a link to follow (Follow, lookup updated for its target).
Outcome WriteAt(Place* place, const struct stat& info, const void* bytes, size_t size, Lookup* lookup,
                Descriptor* held)
{
    if (S_ISLNK(info.st_mode) && !lookup->confined && IsOwnDescriptorFolder(place->folder.fd)) {
        lookup->path = "/proc/self/fd/" + place->name; // the descriptor, never the file it leads to
        lookup->base = AT_FDCWD;
        return Outcome::Follow;
    }
    if (S_ISLNK(info.st_mode)) {
        return MayFollowLink(place->folder.fd, info) && FollowLink(place, lookup, held) ? Outcome::Follow
                                                                                        : Outcome::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        return Failed(EISDIR);
    }
    if (S_ISREG(info.st_mode)) {
        return ReplaceExisting(*place, info, bytes, size);
    }
    if (S_ISSOCK(info.st_mode)) {
        return Failed(ENXIO); // as the system says when a socket is opened as a file
    }
    return WriteDevice(*place, bytes, size);
}

BOOL WriteWhole(LPCSTR path, const void* bytes, size_t size)
{
    Lookup lookup{path, ConfinedTo >= 0 ? ConfinedTo : AT_FDCWD, ConfinedTo >= 0};
    Descriptor held;
    // Each turn follows a link or finds the name changed by another writer meanwhile.
    for (int links = 0, turns = 0; links <= MaxLinks && turns <= MaxLinks + PrivateTries; ++turns) {
        // A stream of this process's, named or reached through links, is written as it was given.
        int stream = lookup.confined ? -1 : StreamDescriptor(lookup.path.c_str());
        if (stream >= 0) {
            return WriteStream(stream, bytes, size);
        }
        Place place;
        if (!OpenPlace(lookup, &place)) {
            return FALSE;
        }
        held = Descriptor();
        struct stat info;
        Outcome outcome;
        if (::fstatat(place.folder.fd, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A link that leads nowhere is not replaced by a file.
            outcome = errno == ENOENT && links == 0 ? CreateNew(place, bytes, size) : Failed();
        } else {
            links += S_ISLNK(info.st_mode) ? 1 : 0;
            outcome = WriteAt(&place, info, bytes, size, &lookup, &held);
        }
        if (outcome == Outcome::Changed && !lookup.confined) {
            // Looked up again by its name in the folder once opened, which its path may no longer
            // lead to; the folder of a link followed stays open for it.
            lookup.path = place.name;
            held = std::move(place.folder);
            lookup.base = held.fd;
        } else if (outcome != Outcome::Changed && outcome != Outcome::Follow) {
            return outcome == Outcome::Done ? TRUE : FALSE;
        }
    }
    RecordErrno(ELOOP);
    return FALSE;
}

} // namespace
} // namespace whole

void ConfineWrites(int folder) noexcept
{
    whole::ConfinedTo = folder;
}

bool LastWriteInPlace() noexcept
{
    return whole::WroteInPlace;
}

BOOL WriteWholeFile(LPCSTR path, const void* bytes, DWORD size) noexcept
{
    whole::WroteInPlace = false;
    if (path == nullptr || (bytes == nullptr && size > 0)) {
        RecordErrno(EINVAL);
        return FALSE;
    }
    if (path[0] == '\0') {
        RecordErrno(ENOENT);
        return FALSE;
    }
    try {
        return whole::WriteWhole(path, bytes, size);
    } catch (const std::bad_alloc&) {
        RecordErrno(ENOMEM);
        return FALSE;
    }
}

} // namespace files
