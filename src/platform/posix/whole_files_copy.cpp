// Whole files through a complete copy: written nameless or under a staging name, given the file's
// owner, mode and extended attributes, then named or moved over the target's name.
// SPDX-License-Identifier: Apache-2.0
#include <atomic>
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

// How a nameless file is given its name, learnt once a process: by its descriptor where the kernel
// lets its opener (Linux 6.10 on, or with the privilege; -1 not yet known), and whether /proc
// offers the descriptor's name instead.
std::atomic<int> EmptyPathLinks{-1};
std::atomic<int> ProcDescriptors{-1};

bool ProcDescriptorsPresent(bool again = false)
{
    int present = again ? -1 : ProcDescriptors.load();
    if (present < 0) {
        present = ::access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
        ProcDescriptors.store(present);
    }
    return present == 1;
}

// A nameless file in an opened folder, for writing; -1 with errno, EOPNOTSUPP where the file
// system makes no such files or it could not be named (LinkAt).
int Unnamed(int folder, mode_t mode)
{
    if (faults::Faulted(LINORA_FAULT_NO_UNNAMED) || (EmptyPathLinks.load() == 0 && !ProcDescriptorsPresent())) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EISDIR || errno == EINVAL)) {
        errno = EOPNOTSUPP; // how a file system or kernel without nameless files says so
    }
    return fd;
}

// Gives an open nameless file a name in an opened folder; linkat never replaces a name. By the
// descriptor itself, or through /proc, which links the open file without the privilege
// AT_EMPTY_PATH asks of a caller that did not open it on older kernels (both refuse with
// ENOENT). EOPNOTSUPP where neither can name it.
bool LinkAt(int fd, int folder, const char* name)
{
    if (faults::Faulted(LINORA_FAULT_NAME_TAKEN)) {
        errno = EEXIST;
        return false;
    }
    if (EmptyPathLinks.load() != 0) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) {
            EmptyPathLinks.store(1);
            return true;
        }
        if (errno != ENOENT) {
            return false;
        }
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0) {
        EmptyPathLinks.store(0); // refused to this process, as /proc is not
        return true;
    }
    if (errno == ENOENT && !ProcDescriptorsPresent(true) && EmptyPathLinks.load() != 1) {
        errno = EOPNOTSUPP; // /proc is gone (a mount namespace of its own, say)
    }
    return false;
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

// Whether only this caller may change the names in an opened folder (status info): its own,
// writable by no group or other, and without an ACL that could grant that; learnt once for a
// batch's kept folder, whose owner alone could change it.
bool OnlyCallerWrites(const Place& place, const struct stat& info)
{
    if (place.kept != nullptr && place.kept->onlyCaller >= 0) {
        return place.kept->onlyCaller == 1;
    }
    bool only = info.st_uid == Caller() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (only) {
        char self[32];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", place.folder);
        only = ::getxattr(self, "system.posix_acl_access", nullptr, 0) < 0 && (errno == ENODATA || errno == ENOTSUP);
    }
    if (place.kept != nullptr) {
        place.kept->onlyCaller = only ? 1 : 0;
    }
    return only;
}

// Whether a name beside the target may stage a file of owner's: where only the caller may change
// the folder's names, or in a sticky folder of the caller's or root's, where nobody else may
// rename or remove a name whose file is the caller's own.
bool MayStageBeside(const Place& place, uid_t owner)
{
    struct stat info;
    if (!FolderInfo(place, &info)) {
        return false;
    }
    const bool sticky = (info.st_mode & S_ISVTX) != 0 && (info.st_uid == Caller() || info.st_uid == 0);
    return (sticky && owner == Caller()) || OnlyCallerWrites(place, info);
}

// Where a copy is given a name before it is moved to the target's: beside the target under a
// random name where nobody else can swap it (MayStageBeside); elsewhere a fresh folder of the
// caller's own beside it (mode 0700, checked to be that folder), where nobody else can put or
// swap anything, made once for a batch's kept folder. What is left of it is removed when it goes;
// of a private folder only the one that was made, and a batch's at the batch's end.
class Staging {
  public:
    explicit Staging(const Place& place) : beside_(place) {}

    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    ~Staging()
    {
        int saved = errno;
        if (private_ >= 0 && !moved_) {
            ::unlinkat(private_, StagedCopyName, 0);
        } else if (ready_ && !moved_) {
            ::unlinkat(beside_.folder, name_.c_str(), 0);
        }
        struct stat made, named;
        if (made_.fd >= 0 && ::fstat(made_.fd, &made) == 0 &&
            ::fstatat(beside_.folder, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(made, named)) {
            ::unlinkat(beside_.folder, name_.c_str(), AT_REMOVEDIR);
        }
        errno = saved;
    }

    // Makes the place for a file of owner's; false with errno when none can be made.
    bool Make(uid_t owner)
    {
        KeptFolder* kept = beside_.kept;
        if (kept != nullptr && kept->staging.fd >= 0) {
            private_ = kept->staging.fd;
            return true;
        }
        if (MayStageBeside(beside_, owner)) {
            ready_ = RandomName(beside_.name, &name_);
            return ready_;
        }
        if (!MakePrivate()) {
            return false;
        }
        if (kept != nullptr) {
            kept->staging = std::move(made_);
            kept->stagingName = name_;
        }
        return true;
    }

    // The copy has been moved to the target's name: nothing is left to remove but a folder made.
    void Moved()
    {
        moved_ = true;
    }

    // The folder and name the copy is given.
    int Folder() const
    {
        return private_ >= 0 ? private_ : beside_.folder;
    }

    const char* Name() const
    {
        return private_ >= 0 ? StagedCopyName : name_.c_str();
    }

    // A new named copy there, for writing.
    int Create(mode_t mode) const
    {
        return ::openat(Folder(), Name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }

  private:
    // A fresh private folder beside the target.
    bool MakePrivate()
    {
        for (int attempt = 0; attempt < PrivateTries; ++attempt) {
            if (!RandomName(beside_.name, &name_)) {
                return false;
            }
            if (::mkdirat(beside_.folder, name_.c_str(), 0700) != 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return false;
            }
            made_ = Descriptor(::openat(beside_.folder, name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat info;
            if (made_.fd >= 0 && ::fstat(made_.fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == Caller() &&
                (info.st_mode & 077) == 0) {
                private_ = made_.fd;
                return true;
            }
            made_ = Descriptor();
            errno = EACCES; // swapped for another's before it was opened
            return false;
        }
        errno = EEXIST;
        return false;
    }

    const Place& beside_;
    Descriptor made_;
    int private_ = -1;
    std::string name_;
    bool ready_ = false, moved_ = false;
};

// The names of a file's extended attributes, one call for a short list; false where they cannot
// be read (a file system without attributes has none).
bool AttributeNames(int fd, std::string* list)
{
    list->resize(1024);
    for (;;) {
        ssize_t size = ::flistxattr(fd, list->data(), list->size());
        if (size >= 0 || errno == ENOTSUP) {
            list->resize(size > 0 ? static_cast<size_t>(size) : 0);
            return true;
        }
        size = errno == ERANGE ? ::flistxattr(fd, nullptr, 0) : -1;
        if (size < 0) {
            return errno == ENOTSUP;
        }
        list->resize(static_cast<size_t>(size) + 1);
    }
}

// Copies every extended attribute of a file (its POSIX ACL included) to another and removes
// those the other has of its own (a folder's default ACL): the copy grants exactly what the file
// grants. False where one cannot be carried.
bool CopyAttributes(int from, int to)
{
    std::string wanted, present, value;
    if (!AttributeNames(from, &wanted) || !AttributeNames(to, &present)) {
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

// Gives a copy the file's owner, mode and attributes, each only where the copy differs; false
// where this caller cannot (another user's file, a group the caller is not in, an attribute the
// file system refuses).
bool CarryOver(int file, const struct stat& info, int copy)
{
    struct stat now;
    if (::fstat(copy, &now) != 0) {
        return false;
    }
    // The owner first: a change of owner clears the set-user and set-group bits the mode sets.
    const bool owner = (Caller() == 0 && now.st_uid != info.st_uid) || now.st_gid != info.st_gid;
    if (owner && ::fchown(copy, Caller() == 0 ? info.st_uid : static_cast<uid_t>(-1), info.st_gid) != 0) {
        return false;
    }
    const bool mode = owner || (now.st_mode & 07777) != (info.st_mode & 07777);
    return (!mode || ::fchmod(copy, info.st_mode & 07777) == 0) && CopyAttributes(file, copy);
}

// Who owns a copy once it carries what it is to carry.
uid_t OwnerOf(const struct stat* carry)
{
    return carry != nullptr && Caller() == 0 ? carry->st_uid : Caller();
}

// A new file where the file system makes no nameless ones: written under a staging name and
// linked from there; Present where the name is taken.
Outcome CreateNamed(const Place& place, const void* bytes, size_t size)
{
    struct stat info;
    if (::fstatat(place.folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        return errno == ENOENT || errno == 0 ? Outcome::Present : Failed();
    }
    Staging staging(place);
    if (!staging.Make(Caller())) {
        return Failed();
    }
    Descriptor file(staging.Create(0666)); // less the umask, as a new file
    if (file.fd < 0 || !WriteAll(file.fd, bytes, size)) {
        return Failed();
    }
    if (faults::Faulted(LINORA_FAULT_MOVE)) {
        return Failed(EACCES);
    }
    if (::linkat(staging.Folder(), staging.Name(), place.folder, place.name.c_str(), 0) != 0) {
        return errno == EEXIST ? Outcome::Present : Failed();
    }
    return Outcome::Done;
}

// Why no nameless file could be made: Present where the name is taken (a file this caller may
// still write), else the making's own reason.
Outcome Unmade(const Place& place, int error)
{
    struct stat info;
    if (::fstatat(place.folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return Outcome::Present;
    }
    return Failed(error);
}

// A copy for place's folder, written: nameless, or under its staging name where the file system
// makes no nameless files (*named); InPlace where the folder takes no new file.
Outcome MakeCopy(const Place& place, const struct stat* carry, Staging* staging, Descriptor* copy, bool* named,
                 const void* bytes, size_t size)
{
    // A nameless copy is this process's alone until it is named, by then with the file's mode; a
    // named one is private until it takes that mode.
    *copy = Descriptor(Unnamed(place.folder, 0666)); // the new file's less the umask
    *named = copy->fd < 0 && errno == EOPNOTSUPP;
    if (*named) {
        if (!staging->Make(OwnerOf(carry))) {
            return Outcome::InPlace;
        }
        *copy = Descriptor(staging->Create(carry != nullptr ? 0600 : 0666));
    }
    if (copy->fd < 0) {
        // A folder that takes no new files, or has no room for them, may still hold a file this
        // caller may write.
        int error = errno;
        return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == EMLINK
                   ? Outcome::InPlace
                   : Failed(error);
    }
    return WriteAll(copy->fd, bytes, size) ? Outcome::Done : Failed();
}

} // namespace

Outcome CreateNew(const Place& place, Descriptor* nameless, const void* bytes, size_t size)
{
    if (faults::Faulted(LINORA_FAULT_FILE_CREATE)) {
        return Failed(EACCES);
    }
    if (!WithinSizeLimit(size)) {
        return Failed();
    }
    if (nameless->fd < 0) {
        *nameless = Descriptor(Unnamed(place.folder, 0666)); // less the umask, as a new file
        if (nameless->fd < 0) {
            return errno == EOPNOTSUPP ? CreateNamed(place, bytes, size) : Unmade(place, errno);
        }
        if (!WriteAll(nameless->fd, bytes, size)) {
            *nameless = Descriptor();
            return Failed();
        }
    }
    if (faults::Faulted(LINORA_FAULT_MOVE)) {
        return Failed(EACCES);
    }
    if (LinkAt(nameless->fd, place.folder, place.name.c_str())) {
        return Outcome::Done;
    }
    if (errno == EOPNOTSUPP) {
        *nameless = Descriptor();
        return CreateNamed(place, bytes, size);
    }
    return errno == EEXIST ? Outcome::Present : Failed();
}

Outcome ReplaceByCopy(const Place& place, int file, const struct stat* carry, Descriptor* nameless,
                      const void* bytes, size_t size)
{
    Staging staging(place);
    Descriptor made;
    bool named = false;
    if (nameless->fd < 0) {
        const Outcome outcome = MakeCopy(place, carry, &staging, &made, &named, bytes, size);
        if (outcome != Outcome::Done) {
            return outcome;
        }
    }
    const int copy = nameless->fd >= 0 ? nameless->fd : made.fd;
    Outcome outcome = Outcome::Done;
    if (carry != nullptr && !CarryOver(file, *carry, copy)) {
        outcome = Outcome::InPlace;
    } else if (!named && !staging.Make(OwnerOf(carry))) {
        outcome = Outcome::InPlace;
    } else if (!named && !LinkAt(copy, staging.Folder(), staging.Name())) {
        outcome = Failed();
    } else if (faults::Faulted(LINORA_FAULT_MOVE)) {
        outcome = Failed(EACCES);
    } else if (::renameat(staging.Folder(), staging.Name(), place.folder, place.name.c_str()) != 0) {
        // A file mounted over the name (a bind mount) cannot be replaced, only written.
        outcome = errno == EBUSY || errno == EXDEV ? Outcome::InPlace : Failed();
    } else {
        staging.Moved();
    }
    return outcome;
}

} // namespace whole
} // namespace files
