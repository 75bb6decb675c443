// zxing-cpp reads the width-coded symbols as drawn into memory bitmaps, both orientations.
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/reader.h"

namespace {

struct ReaderCase {
    const char* text;
    int code;
    const char* format;
    const char* expected;
};

const ReaderCase READER_CASES[] = {
  // clang-format off
    /* 0*/ {"CODE 39",           BAR_3OF9,    "Code39",  "CODE 39"          },
    /* 1*/ {"-. $/+%0123456789", BAR_3OF9,    "Code39",  "-. $/+%0123456789"},
    /* 2*/ {"12345678901234",    BAR_2OF5,    "ITF",     "12345678901234"   },
    /* 3*/ {"A40156B",           BAR_CODABAR, "Codabar", "A40156B"          },
    /* 4*/ {"C-$:/.+D",          BAR_CODABAR, "Codabar", "C-$:/.+D"         },
  // clang-format on
};

TEST(WidthReaders, ZxingReadsWhatWeDraw)
{
    for (const ReaderCase& c : READER_CASES) {
        for (const LOGFONTA* font : {static_cast<const LOGFONTA*>(nullptr), BAR_NO_LABEL}) {
            for (bool portrait : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.text << (portrait ? " portrait" : " landscape")
                                                << (font == BAR_NO_LABEL ? " no label" : " label"));
                int width = portrait ? 200 : 1200, height = portrait ? 1200 : 200;
                probe::Canvas canvas = probe::NewCanvas(width, height);
                RECT rect = {0, 0, width, height};
                EXPECT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, font, c.code), 1);
                std::vector<std::string> pixels = probe::ReadPixels(canvas);
                probe::FreeCanvas(&canvas);
                EXPECT_EQ(probe::ReadBarcode(pixels, c.format), c.expected);
            }
        }
    }
}

} // namespace
