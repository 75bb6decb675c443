// Whole-file writes: on Windows an exclusively created temporary file beside the target, moved
// over it only when complete, so a failed write leaves the target as it was and nothing planted
// is opened; on Linux the layer's descriptor-relative writer, which does the same among other
// users' files.
#include "platform/win32.h"

#include <cstring>

#include "interface/interface.h"
#include "output/output.h"

#if !defined(_WIN32)
#include "platform/posix/files.h"
#endif

#if defined(_WIN32)
namespace {

// The target's name (its first MaxNameKept bytes), ".~", 16 random hex digits and ".tmp": beside
// the target, recognisably its own, and within the 255 bytes a folder entry may have.
constexpr int TempSuffixLength = 22;
constexpr int MaxNameKept = 255 - TempSuffixLength;
// A name already taken is drawn again; so many collisions mean someone is guessing.
constexpr int TempTries = 16;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A path made absolute and where its last name starts.
struct FullPath {
    char path[MAX_PATH];
    int folderLength; // bytes of the folder, its separator included
};

bool MakeFullPath(const char* path, FullPath* full)
{
    char* name = nullptr;
    DWORD length = GetFullPathNameA(path, MAX_PATH, full->path, &name);
    if (length == 0 || length >= MAX_PATH || name == nullptr) { // a path ending in a separator names no file
        return false;
    }
    full->folderLength = static_cast<int>(name - full->path);
    return true;
}

// Replaces full by the path of the file the open handle refers to, links resolved. Windows answers
// in its "\\?\" form: "\\?\C:\x" is "C:\x" and "\\?\UNC\host\x" is "\\host\x".
bool ResolveLink(HANDLE file, FullPath* full)
{
    char final[MAX_PATH + 4];
    DWORD length =
        GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= sizeof final) {
        return false;
    }
    const char* resolved = final;
    if (std::strncmp(final, "\\\\?\\UNC\\", 8) == 0) {
        resolved = final + 6;
        final[6] = '\\';
    } else if (std::strncmp(final, "\\\\?\\", 4) == 0) {
        resolved = final + 4;
    }
    return MakeFullPath(resolved, full);
}

bool WriteAll(HANDLE file, const void* bytes, UINT size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// Writes the bytes through a file that is open already, then closes it.
int WriteThrough(HANDLE file, const void* bytes, UINT size, bool truncate)
{
    bool complete = WriteAll(file, bytes, size) && (!truncate || SetEndOfFile(file));
    complete = CloseHandle(file) && complete;
    return complete ? BAR_OUT_OK : BAR_OUT_FILE_ERROR;
}

// A new file with an unpredictable name in target's folder, created only if nothing is there:
// a link or file planted under that name is never opened. Its name goes to temp.
HANDLE CreateTemporary(const FullPath& target, DWORD attributes, char* temp)
{
    int name = lstrlenA(target.path + target.folderLength);
    int kept = target.folderLength + (name < MaxNameKept ? name : MaxNameKept);
    if (kept + TempSuffixLength >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    std::memcpy(temp, target.path, static_cast<size_t>(kept));
    for (int attempt = 0; attempt < TempTries; ++attempt) {
        unsigned char random[8];
        if (BCryptGenRandom(nullptr, random, static_cast<ULONG>(sizeof random),
                            BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return INVALID_HANDLE_VALUE;
        }
        char* out = temp + kept;
        *out++ = '.';
        *out++ = '~';
        for (unsigned char byte : random) {
            *out++ = "0123456789abcdef"[byte >> 4];
            *out++ = "0123456789abcdef"[byte & 0xFu];
        }
        std::memcpy(out, ".tmp", 5);
        HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Moves the complete temporary file over the target. ReplaceFileA keeps an existing target's
// attributes, security, mode and owner; it is given up for a plain move only where the target
// went away meanwhile or Windows left it half replaced.
bool MoveOver(const char* temp, const char* target, bool exists)
{
    if (exists) {
        if (ReplaceFileA(target, temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            error != ERROR_UNABLE_TO_REMOVE_REPLACED) {
            return false;
        }
    }
    return MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING) != 0;
}

// Writes a regular file through a temporary one. A new file gets the caller's default mode; a
// file to be replaced is private until it takes the target's.
int ReplaceThroughTemporary(const FullPath& target, bool exists, const void* bytes, UINT size)
{
    char temp[MAX_PATH];
    HANDLE file = CreateTemporary(target, exists ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL, temp);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder that takes no new files may still hold a target this caller may write.
        if (!exists || GetLastError() != ERROR_ACCESS_DENIED) {
            return BAR_OUT_FILE_ERROR;
        }
        file = CreateFileA(target.path, GENERIC_WRITE, ShareAll, nullptr, TRUNCATE_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? BAR_OUT_FILE_ERROR : WriteThrough(file, bytes, size, true);
    }
    bool complete = WriteAll(file, bytes, size);
    complete = CloseHandle(file) && complete;
    if (complete && MoveOver(temp, target.path, exists)) {
        return BAR_OUT_OK;
    }
    DWORD error = GetLastError(); // what went wrong, not the clean-up
    DeleteFileA(temp);
    SetLastError(error);
    return BAR_OUT_FILE_ERROR;
}

} // namespace
#endif

void PutWord(unsigned char* bytes, int offset, unsigned int value)
{
    bytes[offset] = static_cast<unsigned char>(value & 0xFFu);
    bytes[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFFu);
}

void PutDword(unsigned char* bytes, int offset, unsigned int value)
{
    PutWord(bytes, offset, value & 0xFFFFu);
    PutWord(bytes, offset + 2, value >> 16);
}

int WriteWholeFile(const char* path, const void* bytes, UINT size)
{
#if defined(_WIN32)
    if (path == nullptr || path[0] == '\0') {
        return BAR_OUT_FILE_ERROR;
    }
    FullPath target;
    if (!MakeFullPath(path, &target)) {
        return BAR_OUT_FILE_ERROR;
    }
    DWORD attributes = GetFileAttributesA(target.path);
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        // Whether this caller may write the target is the system's answer to opening it, which
        // refuses a folder and a read-only file too; a device or a pipe is written straight.
        HANDLE existing = CreateFileA(target.path, GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing == INVALID_HANDLE_VALUE) {
            return BAR_OUT_FILE_ERROR; // not this caller's to write, or a link that leads nowhere
        }
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            return WriteThrough(existing, bytes, size, false);
        }
        // A link stays a link: the file it leads to is replaced.
        bool resolved = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || ResolveLink(existing, &target);
        CloseHandle(existing);
        if (!resolved) {
            return BAR_OUT_FILE_ERROR;
        }
    }
    return ReplaceThroughTemporary(target, exists, bytes, size);
#else
    if (files::WriteWholeFile(path, bytes, size)) {
        return BAR_OUT_OK;
    }
    // Memory that runs out is a resource, as it is while drawing, not a fault of the file.
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? BAR_OUT_NO_RESOURCE : BAR_OUT_FILE_ERROR;
#endif
}
