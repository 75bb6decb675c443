// Whole files through a complete copy: written nameless or under a staging name, given the file's
// owner, mode and extended attributes, then named or moved over the target's name.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/faults.h"
#include "platform/posix/files.h"
#include "platform/posix/places.h"
#include "platform/posix/waits.h"
#include "platform/posix/whole_files.h"

namespace files {
namespace whole {
namespace {

// A staging name: the target's name (its first bytes), ".~", 16 random hex digits and ".tmp",
// within the 255 bytes of a folder entry.
constexpr size_t PrivateSuffixLength = 22;
constexpr size_t MaxNameKept = 255 - PrivateSuffixLength;
// The name of the copy inside its private folder.
constexpr const char* CopyName = "copy";

// A nameless file in an opened folder, for writing; -1 with errno, EOPNOTSUPP where the file
// system makes no such files or, without /proc, it could not be named (LinkAt).
int Unnamed(int folder, mode_t mode)
{
    if (faults::Faulted(LINORA_FAULT_NO_UNNAMED) || ::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EISDIR || errno == EINVAL)) {
        errno = EOPNOTSUPP; // how a file system or kernel without nameless files says so
    }
    return fd;
}

// Gives an open nameless file a name in an opened folder; linkat never replaces a name. Through
// /proc the open file is linked without the privilege AT_EMPTY_PATH asks for.
bool LinkAt(int fd, int folder, const char* name)
{
    if (faults::Faulted(LINORA_FAULT_NAME_TAKEN)) {
        errno = EEXIST;
        return false;
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// A name beside a target that is unpredictable and recognisably its own: the target's name (its
// first bytes), ".~", 16 random hex digits and ".tmp".
bool RandomName(const std::string& target, std::string* name)
{
    unsigned char random[8];
    if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        errno = EIO;
        return false;
    }
    *name = target.substr(0, MaxNameKept) + ".~";
    for (unsigned char byte : random) {
        *name += "0123456789abcdef"[byte >> 4];
        *name += "0123456789abcdef"[byte & 0xFu];
    }
    *name += ".tmp";
    return true;
}

// Whether only this caller may change the names in an opened folder: its own, writable by no
// group or other, and without an ACL that could grant that.
bool OnlyCallerWrites(int folder)
{
    struct stat info;
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return false;
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", folder);
    return ::getxattr(self, "system.posix_acl_access", nullptr, 0) < 0 &&
           (errno == ENODATA || errno == ENOTSUP);
}

// Where a copy is given a name before it is moved to the target's: in a folder only the caller
// may write, a random name beside the target; elsewhere a fresh folder of the caller's own beside
// it (mode 0700, checked to be that folder), where nobody else can put or swap anything. What is
// left of it is removed when it goes; of a private folder only the one that was made.
class Staging {
  public:
    explicit Staging(const Place& place) : beside_(place) {}

    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    ~Staging()
    {
        int saved = errno;
        if (private_.fd >= 0) {
            ::unlinkat(private_.fd, CopyName, 0);
            struct stat made, named;
            if (::fstat(private_.fd, &made) == 0 &&
                ::fstatat(beside_.folder.fd, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(made, named)) {
                ::unlinkat(beside_.folder.fd, name_.c_str(), AT_REMOVEDIR);
            }
        } else if (ready_) {
            ::unlinkat(beside_.folder.fd, name_.c_str(), 0); // gone already once moved
        }
        errno = saved;
    }

    // Makes the place; false with errno when none can be made.
    bool Make()
    {
        if (OnlyCallerWrites(beside_.folder.fd)) {
            ready_ = RandomName(beside_.name, &name_);
            return ready_;
        }
        for (int attempt = 0; attempt < PrivateTries; ++attempt) {
            if (!RandomName(beside_.name, &name_)) {
                return false;
            }
            if (::mkdirat(beside_.folder.fd, name_.c_str(), 0700) != 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return false;
            }
            private_ = Descriptor(
                ::openat(beside_.folder.fd, name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat info;
            if (private_.fd >= 0 && ::fstat(private_.fd, &info) == 0 && S_ISDIR(info.st_mode) &&
                info.st_uid == ::geteuid() && (info.st_mode & 077) == 0) {
                ready_ = true;
                return true;
            }
            private_ = Descriptor();
            errno = EACCES; // swapped for another's before it was opened
            return false;
        }
        errno = EEXIST;
        return false;
    }

    // The folder and name the copy is given.
    int Folder() const
    {
        return private_.fd >= 0 ? private_.fd : beside_.folder.fd;
    }

    const char* Name() const
    {
        return private_.fd >= 0 ? CopyName : name_.c_str();
    }

    // A new named copy there, for writing.
    int Create(mode_t mode) const
    {
        return ::openat(Folder(), Name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }

  private:
    const Place& beside_;
    Descriptor private_;
    std::string name_;
    bool ready_ = false;
};

// Copies every extended attribute of a file (its POSIX ACL included) to another and removes
// those the other has of its own (a folder's default ACL): the copy grants exactly what the file
// grants. False where one cannot be carried.
bool CopyAttributes(int from, int to)
{
    auto names = [](int fd, std::string* list) {
        for (;;) {
            ssize_t size = ::flistxattr(fd, nullptr, 0);
            if (size < 0) {
                return errno == ENOTSUP; // a file system without attributes has none
            }
            list->resize(static_cast<size_t>(size));
            size = ::flistxattr(fd, list->data(), list->size());
            if (size >= 0) {
                list->resize(static_cast<size_t>(size));
                return true;
            }
            if (errno != ERANGE) {
                return false;
            }
        }
    };
    std::string wanted, present, value;
    if (!names(from, &wanted) || !names(to, &present)) {
        return false;
    }
    for (size_t at = 0; at < present.size(); at += std::strlen(present.c_str() + at) + 1) {
        const char* name = present.c_str() + at;
        if (::fgetxattr(from, name, nullptr, 0) < 0 && errno == ENODATA && ::fremovexattr(to, name) != 0) {
            return false;
        }
    }
    for (size_t at = 0; at < wanted.size(); at += std::strlen(wanted.c_str() + at) + 1) {
        const char* name = wanted.c_str() + at;
        ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        value.resize(size > 0 ? static_cast<size_t>(size) : 0);
        size = size < 0 ? size : ::fgetxattr(from, name, value.data(), value.size());
        if (size < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Gives a copy the file's owner, mode and attributes; false where this caller cannot (another
// user's file, a group the caller is not in, an attribute the file system refuses).
bool CarryOver(int file, const struct stat& info, int copy)
{
    // The owner first: a change of owner clears the set-user and set-group bits the mode sets.
    if (::fchown(copy, ::geteuid() == 0 ? info.st_uid : static_cast<uid_t>(-1), info.st_gid) != 0) {
        return false;
    }
    return ::fchmod(copy, info.st_mode & 07777) == 0 && CopyAttributes(file, copy);
}

} // namespace

// A new file: written nameless in its folder and named once complete, or, on a file system
// without nameless files, written under a staging name and linked from there.
Outcome CreateNew(const Place& place, const void* bytes, size_t size)
{
    if (faults::Faulted(LINORA_FAULT_FILE_CREATE)) {
        return Failed(EACCES);
    }
    if (!WithinSizeLimit(size)) {
        return Failed();
    }
    Descriptor file(Unnamed(place.folder.fd, 0666)); // less the umask, as a new file
    Staging staging(place);
    bool named = file.fd < 0 && errno == EOPNOTSUPP;
    if (named) {
        if (!staging.Make()) {
            return Failed();
        }
        file = Descriptor(staging.Create(0666));
    }
    Outcome outcome = Outcome::Done;
    if (file.fd < 0 || !WriteAll(file.fd, bytes, size)) {
        outcome = Failed();
    } else if (faults::Faulted(LINORA_FAULT_MOVE)) {
        outcome = Failed(EACCES);
    } else if (named ? ::linkat(staging.Folder(), staging.Name(), place.folder.fd, place.name.c_str(), 0) != 0
                     : !LinkAt(file.fd, place.folder.fd, place.name.c_str())) {
        outcome = errno == EEXIST ? Outcome::Changed : Failed();
    }
    return outcome;
}

// Replaces a file by a complete copy, nameless until its staging name and moved from there over
// the file's name; InPlace where the copy cannot be made to grant exactly what the file grants.
// Without carry the copy is a new file of the caller's, with the caller's default mode.
Outcome ReplaceByCopy(const Place& place, int file, const struct stat* carry, const void* bytes, size_t size)
{
    const mode_t mode = carry != nullptr ? 0600 : 0666; // the new file's less the umask
    Staging staging(place);
    Descriptor copy(Unnamed(place.folder.fd, mode));
    bool named = copy.fd < 0 && errno == EOPNOTSUPP; // made under its staging name
    if (named) {
        if (!staging.Make()) {
            return Outcome::InPlace;
        }
        copy = Descriptor(staging.Create(mode));
    }
    if (copy.fd < 0) {
        // A folder that takes no new files, or has no room for them, may still hold a file this
        // caller may write.
        int error = errno;
        return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == EMLINK
                   ? Outcome::InPlace
                   : Failed(error);
    }
    Outcome outcome = Outcome::Done;
    if (!WriteAll(copy.fd, bytes, size)) {
        outcome = Failed();
    } else if (carry != nullptr && !CarryOver(file, *carry, copy.fd)) {
        outcome = Outcome::InPlace;
    } else if (!named && !staging.Make()) {
        outcome = Outcome::InPlace;
    } else if (!named && !LinkAt(copy.fd, staging.Folder(), staging.Name())) {
        outcome = Failed();
    } else if (faults::Faulted(LINORA_FAULT_MOVE)) {
        outcome = Failed(EACCES);
    } else if (::renameat(staging.Folder(), staging.Name(), place.folder.fd, place.name.c_str()) != 0) {
        // A file mounted over the name (a bind mount) cannot be replaced, only written.
        outcome = errno == EBUSY || errno == EXDEV ? Outcome::InPlace : Failed();
    }
    return outcome;
}

} // namespace whole
} // namespace files
