// Code 39: exact bar runs in pixels, label placement, narrowWidth limits, widths of every character.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"

namespace {

using Pixels = std::vector<std::string>;

// The text "A" on 480 x 100: narrowWidth 10; start, A, stop (hand-derived from the patterns
// 010010100, 100001001, 010010100, each followed by a narrow gap).
const char A_RUNS[] = "0-10 40-50 60-90 100-130 140-150 160-190 200-210 220-230 260-270 280-310 "
                      "320-330 360-370 380-410 420-450 460-470";

struct Drawn {
    Pixels pixels;
    int result;
};

Drawn DrawOnCanvas(const char* text, int width, int height, const LOGFONTA* font)
{
    int before = probe::LiveGdiObjects();
    probe::Canvas canvas = probe::NewCanvas(width, height);
    RECT rect = {0, 0, width, height};
    int result = Bar2Hdc(canvas.dc, text, &rect, font, BAR_3OF9);
    Drawn drawn{probe::ReadPixels(canvas), result};
    probe::FreeCanvas(&canvas);
    EXPECT_EQ(probe::LiveGdiObjects(), before);
    return drawn;
}

// Bounding box of the dark pixels in [x0, x1) x [y0, y1), as "left top right bottom" (half-open),
// or "" when there are none.
std::string InkBox(const Pixels& pixels, int x0, int y0, int x1, int y1)
{
    int left = x1, top = y1, right = x0, bottom = y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (left >= right) {
        return "";
    }
    return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
           std::to_string(bottom);
}

TEST(Code39, LetterAInExactPixelsWithLabel)
{
    Drawn drawn = DrawOnCanvas("A", 480, 100, nullptr);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), A_RUNS);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 86), A_RUNS);
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 5), "0-87"); // bars stop labelHeight 13 above the bottom
    // The label: written at (160, 87), TA_LEFT | TA_TOP, in a 13-pixel cell of a monospace face.
    std::string box = InkBox(drawn.pixels, 0, 87, 480, 100);
    ASSERT_FALSE(box.empty()) << "no label drawn";
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4);
    EXPECT_GE(left, 160);
    EXPECT_LE(right, 160 + 13);
    EXPECT_GE(top, 87);
    EXPECT_LE(bottom, 100);
}

TEST(Code39, WithoutLabelTheBarsReachTheBottom)
{
    Drawn drawn = DrawOnCanvas("A", 480, 100, BAR_NO_LABEL);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), A_RUNS);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 99), A_RUNS);
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 5), "0-100");
}

TEST(Code39, PortraitTurnsTheSymbolCounterClockwise)
{
    // (0,0)-(100,480): layout x runs up from the bottom edge, the label row lies along the right.
    Drawn drawn = DrawOnCanvas("A", 100, 480, nullptr);
    EXPECT_EQ(drawn.result, 1);
    std::string expected = probe::PortraitRuns(A_RUNS, 480);
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 0), expected);
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 86), expected);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 475), "0-87");
    // The label's rotated cell: device x from 87 across the label row, device y up from 480 - 160.
    std::string box = InkBox(drawn.pixels, 87, 0, 100, 480);
    ASSERT_FALSE(box.empty()) << "no label drawn";
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4);
    EXPECT_GE(left, 87);
    EXPECT_LE(right, 100);
    EXPECT_GE(top, 320 - 13);
    EXPECT_LE(bottom, 320);
}

TEST(Code39, EmptyTextIsStartAndStop)
{
    // narrowWidth 480 / 32 = 15.
    Drawn drawn = DrawOnCanvas("", 480, 60, BAR_NO_LABEL);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 0),
              "0-15 60-75 90-135 150-195 210-225 240-255 300-315 330-375 390-435 450-465");
}

TEST(Code39, TooNarrowForTheTextGivesZeroWidthBars)
{
    // (5 + 2) x 16 = 112 units > 100: narrowWidth 0, every bar and label at the left edge.
    RECT rect = {0, 0, 100, 50};
    auto metafile = probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, "ABCDE", &rect, nullptr, BAR_3OF9); });
    std::vector<std::string> rects = probe::Lines(metafile, "RECT");
    EXPECT_EQ(rects.size(), 7u * 5u);
    for (const std::string& r : rects) {
        EXPECT_EQ(r, "RECT 0 0 0 44"); // labelHeight 400 / 64 = 6.25 -> 6
    }
    std::vector<std::string> labels = probe::Lines(metafile, "TEXT");
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], "TEXT 0 44 A");
    EXPECT_EQ(labels[4], "TEXT 0 44 E");
    Drawn drawn = DrawOnCanvas("ABCDE", 100, 50, BAR_NO_LABEL);
    EXPECT_EQ(InkBox(drawn.pixels, 0, 0, 100, 50), "");
}

TEST(Code39, EveryCharacterIsSixteenNarrowUnitsWide)
{
    // One character between start and stop on 480 units: the stop's last bar always ends at 470,
    // and the character adds exactly five bars, its label written at its first bar.
    const std::string set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (char c : set) {
        const char text[2] = {c, '\0'};
        RECT rect = {0, 0, 480, 100};
        auto metafile = probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, text, &rect, nullptr, BAR_3OF9); });
        std::vector<std::string> rects = probe::Lines(metafile, "RECT");
        ASSERT_EQ(rects.size(), 15u) << c;
        EXPECT_EQ(rects[5].substr(0, 9), "RECT 160 ") << c;
        EXPECT_EQ(rects.back(), "RECT 460 0 470 87") << c;
        EXPECT_EQ(probe::Lines(metafile, "TEXT"),
                  std::vector<std::string>{"TEXT 160 87 " + std::string(1, c)});
    }
}

} // namespace
