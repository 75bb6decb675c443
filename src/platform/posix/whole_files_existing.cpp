// Existing regular files: opened once and checked to be the file looked up, then replaced by a copy
// where one can take their place (another user's in a sticky shared folder only by root), else
// rewritten in place.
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

// Whether a copy can take this file's place: a file of another user (or, for root, of anyone)
// whose owner the copy can carry, with one name, since a replaced name leaves its other names
// with the old picture.
bool CopyCanReplace(const struct stat& info)
{
    return info.st_nlink == 1 && (::geteuid() == 0 || info.st_uid == ::geteuid());
}

// Whether a file is another user's in a sticky folder others may write (as /tmp), where the
// kernel keeps a program from opening it to write as though it were its own; the folder's owner's
// files are not another's there.
bool ForeignInSharedFolder(int folder, const struct stat& info)
{
    struct stat shared;
    return ::fstat(folder, &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 &&
           (shared.st_mode & (S_IWGRP | S_IWOTH)) != 0 && info.st_uid != ::geteuid() &&
           info.st_uid != shared.st_uid;
}

} // namespace

// An existing regular file: opened for writing once (so the system says whether this caller may)
// and checked to be the file the name was looked up as. Another user's file in a shared folder
// becomes a new file of the caller's where the caller may replace it (root), so that a file
// planted there keeps no hold on what the caller writes; elsewhere it is rewritten in place.
Outcome ReplaceExisting(const Place& place, const struct stat& looked, const void* bytes, size_t size)
{
    if (faults::Faulted(LINORA_FAULT_FILE_CREATE)) {
        return Failed(EACCES);
    }
    Descriptor file(::openat(place.folder.fd, place.name.c_str(),
                             O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        return Failed();
    }
    if (!SameFile(info, looked)) {
        return Outcome::Changed; // another writer replaced it meanwhile
    }
    if (ReadOnlyMode(info.st_mode)) {
        return Failed(EACCES);
    }
    if (!WithinSizeLimit(size)) {
        return Failed();
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    Outcome outcome = Outcome::InPlace;
    if (ForeignInSharedFolder(place.folder.fd, info)) {
        outcome = ::geteuid() == 0 ? ReplaceByCopy(place, file.fd, nullptr, bytes, size) : Outcome::InPlace;
    } else if (CopyCanReplace(info)) {
        outcome = ReplaceByCopy(place, file.fd, &info, bytes, size);
    }
    return outcome == Outcome::InPlace ? RewriteInPlace(file.fd, bytes, size) : outcome;
}

} // namespace whole
} // namespace files
