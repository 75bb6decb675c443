// Kernel files of our Win32 subset: open, write, replace and remove files, the thread's last
// error and its words, and the system's random bytes for unpredictable names.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/files.h"

#include "platform/win32.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/faults.h"

namespace {

// The Win32 code of the thread's last failure, and the errno it was made from.
thread_local DWORD LastError = ERROR_SUCCESS;
thread_local int LastErrno = 0;
// Words of our own for a refusal the system has none for (a link not followed, a lock held too
// long); null for the system's words of LastErrno.
thread_local const char* LastWords = nullptr;

struct ErrnoCode {
    int error;
    DWORD code;
};

constexpr ErrnoCode ErrnoCodes[] = {
    {ENOENT,       ERROR_FILE_NOT_FOUND      },
    {ENOTDIR,      ERROR_PATH_NOT_FOUND      },
    {EACCES,       ERROR_ACCESS_DENIED       },
    {EPERM,        ERROR_ACCESS_DENIED       },
    {EROFS,        ERROR_ACCESS_DENIED       },
    {EISDIR,       ERROR_ACCESS_DENIED       },
    {ELOOP,        ERROR_ACCESS_DENIED       },
    {EEXIST,       ERROR_FILE_EXISTS         },
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOSPC,       ERROR_DISK_FULL           },
    {EDQUOT,       ERROR_DISK_FULL           },
    {ENOMEM,       ERROR_NOT_ENOUGH_MEMORY   },
    {EINVAL,       ERROR_INVALID_PARAMETER   },
    {EOPNOTSUPP,   ERROR_NOT_SUPPORTED       },
    {EFBIG,        ERROR_FILE_TOO_LARGE      },
    {EWOULDBLOCK,  ERROR_LOCK_VIOLATION      },
    {EXDEV,        ERROR_ACCESS_DENIED       },
};

// Records errno as the thread's last error; returns the failure value given.
template <typename T> T Fail(T result, int error = errno)
{
    LastErrno = error;
    LastWords = nullptr;
    LastError = ERROR_GEN_FAILURE;
    for (const ErrnoCode& entry : ErrnoCodes) {
        if (entry.error == error) {
            LastError = entry.code;
        }
    }
    return result;
}

// File handles carry the descriptor plus one, so that descriptor 0 is not a null handle.
HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

int DescriptorOf(HANDLE file)
{
    if (file == nullptr || file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    intptr_t value = reinterpret_cast<intptr_t>(file) - 1;
    return value >= 0 && value <= INT_MAX ? static_cast<int>(value) : -1;
}

using files::ReadOnlyMode;

// The open(2) flags for a disposition; -1 for one this subset does not offer.
int OpenFlags(DWORD disposition)
{
    switch (disposition) {
    case CREATE_NEW:
        return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OPEN_EXISTING:
        return O_WRONLY | O_NONBLOCK | O_NOCTTY; // a FIFO without a reader fails instead of waiting
    case TRUNCATE_EXISTING:
        return O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY;
    default:
        return -1;
    }
}

// Whether path, opened without following a link, is a regular file this caller may write: its
// status into *info, or the errno to fail with into *error.
bool WritableFile(LPCSTR path, struct stat* info, int* error)
{
    int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || ReadOnlyMode(info->st_mode)) {
        *error = fd < 0 ? errno : EACCES;
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD flags,
                          HANDLE) noexcept
{
    int openFlags = OpenFlags(disposition);
    if (path == nullptr || (access & GENERIC_WRITE) == 0 || openFlags < 0) {
        return Fail(INVALID_HANDLE_VALUE, EINVAL);
    }
    if (faults::Faulted(LINORA_FAULT_FILE_CREATE)) {
        return Fail(INVALID_HANDLE_VALUE, EACCES);
    }
    if (disposition != CREATE_NEW) {
        struct stat info;
        if (::stat(path, &info) == 0 && S_ISREG(info.st_mode) && ReadOnlyMode(info.st_mode)) {
            return Fail(INVALID_HANDLE_VALUE, EACCES);
        }
    }
    mode_t mode = (flags & FILE_ATTRIBUTE_TEMPORARY) != 0 ? 0600 : 0666; // less the umask
    int fd = ::open(path, openFlags | O_CLOEXEC, mode);
    if (fd < 0) {
        return Fail(INVALID_HANDLE_VALUE);
    }
    if ((openFlags & O_NONBLOCK) != 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); // writes then wait as usual
    }
    return HandleOf(fd);
}

BOOL WINAPI WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, void*) noexcept
{
    int fd = DescriptorOf(file);
    DWORD done = 0;
    if (written != nullptr) {
        *written = 0;
    }
    if (fd < 0 || (bytes == nullptr && count > 0)) {
        return Fail(FALSE, EBADF);
    }
    if (faults::Faulted(LINORA_FAULT_SHORT_WRITE)) {
        count /= 2; // a full disk: part of the bytes reach the file
    }
    errno = 0;
    done = static_cast<DWORD>(files::WriteDescriptor(fd, bytes, count));
    if (written != nullptr) {
        *written = done;
    }
    return done == count ? TRUE : Fail(FALSE, done > 0 || errno == 0 ? ENOSPC : errno);
}

BOOL WINAPI SetEndOfFile(HANDLE file) noexcept
{
    int fd = DescriptorOf(file);
    off_t here = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
    return here >= 0 && ::ftruncate(fd, here) == 0 ? TRUE : Fail(FALSE);
}

BOOL WINAPI CloseHandle(HANDLE object) noexcept
{
    int fd = DescriptorOf(object);
    return fd >= 0 && ::close(fd) == 0 ? TRUE : Fail(FALSE, fd < 0 ? EBADF : errno);
}

DWORD WINAPI GetFileType(HANDLE file) noexcept
{
    struct stat info;
    int fd = DescriptorOf(file);
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return Fail(static_cast<DWORD>(FILE_TYPE_UNKNOWN));
    }
    if (S_ISREG(info.st_mode)) {
        return FILE_TYPE_DISK;
    }
    if (S_ISCHR(info.st_mode)) {
        return FILE_TYPE_CHAR;
    }
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? FILE_TYPE_PIPE : FILE_TYPE_UNKNOWN;
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD) noexcept
{
    int fd = DescriptorOf(file);
    char link[32];
    char resolved[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = fd < 0 ? -1 : ::readlink(link, resolved, sizeof resolved);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof resolved)) {
        return Fail(0u, length < 0 ? errno : ENAMETOOLONG);
    }
    // As on Windows: the length without the terminator, or the size needed with it.
    DWORD needed = static_cast<DWORD>(length);
    if (path == nullptr || size <= needed) {
        return needed + 1;
    }
    std::memcpy(path, resolved, needed);
    path[needed] = '\0';
    return needed;
}

DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) noexcept
{
    if (path == nullptr || path[0] == '\0') {
        return Fail(0u, EINVAL);
    }
    // A relative path is taken from the working folder, with no lexical ".." folding: here a
    // ".." after a link leads where the link's folder's parent is.
    char folder[PATH_MAX] = "";
    if (path[0] != '/' && ::getcwd(folder, sizeof folder) == nullptr) {
        return Fail(0u);
    }
    size_t folderLength = std::strlen(folder);
    size_t length = folderLength + (folderLength > 0 ? 1 : 0) + std::strlen(path);
    if (length >= PATH_MAX) {
        return Fail(0u, ENAMETOOLONG);
    }
    if (buffer == nullptr || size <= length) {
        return static_cast<DWORD>(length + 1); // the size needed, terminator included
    }
    std::snprintf(buffer, size, "%s%s%s", folder, folderLength > 0 ? "/" : "", path);
    if (filePart != nullptr) {
        char* name = std::strrchr(buffer, '/') + 1;
        *filePart = *name != '\0' ? name : nullptr;
    }
    return static_cast<DWORD>(length);
}

DWORD WINAPI GetFileAttributesA(LPCSTR path) noexcept
{
    struct stat info;
    if (path == nullptr || ::lstat(path, &info) != 0) {
        return Fail(INVALID_FILE_ATTRIBUTES, path == nullptr ? EINVAL : errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return FILE_ATTRIBUTE_REPARSE_POINT;
    }
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return ReadOnlyMode(info.st_mode) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) noexcept
{
    if (from == nullptr || to == nullptr) {
        return Fail(FALSE, EINVAL);
    }
    if (faults::Faulted(LINORA_FAULT_MOVE)) {
        return Fail(FALSE, EACCES);
    }
    // Windows replaces only a file, only when asked to, and never one marked read-only.
    struct stat target;
    if (::lstat(to, &target) == 0 && ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || S_ISDIR(target.st_mode) ||
                                      (S_ISREG(target.st_mode) && ReadOnlyMode(target.st_mode)))) {
        return Fail(FALSE, (flags & MOVEFILE_REPLACE_EXISTING) == 0 ? EEXIST : EACCES);
    }
    return ::rename(from, to) == 0 ? TRUE : Fail(FALSE);
}

BOOL WINAPI ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD, void*, void*) noexcept
{
    if (replaced == nullptr || replacement == nullptr || backup != nullptr) {
        return Fail(FALSE, EINVAL);
    }
    if (faults::Faulted(LINORA_FAULT_MOVE)) {
        return Fail(FALSE, EACCES);
    }
    // The replaced file must be a file this caller may write; the replacement takes its mode and,
    // where the caller may give it, its owner and group.
    struct stat info;
    int refused = 0;
    if (!WritableFile(replaced, &info, &refused)) {
        return Fail(FALSE, refused);
    }
    // Owner and mode go to the replacement through a descriptor of it, never by its name again:
    // a link put in its place is not followed.
    int file = ::open(replacement, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat own;
    if (file < 0 || ::fstat(file, &own) != 0 || !S_ISREG(own.st_mode)) {
        int error = file < 0 ? errno : EACCES;
        if (file >= 0) {
            ::close(file);
        }
        return Fail(FALSE, error);
    }
    if (::fchown(file, info.st_uid, info.st_gid) != 0) {
        (void)!::fchown(file, static_cast<uid_t>(-1), info.st_gid); // a group of this caller's
    }
    bool moded = ::fchmod(file, info.st_mode & 07777) == 0;
    int error = errno;
    ::close(file);
    if (!moded || ::rename(replacement, replaced) != 0) {
        return Fail(FALSE, moded ? errno : error);
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) noexcept
{
    return path != nullptr && ::unlink(path) == 0 ? TRUE : Fail(FALSE, path == nullptr ? EINVAL : errno);
}

DWORD WINAPI GetLastError(void) noexcept
{
    return LastError;
}

void WINAPI SetLastError(DWORD error) noexcept
{
    if (error != LastError) {
        LastErrno = 0;
        LastWords = nullptr;
    }
    LastError = error;
}

DWORD WINAPI FormatMessageA(DWORD flags, const void*, DWORD id, DWORD, LPSTR buffer, DWORD size,
                            void*) noexcept
{
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0) {
        return Fail(0u, EINVAL);
    }
    int error = id == LastError ? LastErrno : 0;
    const char* own = id == LastError ? LastWords : nullptr;
    for (const ErrnoCode& entry : ErrnoCodes) {
        if (error == 0 && entry.code == id) {
            error = entry.error;
        }
    }
    const char* words = own != nullptr ? own : error != 0 ? std::strerror(error) : "Unknown error";
    int length = std::snprintf(buffer, size, "%s", words);
    return length < 0 ? 0u : std::min(static_cast<DWORD>(length), size - 1);
}

NTSTATUS WINAPI BCryptGenRandom(void*, unsigned char* buffer, ULONG size, ULONG) noexcept
{
    size_t done = 0;
    while (buffer != nullptr && done < size) {
        ssize_t n = ::getrandom(buffer + done, size - done, 0);
        if (n < 0 && errno != EINTR) {
            return static_cast<NTSTATUS>(0xC0000001L); // STATUS_UNSUCCESSFUL
        }
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return buffer != nullptr ? 0 : static_cast<NTSTATUS>(0xC000000DL); // STATUS_INVALID_PARAMETER
}

} // extern "C"

namespace files {

bool ReadOnlyMode(mode_t mode) noexcept
{
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

size_t WriteDescriptor(int fd, const void* bytes, size_t count) noexcept
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, static_cast<const char*>(bytes) + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            errno = n == 0 ? 0 : errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

void RecordErrno(int error) noexcept
{
    Fail(0, error);
}

void RecordRefusal(int error, const char* words) noexcept
{
    Fail(0, error);
    LastWords = words;
}

} // namespace files
