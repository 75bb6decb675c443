// Bar2Hdc: orientation, label font, invalid marker and the device context put back, observed
// through recorded metafiles and memory bitmaps.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"

namespace {

using probe::Lines;
using Strings = std::vector<std::string>;

// The first font the call created: the label font. Putting the previous font back may record
// the device context's own font after it.
std::string LabelFont(const std::vector<uint8_t>& metafile)
{
    Strings fonts = Lines(metafile, "FONT");
    return fonts.empty() ? "no font" : fonts.front();
}

// Records one Bar2Hdc call and hands back its result.
std::vector<uint8_t> Record(const char* text, RECT rect, const LOGFONTA* font, int code, int* result)
{
    return probe::RecordMetafile([&](HDC dc) { *result = Bar2Hdc(dc, text, &rect, font, code); });
}

class Bar2HdcTest : public testing::Test {
  protected:
    void SetUp() override
    {
        liveBefore = probe::LiveGdiObjects();
    }

    void TearDown() override
    {
        EXPECT_EQ(probe::LiveGdiObjects(), liveBefore) << "a GDI object was not released";
    }

    int liveBefore = 0;
};

TEST_F(Bar2HdcTest, LiveCountSeesEveryObjectMade)
{
    // The accounting every drawing test relies on counts a brush and a font while they live.
    int before = probe::LiveGdiObjects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGFONTA record = {12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"};
    HFONT font = CreateFontIndirectA(&record);
    EXPECT_EQ(probe::LiveGdiObjects(), before + 2);
    DeleteObject(brush);
    DeleteObject(font);
    EXPECT_EQ(probe::LiveGdiObjects(), before);
}

TEST_F(Bar2HdcTest, PortraitMapsTheLayoutOntoTheCallersRectangle)
{
    // (0,0)-(100,480): layout {0,0,480,100}, escapement 900, label height 800/64 = 12.5 -> 13.
    int result = -1;
    auto metafile = Record("A", RECT{0, 0, 100, 480}, nullptr, BAR_3OF9, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LabelFont(metafile), "FONT 13 900 500 Courier New");
    Strings rects = Lines(metafile, "RECT");
    ASSERT_EQ(rects.size(), 15u);
    EXPECT_EQ(rects[0], "RECT 0 470 87 480");                     // DrawBar(0, 0, 10, 87)
    EXPECT_EQ(rects[14], "RECT 0 10 87 20");                      // the stop's last bar, 460-470
    EXPECT_EQ(Lines(metafile, "TEXT"), Strings{"TEXT 87 320 A"}); // DrawLabel(160, 87)
}

TEST_F(Bar2HdcTest, LandscapePassesCoordinatesThrough)
{
    int result = -1;
    auto metafile = Record("A", RECT{10, 20, 490, 120}, nullptr, BAR_3OF9, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LabelFont(metafile), "FONT 13 0 500 Courier New");
    Strings rects = Lines(metafile, "RECT");
    ASSERT_EQ(rects.size(), 15u);
    EXPECT_EQ(rects[0], "RECT 10 20 20 107");
    EXPECT_EQ(rects[5], "RECT 170 20 200 107"); // A's first, wide bar
    EXPECT_EQ(Lines(metafile, "TEXT"), Strings{"TEXT 170 107 A"});
}

TEST_F(Bar2HdcTest, SquareIsLandscape)
{
    int result = -1;
    auto metafile = Record("A", RECT{0, 0, 480, 480}, nullptr, BAR_3OF9, &result);
    EXPECT_EQ(LabelFont(metafile), "FONT 60 0 500 Courier New"); // 3840 / 64
    EXPECT_EQ(Lines(metafile, "RECT").at(0), "RECT 0 0 10 420");
}

struct LabelCase {
    RECT rect;
    LOGFONTA font;
    bool callerFont;
    const char* fontLine;
    size_t labels;
};

const LabelCase LABEL_CASES[] = {
  // clang-format off
    /* 0*/ {{0, 0, 480, 3}, {}, false, "FONT 0 0 500 Courier New", 0},  // 24/64 rounds to 0: no label
    /* 1*/ {{0, 0, 480, 4}, {}, false, "FONT 1 0 500 Courier New", 1},  // 32/64 = 0.5 rounds up
    /* 2*/ {{0, 0, 480, 200}, {-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"}, true,
            "FONT 50 0 400 Arial", 1},                                   // |-16 x 200 / 64|
    /* 3*/ {{0, 200, 480, 0}, {}, false, "FONT 25 0 500 Courier New", 1}, // inverted: |top - bottom|
  // clang-format on
};

TEST_F(Bar2HdcTest, LabelHeightIsSixtyFourthsOfTheLayoutHeight)
{
    for (const LabelCase& c : LABEL_CASES) {
        SCOPED_TRACE(&c - LABEL_CASES);
        LOGFONTA font = c.font;
        int result = -1;
        auto metafile = Record("A", c.rect, c.callerFont ? &font : nullptr, BAR_3OF9, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(LabelFont(metafile), c.fontLine);
        EXPECT_EQ(Lines(metafile, "TEXT").size(), c.labels);
        EXPECT_EQ(std::memcmp(&font, &c.font, sizeof font), 0) << "the caller's record was written";
    }
}

TEST_F(Bar2HdcTest, NoLabelMakesNoFont)
{
    int result = -1;
    auto metafile = Record("A", RECT{0, 0, 480, 100}, BAR_NO_LABEL, BAR_3OF9, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Lines(metafile, "FONT").empty());
    EXPECT_TRUE(Lines(metafile, "TEXT").empty());
    EXPECT_EQ(Lines(metafile, "RECT").at(0), "RECT 0 0 10 100"); // bars to the bottom
}

struct MarkerCase {
    const char* text;
    RECT rect;
    const LOGFONTA* font;
    int code;
    const char* line;
};

// Texts that must not be drawn, and where the marker goes.
const std::string Code39WithBadTail = std::string(18, 'A') + "a";
const std::string Code39Of100 = std::string(18, 'A') + std::string(82, '#');

const MarkerCase MARKER_CASES[] = {
  // clang-format off
    /* 0*/ {"code39",                  {0, 0, 400, 100},   nullptr,      BAR_3OF9, "TEXT 0 50 UNGUELTIG"  },
    /* 1*/ {"A",                       {0, 0, 400, 100},   nullptr,      0,        "TEXT 0 50 UNGUELTIG"  }, // code 0
    /* 2*/ {"A",                       {0, 0, 400, 100},   nullptr,      0x20000,  "TEXT 0 50 UNGUELTIG"  }, // no symbology bit
    /* 3*/ {"code39",                  {10, 20, 110, 500}, nullptr,      BAR_3OF9, "TEXT 60 500 UNGUELTIG"}, // left + W/2, bottom
    /* 4*/ {"code39",                  {10, 20, 110, 500}, BAR_NO_LABEL, BAR_3OF9, "TEXT 60 500 UNGUELTIG"},
 // accepted by its first 18 characters, but the drawn copy holds characters never checked
    /* 5*/ {Code39WithBadTail.c_str(), {0, 0, 400, 100},   nullptr,      BAR_3OF9, "TEXT 0 50 UNGUELTIG"  },
    /* 6*/ {Code39Of100.c_str(),       {0, 0, 400, 100},   nullptr,      -1,       "TEXT 0 50 UNGUELTIG"  },
    /* 7*/ {"A",                       {0, 0, 400, 101},   nullptr,      0,        "TEXT 0 50 UNGUELTIG"  }, // (0 + 101) / 2 truncates
    /* 8*/ {"A",                       {0, -101, 400, 0},  nullptr,      0,        "TEXT 0 -50 UNGUELTIG" }, // toward zero
  // clang-format on
};

TEST_F(Bar2HdcTest, InvalidTextDrawsTheMarkerAndNoBars)
{
    for (const MarkerCase& c : MARKER_CASES) {
        SCOPED_TRACE(&c - MARKER_CASES);
        int result = -1;
        auto metafile = Record(c.text, c.rect, c.font, c.code, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Lines(metafile, "TEXT"), Strings{c.line});
        EXPECT_TRUE(Lines(metafile, "RECT").empty());
    }
}

// Without a label font the marker is written in the device context's own font, which is not
// turned: in a portrait rectangle its ink still runs across, wider than tall.
TEST_F(Bar2HdcTest, NoLabelMarkerIsUnrotatedInPortrait)
{
    int result = -1;
    auto metafile = Record("code39", RECT{10, 20, 110, 500}, BAR_NO_LABEL, BAR_3OF9, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Lines(metafile, "FONT").empty()) << "no font of its own, so none turned";

    probe::Canvas canvas(300, 560);
    RECT rect = {10, 20, 110, 500};
    EXPECT_EQ(Bar2Hdc(canvas.dc, "code39", &rect, BAR_NO_LABEL, BAR_3OF9), 0);
    Strings pixels = probe::ReadPixels(canvas);
    int left = canvas.width, right = -1, top = canvas.height, bottom = -1;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left) << "no marker drawn";
    EXPECT_GT(right - left, 2 * (bottom - top)) << "the marker's nine letters run across";
    EXPECT_GE(left, 60) << "written from the marker's point, (left + right) / 2 = 60";
    EXPECT_GE(top, 500) << "below the point: the device context's alignment is top-left";
}

// A text longer than the painter's 69 characters would be drawn cut, as another text: it is
// refused with the invalid marker, whatever BarCodeTyp's first 18 characters say; 69 are drawn.
TEST_F(Bar2HdcTest, TextLongerThanThePainterTakesIsRefusedNotCut)
{
    struct LongCase {
        int code;
        std::string text;
        int result;
    };
    const LongCase cases[] = {
        {BAR_3OF9,    std::string(69, 'A'),                  1},
        {BAR_3OF9,    std::string(70, 'A'),                  0},
        {BAR_3OF9,    std::string(100, 'A'),                 0},
        {BAR_ISBN,    "3-16-148410-X" + std::string(60, ' '), 0},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " of " + std::to_string(c.text.size()));
        int result = -1;
        auto metafile = Record(c.text.c_str(), RECT{0, 0, 11360, 400}, nullptr, c.code, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Lines(metafile, "RECT").empty(), c.result == 0) << "bars for a refused text";
    }
    // 69 characters of 16 units and the start and stop: narrowWidth 11360 / 1136 = 10, the stop at 70 x 160.
    int result = -1;
    auto metafile = Record(std::string(69, 'A').c_str(), RECT{0, 0, 11360, 400}, nullptr, BAR_3OF9, &result);
    EXPECT_EQ(Lines(metafile, "TEXT").size(), 69u);
    EXPECT_EQ(Lines(metafile, "RECT").back(), "RECT 11340 0 11350 350");
}

// Brush, pen and font of a memory device context, each a non-stock object of the caller's.
struct Selection {
    HGDIOBJ brush, pen, font;
};

Selection Current(HDC dc)
{
    return {GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_FONT)};
}

TEST_F(Bar2HdcTest, PutsTheCallersBrushPenAndFontBack)
{
    probe::Canvas canvas = probe::NewCanvas(480, 100);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    LOGFONTA callerFont = {12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"};
    HFONT font = CreateFontIndirectA(&callerFont);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    Selection before = Current(canvas.dc);
    RECT rect = {0, 0, 480, 100};

    struct {
        const char* text;
        const LOGFONTA* font;
    } calls[] = {
        {"A", nullptr     },
        {"A", BAR_NO_LABEL},
        {"a", nullptr     },
        {"A", &callerFont }
    };

    for (const auto& call : calls) {
        Bar2Hdc(canvas.dc, call.text, &rect, call.font, BAR_3OF9);
        Selection after = Current(canvas.dc);
        EXPECT_EQ(after.brush, before.brush);
        EXPECT_EQ(after.pen, before.pen);
        EXPECT_EQ(after.font, before.font);
    }
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldFont);
    DeleteObject(brush);
    DeleteObject(font);
    probe::FreeCanvas(&canvas);
}

TEST_F(Bar2HdcTest, ExtremeRectanglesAreDrawnWithoutFault)
{
    const RECT rects[] = {
        {INT_MIN,     INT_MIN, INT_MAX,       INT_MAX      },
        {INT_MAX,     INT_MAX, INT_MIN,       INT_MIN      },
        {INT_MIN,     0,       INT_MAX,       10           },
        {0,           INT_MIN, 10,            INT_MAX      },
        {INT_MAX - 5, 0,       INT_MAX,       100          },
        {5,           5,       5,             5            },
        {100,         0,       0,             50           },
        {INT_MIN,     INT_MIN, INT_MIN + 480, INT_MIN + 100},
    };
    for (const RECT& rect : rects) {
        int result = -1;
        auto metafile = Record("A", rect, nullptr, BAR_3OF9, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Lines(metafile, "RECT").size(), 15u);
    }
    probe::Canvas canvas = probe::NewCanvas(64, 64);
    for (const RECT& rect : rects) {
        EXPECT_EQ(Bar2Hdc(canvas.dc, "A", &rect, BAR_NO_LABEL, BAR_3OF9), 1);
    }
    probe::FreeCanvas(&canvas);
}

// Pixels of a symbol drawn alone on a fresh canvas.
std::vector<std::string> Draw(const char* text, int width, int height)
{
    probe::Canvas canvas = probe::NewCanvas(width, height);
    RECT rect = {0, 0, width, height};
    Bar2Hdc(canvas.dc, text, &rect, nullptr, BAR_3OF9);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    return pixels;
}

TEST_F(Bar2HdcTest, ThreadsDrawingAtOnceGetTheBitsOfOneAfterAnother)
{
    // Different widths and orientations, so drawing state shared between calls would show.
    struct Job {
        const char* text;
        int width, height;
    };

    const Job jobs[] = {
        {"A",        480, 100},
        {"CODE 39",  300, 600},
        {"12345678", 700, 90 },
        {"%$",       64,  400}
    };
    std::vector<std::vector<std::string>> expected;
    for (const Job& job : jobs) {
        expected.push_back(Draw(job.text, job.width, job.height));
    }
    std::vector<int> mismatches(std::size(jobs), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(jobs); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50; ++round) {
                if (Draw(jobs[i].text, jobs[i].width, jobs[i].height) != expected[i]) {
                    ++mismatches[i];
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(std::size(jobs), 0));
}

} // namespace
