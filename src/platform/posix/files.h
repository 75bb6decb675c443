// Files beyond the Windows calls: a new file written without a name and named once complete
// (Linux's O_TMPFILE), so that writing it changes its folder once.
#ifndef LINORA_POSIX_FILES_H
#define LINORA_POSIX_FILES_H

#include "platform/win32.h"

namespace files {

// A new, nameless file in the folder of path, for writing with WriteFile and naming with NameFile;
// it vanishes when closed unnamed. INVALID_HANDLE_VALUE with ERROR_NOT_SUPPORTED where the file
// system makes no such files.
HANDLE CreateUnnamedFile(LPCSTR path) noexcept;

// Gives an unnamed file the name path; ERROR_FILE_EXISTS when the name is taken, which it never
// replaces, ERROR_NOT_SUPPORTED where the system cannot link an open file.
BOOL NameFile(HANDLE file, LPCSTR path) noexcept;

} // namespace files

#endif
