// Codabar: the worked example in exact pixels and records, widths, alignment, wide layouts.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"
#include "support/painter.h"
#include "symbols/width/width.h"

namespace {

using Strings = std::vector<std::string>;

// "A1B" on x 0..1000: 11 + 10 + 11 = 32 units, module 31 (hand-derived from the EN 798 patterns
// A n n W W n W n, 1 n n n n W W n, B n W n W n n W, each with a narrow gap).
const char RUNS_A1B[] = "0-31 62-124 186-217 279-310 341-372 403-434 465-527 589-620 651-682 744-775 "
                        "837-868 899-961";

TEST(Codabar, WorkedExampleInPixels)
{
    int before = probe::LiveGdiObjects();
    Strings pixels = probe::PaintPixels(PaintCodabar, "A1B", RECT{0, 0, 1000, 300}, 40);
    EXPECT_EQ(probe::RowRuns(pixels, 0), RUNS_A1B);
    EXPECT_EQ(probe::RowRuns(pixels, 259), RUNS_A1B);
    EXPECT_EQ(probe::ColumnRuns(pixels, 10), "0-260");
    EXPECT_EQ(probe::LiveGdiObjects(), before);
}

TEST(Codabar, LabelsAreCentredFiveModulesInOnTheBottomEdge)
{
    RECT layout = {0, 0, 1000, 300};
    auto metafile =
        probe::RecordMetafile([&](HDC dc) { probe::PaintLandscape(dc, PaintCodabar, "A1B", layout, 40); });
    EXPECT_EQ(probe::Lines(metafile, "TEXT"),
              (Strings{"TEXT 155 300 A", "TEXT 496 300 1", "TEXT 806 300 B"}));
    EXPECT_EQ(probe::Lines(metafile, "RECT").back(), "RECT 899 0 961 260"); // the position ends at 992
}

TEST(Codabar, WidthsInUnits)
{
    struct Case {
        const char* text;
        int units;
    } cases[] = {
        {"A-$:/.+B",           86 },
        {"A1234567890123456B", 182},
        {"0",                  10 },
        {"-",                  10 },
        {"$",                  10 },
        {":",                  11 },
        {"/",                  11 },
        {".",                  11 },
        {"+",                  11 },
        {"aBcD",               44 },
    };

    for (const Case& c : cases) {
        EXPECT_EQ(CodabarModules(c.text), c.units) << c.text;
    }
}

TEST(Codabar, PutsThePreviousAlignmentBack)
{
    for (int labelHeight : {0, 40}) {
        probe::Canvas canvas = probe::NewCanvas(1000, 300);
        SetTextAlign(canvas.dc, TA_RIGHT | TA_BASELINE);
        probe::PaintLandscape(canvas.dc, PaintCodabar, "A1B", RECT{0, 0, 1000, 300}, labelHeight);
        EXPECT_EQ(GetTextAlign(canvas.dc), static_cast<UINT>(TA_RIGHT | TA_BASELINE));
        probe::FreeCanvas(&canvas);
    }
}

TEST(Codabar, WithoutLabelTheBarsSpanTheFullHeight)
{
    RECT layout = {0, 0, 1000, 300};
    auto metafile =
        probe::RecordMetafile([&](HDC dc) { probe::PaintLandscape(dc, PaintCodabar, "A1B", layout, 0); });
    EXPECT_TRUE(probe::Lines(metafile, "TEXT").empty());
    EXPECT_EQ(probe::Lines(metafile, "RECT").front(), "RECT 0 0 31 300");
}

TEST(Codabar, PortraitPutsTheRunsDownAColumn)
{
    probe::Canvas canvas = probe::NewCanvas(300, 1000);
    RECT rect = {0, 0, 300, 1000};
    EXPECT_EQ(Bar2Hdc(canvas.dc, "A1B", &rect, BAR_NO_LABEL, BAR_CODABAR), 1);
    Strings pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    EXPECT_EQ(probe::ColumnRuns(pixels, 150), probe::PortraitRuns(RUNS_A1B, 1000));
}

TEST(Codabar, BarsOfAThreeMillionUnitLayoutAreAtTheirMultiplesOfTheModule)
{
    // Module 3 200 000 / 32 = 100 000: the runs of the worked example (module 31) at that module.
    probe::Canvas canvas = probe::NewCanvas(3200000, 1);
    RECT rect = {0, 0, 3200000, 1};
    EXPECT_EQ(Bar2Hdc(canvas.dc, "A1B", &rect, BAR_NO_LABEL, BAR_CODABAR), 1);
    Strings pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    std::string expected;
    int from = 0, to = 0, used = 0;
    for (const char* at = RUNS_A1B; std::sscanf(at, "%d-%d %n", &from, &to, &used) == 2; at += used) {
        expected += (expected.empty() ? "" : " ") + std::to_string(from / 31 * 100000) + "-" +
                    std::to_string(to / 31 * 100000);
    }
    EXPECT_EQ(probe::RowRuns(pixels, 0), expected);
}

TEST(Codabar, DrawnCopyMustBeAWholeCodabarText)
{
    // The first 18 characters pass BarCodeTyp; the drawn copy ends in digits, or runs past 69.
    const std::string longText = "A1234567890123456B" + std::string(60, '1') + "B";
    for (const char* text : {"A1234567890123456B999", longText.c_str()}) {
        RECT rect = {0, 0, 4000, 300};
        int result = -1;
        auto metafile =
            probe::RecordMetafile([&](HDC dc) { result = Bar2Hdc(dc, text, &rect, nullptr, BAR_CODABAR); });
        EXPECT_EQ(BarCodeTyp(text, BAR_CODABAR), BAR_CODABAR) << "BarCodeTyp keeps its own rule";
        EXPECT_EQ(result, 0) << text;
        EXPECT_EQ(probe::Lines(metafile, "TEXT"), Strings{"TEXT 0 150 UNGUELTIG"});
        EXPECT_TRUE(probe::Lines(metafile, "RECT").empty());
    }
}

} // namespace
