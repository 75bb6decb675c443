// Label faces of our text layer: any number of face names (here five times as many as it
// remembers) share a bounded set of open faces, and every label is drawn.
#include "platform/win32.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "linora.h"
#include "platform/posix/layer.h"

namespace {

// Dark pixels in the label band (the bottom eighth) of a symbol drawn with the given face.
int LabelInk(HDC dc, HBITMAP bitmap, const char* face)
{
    constexpr int Width = 200, Height = 80;
    RECT rect = {0, 0, Width, Height};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONTA font = {8, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, ""};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    Bar2Hdc(dc, "A", &rect, &font, BAR_3OF9);

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    } info = {};

    info.header.biSize = sizeof info.header;
    info.header.biWidth = Width;
    info.header.biHeight = Height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    unsigned char rows[32 * Height] = {};
    GetDIBits(dc, bitmap, 0, Height, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    int ink = 0;
    for (int row = 0; row < Height / 8; ++row) { // bottom-up: the first rows are the label's
        for (int byte = 0; byte < 28; ++byte) {
            ink += __builtin_popcount(~rows[row * 28 + byte] & 0xFFu);
        }
    }
    return ink;
}

long ResidentKilobytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Faces, ManyUnknownNamesShareBoundedFaces)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 80, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const int reference = LabelInk(dc, bitmap, "Courier New");
    ASSERT_GT(reference, 0);
    long before = 0;
    char name[32];
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(name, sizeof name, "No Such Face %d", i);
        int ink = LabelInk(dc, bitmap, name);
        if (i == 1000) {
            before = ResidentKilobytes();
        }
        if (i % 5000 == 0 || i == 19999) {
            ASSERT_GT(ink, 0) << name;
            ASSERT_LE(LinoraOpenFaces(), 17) << name;
        }
    }
#if !defined(__SANITIZE_ADDRESS__) // AddressSanitizer keeps freed memory in quarantine
    EXPECT_LT(ResidentKilobytes() - before, 64 * 1024) << "kB grown after the first thousand names";
#else
    (void)before;
#endif
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
