// ITF-14: the frame of bearer bars, the quiet zones inside it and the elements 2 and 5 half-narrow
// units wide, in exact pixels; the GTIN-14 check digit.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"

namespace {

// The module string of an ITF-14 symbol in half narrow elements: bearer 10, quiet zone 20, start
// (4 narrow), the pairs, stop (wide, narrow, narrow), quiet zone, bearer.
std::string Modules(const std::string& digits)
{
    // ISO/IEC 16390 patterns, the first of five elements first, W wide.
    const char* const patterns[10] = {"nnWWn", "WnnnW", "nWnnW", "WWnnn", "nnWnW",
                                      "WnWnn", "nWWnn", "nnnWW", "WnnWn", "nWnWn"};
    std::string m = std::string(10, '1') + std::string(20, '0') + "11001100";
    for (size_t i = 0; i < digits.size(); i += 2) {
        for (int k = 0; k < 5; ++k) {
            m += std::string(patterns[digits[i] - '0'][k] == 'W' ? 5 : 2, '1');
            m += std::string(patterns[digits[i + 1] - '0'][k] == 'W' ? 5 : 2, '0');
        }
    }
    return m + "111110011" + std::string(20, '0') + std::string(10, '1');
}

TEST(Itf14, FrameQuietZonesAndElementsInExactPixels)
{
    // 903 pixels: 3 a unit, so a narrow element 6, a wide 15, the bearers 30 thick.
    probe::Canvas canvas = probe::NewCanvas(903, 200);
    RECT rect = {0, 0, 903, 200};
    ASSERT_EQ(Bar2Hdc(canvas.dc, "19501101530000", &rect, BAR_NO_LABEL, BAR_ITF14), 1);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    EXPECT_EQ(probe::RowRuns(pixels, 100), probe::ModuleRuns(Modules("19501101530000"), 0, 3));
    EXPECT_EQ(probe::RowRuns(pixels, 0), "0-903");    // the top bearer across the whole symbol
    EXPECT_EQ(probe::RowRuns(pixels, 199), "0-903");  // the bottom one
    EXPECT_EQ(probe::ColumnRuns(pixels, 5), "0-200"); // the left one, top to bottom
    EXPECT_EQ(probe::ColumnRuns(pixels, 100), "0-30 170-200") << "the start's first bar stops at the bearers";
}

TEST(Itf14, CheckDigitAndWhatBarCodeTypTakes)
{
    const struct {
        const char* text;
        int code;
        int kind;
    } cases[] = {
        {"1950110153000",  BAR_ITF14,            0        }, // a GTIN-13 or an indicator and 12 digits
        {"1950110153000",  BAR_ITF14 | BAR_2OF5, 0        },
        {"19501101530000", BAR_ITF14,            BAR_ITF14},
        {"19501101530001", BAR_ITF14,            0        },
        {"195011015300",   BAR_ITF14,            0        },
        {"1950110153000A", BAR_ITF14,            0        },
        {"19501101530000", -1,                   BAR_2OF5 },
        {"19501101530000", BAR_ITF14 | BAR_2OF5, BAR_2OF5 },
    };

    for (const auto& c : cases) {
        EXPECT_EQ(BarCodeTyp(c.text, c.code), c.kind) << c.text << " as " << c.code;
    }
    EXPECT_STREQ(BarCodeName(BAR_ITF14), "ITF-14");
}

} // namespace
