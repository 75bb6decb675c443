// zxing-cpp and zbar read the width-coded symbols and Code 128 as drawn into memory bitmaps, both
// orientations.
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/reader.h"
#include "support/samples.h"

namespace {

TEST(WidthReaders, ZxingAndZbarReadWhatWeDraw)
{
    for (const probe::Sample& c : probe::SamplesIn(
             probe::CanvasSamples, {BAR_3OF9, BAR_2OF5, BAR_CODABAR, BAR_CODE128, BAR_GS1_128, BAR_ITF14})) {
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
                EXPECT_EQ(probe::ReadBarcode(pixels, c.zxingFormat), c.zxing);
                EXPECT_EQ(probe::ReadWithZbar(pixels, false), c.zbar);
            }
        }
    }
}

} // namespace
