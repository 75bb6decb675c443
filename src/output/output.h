// Output targets' shared file writing.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_OUTPUT_H
#define LINORA_OUTPUT_H

#include "platform/win32.h"

#include "symbols/facts.h"

// Writes size bytes to path, through a temporary file in the same folder that is moved over path
// only when every byte is written: on any failure path is as it was and no temporary file is
// left. Returns BAR_OUT_OK or BAR_OUT_FILE_ERROR.
int WriteWholeFile(const char* path, const void* bytes, UINT size);

// WriteWholeFile by a name in UTF-8: on Windows the file of its UTF-16 form (a name that is no
// UTF-8 fails with ERROR_NO_UNICODE_TRANSLATION), where WriteWholeFile reads a name in the ANSI
// code page as BarToBmp's and BarToWmf's callers give it; elsewhere names are bytes and both are one.
int WriteWholeFileUtf8(const char* path, const void* bytes, UINT size);

// Whether the calling thread's last WriteWholeFile (or BarToBmp, BarToWmf) rewrote an existing
// file in place, as it must where no copy can take the file's place: a kill or a crash during the
// write could leave such a file part old, part new. Never on Windows, which replaces every file.
bool LastWriteWasInPlace();

// Makes file writes that wait (on another program's lock, a pipe nobody reads) give up now and
// from now on; safe in a signal handler.
void StopFileWaits();

// Begins a run of writes on the calling thread that share their folders, as a batch's files do:
// on Linux each folder named alike is opened once, and given one private staging folder where
// others may write in it, until EndFileBatch closes them and removes what was made; nothing on
// Windows, where every file is its own.
void BeginFileBatch();
void EndFileBatch();

#if !defined(_WIN32)
// Confines the calling thread's WriteWholeFile (and BarToBmp's and BarToWmf's files with it) to
// the folder open as the descriptor folder: a path is taken relative to it and refused where it
// would lead out of it (an absolute name, "..", a link); -1 lifts it.
void ConfineFileWrites(int folder);

// Keeps the calling thread's WriteWholeFile off up to two files by device and inode (devices[k],
// inodes[k]), as a batch keeps off its list and standard output: a path that leads to one fails
// with ERROR_ACCESS_DENIED before anything of it changes; a count of 0 lifts it.
void KeepFileWritesOff(const unsigned long long* devices, const unsigned long long* inodes, int count);
#endif

// The 62 bytes a 1-bit BMP file starts with - file header, info header, black and white palette -
// for width x height pixels of imageSize bytes at a resolution in pixels per metre.
constexpr int BmpHeaderSize = 62;
void BuildBmpHeader(int width, int height, DWORD imageSize, LONG xPerMetre, LONG yPerMetre,
                    unsigned char* header);

// The bytes of the rows of a width x height 1-bit bitmap, each padded to 32 bits; 0 for a size
// whose BMP file would not fit the 31 bits of its size field and one memory block.
DWORD BmpImageSize(int width, int height);

// Pixels per metre for a size in pixels printed at a size in hundredths of a millimetre; 0 when
// the printed size is not positive, the largest LONG when the quotient would not fit.
LONG BmpResolution(int pixels, int hundredthsMm);

// What is done with a drawn symbol bitmap (not selected into dc); returns a BAR_OUT_ code.
using BitmapTaker = int (*)(HDC dc, HBITMAP bitmap, void* context);

// What draws into a white bitmap selected into dc: BAR_OUT_OK for the bitmap to be taken, else the
// BAR_OUT_ code the drawing ends with.
using BitmapPainter = int (*)(HDC dc, void* context);

// A white width x height memory bitmap painted by paint, then handed to take. BAR_OUT_NO_RESOURCE
// for a size no BMP file holds or a bitmap that cannot be made; else what paint returns when it is
// not BAR_OUT_OK, or what take returns.
int DrawIntoBitmap(int width, int height, BitmapPainter paint, void* paintContext, BitmapTaker take,
                   void* takeContext);

// BarToBmp's drawing: a white width x height memory bitmap with the symbol of text drawn in symbol
// (a 2D symbol with choices; BarToBmp's are LibraryChoices) as Bar2Hdc draws it or, where picture,
// as SymbolDrawPicture does, handed to take. BAR_OUT_INVALID when no requested symbology accepts
// the text or there is no room for a module, BAR_OUT_NO_RESOURCE for a size no BMP file holds, a
// bitmap that cannot be made or no memory for the symbol; else what take returns.
int DrawSymbolBitmap(int width, int height, const RECT& symbol, const char* text, const LOGFONTA* font,
                     int code, const SymbolChoices& choices, bool picture, BitmapTaker take, void* context);

// The bitmap's rows, bottom-up as a BMP file holds them, into rows (BmpImageSize bytes); false
// when GetDIBits hands out none.
bool ReadBitmapRows(HDC dc, HBITMAP bitmap, int width, int height, unsigned char* rows);

// BarToWmf's recording: a memory metafile device context whose window is the width x height
// picture; null when none can be made.
HDC CreatePictureMetafile(int width, int height);

// Where BarToWmf draws the symbol in such a picture: 50 units in from the left and top, 100 from
// the right and bottom.
RECT PictureMetafileSymbol(int width, int height);

// The 22-byte header of a placeable metafile of width x height units, unitsPerInch of them an
// inch (BarToWmf's: hundredths of a millimetre).
constexpr int PlaceableHeaderSize = 22;
void BuildPlaceableHeader(int width, int height, unsigned char* header, unsigned int unitsPerInch = 2540);

#endif
