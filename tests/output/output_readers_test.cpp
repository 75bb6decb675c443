// Real readers on the files we write: zbar and zxing-cpp on every symbology's BMP file, with and
// without labels; libwmf's renderer and zbar on a WMF file; add-ons beside their EAN-13.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"
#include "support/programs.h"
#include "support/reader.h"
#include "support/samples.h"

namespace {

TEST(OutputReaders, BmpFilesOfEverySymbologyDecode)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::FileSamples)) {
        for (const LOGFONTA* font : {static_cast<const LOGFONTA*>(nullptr), BAR_NO_LABEL}) {
            SCOPED_TRACE(testing::Message() << c.text << (font == nullptr ? " label" : " no label"));
            std::string path = probe::TempPath("reader.bmp");
            ASSERT_EQ(BarToBmp(path.c_str(), c.text, font, 900, 300, 7620, 2540, c.code), BAR_OUT_OK);
            std::vector<std::string> pixels = probe::BmpPixels(probe::ReadBytes(path));
            std::remove(path.c_str());
            ASSERT_FALSE(pixels.empty());
            EXPECT_EQ(probe::ReadBarcode(pixels, c.zxingFormat), c.zxing);
            EXPECT_EQ(probe::ReadWithZbar(pixels, false), c.zbar);
        }
    }
}

// The symbologies beyond the nine hold their quiet zones in the file: read as it is, no border
// added, in a picture just large enough and in a larger one.
TEST(OutputReaders, PicturesOfTheNewSymbologiesReadWithoutABorder)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::FileSamples)) {
        if (c.code < BAR_CODE128) {
            continue;
        }
        const bool square = c.code >= BAR_QR;
        const int least = 2 * (c.units + c.left + c.right);
        for (const int width : {least, 3 * least}) {
            SCOPED_TRACE(testing::Message() << c.text << " " << width);
            const int height = square ? width + width / 4 : std::max(width / 4, 60);
            std::string path = probe::TempPath("unbordered.bmp");
            ASSERT_EQ(BarToBmp(path.c_str(), c.text, nullptr, width, height, 2540, 2540, c.code), BAR_OUT_OK);
            std::vector<std::string> pixels = probe::BmpPixels(probe::ReadBytes(path));
            std::remove(path.c_str());
            EXPECT_EQ(probe::ReadBarcode(pixels, c.zxingFormat, 0), c.zxing);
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
    ASSERT_TRUE(probe::RasteriseWmf(wmf, png));
    std::string command = "zbarimg -q --raw '" + png + "' >'" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<unsigned char> text = probe::ReadBytes(out);
    EXPECT_EQ(std::string(text.begin(), text.end()), "4006381333931\n");
    for (const std::string& path : {wmf, png, out}) {
        std::remove(path.c_str());
    }
}

} // namespace
