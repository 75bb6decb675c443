// BarToWmf: one symbol recorded into a memory metafile and saved as a placeable metafile file.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "interface/interface.h"
#include "output/output.h"
#include "platform/metafile_records.h"
#include "render/render.h"
#include "symbols/facts.h"

namespace {

constexpr unsigned int PlaceableMagic = 0x9AC6CDD7;
constexpr int PlaceableSize = PlaceableHeaderSize;

// Copies a metafile's bits into a new zero-filled movable block, behind room for the placeable
// header, and deletes the metafile; null when the size query, the allocation, the lock or the
// copy fails, so that a block is never taken for the picture without holding it.
HGLOBAL MoveBitsToBlock(HMETAFILE metafile)
{
    UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    HGLOBAL block = size != 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PlaceableSize + size) : nullptr;
    auto* bytes = block != nullptr ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
    bool copied = bytes != nullptr && GetMetaFileBitsEx(metafile, size, bytes + PlaceableSize) == size;
    if (bytes != nullptr) {
        GlobalUnlock(block);
    }
    if (block != nullptr && !copied) {
        GlobalFree(block);
        block = nullptr;
    }
    DeleteMetaFile(metafile);
    return block;
}

} // namespace

// The placeable header: magic, bounding box (0, 0, width, height) in 16 bits, units per inch,
// and the XOR of the ten words before the checksum.
void BuildPlaceableHeader(int width, int height, unsigned char* header, unsigned int unitsPerInch)
{
    std::memset(header, 0, PlaceableSize);
    wmf::PutLe32(header, PlaceableMagic);
    wmf::PutLe16(header + 10, wmf::Word(width));
    wmf::PutLe16(header + 12, wmf::Word(height));
    wmf::PutLe16(header + 14, wmf::Word(unitsPerInch));
    uint16_t checksum = 0;
    for (int offset = 0; offset < 20; offset += 2) {
        checksum ^= wmf::Le16(header + offset);
    }
    wmf::PutLe16(header + 20, checksum);
}

HDC CreatePictureMetafile(int width, int height)
{
    HDC dc = CreateMetaFileA(nullptr);
    if (dc != nullptr) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, width, height, nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
    }
    return dc;
}

RECT PictureMetafileSymbol(int width, int height)
{
    RECT rect;
    SetRect(&rect, 50, 50, WrapSub(width, 100), WrapSub(height, 100));
    return rect;
}

int BAR_CALL BarToWmf(const char* path, const char* text, const LOGFONTA* font, int width, int height,
                      int code) noexcept
{
    HDC dc = CreatePictureMetafile(width, height);
    if (dc == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
    RECT rect = PictureMetafileSymbol(width, height);
    int drawn = SymbolDrawPicture(dc, text, &rect, font, code, LibraryChoices);
    HMETAFILE metafile = CloseMetaFile(dc);
    if (drawn < 0) { // no memory for the symbol: nothing to save
        if (metafile != nullptr) {
            DeleteMetaFile(metafile);
        }
        return BAR_OUT_NO_RESOURCE;
    }
    HGLOBAL block = MoveBitsToBlock(metafile);

    // A picture that cannot be copied gives NO_RESOURCE before validity is looked at.
    auto* bytes = block != nullptr ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        return BAR_OUT_NO_RESOURCE;
    }
    BuildPlaceableHeader(width, height, bytes);
    int result =
        drawn == 0 ? BAR_OUT_INVALID : WriteWholeFile(path, bytes, static_cast<UINT>(GlobalSize(block)));
    DWORD error = GetLastError(); // the write's reason, not the clean-up's
    GlobalUnlock(block);
    GlobalFree(block);
    SetLastError(error);
    return result;
}
