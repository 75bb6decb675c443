// Where a whole file goes: a name in a folder opened once, found as the kernel would find it, or
// beneath a confining folder that nothing may lead out of.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_PLACES_H
#define LINORA_POSIX_PLACES_H

#include <string>
#include <sys/stat.h>
#include <utility>

namespace files {

// Links followed from the name given to the file it leads to, as the kernel's own limit for a path.
constexpr int MaxLinks = 40;

// An open descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;

    Descriptor() = default;

    explicit Descriptor(int value) : fd(value) {}

    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }

    ~Descriptor();
};

// The name of a copy inside a private staging folder.
constexpr const char* StagedCopyName = "copy";

// A folder kept open for a batch of one thread's writes, with what was learnt of it: how it was
// named, its status, whether only the caller may change its names, and the private staging
// folder made in it (removed at the batch's end).
struct KeptFolder {
    int base;
    bool confined;
    std::string path;
    Descriptor folder;
    struct stat info;
    bool known = false;
    int onlyCaller = -1; // 1 or 0 once looked at
    Descriptor staging;
    std::string stagingName;
};

// A name in an opened folder: one of its own (own) or a batch's kept folder (kept).
struct Place {
    Descriptor own;
    int folder = -1;
    KeptFolder* kept = nullptr;
    std::string name;
};

// The opened folder's status, asked once for a batch's kept folder; false with errno.
bool FolderInfo(const Place& place, struct stat* info);

// Begins and ends a batch of this thread's writes whose folders are kept open (see files.h).
void BeginKeeping() noexcept;
void EndKeeping() noexcept;

// A path on its way to its file: looked up relative to base (AT_FDCWD, or the folder a link was
// read in), or, where confined, relative to the confining folder and never out of it.
struct Lookup {
    std::string path;
    int base;
    bool confined;
};

bool SameFile(const struct stat& a, const struct stat& b);

// Opens the folder of the lookup's path once and keeps its last name; a path that ends in a
// separator, ".", or ".." names a folder. False with the thread's last error.
bool OpenPlace(const Lookup& lookup, Place* place);

// Whether the kernel's protection of shared folders would follow this link (lstat'ed in the
// opened folder): outside a sticky folder that anyone may write, and there only a link of the
// follower's own or of the folder's owner. Records the refusal when not.
bool MayFollowLink(int folder, const struct stat& link);

// Turns the lookup into the one of the link at place: an absolute target from the root (refused
// where confined), a relative one from the link's folder, whose descriptor held keeps open.
bool FollowLink(Place* place, Lookup* lookup, Descriptor* held);

} // namespace files

#endif
