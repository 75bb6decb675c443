// Existing regular files, opened once: replaced by a copy where one can take their place (another
// user's in a sticky shared folder only by root), else rewritten in place.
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
    return info.st_nlink == 1 && (Caller() == 0 || info.st_uid == Caller());
}

// Whether a file is another user's in a sticky folder others may write (as /tmp), where the
// kernel keeps a program from opening it to write as though it were its own; the folder's owner's
// files are not another's there. The folder is looked at only for another user's file.
bool ForeignInSharedFolder(const Place& place, const struct stat& info)
{
    struct stat shared;
    return info.st_uid != Caller() && FolderInfo(place, &shared) && (shared.st_mode & S_ISVTX) != 0 &&
           (shared.st_mode & (S_IWGRP | S_IWOTH)) != 0 && info.st_uid != shared.st_uid;
}

} // namespace

Outcome ReplaceExisting(const Place& place, int file, const struct stat& info, Descriptor* nameless,
                        const void* bytes, size_t size)
{
    if (faults::Faulted(LINORA_FAULT_FILE_CREATE)) {
        return Failed(EACCES);
    }
    if (ReadOnlyMode(info.st_mode)) {
        return Failed(EACCES);
    }
    if (!WithinSizeLimit(size)) {
        return Failed();
    }
    Outcome outcome = Outcome::InPlace;
    if (ForeignInSharedFolder(place, info)) {
        outcome = Caller() == 0 ? ReplaceByCopy(place, file, nullptr, nameless, bytes, size) : Outcome::InPlace;
    } else if (CopyCanReplace(info)) {
        outcome = ReplaceByCopy(place, file, &info, nameless, bytes, size);
    }
    return outcome == Outcome::InPlace ? RewriteInPlace(file, bytes, size) : outcome;
}

} // namespace whole
} // namespace files
