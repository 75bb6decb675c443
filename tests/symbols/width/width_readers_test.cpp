// zxing-cpp and zbar read the width-coded symbols and Code 128 as drawn into memory bitmaps, both
// orientations.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <zint.h>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/reader.h"
#include "support/samples.h"
#include "support/zint_writer.h"
#include "symbols/code128/code128.h"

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

// Code 128 over real texts and random ones of code page 1252, extended characters among set B's
// above all: never wider than libzint's or zxing-cpp's symbol of the same bytes, and read back
// byte for byte.
TEST(Code128Readers, NeverWiderThanLibzintAndReadBack)
{
    std::vector<std::string> texts = {"a\x95" "b", "Preis: 12,99 \x80 inkl. MwSt.", "Gr\xFC\xDF" "e aus K\xF6ln",
                                      "\x84Zitat\x93 \x96 Ende", "ABC-123456-\xE9t\xE9", "\t\x01x\x85y\x7F"};
    std::mt19937 random(1252);
    const std::string alphabet = std::string("0123456789 aAzZ.-") + "\t\x1D\x7F" + "\x80\x85\x95\x9F\xA0\xC4\xE9\xFF";
    for (int k = 0; k < 3000; ++k) {
        std::string text(1 + random() % 30, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        texts.push_back(text);
    }
    auto plan = std::make_unique<Code128Plan>();
    int values[Code128MostValues];
    size_t narrower = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        const std::string& text = texts[k];
        SCOPED_TRACE(probe::Utf8(text));
        const int modules = 11 * Code128Values(text.c_str(), plan.get(), values) + 13; // and the stop
        const std::vector<std::string> zint = probe::ZintModules(BARCODE_CODE128, text, 0, 0, 0);
        ASSERT_FALSE(zint.empty());
        EXPECT_LE(modules, static_cast<int>(zint[0].size()));
        narrower += modules < static_cast<int>(zint[0].size()) ? 1u : 0u;
        const probe::WrittenSize zxing = probe::ZxingWrittenSize("Code128", text); // none beyond ASCII
        EXPECT_TRUE(zxing.across == 0 || modules <= zxing.across) << zxing.across;
        if (k < 300) { // drawn and read back: the real texts and the first random ones
            probe::Canvas canvas = probe::NewCanvas(2 * modules, 60);
            RECT rect = {0, 0, 2 * modules, 60};
            EXPECT_EQ(Bar2Hdc(canvas.dc, text.c_str(), &rect, BAR_NO_LABEL, BAR_CODE128), 1);
            std::vector<std::string> pixels = probe::ReadPixels(canvas);
            probe::FreeCanvas(&canvas);
            EXPECT_EQ(probe::ReadBarcodeBytes(pixels, "Code128"), text);
        }
    }
    RecordProperty("narrower_than_libzint", static_cast<int>(narrower));
}

} // namespace
