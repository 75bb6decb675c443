// Files beyond the Windows calls: whole files written safely among other users' files.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_FILES_H
#define LINORA_POSIX_FILES_H

#include "platform/win32.h"

#include <stddef.h>
#include <sys/types.h>

namespace files {

// Windows' read-only attribute as our layer reads a mode: nobody may write the file, root included.
bool ReadOnlyMode(mode_t mode) noexcept;

// Writes up to count bytes at the descriptor's offset, going on after interruptions; returns how
// many were written, errno saying why when fewer (0 when the device took no more).
size_t WriteDescriptor(int fd, const void* bytes, size_t count) noexcept;

// Writes a whole file: a new one appears complete under its name, an existing one is replaced
// by a complete copy carrying its owner, mode and extended attributes, or, where no copy can
// (another user's file, one with several names, a folder that takes no new files), rewritten in
// place after the room it needs is reserved, with the signals that stop a program held back. In
// a sticky folder others may write, another user's file is replaced by the caller's own where
// the caller may, and a link is followed only where the kernel's protection of such folders
// would. A device, a pipe and this process's own streams (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) are written through as they are; a link leads to the file it names. Names are
// looked up relative to the folders once opened. FALSE with the thread's last error (and its
// words) when it fails; a failure before the first byte of an existing file (the file size
// limit, a full disk, a lock held too long) leaves it as it was.
BOOL WriteWholeFile(LPCSTR path, const void* bytes, DWORD size) noexcept;

// Confines this thread's whole-file writes to an opened folder: a path is taken relative to it,
// and refused where it leads out of it (an absolute name, "..", a link); -1 lifts it.
void ConfineWrites(int folder) noexcept;

// A file as the system tells files apart: its device and inode.
struct FileKey {
    unsigned long long device, index;
};

// Keeps this thread's whole-file writes off up to MostKeptOff files (none lifts it): a path that
// leads to one, by any name or link, fails with ERROR_ACCESS_DENIED before anything of it changes.
constexpr int MostKeptOff = 2;
void KeepWritesOff(const FileKey* keys, int count) noexcept;

// Begins and ends a run of this thread's whole-file writes that share their folders: each folder
// the same path names is opened once, with its facts and any private staging folder, and all are
// closed (the staging folders removed) at its end; the caller and the file size limit are asked
// once for the run.
void BeginBatch() noexcept;
void EndBatch() noexcept;

// Makes whole-file writes that wait (on another program's lock, a pipe nobody reads) give up now
// and from now on; safe in a signal handler.
void StopWaits() noexcept;

// Whether the calling thread's last whole-file write rewrote an existing file in place, where a
// kill or a crash during the write could leave it part old, part new.
bool LastWriteInPlace() noexcept;

// Records errno as the thread's last error, as the layer's own calls do.
void RecordErrno(int error) noexcept;

// Records a refusal as the thread's last error: the Win32 code of error, and words (a literal)
// that FormatMessageA gives in place of the system's, which say too little here.
void RecordRefusal(int error, const char* words) noexcept;

} // namespace files

#endif
