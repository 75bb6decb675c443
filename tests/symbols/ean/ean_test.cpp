// EAN/UPC family: PaintPattern, EAN-13, EAN-8, UPC-A and the add-ons against module strings worked
// out by hand from the ISO/IEC 15420 number sets, in records and in pixels.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "linora.h"
#include "support/gdi_probe.h"
#include "support/painter.h"
#include "symbols/ean/ean.h"

namespace {

using Strings = std::vector<std::string>;

struct Drawn {
    Strings pixels;
    std::vector<uint8_t> metafile;
    int result;
};

// One Bar2Hdc call drawn both ways: into a memory bitmap as large as rect, and into a metafile.
Drawn DrawBoth(const char* text, RECT rect, const LOGFONTA* font, int code)
{
    int before = probe::LiveGdiObjects();
    Drawn drawn;
    probe::Canvas canvas = probe::NewCanvas(rect.right, std::max(rect.top, rect.bottom));
    drawn.result = Bar2Hdc(canvas.dc, text, &rect, font, code);
    drawn.pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    drawn.metafile = probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, text, &rect, font, code); });
    EXPECT_EQ(probe::LiveGdiObjects(), before);
    return drawn;
}

TEST(PaintPattern, OneBarPerRunOfDarkModules)
{
    struct Case {
        unsigned int pattern;
        RECT rect;
        int start, count, grid;
        Strings rects;
    } cases[] = {
        {0xA000, {0, 0, 1070, 100}, 8, 3, 107, {"RECT 80 0 90 100", "RECT 100 0 110 100"}      },
        {0xE400, {0, 0, 1070, 100}, 2, 7, 107, {"RECT 20 0 50 100", "RECT 70 0 80 100"}        }, // set C 0: 1110010
        {0x0000, {0, 0, 1070, 100}, 0, 7, 107, {}                                              },
        {0x0600, {0, 0, 1070, 100}, 0, 7, 107, {"RECT 50 0 70 100"}                            }, // run reaching the last module read
        {0xFFFF, {0, 0, 106, 100},  0, 7, 107, {}                                              }, // narrower than the grid: w = 0
        {0xA000, {1070, 0, 0, 100}, 0, 3, 107, {"RECT 1070 0 1080 100", "RECT 1090 0 1100 100"}}, // right <
  // left
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        int result = -1;
        auto metafile = probe::RecordMetafile([&](HDC dc) {
            const DrawContext draw = {
                dc, {0,                  0, 0, c.rect.right - c.rect.left},
                 {},
                 nullptr
            };
            result = PaintPattern(draw, c.pattern, &c.rect, c.start, c.count, 0, c.grid);
        });
        EXPECT_EQ(result, c.count);
        EXPECT_EQ(probe::Lines(metafile, "RECT"), c.rects);
    }
}

// EAN-13 module strings: margin, guard, six left digits by the leading digit's parity, centre,
// six right digits in set C (the last the computed check digit), guard, margin.
struct Ean13Case {
    const char* text;
    const char* modules;
};

const Ean13Case EAN13_CASES[] = {
  // 4 -> ABAABB: 0A 0B 6A 3A 8B 1B | 3 3 3 9 3 1
    {"4006381333931", "00000000 101 0001101 0100111 0101111 0111101 0001001 0110011 01010 "
                      "1000010 1000010 1000010 1110100 1000010 1100110 101 0000"},
 // 0 -> AAAAAA: 0 1 2 3 4 5 | 6 7 8 9 0 5
    {"0012345678905", "00000000 101 0001101 0011001 0010011 0111101 0100011 0110001 01010 "
                      "1010000 1000100 1001000 1110100 1110010 1001110 101 0000"},
 // 1 -> AABABB: 2A 3A 4B 5A 6B 7B | 8 9 0 1 2 8
    {"1234567890128", "00000000 101 0010011 0111101 0011101 0110001 0000101 0010001 01010 "
                      "1001000 1110100 1110010 1100110 1101100 1001000 101 0000"},
};

TEST(Ean13, BarsFromTheNumberSetsInPixels)
{
    for (const Ean13Case& c : EAN13_CASES) {
        SCOPED_TRACE(c.text);
        // (0,0,1070,160), default font: labelHeight 20, w 10; guards end at 150, digits at 140.
        Drawn drawn = DrawBoth(c.text, RECT{0, 0, 1070, 160}, nullptr, BAR_EAN13);
        EXPECT_EQ(drawn.result, 1);
        EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), probe::ModuleRuns(c.modules, 0, 10));
        EXPECT_EQ(probe::RowRuns(drawn.pixels, 139), probe::ModuleRuns(c.modules, 0, 10));
        // Guards (start, centre, end) reach 10 below the digit bars, into the label row.
        for (int x : {85, 105, 545, 565, 1005, 1025}) {
            EXPECT_EQ(probe::ColumnRuns(drawn.pixels, x), "0-150") << x;
        }
    }
}

TEST(Ean13, LabelsCentredUnderTheirDigitsAndTheCheckDigitComputed)
{
    Drawn drawn = DrawBoth("400638133393", RECT{0, 0, 1070, 160}, nullptr, BAR_EAN13);
    EXPECT_EQ(
        probe::Lines(drawn.metafile, "TEXT"),
        (Strings{"TEXT 40 160 4", "TEXT 140 160 0", "TEXT 210 160 0", "TEXT 280 160 6", "TEXT 350 160 3",
                 "TEXT 420 160 8", "TEXT 490 160 1", "TEXT 610 160 3", "TEXT 680 160 3", "TEXT 750 160 3",
                 "TEXT 820 160 9", "TEXT 890 160 3", "TEXT 960 160 1"}));
    // Nothing right of the end guard: 1030 to 1070 stays empty.
    for (const std::string& row : drawn.pixels) {
        ASSERT_EQ(row.find('#', 1030), std::string::npos);
    }
}

TEST(Ean13, TwelveAndThirteenDigitsDrawTheSameSymbol)
{
    RECT rect = {0, 0, 1070, 160};
    auto twelve =
        probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, "400638133393", &rect, nullptr, BAR_EAN13); });
    auto thirteen =
        probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, "4006381333931", &rect, nullptr, BAR_EAN13); });
    EXPECT_EQ(twelve, thirteen);
}

TEST(Ean13, WithoutLabelDigitBarsReachTheBottomAndGuardsStopShort)
{
    Drawn drawn = DrawBoth("4006381333931", RECT{0, 0, 1070, 160}, BAR_NO_LABEL, BAR_EAN13);
    EXPECT_TRUE(probe::Lines(drawn.metafile, "TEXT").empty());
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 85), "0-150");  // start guard
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 145), "0-160"); // a digit bar
}

TEST(Ean8, WorkedExampleAndInvertedRectangle)
{
    const char* modules = "101 0001011 0101111 0111101 0110111 01010 1001110 1110010 1000100 1011100 101";
    Drawn drawn = DrawBoth("9638507", RECT{0, 0, 670, 160}, nullptr, BAR_EAN8);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), probe::ModuleRuns(modules, 0, 10));
    for (int x : {5, 25, 325, 345, 645, 665}) {
        EXPECT_EQ(probe::ColumnRuns(drawn.pixels, x), "0-156") << x; // guards: 160 / 40 = 4 short
    }
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 115), "0-140"); // digit 6, clear of its label
    EXPECT_EQ(probe::Lines(drawn.metafile, "TEXT"),
              (Strings{"TEXT 60 160 9", "TEXT 130 160 6", "TEXT 200 160 3", "TEXT 270 160 8",
                       "TEXT 390 160 5", "TEXT 460 160 0", "TEXT 530 160 7", "TEXT 600 160 4"}));
    Drawn eight = DrawBoth("96385074", RECT{0, 0, 670, 160}, nullptr, BAR_EAN8);
    EXPECT_EQ(eight.metafile, drawn.metafile);

    // Top 160, bottom 0: digit bars from 160 to 20, guards from 160 to -4, labels at y 0.
    Drawn inverted = DrawBoth("9638507", RECT{0, 160, 670, 0}, nullptr, BAR_EAN8);
    Strings rects = probe::Lines(inverted.metafile, "RECT");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front(), "RECT 0 160 10 -4");
    EXPECT_EQ(rects[2], "RECT 60 160 70 20"); // digit 9: 0001011, first dark module 6
    EXPECT_EQ(probe::Lines(inverted.metafile, "TEXT").front(), "TEXT 60 0 9");
}

struct UpcCase {
    const char* text;
    const char* modules;
    Strings labels;
};

const UpcCase UPC_CASES[] = {
  // sum 58, r = 2: the check digit 2
    {"03600029145",
     "00 101 0001101 0111101 0101111 0001101 0001101 0001101 01010 "
     "1101100 1110100 1100110 1011100 1001110 1101100 101 00", {"TEXT 250 160 036000", "TEXT 750 160 291452"}},
 // sum 0, r = 10: the 11th entry, digit 0's pattern, printed as '0'
    {"00000000000",
     "00 101 0001101 0001101 0001101 0001101 0001101 0001101 01010 "
     "1110010 1110010 1110010 1110010 1110010 1110010 101 00", {"TEXT 250 160 000000", "TEXT 750 160 000000"}},
};

TEST(UpcA, EveryDarkModuleIsABarOfItsOwn)
{
    for (const UpcCase& c : UPC_CASES) {
        SCOPED_TRACE(c.text);
        Drawn drawn = DrawBoth(c.text, RECT{0, 0, 990, 160}, nullptr, BAR_UPC12);
        EXPECT_EQ(drawn.result, 1);
        EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), probe::ModuleRuns(c.modules, 0, 10));
        for (int x : {25, 45, 485, 505, 945, 965}) {
            EXPECT_EQ(probe::ColumnRuns(drawn.pixels, x), "0-160") << x; // guards through the label band
        }
        EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 115), "0-140");
        EXPECT_EQ(probe::Lines(drawn.metafile, "TEXT"), c.labels);
        size_t dark = 0;
        for (const char* m = c.modules; *m != '\0'; ++m) {
            dark += *m == '1' ? 1 : 0;
        }
        EXPECT_EQ(probe::Lines(drawn.metafile, "RECT").size(), dark);
    }
}

TEST(UpcA, LabelledLeavesAlignmentZeroUnlabelledLeavesItAlone)
{
    for (const LOGFONTA* font : {static_cast<const LOGFONTA*>(nullptr), BAR_NO_LABEL}) {
        probe::Canvas canvas = probe::NewCanvas(990, 160);
        SetTextAlign(canvas.dc, TA_RIGHT | TA_BASELINE);
        RECT rect = {0, 0, 990, 160};
        Bar2Hdc(canvas.dc, "03600029145", &rect, font, BAR_UPC12);
        EXPECT_EQ(GetTextAlign(canvas.dc), font == nullptr ? 0u : static_cast<UINT>(TA_RIGHT | TA_BASELINE));
        probe::FreeCanvas(&canvas);
    }
}

TEST(EanPainters, PutThePreviousAlignmentBack)
{
    const struct {
        const char* text;
        int code;
    } symbols[] = {
        {"4006381333931", BAR_EAN13},
        {"9638507",       BAR_EAN8 },
        {"52495",         BAR_EAN5 },
        {"34",            BAR_EAN2 }
    };

    for (const auto& s : symbols) {
        for (const LOGFONTA* font : {static_cast<const LOGFONTA*>(nullptr), BAR_NO_LABEL}) {
            probe::Canvas canvas = probe::NewCanvas(1070, 160);
            SetTextAlign(canvas.dc, TA_RIGHT | TA_BASELINE);
            RECT rect = {0, 0, 1070, 160};
            EXPECT_EQ(Bar2Hdc(canvas.dc, s.text, &rect, font, s.code), 1);
            EXPECT_EQ(GetTextAlign(canvas.dc), static_cast<UINT>(TA_RIGHT | TA_BASELINE)) << s.text;
            probe::FreeCanvas(&canvas);
        }
    }
}

TEST(AddOn, ChecksumsPickTheNumberSets)
{
    struct Case {
        const char* text;
        int checksum;
    } five[] =
        {
            {"52495", 1},
            {"00000", 0},
            {"00006", 8},
            {"00003", 9},
            {"30000", 9}
    },
      two[] = {{"00", 0}, {"01", 1}, {"34", 2}, {"99", 3}, {"12", 0}};

    for (const Case& c : five) {
        EXPECT_EQ(Ean5Checksum(c.text), c.checksum) << c.text;
    }
    for (const Case& c : two) {
        EXPECT_EQ(Ean2Checksum(c.text), c.checksum) << c.text;
    }
}

TEST(AddOn, Ean5WorkedExamples)
{
    // checksum 1: B A B A A; start 1011, separators 01, two blank modules.
    const char* modules = "1011 0111001 01 0010011 01 0011101 01 0001011 01 0110001 00";
    Drawn drawn = DrawBoth("52495", RECT{0, 0, 490, 200}, nullptr, BAR_EAN5);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 25), probe::ModuleRuns(modules, 0, 10));
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 194), probe::ModuleRuns(modules, 0, 10));
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 5), "25-195");
    EXPECT_EQ(probe::Lines(drawn.metafile, "TEXT"),
              (Strings{"TEXT 80 0 5", "TEXT 170 0 2", "TEXT 260 0 4", "TEXT 350 0 9", "TEXT 440 0 5"}));

    Drawn moved = DrawBoth("52495", RECT{100, 300, 590, 500}, nullptr, BAR_EAN5);
    Strings rects = probe::Lines(moved.metafile, "RECT");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front(), "RECT 100 325 110 495");
    EXPECT_EQ(
        probe::Lines(moved.metafile, "TEXT"),
        (Strings{"TEXT 180 300 5", "TEXT 270 300 2", "TEXT 360 300 4", "TEXT 450 300 9", "TEXT 540 300 5"}));
}

TEST(AddOn, Ean2WithoutLabelStartsAtTheTop)
{
    // "34": checksum 2, B A; 3B 0100001, 4A 0100011.
    Drawn drawn = DrawBoth("34", RECT{0, 0, 220, 200}, BAR_NO_LABEL, BAR_EAN2);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_EQ(probe::RowRuns(drawn.pixels, 0), probe::ModuleRuns("1011 0100001 01 0100011 00", 0, 10));
    EXPECT_EQ(probe::ColumnRuns(drawn.pixels, 5), "0-195");
    EXPECT_TRUE(probe::Lines(drawn.metafile, "TEXT").empty());
}

TEST(AddOn, NarrowerThanTheGridDrawsNoBars)
{
    Drawn drawn = DrawBoth("52495", RECT{0, 0, 48, 40}, nullptr, BAR_EAN5);
    EXPECT_TRUE(probe::Lines(drawn.metafile, "RECT").empty());
    for (const std::string& line : probe::Lines(drawn.metafile, "TEXT")) {
        EXPECT_EQ(line.substr(0, 9), "TEXT 0 0 ");
    }
}

TEST(EanFamily, AnySetPicksTheAddOnForFiveDigits)
{
    RECT rect = {0, 0, 490, 200};
    int result = -1;
    auto anySet = probe::RecordMetafile([&](HDC dc) { result = Bar2Hdc(dc, "12345", &rect, nullptr, -1); });
    auto addOn = probe::RecordMetafile([&](HDC dc) { Bar2Hdc(dc, "12345", &rect, nullptr, BAR_EAN5); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(probe::Describe(probe::ParseRecords(anySet)), probe::Describe(probe::ParseRecords(addOn)))
        << "drawn exactly as the EAN-5 add-on";
    EXPECT_EQ(probe::Lines(anySet, "TEXT").size(), 5u); // its five digits above the bars
}

} // namespace
