// zxing-cpp reads the EAN/UPC symbols and the ISBN's EAN-13 as drawn into memory bitmaps.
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
    const char* expected; // with the check digit we compute
};

const ReaderCase READER_CASES[] = {
  // clang-format off
    /* 0*/ {"4006381333931", BAR_EAN13, "EAN-13", "4006381333931"},
    /* 1*/ {"400638133393",  BAR_EAN13, "EAN-13", "4006381333931"},
    /* 2*/ {"0012345678905", BAR_EAN13, "EAN-13", "0012345678905"},
    /* 3*/ {"9638507",       BAR_EAN8,  "EAN-8",  "96385074"     },
    /* 4*/ {"55123457",      BAR_EAN8,  "EAN-8",  "55123457"     },
    /* 5*/ {"03600029145",   BAR_UPC12, "UPC-A",  "036000291452" },
    /* 6*/ {"00000000000",   BAR_UPC12, "UPC-A",  "000000000000" },
    /* 7*/ {"3-16-148410-X", BAR_ISBN,  "EAN-13", "9783161484100"},
    /* 8*/ {"0-306-40615-2", BAR_ISBN,  "EAN-13", "9780306406157"},
  // clang-format on
};

TEST(EanReaders, ZxingReadsWhatWeDraw)
{
    for (const ReaderCase& c : READER_CASES) {
        for (bool portrait : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.text << (portrait ? " portrait" : " landscape"));
            // 4 pixels a module for 107 modules, no label.
            int width = portrait ? 240 : 428, height = portrait ? 428 : 240;
            probe::Canvas canvas = probe::NewCanvas(width, height);
            RECT rect = {0, 0, width, height};
            EXPECT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, BAR_NO_LABEL, c.code), 1);
            std::string read = probe::ReadBarcode(probe::ReadPixels(canvas), c.format);
            probe::FreeCanvas(&canvas);
            EXPECT_EQ(read, c.expected);
        }
    }
}

} // namespace
