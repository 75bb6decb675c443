// Files beyond the Windows calls: whole files written safely among other users' files.
#ifndef LINORA_POSIX_FILES_H
#define LINORA_POSIX_FILES_H

#include "platform/win32.h"

namespace files {

// Writes a whole file: a new one appears complete under its name, an existing one is replaced
// by a complete copy carrying its owner, mode and extended attributes, or, where no copy can
// (another user's file, one with several names, a folder that takes no new files), rewritten in
// place after the room it needs is reserved. A device, a pipe and this process's own streams
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N) are written through as they are; a link leads to the
// file it names. Names are looked up relative to the folders once opened. FALSE with the
// thread's last error (and its errno's words) when it fails; a failure before the first byte of
// an existing file leaves it as it was.
BOOL WriteWholeFile(LPCSTR path, const void* bytes, DWORD size) noexcept;

// Records errno as the thread's last error, as the layer's own calls do.
void RecordErrno(int error) noexcept;

} // namespace files

#endif
