// Our layer when memory runs out: every allocation on the drawing and writing paths of the
// exports, made to fail in turn, gives the call's failure result, leaves no object, block or file
// behind and never throws into the C caller. One failure is not the layer's to report: a label
// font that cannot be made leaves Bar2Hdc labelling in the device context's own font, as it does
// on Windows.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "linora.h"
#include "platform/posix/layer.h"
#include "platform/posix/objects.h"
#include "support/allocations.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

using Bytes = std::vector<unsigned char>;

enum Path { Bmp, Wmf, Record };

struct AllocationCase {
    Path path;
    const char* text;
    int code;
    const LOGFONTA* font;
    int width, height; // pixels, or hundredths of a millimetre
};

// clang-format off
const AllocationCase CASES[] = {
    {Bmp,    "4006381333931", BAR_EAN13,   nullptr,      600,   300 },
    {Bmp,    "CODE 39",       BAR_3OF9,    nullptr,      200,   700 }, // turned
    {Bmp,    "A40156B",       BAR_CODABAR, BAR_NO_LABEL, 300,   100 },
    {Wmf,    "4006381333931", BAR_EAN13,   nullptr,      4000,  1500},
    {Record, "4006381333931", BAR_EAN13,   nullptr,      4000,  1500},
    {Record, "CODE39CODE39CODE39CODE39CODE39CODE39CODE", BAR_3OF9, nullptr, 40000, 1500}, // outgrows the first buffer
    {Bmp,    "HELLO WORLD 123", BAR_QR,         nullptr,      300,   400 }, // the symbol's block too
    {Wmf,    "Hello, World 123", BAR_DATAMATRIX, nullptr,     4000,  5000},
};

// clang-format on

// Bar2Hdc recorded into a memory metafile whose bits go to file; 0 when no metafile was made.
int RecordIntoFile(const std::string& file, const AllocationCase& c)
{
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) {
        return 0;
    }
    RECT rect = {0, 0, c.width, c.height};
    int drawn = Bar2Hdc(dc, c.text, &rect, c.font, c.code);
    HMETAFILE metafile = CloseMetaFile(dc);
    probe::StopFailingAllocations(); // what follows is the test's own reading
    if (metafile == nullptr) {
        return 0;
    }
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(metafile);
    probe::WriteBytes(file, bits);
    return drawn;
}

// Runs the case's export with its picture going to file; returns its result.
int RunExport(const AllocationCase& c, const std::string& file)
{
    switch (c.path) {
    case Bmp:
        return BarToBmp(file.c_str(), c.text, c.font, c.width, c.height, 2540, 2540, c.code);
    case Wmf:
        return BarToWmf(file.c_str(), c.text, c.font, c.width, c.height, c.code);
    default:
        return RecordIntoFile(file, c);
    }
}

TEST(Allocation, EveryFailureOnTheDrawingAndWritingPathsIsReported)
{
    for (const AllocationCase& c : CASES) {
        SCOPED_TRACE(c.text);
        const int failure = c.path == Record ? 0 : BAR_OUT_NO_RESOURCE;
        const std::string reference = probe::TempPath("reference"), path = probe::TempPath("picture");
        ASSERT_NE(RunExport(c, reference), failure);
        const Bytes expected = probe::ReadBytes(reference);
        // What Bar2Hdc draws when its label font cannot be made, by design as on Windows: the
        // labels in the device context's own font. A failed allocation anywhere in making that
        // font (the font itself, or the handle table growing for it) gives this picture.
        std::thread([&] {
            LinoraFailNext(LINORA_FAULT_FONT);
            RunExport(c, reference);
            LinoraClearFaults();
        }).join();
        const Bytes withoutFont = probe::ReadBytes(reference);
        const Bytes old = {'k', 'e', 'e', 'p'};
        int failures = 0;
        for (long n = 0; n < 10000; ++n) {
            probe::WriteBytes(path, old);
            int objects = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
            // On a new thread each time, so that the thread's caches (recording buffer, label
            // metrics, glyphs) start empty and their allocations are counted too.
            int result = 0;
            bool failed = false;
            size_t failedSize = 0;
            std::thread([&] {
                probe::FailAllocationAfter(n);
                result = RunExport(c, path);
                probe::StopFailingAllocations();
                failed = probe::AllocationFailed();
                failedSize = probe::FailedAllocationSize();
            }).join();
            EXPECT_EQ(LinoraLiveGdiObjects(), objects) << "allocation " << n;
            EXPECT_EQ(LinoraLiveMemoryBlocks(), blocks) << "allocation " << n;
            if (!failed) {
                EXPECT_EQ(probe::ReadBytes(path), expected) << "no failure left: the whole picture";
                break;
            }
            ++failures;
            if (result == failure) {
                EXPECT_EQ(probe::ReadBytes(path), old) << "allocation " << n << ": the file was touched";
            } else if (failedSize != sizeof(gdi::Font) && probe::ReadBytes(path) != withoutFont) {
                EXPECT_EQ(probe::ReadBytes(path), expected)
                    << "allocation " << n << " reported success with another picture";
            }
        }
        EXPECT_GT(failures, 0) << "no allocation on this path";
        std::remove(reference.c_str());
        std::remove(path.c_str());
    }
}

} // namespace
