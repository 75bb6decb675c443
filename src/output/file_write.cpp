// Whole-file writes: on Windows an exclusively created temporary file beside the target, moved
// over it only when complete, so a failed write leaves the target as it was and nothing planted
// is opened, by the target's UTF-16 name whether the caller names it in the ANSI code page or in
// UTF-8; on Linux the layer's descriptor-relative writer, which does the same among other users'
// files.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "interface/interface.h"
#include "output/output.h"

#if !defined(_WIN32)
#include "platform/posix/files.h"
#endif

#if defined(_WIN32)
namespace {

// ".~", 16 random hex digits and ".tmp" after as much of the target's name as fits: beside the
// target, recognisably its own, within the 255 bytes a folder entry may have and within MAX_PATH
// for every target the system could write directly; a folder too deep even for the suffix alone
// gets it in the "\\?\" form, which has no such limit.
constexpr int TempSuffixLength = 22;
constexpr int MaxNameKept = 255 - TempSuffixLength;
constexpr int LongPrefixLength = 8; // "\\?\UNC\" at most
// A name already taken is drawn again; so many collisions mean someone is guessing.
constexpr int TempTries = 16;
// Another writer's ReplaceFileW holds or moves the target for a moment: tried again so often,
// after a pause of a random few milliseconds that grows a little each time (at most about a
// second in all), so that writers of one file do not keep meeting.
constexpr int ReplaceTries = 24;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A path made absolute and where its last name starts.
struct FullPath {
    wchar_t path[MAX_PATH];
    int folderLength; // characters of the folder, its separator included
};

bool MakeFullPath(const wchar_t* path, FullPath* full)
{
    wchar_t* name = nullptr;
    DWORD length = GetFullPathNameW(path, MAX_PATH, full->path, &name);
    if (length == 0 || length >= MAX_PATH || name == nullptr) { // a path ending in a separator names no file
        if (length != 0) {
            SetLastError(length >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
        }
        return false;
    }
    full->folderLength = static_cast<int>(name - full->path);
    return true;
}

// Replaces full by the path of the file the open handle refers to, links resolved. Windows answers
// in its "\\?\" form: "\\?\C:\x" is "C:\x" and "\\?\UNC\host\x" is "\\host\x".
bool ResolveLink(HANDLE file, FullPath* full)
{
    constexpr DWORD size = MAX_PATH + 4;
    wchar_t final[size];
    DWORD length = GetFinalPathNameByHandleW(file, final, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size) {
        SetLastError(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const wchar_t* resolved = final;
    if (std::memcmp(final, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t)) == 0) {
        resolved = final + 6;
        final[6] = L'\\';
    } else if (std::memcmp(final, L"\\\\?\\", 4 * sizeof(wchar_t)) == 0) {
        resolved = final + 4;
    }
    return MakeFullPath(resolved, full);
}

bool WriteAll(HANDLE file, const void* bytes, UINT size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// Closes a file after a write, keeping the write's reason when it failed.
int CloseAfter(HANDLE file, bool complete)
{
    DWORD error = GetLastError();
    complete = CloseHandle(file) && complete;
    if (!complete && error != ERROR_SUCCESS) {
        SetLastError(error);
    }
    return complete ? BAR_OUT_OK : BAR_OUT_FILE_ERROR;
}

// Writes the bytes through a device or pipe that is open already, then closes it.
int WriteThrough(HANDLE file, const void* bytes, UINT size)
{
    return CloseAfter(file, WriteAll(file, bytes, size));
}

// Rewrites a file that is open already, in place: its new length is reserved first, so that a
// full disk fails the write before a byte of the old picture changes.
int RewriteInPlace(HANDLE file, const void* bytes, UINT size)
{
    LARGE_INTEGER length = {}, start = {}, wanted = {};
    wanted.QuadPart = size;
    bool reserved = GetFileSizeEx(file, &length) &&
                    (length.QuadPart >= wanted.QuadPart ||
                     (SetFilePointerEx(file, wanted, nullptr, FILE_BEGIN) && SetEndOfFile(file)));
    bool complete = reserved && SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, bytes, size) &&
                    SetEndOfFile(file);
    return CloseAfter(file, complete);
}

// A temporary's name may need the "\\?\" form, which only the W calls take.
constexpr int WidePathSize = LongPrefixLength + MAX_PATH + TempSuffixLength + 1;

// The name of a temporary beside target, without its suffix: as much of the target's name as keeps
// it within MAX_PATH, or, where the folder alone leaves no room, the long form. Its length goes to
// kept; false when it cannot be made.
bool TemporaryBase(const FullPath& target, wchar_t* temp, int* kept)
{
    const wchar_t* folder = target.path;
    const wchar_t* name = target.path + target.folderLength;
    const int folderLength = target.folderLength, nameLength = lstrlenW(name);
    int room = MAX_PATH - 1 - TempSuffixLength - folderLength;
    const wchar_t* form = L"";
    int skip = 0;
    if (room < 0) {
        // "\\?\C:\..." or, for "\\host\share\...", "\\?\UNC\host\share\...".
        bool unc = folder[0] == L'\\' && folder[1] == L'\\';
        form = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
        skip = unc ? 1 : 0; // the folder's first backslash ends "UNC"
        room = MaxNameKept;
    }
    int formLength = lstrlenW(form);
    int keep = nameLength < room ? nameLength : room;
    keep = keep < MaxNameKept ? keep : MaxNameKept;
    *kept = formLength + folderLength - skip + keep;
    if (*kept + TempSuffixLength >= WidePathSize) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(temp, form, sizeof(wchar_t) * static_cast<size_t>(formLength));
    std::memcpy(temp + formLength, folder + skip, sizeof(wchar_t) * static_cast<size_t>(folderLength - skip));
    std::memcpy(temp + formLength + folderLength - skip, name, sizeof(wchar_t) * static_cast<size_t>(keep));
    return true;
}

// A new file with an unpredictable name in target's folder, created only if nothing is there:
// a link or file planted under that name is never opened. Its name goes to temp.
HANDLE CreateTemporary(const FullPath& target, DWORD attributes, wchar_t* temp)
{
    int kept = 0;
    if (!TemporaryBase(target, temp, &kept)) {
        return INVALID_HANDLE_VALUE;
    }
    for (int attempt = 0; attempt < TempTries; ++attempt) {
        unsigned char random[8];
        if (BCryptGenRandom(nullptr, random, static_cast<ULONG>(sizeof random),
                            BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return INVALID_HANDLE_VALUE;
        }
        wchar_t* out = temp + kept;
        *out++ = L'.';
        *out++ = L'~';
        for (unsigned char byte : random) {
            *out++ = L"0123456789abcdef"[byte >> 4];
            *out++ = L"0123456789abcdef"[byte & 0xFu];
        }
        std::memcpy(out, L".tmp", sizeof(wchar_t) * 5);
        HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Waits before another try of attempt (from 1): 1 to 10 x attempt milliseconds, at most 80.
void Pause(int attempt)
{
    unsigned char random = 0;
    BCryptGenRandom(nullptr, &random, 1, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    int most = attempt * 10 < 80 ? attempt * 10 : 80;
    Sleep(static_cast<DWORD>(1 + random % most));
}

// Whether a failed replace is another writer's moment with the same file, worth trying again.
bool Passing(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_LOCK_VIOLATION;
}

// Moves the complete temporary file over the target. ReplaceFileW keeps an existing target's
// attributes, security, mode and owner; a plain move is the way where the target went away
// meanwhile or Windows left it half replaced. Another writer of the same file is waited for.
bool MoveOver(const wchar_t* temp, const wchar_t* target, bool exists)
{
    for (int attempt = 0; attempt < ReplaceTries; ++attempt) {
        if (attempt > 0) {
            Pause(attempt);
        }
        if (exists && ReplaceFileW(target, temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return true;
        }
        DWORD error = exists ? GetLastError() : ERROR_FILE_NOT_FOUND;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            error == ERROR_UNABLE_TO_REMOVE_REPLACED) {
            if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING)) {
                return true;
            }
            error = GetLastError();
        }
        SetLastError(error);
        if (!Passing(error)) {
            return false;
        }
    }
    return false;
}

// Whether a refused open is another writer's moment with the file rather than the system's
// answer: a sharing violation, or access denied to a file that is neither read-only nor a folder.
bool Busy(const wchar_t* path, DWORD error)
{
    if (error == ERROR_SHARING_VIOLATION) {
        return true;
    }
    DWORD attributes = GetFileAttributesW(path);
    SetLastError(error);
    return error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Opens an existing file for writing; another writer's replace of it is waited for a moment.
HANDLE OpenExisting(const wchar_t* path)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < ReplaceTries; ++attempt) {
        if (attempt > 0) {
            Pause(attempt);
        }
        file = CreateFileW(path, GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE || !Busy(path, GetLastError())) {
            break;
        }
    }
    return file;
}

// Writes a regular file through a temporary one. A new file gets the caller's default mode; a
// file to be replaced is private until it takes the target's.
int ReplaceThroughTemporary(const FullPath& target, bool exists, const void* bytes, UINT size)
{
    wchar_t temp[WidePathSize];
    HANDLE file = CreateTemporary(target, exists ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL, temp);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder that takes no new files may still hold a target this caller may write.
        if (!exists || GetLastError() != ERROR_ACCESS_DENIED) {
            return BAR_OUT_FILE_ERROR;
        }
        file = OpenExisting(target.path);
        return file == INVALID_HANDLE_VALUE ? BAR_OUT_FILE_ERROR : RewriteInPlace(file, bytes, size);
    }
    bool complete = CloseAfter(file, WriteAll(file, bytes, size)) == BAR_OUT_OK;
    if (complete && MoveOver(temp, target.path, exists)) {
        return BAR_OUT_OK;
    }
    DWORD error = GetLastError(); // what went wrong, not the clean-up
    DeleteFileW(temp);
    SetLastError(error);
    return BAR_OUT_FILE_ERROR;
}

} // namespace
#endif

#if defined(_WIN32)
namespace {

// Writes a regular file through a temporary, or a device or pipe straight, by its UTF-16 name.
int WriteWholeFileW(const wchar_t* path, const void* bytes, UINT size)
{
    // Whether this caller may write an existing target is the system's answer to opening it,
    // which refuses a folder and a read-only file too; a device (con, nul) or a pipe is written
    // straight, whatever its name looks like.
    HANDLE existing = INVALID_HANDLE_VALUE;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    for (int attempt = 0; attempt < ReplaceTries && existing == INVALID_HANDLE_VALUE; ++attempt) {
        existing = OpenExisting(path);
        if (existing == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
            return BAR_OUT_FILE_ERROR; // not this caller's to write
        }
        // Not there: a new file, unless a link leads nowhere (which is not made a file) or
        // another writer's replace has just put the file back.
        attributes = GetFileAttributesW(path);
        if (existing == INVALID_HANDLE_VALUE && attributes == INVALID_FILE_ATTRIBUTES) {
            break;
        }
        if (existing == INVALID_HANDLE_VALUE && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return BAR_OUT_FILE_ERROR;
        }
    }
    bool exists = existing != INVALID_HANDLE_VALUE;
    if (exists && GetFileType(existing) != FILE_TYPE_DISK) {
        return WriteThrough(existing, bytes, size);
    }
    // A link stays a link: the file it leads to is replaced.
    FullPath target;
    bool resolved = MakeFullPath(path, &target) &&
                    (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
                     ResolveLink(existing, &target));
    if (exists) {
        DWORD error = GetLastError();
        CloseHandle(existing);
        SetLastError(error);
    }
    return resolved ? ReplaceThroughTemporary(target, exists, bytes, size) : BAR_OUT_FILE_ERROR;
}

// Writes by a name in codePage (the ANSI code page or UTF-8), made UTF-16; a name that does not
// convert, strict UTF-8 or within MAX_PATH characters, is a failed write.
int WriteWholeFileIn(UINT codePage, const char* path, const void* bytes, UINT size)
{
    if (path == nullptr || path[0] == '\0') {
        SetLastError(path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return BAR_OUT_FILE_ERROR;
    }
    wchar_t wide[MAX_PATH];
    if (MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, path, -1, wide,
                            MAX_PATH) <= 0) {
        SetLastError(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE
                                                                 : ERROR_NO_UNICODE_TRANSLATION);
        return BAR_OUT_FILE_ERROR;
    }
    return WriteWholeFileW(wide, bytes, size);
}

} // namespace
#endif

int WriteWholeFile(const char* path, const void* bytes, UINT size)
{
#if defined(_WIN32)
    return WriteWholeFileIn(CP_ACP, path, bytes, size);
#else
    if (files::WriteWholeFile(path, bytes, size)) {
        return BAR_OUT_OK;
    }
    // Memory that runs out is a resource, as it is while drawing, not a fault of the file.
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? BAR_OUT_NO_RESOURCE : BAR_OUT_FILE_ERROR;
#endif
}

int WriteWholeFileUtf8(const char* path, const void* bytes, UINT size)
{
#if defined(_WIN32)
    return WriteWholeFileIn(CP_UTF8, path, bytes, size);
#else
    return WriteWholeFile(path, bytes, size);
#endif
}

bool LastWriteWasInPlace()
{
#if defined(_WIN32)
    return false;
#else
    return files::LastWriteInPlace();
#endif
}

void StopFileWaits()
{
#if !defined(_WIN32)
    files::StopWaits();
#endif
}

void BeginFileBatch()
{
#if !defined(_WIN32)
    files::BeginBatch();
#endif
}

void EndFileBatch()
{
#if !defined(_WIN32)
    files::EndBatch();
#endif
}

#if !defined(_WIN32)
void ConfineFileWrites(int folder)
{
    files::ConfineWrites(folder);
}

void KeepFileWritesOff(const unsigned long long* devices, const unsigned long long* inodes, int count)
{
    files::FileKey keys[files::MostKeptOff] = {};
    int kept = 0;
    for (; kept < count && kept < files::MostKeptOff; ++kept) {
        keys[kept] = files::FileKey{devices[kept], inodes[kept]};
    }
    files::KeepWritesOff(keys, kept);
}
#endif
