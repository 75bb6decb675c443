// A 2D symbol, a Code 128 and a GS1-128 symbol are encoded once a call: the check, the facts and the
// painter of one picture read the symbol the call made first; and once a picture of the tool, whose
// check, plan and drawing share the picture's memory.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "draw/draw.h"
#include "formats/encode.h"
#include "linora.h"
#include "plan/plan.h"
#include "support/files.h"
#include "support/gdi_probe.h"
#include "symbols/encoding_count.h"
#include "symbols/facts.h"

namespace {

struct OnceCase {
    const char* text;
    int code;
};

// clang-format off
constexpr OnceCase CASES[] = {
    /* 0*/ {"HELLO WORLD",             BAR_QR            },
    /* 1*/ {"Gr\xFC\xDF" "e aus Bonn",   BAR_QR            }, // UTF-8 under ECI 26
    /* 2*/ {"(01)09501101530003",      BAR_GS1_QR        },
    /* 3*/ {"Data Matrix 2D",          BAR_DATAMATRIX    },
    /* 4*/ {"(01)09501101530003(10)A", BAR_GS1_DATAMATRIX},
    /* 5*/ {"Code 128 1234",           BAR_CODE128       },
    /* 6*/ {"(01)09501101530003(10)A", BAR_GS1_128       },
};

// clang-format on

// The encodings of texts that call made.
int EncodingsOf(const std::function<void()>& call)
{
    const int before = SymbolEncodingCount();
    call();
    return SymbolEncodingCount() - before;
}

TEST(EncodeOnce, Bar2HdcEncodesItsSymbolOnce)
{
    for (const OnceCase& c : CASES) {
        SCOPED_TRACE(&c - CASES);
        const int objects = probe::LiveGdiObjects();
        probe::Canvas canvas = probe::NewCanvas(400, 400);
        const RECT rect = {0, 0, 400, 400};
        int drawn = 0;
        EXPECT_EQ(EncodingsOf([&] { drawn = Bar2Hdc(canvas.dc, c.text, &rect, nullptr, c.code); }), 1);
        EXPECT_EQ(drawn, 1);
        probe::FreeCanvas(&canvas);
        EXPECT_EQ(probe::LiveGdiObjects(), objects);
    }
}

TEST(EncodeOnce, BarToBmpEncodesItsSymbolOnce)
{
    const std::string path = probe::TempPath("encode_once.bmp");
    for (const OnceCase& c : CASES) {
        SCOPED_TRACE(&c - CASES);
        int result = 0;
        EXPECT_EQ(EncodingsOf([&] {
                      result = BarToBmp(path.c_str(), c.text, nullptr, 300, 300, 1000, 1000, c.code);
                  }),
                  1);
        EXPECT_EQ(result, BAR_OUT_OK);
        std::remove(path.c_str());
    }
}

TEST(EncodeOnce, BarCodeInfoEncodesItsSymbolOnce)
{
    for (const OnceCase& c : CASES) {
        SCOPED_TRACE(&c - CASES);
        BAR_CODE_INFO info = {};
        info.cbSize = sizeof info;
        int result = 0;
        EXPECT_EQ(EncodingsOf([&] { result = BarCodeInfo(c.text, nullptr, c.code, 2, &info); }), 1);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(info.code, c.code);
        EXPECT_GT(info.columns, 0);
    }
}

// Another QR level than the check's M is a second symbol; the square the check made is the one a
// Data Matrix drawn square reads.
TEST(EncodeOnce, AnotherLevelIsAnotherSymbol)
{
    probe::Canvas canvas = probe::NewCanvas(400, 400);
    const RECT rect = {0, 0, 400, 400};
    EXPECT_EQ(EncodingsOf([&] { SymbolDraw(canvas.dc, "HELLO WORLD", &rect, nullptr, BAR_QR, {3, 0}); }), 2);
    EXPECT_EQ(EncodingsOf([&] { SymbolDraw(canvas.dc, "DM", &rect, nullptr, BAR_DATAMATRIX, {1, 0}); }), 1);
    probe::FreeCanvas(&canvas);
}

// The tool's whole picture of text as code in format: planned, then drawn and encoded, or drawn as
// the library writes its file. Returns the file's size, 0 for none.
size_t ToolPicture(Format format, const OnceCase& c, int qrLevel)
{
    PictureOptions options;
    options.code = c.code;
    options.choices.qrLevel = qrLevel;
    const Planned planned = PlanPicture(format, c.text, options);
    EXPECT_EQ(planned.problem, "");
    Bytes drawn, file;
    std::string note;
    const int result = planned.plan.library ? DrawLibraryFile(planned.plan, &file)
                       : DrawPlan(planned.plan, &drawn) == BAR_OUT_OK
                           ? EncodePicture(planned.plan, drawn, &file, &note)
                           : BAR_OUT_NO_RESOURCE;
    EXPECT_EQ(result, BAR_OUT_OK) << note;
    return file.size();
}

TEST(EncodeOnce, ToolPictureEncodesItsSymbolOnce)
{
    constexpr Format Formats[] = {Format::Bmp, Format::Wmf, Format::Png,
                                  Format::Svg, Format::Pdf, Format::Eps};
    for (const OnceCase& c : CASES) {
        for (const Format format : Formats) {
            if (!BuildLacks(format).empty()) {
                continue; // PDF and EPS where the build has no cairo
            }
            SCOPED_TRACE(testing::Message() << &c - CASES << " format " << static_cast<int>(format));
            const int objects = probe::LiveGdiObjects();
            size_t size = 0;
            EXPECT_EQ(EncodingsOf([&] { size = ToolPicture(format, c, LibraryChoices.qrLevel); }), 1);
            EXPECT_GT(size, 0u);
            EXPECT_EQ(probe::LiveGdiObjects(), objects);
        }
    }
}

// A QR Code at level H fits at M, the level the library's rule judges a text by: the picture's
// symbol at H answers the rule, and the picture is encoded once too.
TEST(EncodeOnce, ToolQrAtLevelHEncodesOnce)
{
    for (const int row : {0, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(EncodingsOf([&] { ToolPicture(Format::Png, CASES[row], 3); }), 1);
    }
}

} // namespace
