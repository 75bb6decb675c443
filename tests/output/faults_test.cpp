// Every failure row of the output targets, made real by our layer's faults on demand: the result
// code, what is on disk afterwards, and that nothing is left allocated.
#include "platform/win32.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "platform/posix/layer.h"
#include "support/files.h"

namespace {

using Bytes = std::vector<unsigned char>;

enum Target { Wmf, Bmp };

struct FaultCase {
    Target target;
    LinoraFault fault;
    const char* text; // "A" is valid Code 39, "a" is not
    int result;
};

// clang-format off
const FaultCase FAULT_CASES[] = {
    /* 0*/ {Wmf, LINORA_FAULT_METAFILE_DC, "A", BAR_OUT_NO_RESOURCE},
    /* 1*/ {Wmf, LINORA_FAULT_METAFILE_BITS, "A", BAR_OUT_NO_RESOURCE},
    /* 2*/ {Wmf, LINORA_FAULT_METAFILE_BITS, "a", BAR_OUT_NO_RESOURCE}, // the copy comes before validity
    /* 3*/ {Wmf, LINORA_FAULT_ALLOC, "A", BAR_OUT_NO_RESOURCE},
    /* 4*/ {Wmf, LINORA_FAULT_ALLOC, "a", BAR_OUT_NO_RESOURCE},
    /* 5*/ {Wmf, LINORA_FAULT_LOCK, "A", BAR_OUT_NO_RESOURCE},
    /* 6*/ {Wmf, LINORA_FAULT_FILE_CREATE, "A", BAR_OUT_FILE_ERROR},
    /* 7*/ {Wmf, LINORA_FAULT_SHORT_WRITE, "A", BAR_OUT_FILE_ERROR},
    /* 8*/ {Wmf, LINORA_FAULT_MOVE, "A", BAR_OUT_FILE_ERROR},
    /* 9*/ {Bmp, LINORA_FAULT_MEMORY_DC, "A", BAR_OUT_NO_RESOURCE},
    /*10*/ {Bmp, LINORA_FAULT_BITMAP, "A", BAR_OUT_NO_RESOURCE},
    /*11*/ {Bmp, LINORA_FAULT_ALLOC, "A", BAR_OUT_NO_RESOURCE},
    /*12*/ {Bmp, LINORA_FAULT_ALLOC, "a", BAR_OUT_INVALID},             // validity comes before memory
    /*13*/ {Bmp, LINORA_FAULT_LOCK, "A", BAR_OUT_NO_RESOURCE},
    /*14*/ {Bmp, LINORA_FAULT_DIB_BITS, "A", BAR_OUT_NO_RESOURCE},
    /*15*/ {Bmp, LINORA_FAULT_FILE_CREATE, "A", BAR_OUT_FILE_ERROR},
    /*16*/ {Bmp, LINORA_FAULT_SHORT_WRITE, "A", BAR_OUT_FILE_ERROR},
    /*17*/ {Bmp, LINORA_FAULT_MOVE, "A", BAR_OUT_FILE_ERROR},
};

// clang-format on

TEST(OutputFaults, EveryFailureLeavesThePathAndTheHeapAsTheyWere)
{
    for (const FaultCase& c : FAULT_CASES) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "row " << (&c - FAULT_CASES) << (existing ? " over a file" : ""));
            std::string path = probe::TempPath("fault.out");
            const Bytes old = {'k', 'e', 'e', 'p'};
            if (existing) {
                probe::WriteBytes(path, old);
            }
            int gdi = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
            LinoraFailNext(c.fault);
            int result = c.target == Wmf
                             ? BarToWmf(path.c_str(), c.text, nullptr, 5000, 2000, BAR_3OF9)
                             : BarToBmp(path.c_str(), c.text, nullptr, 480, 100, 4064, 847, BAR_3OF9);
            LinoraClearFaults();
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(LinoraLiveGdiObjects(), gdi);
            EXPECT_EQ(LinoraLiveMemoryBlocks(), blocks);
            EXPECT_EQ(probe::Exists(path), existing);
            if (existing) {
                EXPECT_EQ(probe::ReadBytes(path), old);
            }
            EXPECT_EQ(probe::SiblingsOf(path).size(), existing ? 1u : 0u) << "a temporary file was left";
            std::remove(path.c_str());
        }
    }
}

// What the clipboard holds now: the x extent of its picture, or -1 for nothing.
LONG ClipboardExtent()
{
    LONG extent = -1;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_METAFILEPICT)) {
            extent = static_cast<const METAFILEPICT*>(GlobalLock(data))->xExt;
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return extent;
}

TEST(OutputFaults, ClipboardReleasesWhatItCannotHandOver)
{
    const struct {
        LinoraFault fault;
        int result;
        LONG extentAfter; // 1111 the earlier picture, 2222 the new one, -1 nothing
    } cases[] = {
        {LINORA_FAULT_METAFILE_DC,    0, 1111}, // nothing drawn, clipboard untouched
        {LINORA_FAULT_CLIPBOARD_OPEN, 1, 1111}, // the picture is dropped
        {LINORA_FAULT_ALLOC,          1, -1  }, // emptied, but no block to place
        {LINORA_FAULT_LOCK,           1, -1  },
        {LINORA_FAULT_CLIPBOARD_SET,  1, -1  },
        {LINORA_FAULT_KINDS,          1, 2222}, // no fault
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(BarToClipboard("A", nullptr, 1111, 500, BAR_3OF9), 1);
        int gdi = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
        LinoraFailNext(c.fault);
        EXPECT_EQ(BarToClipboard("A", nullptr, 2222, 500, BAR_3OF9), c.result);
        LinoraClearFaults();
        EXPECT_EQ(ClipboardExtent(), c.extentAfter);
        // Whatever the clipboard holds is one metafile and one block; nothing else is left.
        int held = c.extentAfter == -1 ? -1 : 0;
        EXPECT_EQ(LinoraLiveGdiObjects(), gdi + held);
        EXPECT_EQ(LinoraLiveMemoryBlocks(), blocks + held);
        ASSERT_TRUE(OpenClipboard(nullptr)) << "the clipboard was left open";
        EmptyClipboard();
        CloseClipboard();
    }
}

} // namespace
