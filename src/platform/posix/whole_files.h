// The steps of writing a whole file that its pieces share: what became of an attempt, the write
// of all bytes, and the ways an existing or new file gets its picture.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_PLATFORM_POSIX_WHOLE_FILES_H
#define LINORA_PLATFORM_POSIX_WHOLE_FILES_H

#include <cerrno>
#include <cstddef>
#include <sys/stat.h>

#include "platform/posix/places.h"

namespace files {
namespace whole {

// A private folder's name already taken is drawn again, this many times at most.
constexpr int PrivateTries = 16;

// Whether this thread's last write was made in place.
extern thread_local bool WroteInPlace;

// The effective user of this thread's write in hand, asked of the system once a write, and only
// by a write that needs it (ResetCaller begins one).
uid_t Caller();
void ResetCaller();

// What became of an attempt: done, failed (errno recorded), the name found changed by another
// writer meanwhile (to be looked up again), a link to follow (the lookup its target's), to be
// made in place, or the name found taken (what holds it to be looked at).
enum class Outcome { Done, Failed, Changed, Follow, InPlace, Present };

// Records error as the call's failure; returns Outcome::Failed.
Outcome Failed(int error = errno);

// Writes all bytes at the descriptor's offset; false with errno set (ENOSPC for a short write).
bool WriteAll(int fd, const void* bytes, size_t size);

// Whether a file of size bytes stays within the process's file size limit, which a write past
// it would meet only halfway (EFBIG, or SIGXFSZ for a caller that does not ignore it). Asked of
// the system once a write (ResetSizeLimit begins one).
bool WithinSizeLimit(size_t size);
void ResetSizeLimit();

// A new file: written nameless in its folder and named once complete, or, on a file system
// without nameless files, written under a staging name and linked from there. Present where the
// name is taken: the nameless picture stays in *nameless (-1 where none was made) for a copy
// that replaces the file in the same folder.
Outcome CreateNew(const Place& place, Descriptor* nameless, const void* bytes, size_t size);

// Replaces a file by a complete copy, nameless until its staging name and moved from there over
// the file's name; InPlace where the copy cannot be made to grant exactly what the file grants.
// Without carry the copy is a new file of the caller's, with the caller's default mode. The copy
// is *nameless where it holds the picture already, made in place's folder with that mode.
Outcome ReplaceByCopy(const Place& place, int file, const struct stat* carry, Descriptor* nameless,
                      const void* bytes, size_t size);

// Rewrites a file through the descriptor that was opened for it, once no other writer of ours
// and no other program's lock holds it. Nothing changes before the new picture is known to fit
// (the size limit, the room on the disk); then it is written in one pass with the signals that
// stop a program held back. Readers may see the file change while it is written, and a kill
// during the pass or a crash can leave it part old, part new.
Outcome RewriteInPlace(int file, const void* bytes, size_t size);

// An existing regular file, opened for writing (so the system said this caller may) as file,
// its status info. Another user's file in a shared folder becomes a new file of the caller's
// where the caller may replace it (root), so that a file planted there keeps no hold on what the
// caller writes; elsewhere it is replaced by a copy where one can take its place (*nameless where
// made), else rewritten in place.
Outcome ReplaceExisting(const Place& place, int file, const struct stat& info, Descriptor* nameless,
                        const void* bytes, size_t size);

} // namespace whole
} // namespace files

#endif
