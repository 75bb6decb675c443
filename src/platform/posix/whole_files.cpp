// Whole files on Linux: a new file appears complete under its name; an existing one is replaced
// by a complete copy that carries its owner, mode and extended attributes, or, where no copy can,
// rewritten in place after its room is reserved. Every name is looked up once, relative to the
// opened folder it lies in, and nothing of ours is ever named where another user may write.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include "platform/posix/faults.h"
#include "platform/posix/files.h"
#include "platform/posix/places.h"
#include "platform/posix/waits.h"

namespace files {
namespace {

// A staging name: the target's name (its first bytes), ".~", 16 random hex digits and ".tmp",
// within the 255 bytes of a folder entry; a private folder's name already taken is drawn again.
constexpr size_t PrivateSuffixLength = 22;
constexpr size_t MaxNameKept = 255 - PrivateSuffixLength;
constexpr int PrivateTries = 16;
// The name of the copy inside its private folder.
constexpr const char* CopyName = "copy";

// The folder this thread's writes are confined to, or -1; and whether its last write was in place.
thread_local int ConfinedTo = -1;
thread_local bool WroteInPlace = false;

// What became of an attempt: done, failed (errno recorded), the name found changed by another
// writer meanwhile (to be looked up again), a link to follow (the lookup its target's), or to be
// made in place.
enum class Outcome { Done, Failed, Changed, Follow, InPlace };

Outcome Failed(int error = errno)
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

// Rewrites a file through the descriptor that was opened for it, once no other writer of ours
// and no other program's lock holds it. Nothing changes before the new picture is known to fit
// (the size limit, the room on the disk); then it is written in one pass with the signals that
// stop a program held back. Readers may see the file change while it is written, and a kill
// during the pass or a crash can leave it part old, part new.
Outcome RewriteInPlace(int file, const void* bytes, size_t size)
{
    struct stat now;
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

void ConfineWrites(int folder) noexcept
{
    ConfinedTo = folder;
}

bool LastWriteInPlace() noexcept
{
    return WroteInPlace;
}

BOOL WriteWholeFile(LPCSTR path, const void* bytes, DWORD size) noexcept
{
    WroteInPlace = false;
    if (path == nullptr || (bytes == nullptr && size > 0)) {
        RecordErrno(EINVAL);
        return FALSE;
    }
    if (path[0] == '\0') {
        RecordErrno(ENOENT);
        return FALSE;
    }
    try {
        return WriteWhole(path, bytes, size);
    } catch (const std::bad_alloc&) {
        RecordErrno(ENOMEM);
        return FALSE;
    }
}

} // namespace files
