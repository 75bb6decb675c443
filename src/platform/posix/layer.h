// Test hooks of our Win32 subset for Linux: resource counts and faults on demand.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_LAYER_H
#define LINORA_POSIX_LAYER_H

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Number of GDI objects (brushes, pens, fonts, bitmaps, device contexts, metafiles) made and not
   yet deleted; stock objects do not count. */
LINORA_PLATFORM_API int LinoraLiveGdiObjects(void) LINORA_NOEXCEPT;

/* Number of FreeType faces open: the few the face cache keeps, and any a drawing call still uses. */
LINORA_PLATFORM_API int LinoraOpenFaces(void) LINORA_NOEXCEPT;

/* Number of movable memory blocks allocated and not yet freed. */
LINORA_PLATFORM_API int LinoraLiveMemoryBlocks(void) LINORA_NOEXCEPT;

/* Faults on demand: the next call of the named kind on this thread fails as the Windows call
   would (a null or invalid handle, 0, or a write that stores half of what it was asked). */
enum LinoraFault {
    LINORA_FAULT_MEMORY_DC,      /* CreateCompatibleDC */
    LINORA_FAULT_METAFILE_DC,    /* CreateMetaFileA */
    LINORA_FAULT_BITMAP,         /* CreateBitmap */
    LINORA_FAULT_METAFILE_BITS,  /* GetMetaFileBitsEx */
    LINORA_FAULT_DIB_BITS,       /* GetDIBits */
    LINORA_FAULT_ALLOC,          /* GlobalAlloc */
    LINORA_FAULT_LOCK,           /* GlobalLock */
    LINORA_FAULT_FILE_CREATE,    /* CreateFileA; files::WriteWholeFile's new file or opened target */
    LINORA_FAULT_SHORT_WRITE,    /* WriteFile; files::WriteWholeFile's writes */
    LINORA_FAULT_MOVE,           /* MoveFileExA, ReplaceFileA; files::WriteWholeFile's replace */
    LINORA_FAULT_CLIPBOARD_OPEN, /* OpenClipboard */
    LINORA_FAULT_CLIPBOARD_SET,  /* SetClipboardData */
    LINORA_FAULT_NO_UNNAMED,     /* files::WriteWholeFile: a file system without nameless files */
    LINORA_FAULT_NAME_TAKEN,     /* files::WriteWholeFile: another process took the name meanwhile */
    LINORA_FAULT_FONT,           /* CreateFontIndirectA */
    LINORA_FAULT_NO_RESERVE,     /* files::WriteWholeFile: a file system that reserves no room ahead */
    LINORA_FAULT_NO_OPENAT2,     /* files::WriteWholeFile: a kernel without openat2, confined names walked */
    LINORA_FAULT_KINDS
};

LINORA_PLATFORM_API void LinoraFailNext(enum LinoraFault fault) LINORA_NOEXCEPT;

/* Clears every armed fault of this thread. */
LINORA_PLATFORM_API void LinoraClearFaults(void) LINORA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
