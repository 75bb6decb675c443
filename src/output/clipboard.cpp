// BarToClipboard: one symbol recorded into a memory metafile and put on the clipboard as a picture.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "interface/interface.h"
#include "symbols/facts.h"

namespace {

// Hands the metafile to the clipboard as a CF_METAFILEPICT picture with the given extents,
// replacing what the clipboard held; whatever the clipboard does not take is released here.
void PublishPicture(HMETAFILE metafile, int xExt, int yExt)
{
    if (!OpenClipboard(GetFocus())) {
        DeleteMetaFile(metafile);
        return;
    }
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block != nullptr ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (picture != nullptr) {
        picture->mm = MM_ANISOTROPIC;
        picture->xExt = xExt;
        picture->yExt = yExt;
        picture->hMF = metafile;
        GlobalUnlock(block);
    }
    if (picture == nullptr || SetClipboardData(CF_METAFILEPICT, block) == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        DeleteMetaFile(metafile);
    }
    CloseClipboard();
}

} // namespace

int BAR_CALL BarToClipboard(const char* text, const LOGFONTA* font, int xExt, int yExt, int code) noexcept
{
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) {
        return 0;
    }
    // The window, 100 to 29900 on both axes, lies inside the drawing rectangle.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 29800, 29800, nullptr);
    SetWindowOrgEx(dc, 100, 100, nullptr);
    RECT rect;
    SetRect(&rect, 0, 0, 29999, 29999);
    int drawn = SymbolDrawPicture(dc, text, &rect, font, code, LibraryChoices);
    HMETAFILE metafile = CloseMetaFile(dc);
    // A symbol without memory leaves the clipboard as it was.
    if (metafile != nullptr && drawn >= 0) {
        PublishPicture(metafile, xExt, yExt);
    } else if (metafile != nullptr) {
        DeleteMetaFile(metafile);
    }
    return drawn == 1 ? 1 : 0;
}
