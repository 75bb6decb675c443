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

// A name in an opened folder.
struct Place {
    Descriptor folder;
    std::string name;
};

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
