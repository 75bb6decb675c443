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

namespace {

thread_local bool CallerKnown = false;
thread_local uid_t CallerId = 0;

} // namespace

uid_t Caller()
{
    if (!CallerKnown) {
        CallerId = ::geteuid();
        CallerKnown = true;
    }
    return CallerId;
}

void ResetCaller()
{
    CallerKnown = false;
}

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

namespace {

// The process's file size limit as this write found it, once asked.
thread_local bool LimitKnown = false;
thread_local rlim_t Limit = RLIM_INFINITY;

} // namespace

bool WithinSizeLimit(size_t size)
{
    struct rlimit limit;
    if (!LimitKnown) {
        Limit = ::getrlimit(RLIMIT_FSIZE, &limit) != 0 ? RLIM_INFINITY : limit.rlim_cur;
        LimitKnown = true;
    }
    if (Limit == RLIM_INFINITY || static_cast<rlim_t>(size) <= Limit) {
        return true;
    }
    errno = EFBIG;
    return false;
}

void ResetSizeLimit()
{
    LimitKnown = false;
}

namespace {

// The folder this thread's writes are confined to, or -1.
thread_local int ConfinedTo = -1;

// The files this thread's writes keep off, by device and inode.
thread_local FileKey KeptOff[MostKeptOff];
thread_local int KeptOffCount = 0;

// Whether an open file is one this thread's writes keep off; the refusal recorded where it is.
bool KeptOffFile(const struct stat& info)
{
    for (int k = 0; k < KeptOffCount; ++k) {
        if (KeptOff[k].device == info.st_dev && KeptOff[k].index == info.st_ino) {
            RecordRefusal(EACCES, "the file is one this batch reads or reports to");
            return true;
        }
    }
    return false;
}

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
    struct stat info;
    if (KeptOffCount > 0 && ::fstat(fd, &info) == 0 && KeptOffFile(info)) {
        return FALSE;
    }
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

// Whether an opened folder is this process's own descriptor folder, /proc/self/fd.
bool IsOwnDescriptorFolder(int folder)
{
    struct stat own, info;
    return ::stat("/proc/self/fd", &own) == 0 && ::fstat(folder, &info) == 0 && SameFile(own, info);
}

// A link at place, found by its refusal to be opened: followed (Follow, lookup updated for its
// target) where it may be, else refused; something else made there meanwhile is looked at again.
Outcome FollowFrom(Place* place, Lookup* lookup, Descriptor* held)
{
    struct stat info;
    if (::fstatat(place->folder, place->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Outcome::Changed : Failed();
    }
    if (!S_ISLNK(info.st_mode)) {
        return Outcome::Changed;
    }
    if (!lookup->confined && IsOwnDescriptorFolder(place->folder)) {
        lookup->path = "/proc/self/fd/" + place->name; // the descriptor, never the file it leads to
        lookup->base = AT_FDCWD;
        return Outcome::Follow;
    }
    return MayFollowLink(place->folder, info) && FollowLink(place, lookup, held) ? Outcome::Follow
                                                                                 : Outcome::Failed;
}

// What holds a taken name, opened for writing without following a link or waiting: a regular
// file is replaced or rewritten, a device or a pipe written straight through and left what it is
// (a pipe nobody reads is refused at once, one that stops reading waited on until the process is
// told to stop); a link is followed, and a name gone meanwhile looked up again (Changed) unless it
// is a link's target, which is never made. A folder or a socket fails as the system says.
Outcome WriteExisting(Place* place, int links, Lookup* lookup, Descriptor* held, Descriptor* nameless,
                      const void* bytes, size_t size)
{
    Descriptor file(
        ::openat(place->folder, place->name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (file.fd < 0) {
        return errno == ELOOP ? FollowFrom(place, lookup, held)
               : errno == ENOENT && links == 0 ? Outcome::Changed
                                               : Failed();
    }
    if (::fstat(file.fd, &info) != 0) {
        return Failed();
    }
    if (KeptOffFile(info)) {
        return Outcome::Failed;
    }
    if (S_ISREG(info.st_mode)) {
        return ReplaceExisting(*place, file.fd, info, nameless, bytes, size);
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode)) {
        return WriteWaiting(file.fd, bytes, size) ? Outcome::Done : StoppedOrFailed();
    }
    return Failed(ENXIO);
}

// Whether this thread's last write found its name taken: the next looks at its name first, as
// the files of a batch run again or a picture written over and over are all there.
thread_local bool LastTaken = false;

// One turn of a write at place. The name is first made a new file, unless the last write's was
// taken: a link never replaces a name, so what holds it is looked at only when there is one. A
// link's target is never made.
Outcome WriteAtPlace(Place* place, int links, Lookup* lookup, Descriptor* held, Descriptor* nameless,
                     const void* bytes, size_t size)
{
    const bool first = links == 0 && !LastTaken;
    Outcome outcome = first ? CreateNew(*place, nameless, bytes, size) : Outcome::Present;
    const bool taken = outcome == Outcome::Present;
    outcome = taken ? WriteExisting(place, links, lookup, held, nameless, bytes, size) : outcome;
    if (links == 0) {
        LastTaken = taken && outcome != Outcome::Changed;
    }
    return outcome;
}

BOOL WriteWhole(LPCSTR path, const void* bytes, size_t size)
{
    Lookup lookup{path, ConfinedTo >= 0 ? ConfinedTo : AT_FDCWD, ConfinedTo >= 0};
    Descriptor held, nameless;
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
        Outcome outcome = WriteAtPlace(&place, links, &lookup, &held, &nameless, bytes, size);
        if (outcome == Outcome::Follow) {
            ++links;
            nameless = Descriptor(); // made in a folder the link's target need not be in
        }
        if (outcome == Outcome::Changed && !lookup.confined) {
            // Looked up again by its name in the folder once opened, which its path may no longer
            // lead to; the folder of a link followed stays open for it.
            lookup.path = place.name;
            held = std::move(place.own);
            lookup.base = place.folder;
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

void KeepWritesOff(const FileKey* keys, int count) noexcept
{
    whole::KeptOffCount = 0;
    for (int k = 0; k < count && k < MostKeptOff; ++k) {
        whole::KeptOff[whole::KeptOffCount++] = keys[k];
    }
}

namespace {

// Whether this thread's writes are a batch's, whose caller and file size limit stay as its first
// write found them.
thread_local bool InBatch = false;

} // namespace

void BeginBatch() noexcept
{
    BeginKeeping();
    whole::ResetCaller();
    whole::ResetSizeLimit();
    InBatch = true;
}

void EndBatch() noexcept
{
    EndKeeping();
    InBatch = false;
}

bool LastWriteInPlace() noexcept
{
    return whole::WroteInPlace;
}

BOOL WriteWholeFile(LPCSTR path, const void* bytes, DWORD size) noexcept
{
    whole::WroteInPlace = false;
    if (!InBatch) {
        whole::ResetCaller();
        whole::ResetSizeLimit();
    }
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
