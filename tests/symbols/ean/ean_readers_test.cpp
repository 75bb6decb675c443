// zxing-cpp and zbar read the EAN/UPC symbols and the ISBN's EAN-13 as drawn into memory bitmaps.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/reader.h"
#include "support/samples.h"

namespace {

TEST(EanReaders, ZxingAndZbarReadWhatWeDraw)
{
    // The reads carry the check digit we compute where the text leaves it out.
    for (const probe::Sample& c :
         probe::SamplesIn(probe::CanvasSamples, {BAR_EAN13, BAR_EAN8, BAR_UPC12, BAR_ISBN})) {
        for (bool portrait : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.text << (portrait ? " portrait" : " landscape"));
            // 4 pixels a module for 107 modules, no label.
            int width = portrait ? 240 : 428, height = portrait ? 428 : 240;
            probe::Canvas canvas = probe::NewCanvas(width, height);
            RECT rect = {0, 0, width, height};
            EXPECT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, BAR_NO_LABEL, c.code), 1);
            std::vector<std::string> pixels = probe::ReadPixels(canvas);
            probe::FreeCanvas(&canvas);
            EXPECT_EQ(probe::ReadBarcode(pixels, c.zxingFormat), c.zxing);
            EXPECT_EQ(probe::ReadWithZbar(pixels, false), c.zbar);
        }
    }
}

} // namespace
