// Interleaved 2 of 5: the worked example in exact pixels and records, pairs, limits, portrait.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/painter.h"
#include "symbols/width/width.h"

namespace {

using Strings = std::vector<std::string>;

// "1234" on x 0..1000: narrowWidth 1000 / (18 x 2 + 14) = 20. Start n n n n; pair 12: bars
// W n n n W, spaces n W n n W; pair 34: bars W W n n n, spaces n n W n W; stop W n n n.
const char RUNS_1234[] = "0-20 40-60 80-140 160-180 240-260 280-300 320-380 440-500 520-580 600-620 "
                         "680-700 720-740 800-860 880-900";

TEST(TwoOfFive, WorkedExampleInPixels)
{
    int before = probe::LiveGdiObjects();
    Strings pixels = probe::PaintPixels(Paint2of5, "1234", RECT{0, 0, 1000, 300}, 40);
    EXPECT_EQ(probe::RowRuns(pixels, 0), RUNS_1234);
    EXPECT_EQ(probe::RowRuns(pixels, 259), RUNS_1234);
    EXPECT_EQ(probe::ColumnRuns(pixels, 10), "0-260");
    EXPECT_EQ(probe::LiveGdiObjects(), before);
}

TEST(TwoOfFive, OneLabelPerPairBeforeItsBars)
{
    RECT layout = {0, 0, 1000, 300};
    auto metafile =
        probe::RecordMetafile([&](HDC dc) { probe::PaintLandscape(dc, Paint2of5, "1234", layout, 40); });
    EXPECT_EQ(probe::Lines(metafile, "TEXT"), (Strings{"TEXT 80 260 12", "TEXT 440 260 34"}));
    Strings rects = probe::Lines(metafile, "RECT");
    ASSERT_EQ(rects.size(), 14u);
    EXPECT_EQ(rects.back(), "RECT 880 0 900 260"); // the symbol with its last space ends at 920
    // Each pair's label comes before the pair's first bar.
    Strings order = probe::Describe(probe::ParseRecords(metafile));
    auto at = [&](const char* line) { return std::find(order.begin(), order.end(), line) - order.begin(); };
    EXPECT_LT(at("TEXT 80 260 12"), at("RECT 80 0 140 260"));
    EXPECT_LT(at("RECT 320 0 380 260"), at("TEXT 440 260 34"));
    EXPECT_LT(at("TEXT 440 260 34"), at("RECT 440 0 500 260"));
}

TEST(TwoOfFive, OnePairIs28UnitsOfADivisorOf32)
{
    // "00" on 320 units: narrowWidth 10; start 4 + pair 18 + stop 6 = 28 units, to x 280. Digit 0 is
    // n n W W n in the bars and in the spaces.
    RECT layout = {0, 0, 320, 100};
    auto metafile =
        probe::RecordMetafile([&](HDC dc) { probe::PaintLandscape(dc, Paint2of5, "00", layout, 0); });
    EXPECT_EQ(probe::Lines(metafile, "RECT"),
              (Strings{"RECT 0 0 10 100", "RECT 20 0 30 100", "RECT 40 0 50 100", "RECT 60 0 70 100",
                       "RECT 80 0 110 100", "RECT 140 0 170 100", "RECT 200 0 210 100", "RECT 220 0 250 100",
                       "RECT 260 0 270 100"}));
    EXPECT_TRUE(probe::Lines(metafile, "TEXT").empty()) << "no label with labelHeight 0";
}

TEST(TwoOfFive, PortraitPutsTheRunsDownAColumn)
{
    probe::Canvas canvas = probe::NewCanvas(300, 1000);
    RECT rect = {0, 0, 300, 1000};
    EXPECT_EQ(Bar2Hdc(canvas.dc, "1234", &rect, BAR_NO_LABEL, BAR_2OF5), 1);
    Strings pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    EXPECT_EQ(probe::ColumnRuns(pixels, 150), probe::PortraitRuns(RUNS_1234, 1000));
}

TEST(TwoOfFive, TextsThatCannotBeDrawnAsPairsGetTheMarker)
{
    // 70 digits pass BarCodeTyp but reach the painter cut to 69, an odd number.
    const std::string digits70(70, '7');
    const std::string digits68(68, '7');

    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {digits70.c_str(), 0},
        {digits68.c_str(), 1}
    };

    for (const Case& c : cases) {
        RECT rect = {0, 0, 12400, 400};
        int result = -1;
        auto metafile =
            probe::RecordMetafile([&](HDC dc) { result = Bar2Hdc(dc, c.text, &rect, nullptr, BAR_2OF5); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(probe::Lines(metafile, "TEXT").size(), c.result == 1 ? 34u : 1u);
    }
}

TEST(TwoOfFive, PainterIgnoresADigitWithoutPartner)
{
    RECT layout = {0, 0, 1000, 300};
    auto odd =
        probe::RecordMetafile([&](HDC dc) { probe::PaintLandscape(dc, Paint2of5, "12345", layout, 40); });
    EXPECT_EQ(probe::Lines(odd, "TEXT"), (Strings{"TEXT 80 260 12", "TEXT 440 260 34"}));
}

} // namespace
