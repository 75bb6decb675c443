// Label faces of our text layer: any number of face names (here five times as many as it
// remembers) share a bounded set of open faces, and every label is drawn.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "linora.h"
#include "platform/posix/layer.h"
#include "support/gdi_probe.h"

namespace {

// Draws a symbol with the given label face on the canvas, cleared first.
void DrawWithFace(const probe::Canvas& canvas, const char* face)
{
    RECT rect = {0, 0, canvas.width, canvas.height};
    FillRect(canvas.dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONTA font = {8, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, ""};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    Bar2Hdc(canvas.dc, "A", &rect, &font, BAR_3OF9);
}

// Dark pixels in the label band (the bottom eighth) of the canvas.
int LabelInk(const probe::Canvas& canvas)
{
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    int ink = 0;
    for (size_t row = pixels.size() - pixels.size() / 8; row < pixels.size(); ++row) {
        ink += static_cast<int>(std::count(pixels[row].begin(), pixels[row].end(), '#'));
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
    probe::Canvas canvas = probe::NewCanvas(200, 80);
    DrawWithFace(canvas, "Courier New");
    ASSERT_GT(LabelInk(canvas), 0);
    long before = 0;
    char name[32];
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(name, sizeof name, "No Such Face %d", i);
        DrawWithFace(canvas, name);
        if (i == 1000) {
            before = ResidentKilobytes();
        }
        if (i % 5000 == 0 || i == 19999) {
            ASSERT_GT(LabelInk(canvas), 0) << name;
            ASSERT_LE(LinoraOpenFaces(), 17) << name;
        }
    }
#if !defined(__SANITIZE_ADDRESS__) // AddressSanitizer keeps freed memory in quarantine
    EXPECT_LT(ResidentKilobytes() - before, 64 * 1024) << "kB grown after the first thousand names";
#else
    (void)before;
#endif
    probe::FreeCanvas(&canvas);
}

} // namespace
