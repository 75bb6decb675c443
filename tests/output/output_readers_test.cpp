// Real readers on the files we write: zbar and zxing-cpp on every symbology's BMP file, with and
// without labels; libwmf's renderer and zbar on a WMF file; add-ons beside their EAN-13.
#include "platform/win32.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"
#include "support/reader.h"

namespace {

struct FileCase {
    const char* text;
    int code;
    const char* format;
    const char* zxing;
    const char* zbar;
};

// clang-format off
const FileCase FILE_CASES[] = {
    /* 0*/ {"4006381333931", BAR_EAN13, "EAN-13", "4006381333931", "EAN-13:4006381333931"},
    /* 1*/ {"9638507", BAR_EAN8, "EAN-8", "96385074", "EAN-8:96385074"},
    /* 2*/ {"03600029145", BAR_UPC12, "UPC-A", "036000291452", "UPC-A:036000291452"},
    /* 3*/ {"3-16-148410-X", BAR_ISBN, "EAN-13", "9783161484100", "ISBN-13:9783161484100"},
    /* 4*/ {"12345678901234", BAR_2OF5, "ITF", "12345678901234", "I2/5:12345678901234"},
    /* 5*/ {"A40156B", BAR_CODABAR, "Codabar", "A40156B", "Codabar:A40156B"},
    /* 6*/ {"CODE 39", BAR_3OF9, "Code39", "CODE 39", "CODE-39:CODE 39"},
};

// clang-format on

TEST(OutputReaders, BmpFilesOfEverySymbologyDecode)
{
    for (const FileCase& c : FILE_CASES) {
        for (const LOGFONTA* font : {static_cast<const LOGFONTA*>(nullptr), BAR_NO_LABEL}) {
            SCOPED_TRACE(testing::Message() << c.text << (font == nullptr ? " label" : " no label"));
            std::string path = probe::TempPath("reader.bmp");
            ASSERT_EQ(BarToBmp(path.c_str(), c.text, font, 900, 300, 7620, 2540, c.code), BAR_OUT_OK);
            std::vector<std::string> pixels = probe::BmpPixels(probe::ReadBytes(path));
            std::remove(path.c_str());
            ASSERT_FALSE(pixels.empty());
            EXPECT_EQ(probe::ReadBarcode(pixels, c.format), c.zxing);
            EXPECT_EQ(probe::ReadWithZbar(pixels, false), c.zbar);
        }
    }
}

TEST(OutputReaders, AddOnsReadBesideTheirEan13)
{
    // Four pixels a module; the add-on starts 5 modules after the EAN-13's right margin, both wider
    // than tall so that neither turns. zbar reports the pair as one composite symbol.
    const struct {
        const char* addOn;
        int code, modules;
        const char* zxing;
        const char* zbar;
    } cases[] = {
        {"52495", BAR_EAN5, 49, "4006381333931 52495", "COMPOSITE:400638133393152495"},
        {"34",    BAR_EAN2, 22, "4006381333931 34",    "COMPOSITE:400638133393134"   }
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.addOn);
        int addOnWidth = 4 * c.modules;
        probe::Canvas canvas = probe::NewCanvas(428 + 20 + addOnWidth, 80);
        RECT ean = {0, 0, 428, 80};
        RECT addOn = {448, 0, 448 + addOnWidth, 80};
        EXPECT_EQ(Bar2Hdc(canvas.dc, "4006381333931", &ean, nullptr, BAR_EAN13), 1);
        EXPECT_EQ(Bar2Hdc(canvas.dc, c.addOn, &addOn, nullptr, c.code), 1);
        std::vector<std::string> pixels = probe::ReadPixels(canvas);
        probe::FreeCanvas(&canvas);
        EXPECT_EQ(probe::ReadBarcodeWithAddOn(pixels), c.zxing);
        EXPECT_EQ(probe::ReadWithZbar(pixels, true), c.zbar);
    }
}

TEST(OutputReaders, WmfFileRenderedByLibwmfDecodes)
{
    std::string wmf = probe::TempPath("reader.wmf");
    std::string png = probe::TempPath("reader.png");
    std::string out = probe::TempPath("reader.txt");
    ASSERT_EQ(BarToWmf(wmf.c_str(), "4006381333931", nullptr, 5000, 2000, BAR_EAN13), BAR_OUT_OK);
    std::string command = "wmf2gd -t png --maxwidth=1200 --maxheight=600 --maxpect -o '" + png + "' '" + wmf +
                          "' >/dev/null 2>&1 && zbarimg -q --raw '" + png + "' >'" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<unsigned char> text = probe::ReadBytes(out);
    EXPECT_EQ(std::string(text.begin(), text.end()), "4006381333931\n");
    for (const std::string& path : {wmf, png, out}) {
        std::remove(path.c_str());
    }
}

} // namespace
