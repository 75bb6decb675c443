// Finding a whole file's folder once: by the kernel's lookup, or beneath a confining folder by
// openat2's RESOLVE_BENEATH or, where the kernel lacks it, a walk one name at a time; and links
// followed only where the kernel's protection of shared folders would follow them.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/places.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/faults.h"
#include "platform/posix/files.h"

namespace files {
namespace {

// How often openat2 is asked again when a rename elsewhere made it unsure of a "..".
constexpr int OpenatTries = 8;

constexpr const char* OutOfFolder = "the name leads out of the output folder";
constexpr const char* SharedLink =
    "a link in a shared sticky folder that neither this user nor the folder's owner made is not followed";

// The folder part of a path ("." for none) and its last name.
void Split(const std::string& path, std::string* folder, std::string* name)
{
    size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts the names of from, split at its slashes, first in names.
void PushNames(const std::string& from, std::deque<std::string>* names)
{
    std::deque<std::string> parts;
    for (size_t at = 0; at <= from.size();) {
        size_t end = from.find('/', at);
        end = end == std::string::npos ? from.size() : end;
        parts.push_back(from.substr(at, end - at));
        at = end + 1;
    }
    names->insert(names->begin(), parts.begin(), parts.end());
}

// How one name of a walk went: on, failed with errno set, or refused with the refusal recorded.
enum Walked { WalkedOn, WalkFailed, WalkRefused };

// Follows the link name in folder here: its target's names go first in names, unless the target
// is absolute, the link one too many, or one the kernel's protection of shared folders stops.
Walked FollowLink(int here, const std::string& name, const struct stat& info, int* links,
                  std::deque<std::string>* names)
{
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlinkat(here, name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size() || ++*links > MaxLinks) {
        errno = length < 0 ? errno : *links > MaxLinks ? ELOOP : ENAMETOOLONG;
        return WalkFailed;
    }
    if (target[0] == '/') {
        RecordRefusal(EXDEV, OutOfFolder);
        return WalkRefused;
    }
    if (!MayFollowLink(here, info)) {
        return WalkRefused;
    }
    target.resize(static_cast<size_t>(length));
    PushNames(target, names);
    return WalkedOn;
}

// One name of a walk from folder *here: "." stays, ".." goes back up but never above the root, a
// link is followed, a folder is opened without following a link swapped in meanwhile.
Walked WalkName(const std::string& name, Descriptor* here, std::vector<Descriptor>* above, int* links,
                std::deque<std::string>* names)
{
    struct stat info;
    if (name.empty() || name == ".") {
        return WalkedOn;
    }
    if (name == "..") {
        if (above->empty()) {
            RecordRefusal(EXDEV, OutOfFolder);
            return WalkRefused;
        }
        *here = std::move(above->back());
        above->pop_back();
        return WalkedOn;
    }
    if (::fstatat(here->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return WalkFailed;
    }
    if (S_ISLNK(info.st_mode)) {
        return FollowLink(here->fd, name, info, links, names);
    }
    Descriptor next(::openat(here->fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0) {
        return WalkFailed;
    }
    above->push_back(std::move(*here));
    *here = std::move(next);
    return WalkedOn;
}

// The folder reached from root by a walk one name at a time: ".." never above root, a link
// never absolute, each folder opened without following a link swapped in meanwhile.
int WalkBeneath(int root, const std::string& path)
{
    std::deque<std::string> names;
    PushNames(path, &names);
    std::vector<Descriptor> above;
    Descriptor here(::openat(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool failed = here.fd < 0;
    for (int links = 0; !failed && !names.empty();) {
        const std::string name = names.front();
        names.pop_front();
        const Walked walked = WalkName(name, &here, &above, &links, &names);
        if (walked == WalkRefused) {
            return -1;
        }
        failed = walked == WalkFailed;
    }
    if (failed) {
        RecordErrno(errno);
        return -1;
    }
    return std::exchange(here.fd, -1);
}

// The folder at path beneath root: the kernel refuses an escape by "..", an absolute name or a
// link; a kernel without openat2 (or a sandbox that forbids it) gets the walk.
int OpenBeneath(int root, const std::string& path)
{
    if (!faults::Faulted(LINORA_FAULT_NO_OPENAT2)) {
        struct open_how how = {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // EAGAIN: a rename anywhere on the system while a ".." was resolved, which the kernel
        // cannot tell from an escape; looked up again, and by the walk when it keeps happening.
        long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
        for (int tries = 1; fd < 0 && errno == EAGAIN && tries < OpenatTries; ++tries) {
            fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
        }
        if (fd >= 0) {
            return static_cast<int>(fd);
        }
        if (errno == EXDEV) {
            RecordRefusal(EXDEV, OutOfFolder);
            return -1;
        }
        // ELOOP is a loop of links or a magic link of /proc, which the walk tells apart.
        if (errno != ENOSYS && errno != EPERM && errno != E2BIG && errno != ELOOP && errno != EAGAIN) {
            RecordErrno(errno);
            return -1;
        }
    }
    return WalkBeneath(root, path);
}

// Folders a thread's batch keeps open, the last few it named; Keeping while a batch runs.
constexpr size_t MostKept = 4;
thread_local bool Keeping = false;
thread_local std::deque<KeptFolder> KeptFolders;

// Removes the private staging folder a batch made in a kept folder, if it is still the one
// named so, and closes both.
void Release(KeptFolder* kept)
{
    if (kept->staging.fd < 0) {
        return;
    }
    int saved = errno;
    ::unlinkat(kept->staging.fd, StagedCopyName, 0);
    struct stat made, named;
    if (::fstat(kept->staging.fd, &made) == 0 &&
        ::fstatat(kept->folder.fd, kept->stagingName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(made, named)) {
        ::unlinkat(kept->folder.fd, kept->stagingName.c_str(), AT_REMOVEDIR);
    }
    errno = saved;
}

// The kept folder a lookup's folder names, or null.
KeptFolder* Kept(const Lookup& lookup, const std::string& folder)
{
    for (KeptFolder& kept : KeptFolders) {
        if (kept.base == lookup.base && kept.confined == lookup.confined && kept.path == folder) {
            return &kept;
        }
    }
    return nullptr;
}

// Keeps a folder just opened for the batch, letting the longest kept go where too many are.
KeptFolder* Keep(const Lookup& lookup, const std::string& folder, Descriptor opened)
{
    if (KeptFolders.size() >= MostKept) {
        Release(&KeptFolders.front());
        KeptFolders.pop_front();
    }
    KeptFolders.emplace_back();
    KeptFolder& kept = KeptFolders.back();
    kept.base = lookup.base;
    kept.confined = lookup.confined;
    kept.path = folder;
    kept.folder = std::move(opened);
    return &kept;
}

} // namespace

Descriptor::~Descriptor()
{
    if (fd >= 0) {
        ::close(fd);
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder of a lookup, opened as the lookup says; -1 with the thread's last error.
int OpenFolder(const Lookup& lookup, const std::string& folder)
{
    if (lookup.confined) {
        if (lookup.path[0] == '/') {
            RecordRefusal(EXDEV, OutOfFolder);
            return -1;
        }
        return OpenBeneath(lookup.base, folder);
    }
    int fd = ::openat(lookup.base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        RecordErrno(errno);
    }
    return fd;
}

bool OpenPlace(const Lookup& lookup, Place* place)
{
    std::string folder;
    Split(lookup.path, &folder, &place->name);
    if (place->name.empty() || place->name == "." || place->name == "..") {
        RecordErrno(EISDIR);
        return false;
    }
    // A batch opens the folder a path names once: a later change of what the path leads to
    // changes nothing of the batch, as the folder of a single write is the one it opened.
    const bool keeps = Keeping && (lookup.base == AT_FDCWD || lookup.confined);
    place->kept = keeps ? Kept(lookup, folder) : nullptr;
    if (place->kept != nullptr) {
        place->folder = place->kept->folder.fd;
        return true;
    }
    place->own = Descriptor(OpenFolder(lookup, folder));
    place->folder = place->own.fd;
    if (place->folder >= 0 && keeps) {
        place->kept = Keep(lookup, folder, std::move(place->own));
    }
    return place->folder >= 0;
}

bool FolderInfo(const Place& place, struct stat* info)
{
    KeptFolder* kept = place.kept;
    if (kept != nullptr && kept->known) {
        *info = kept->info;
        return true;
    }
    if (::fstat(place.folder, info) != 0) {
        return false;
    }
    if (kept != nullptr) {
        kept->info = *info;
        kept->known = true;
    }
    return true;
}

void BeginKeeping() noexcept
{
    Keeping = true;
}

void EndKeeping() noexcept
{
    Keeping = false;
    while (!KeptFolders.empty()) {
        Release(&KeptFolders.front());
        KeptFolders.pop_front();
    }
}

bool MayFollowLink(int folder, const struct stat& link)
{
    struct stat info;
    if (::fstat(folder, &info) != 0) {
        RecordErrno(errno);
        return false;
    }
    const bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid) {
        return true;
    }
    RecordRefusal(EACCES, SharedLink);
    return false;
}

bool FollowLink(Place* place, Lookup* lookup, Descriptor* held)
{
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlinkat(place->folder, place->name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) {
        RecordErrno(length < 0 ? errno : ENAMETOOLONG);
        return false;
    }
    target.resize(static_cast<size_t>(length));
    if (lookup->confined) {
        // Still from the confining folder, so that the next lookup is held beneath it.
        if (target[0] == '/') {
            RecordRefusal(EXDEV, OutOfFolder);
            return false;
        }
        std::string folder, name;
        Split(lookup->path, &folder, &name);
        lookup->path = folder + "/" + target;
        return true;
    }
    lookup->path = target;
    lookup->base = target[0] == '/' ? AT_FDCWD : place->folder;
    *held = std::move(place->own); // a kept folder stays open for the batch anyway
    return true;
}

} // namespace files
