// Every failure row of the output targets, made real by our layer's faults on demand: the result
// code, what is on disk afterwards, and that nothing is left allocated; and the typing and drawing
// of the symbols worked out in a block of the call's when that block cannot be had.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "platform/posix/layer.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

using Bytes = std::vector<unsigned char>;

enum Target { Wmf, Bmp };

struct FaultCase {
    Target target;
    LinoraFault fault;
    const char* text; // "A" is valid Code 39, "a" is not
    int code;
    int result;
};

// A QR Code and a Data Matrix text, and one too long for version 40 at level M (5596 digits).
const char* const Qr = "HELLO WORLD 123";
const char* const Dm = "Hello, World 123";
const std::string TooLongForQr(5597, '7');

// clang-format off
const FaultCase FAULT_CASES[] = {
    /* 0*/ {Wmf, LINORA_FAULT_METAFILE_DC, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /* 1*/ {Wmf, LINORA_FAULT_METAFILE_BITS, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /* 2*/ {Wmf, LINORA_FAULT_METAFILE_BITS, "a", BAR_3OF9, BAR_OUT_NO_RESOURCE}, // the copy comes before validity
    /* 3*/ {Wmf, LINORA_FAULT_ALLOC, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /* 4*/ {Wmf, LINORA_FAULT_ALLOC, "a", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /* 5*/ {Wmf, LINORA_FAULT_LOCK, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /* 6*/ {Wmf, LINORA_FAULT_FILE_CREATE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    /* 7*/ {Wmf, LINORA_FAULT_SHORT_WRITE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    /* 8*/ {Wmf, LINORA_FAULT_MOVE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    /* 9*/ {Bmp, LINORA_FAULT_MEMORY_DC, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /*10*/ {Bmp, LINORA_FAULT_BITMAP, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /*11*/ {Bmp, LINORA_FAULT_ALLOC, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /*12*/ {Bmp, LINORA_FAULT_ALLOC, "a", BAR_3OF9, BAR_OUT_INVALID},             // validity comes before memory
    /*13*/ {Bmp, LINORA_FAULT_LOCK, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /*14*/ {Bmp, LINORA_FAULT_DIB_BITS, "A", BAR_3OF9, BAR_OUT_NO_RESOURCE},
    /*15*/ {Bmp, LINORA_FAULT_FILE_CREATE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    /*16*/ {Bmp, LINORA_FAULT_SHORT_WRITE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    /*17*/ {Bmp, LINORA_FAULT_MOVE, "A", BAR_3OF9, BAR_OUT_FILE_ERROR},
    // A 2D symbol is worked out in a block of the call's: the text is judged in it, so without it
    // nothing is drawn, whatever the text.
    /*18*/ {Bmp, LINORA_FAULT_ALLOC, Qr, BAR_QR, BAR_OUT_NO_RESOURCE},
    /*19*/ {Bmp, LINORA_FAULT_LOCK, Qr, BAR_QR, BAR_OUT_NO_RESOURCE},
    /*20*/ {Wmf, LINORA_FAULT_ALLOC, Qr, BAR_QR, BAR_OUT_NO_RESOURCE},
    /*21*/ {Bmp, LINORA_FAULT_ALLOC, TooLongForQr.c_str(), BAR_QR, BAR_OUT_NO_RESOURCE},
    /*22*/ {Bmp, LINORA_FAULT_ALLOC, Dm, BAR_DATAMATRIX, BAR_OUT_NO_RESOURCE},
    /*23*/ {Wmf, LINORA_FAULT_ALLOC, Dm, BAR_DATAMATRIX, BAR_OUT_NO_RESOURCE},
    /*24*/ {Wmf, LINORA_FAULT_LOCK, Dm, BAR_DATAMATRIX, BAR_OUT_NO_RESOURCE},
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
                             ? BarToWmf(path.c_str(), c.text, nullptr, 5000, 2000, c.code)
                             : BarToBmp(path.c_str(), c.text, nullptr, 480, 100, 4064, 847, c.code);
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

struct MemoryCase {
    int code;
    const char* text;
    int typed; // BarCodeTyp without the block
};

// The symbologies that judge or draw a text in the call's block: without it BarCodeTyp takes the
// text for none of them, and for a set looks no further; Code 128 judges a text by its length
// alone and needs the block to draw it.
// clang-format off
const MemoryCase MEMORY_CASES[] = {
    /* 0*/ {BAR_QR,                  Qr,                   0          },
    /* 1*/ {BAR_GS1_QR,              "(01)09501101530003", 0          },
    /* 2*/ {BAR_DATAMATRIX,          Dm,                   0          },
    /* 3*/ {BAR_GS1_DATAMATRIX,      "(01)09501101530003", 0          },
    /* 4*/ {BAR_GS1_128,             "(01)09501101530003", 0          },
    /* 5*/ {BAR_CODE128,             "Code 128",           BAR_CODE128},
    /* 6*/ {BAR_QR | BAR_DATAMATRIX, Qr,                   0          }, // not Data Matrix's
};

// clang-format on

TEST(DrawingFaults, WithoutTheCallsBlockNothingIsTakenOrDrawn)
{
    for (const MemoryCase& c : MEMORY_CASES) {
        for (LinoraFault fault : {LINORA_FAULT_ALLOC, LINORA_FAULT_LOCK}) {
            SCOPED_TRACE(testing::Message() << "row " << (&c - MEMORY_CASES) << " fault " << fault);
            ASSERT_NE(BarCodeTyp(c.text, c.code), 0);
            probe::Canvas canvas(300, 300);
            const int gdi = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
            LinoraFailNext(fault);
            EXPECT_EQ(BarCodeTyp(c.text, c.code), c.typed);
            LinoraClearFaults();
            RECT rect = {0, 0, 300, 300};
            LinoraFailNext(fault);
            EXPECT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, nullptr, c.code), 0);
            LinoraClearFaults();
            EXPECT_FALSE(probe::InkInRows(probe::ReadPixels(canvas), 0, 300)) << "something was drawn";
            EXPECT_EQ(LinoraLiveGdiObjects(), gdi);
            EXPECT_EQ(LinoraLiveMemoryBlocks(), blocks);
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
        int code;
        int result;
        LONG extentAfter; // 1111 the earlier picture, 2222 the new one, -1 nothing
    } cases[] = {
        {LINORA_FAULT_METAFILE_DC,    BAR_3OF9,       0, 1111}, // nothing drawn, clipboard untouched
        {LINORA_FAULT_CLIPBOARD_OPEN, BAR_3OF9,       1, 1111}, // the picture is dropped
        {LINORA_FAULT_ALLOC,          BAR_3OF9,       1, -1  }, // emptied, but no block to place
        {LINORA_FAULT_LOCK,           BAR_3OF9,       1, -1  },
        {LINORA_FAULT_CLIPBOARD_SET,  BAR_3OF9,       1, -1  },
        {LINORA_FAULT_KINDS,          BAR_3OF9,       1, 2222}, // no fault
        {LINORA_FAULT_ALLOC,          BAR_QR,         0, 1111}, // no memory for the symbol: nothing drawn
        {LINORA_FAULT_LOCK,           BAR_DATAMATRIX, 0, 1111},
        {LINORA_FAULT_KINDS,          BAR_DATAMATRIX, 1, 2222},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fault << " " << c.code);
        ASSERT_EQ(BarToClipboard("A", nullptr, 1111, 500, BAR_3OF9), 1);
        int gdi = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
        LinoraFailNext(c.fault);
        EXPECT_EQ(BarToClipboard(c.code == BAR_3OF9 ? "A" : Qr, nullptr, 2222, 500, c.code), c.result);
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
