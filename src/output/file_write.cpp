// Whole-file writes through a temporary file beside the target.
#include "platform/win32.h"

#include "interface/interface.h"
#include "output/output.h"

namespace {

// ".~" + 8 hex digits of the process + "-" + 8 of the thread + ".tmp"
constexpr int TempSuffixLength = 23;

void PutHex(char* out, DWORD value)
{
    for (int i = 7; i >= 0; --i, value >>= 4) {
        out[i] = "0123456789ABCDEF"[value & 0xFu];
    }
}

// The temporary name beside path, unique to this process and thread; 0 when path is too long.
int TemporaryName(const char* path, char* out, int outSize)
{
    int length = lstrlenA(path);
    if (length == 0 || length > MAX_PATH || length + TempSuffixLength + 1 > outSize) {
        return 0;
    }
    lstrcpyA(out, path);
    char* suffix = out + length;
    lstrcpyA(suffix, ".~00000000-00000000.tmp");
    PutHex(suffix + 2, GetCurrentProcessId());
    PutHex(suffix + 11, GetCurrentThreadId());
    return 1;
}

} // namespace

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
    // A folder or a read-only file at path is never replaced, as the file could not be created over
    // it either; checked first, since not every file system's move refuses it.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return BAR_OUT_FILE_ERROR;
    }
    char temp[MAX_PATH + TempSuffixLength + 1];
    if (TemporaryName(path, temp, sizeof temp) == 0) {
        return BAR_OUT_FILE_ERROR;
    }
    HFILE file = _lcreat(temp, 0);
    if (file == HFILE_ERROR) {
        return BAR_OUT_FILE_ERROR;
    }
    bool complete = _lwrite(file, static_cast<const char*>(bytes), size) == size;
    complete = _lclose(file) != HFILE_ERROR && complete;
    if (complete && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) {
        return BAR_OUT_OK;
    }
    DeleteFileA(temp);
    return BAR_OUT_FILE_ERROR;
}
