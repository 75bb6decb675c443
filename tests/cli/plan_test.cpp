// The tool's plan of a picture, in process: the canvas, the symbol's rectangle, its module and the
// note, or the usage problem, for the options a user gives.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "options.h"
#include "plan.h"

namespace {

struct PlanRow {
    const char* name;
    Format format;
    const char* text;
    std::vector<std::string> options;
    int width, height; // the canvas
    RECT symbol;
    int module;
    const char* said; // the plan's note, or the problem when it is refused
    bool refused = false;
};

Planned PlanOf(const PlanRow& row)
{
    PictureOptions options;
    std::vector<std::string> words;
    std::string problem = ParseOptions(row.options, 0, &options, &words);
    EXPECT_EQ(problem, "") << row.name;
    return PlanPicture(row.format, row.text, options);
}

constexpr const char* Ean13 = "4006381333931";

// EAN-13 at 300 dpi: 0.33 mm x 80 %, 100 % and 200 % is 3, 4 and 8 dots, the bars 22.85 mm x the
// same are 216, 270 and 540 dots, under the digits' eighth of the height (rounded half up): 247,
// 309 and 617. GS1's quiet zones are 11 and 7 modules, of which the grid leaves 8 and 4 blank.
// clang-format off
const PlanRow Rows[] = {
    {"EAN-13 at 80 %", Format::Png, Ean13, {"--magnification", "80"}, 339, 247, {9, 0, 330, 247}, 3,
     "module 0.254 mm = 3 dots at 300 dpi, bars 18.29 mm"},
    {"EAN-13 at 100 %", Format::Png, Ean13, {"--magnification", "100"}, 452, 309, {12, 0, 440, 309}, 4,
     "module 0.339 mm = 4 dots at 300 dpi, bars 22.86 mm"},
    {"EAN-13 at 200 %", Format::Bmp, Ean13, {"--magnification", "200"}, 904, 617, {24, 0, 880, 617}, 8,
     "module 0.677 mm = 8 dots at 300 dpi, bars 45.72 mm"},
    // 144 narrow units of 100 metafile units (0.0025 mm), 10 of them quiet each side; 12 mm of
    // bars are 4800 units under labels of an eighth.
    {"Code 39 in millimetres", Format::Svg, "CODE-39", {"--module", "0.25", "--height", "12"}, 16400, 5486,
     {1000, 0, 15400, 5486}, 100, "module 0.250 mm, bars 12.00 mm"},
    {"a module a placeable metafile cannot hold", Format::Wmf, Ean13, {"--module", "50"}, 0, 0, {}, 0,
     "--module: a placeable metafile cannot hold this module width to a ten-thousandth; SVG, PDF and EPS can",
     true},
    // BarToWmf's symbol of 2850 x 2350 units: module 26, labels 294 tall, and the heading "ISBN "
    // + 13 characters reckoned 1588 units each side of the centre, 163 beyond the symbol: more
    // than the 3 modules of quiet zone at the left, where 50 units of margin are already blank.
    {"the ISBN heading widens the picture", Format::Svg, "3-16-148410-X", {"--size", "3000x2500"}, 3191, 2500,
     {163, 50, 3013, 2400}, 26, ""},
    // 600 pixels over the symbol's 107 modules, the gap's 5 and the add-on's 49: 3 a module.
    {"an add-on beside EAN-13", Format::Bmp, "4006381333931+52495", {}, 618, 300, {9, 0, 330, 300}, 3, ""},
    {"+52495 in a Code 39 text", Format::Bmp, "CODE+52495", {"--code", "code39"}, 600 + 2 * 10 * 3, 300,
     {30, 0, 630, 300}, 3, ""},
    {"a turned add-on", Format::Bmp, "4006381333931+12", {"--size", "200x400"}, 0, 0, {}, 0,
     "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width", true},
    // 104 narrow units of 5 pixels; 10 quiet before the start, 6 after the 4 the grid leaves.
    {"interleaved 2 of 5", Format::Bmp, "1234567890", {}, 680, 300, {50, 0, 650, 300}, 5, ""},
    {"quiet zones off", Format::Bmp, Ean13, {"--quiet-zone", "off"}, 600, 300, {0, 0, 600, 300}, 5, ""},
    // 304 units a module: 912 more each side is beyond the 16-bit metafile.
    {"too large with its quiet zones", Format::Svg, Ean13, {"--size", "32700x2000"}, 0, 0, {}, 0,
     "with its quiet zones the picture is too large: --size: a side of a metafile, SVG, PDF or EPS picture "
     "is at most 32767 hundredths of a millimetre",
     true},
};

// clang-format on

TEST(Plan, CanvasSymbolModuleAndNote)
{
    for (const PlanRow& row : Rows) {
        SCOPED_TRACE(row.name);
        Planned planned = PlanOf(row);
        if (row.refused) {
            EXPECT_EQ(planned.problem, row.said);
            continue;
        }
        ASSERT_EQ(planned.problem, "");
        const Plan& plan = planned.plan;
        EXPECT_EQ(plan.canvas.width, row.width);
        EXPECT_EQ(plan.canvas.height, row.height);
        EXPECT_EQ(plan.symbol.left, row.symbol.left);
        EXPECT_EQ(plan.symbol.top, row.symbol.top);
        EXPECT_EQ(plan.symbol.right, row.symbol.right);
        EXPECT_EQ(plan.symbol.bottom, row.symbol.bottom);
        EXPECT_EQ(plan.module, row.module);
        EXPECT_EQ(plan.note, row.said);
    }
}

TEST(Plan, AddOnBesideItsSymbol)
{
    Planned planned = PlanOf(Rows[6]);
    ASSERT_EQ(planned.problem, "");
    const Plan& plan = planned.plan;
    EXPECT_EQ(plan.parts.main, Ean13);
    EXPECT_EQ(plan.parts.addOn, "52495");
    EXPECT_EQ(plan.parts.addOnCode, BAR_EAN5);
    EXPECT_EQ(PictureName(plan.parts), "EAN 13 + EAN5 Zusatz zu EAN13");
    // After the symbol's 107 modules and the gap of 5, its 49 modules; from the top of the bars
    // to the bottom of the guard bars, a fifteenth of the height above the symbol's bottom.
    EXPECT_EQ(plan.addOn.left, 9 + 112 * 3);
    EXPECT_EQ(plan.addOn.right, 9 + 161 * 3);
    EXPECT_EQ(plan.addOn.top, 0);
    EXPECT_EQ(plan.addOn.bottom, 300 - 20);
    EXPECT_EQ(plan.addOnLabel, 38); // 8/64 of 300
    EXPECT_FALSE(plan.library);
}

TEST(Plan, LibraryWritesItsOwnPictures)
{
    PictureOptions options;
    options.quietZone = false;
    EXPECT_TRUE(PlanPicture(Format::Bmp, Ean13, options).plan.library);
    EXPECT_TRUE(PlanPicture(Format::Wmf, Ean13, options).plan.library);
    EXPECT_FALSE(PlanPicture(Format::Png, Ean13, options).plan.library);
    options.moduleMm = 0.33;
    EXPECT_FALSE(PlanPicture(Format::Wmf, Ean13, options).plan.library); // the tool's own unit
    options.quietZone = true;
    options.moduleMm = 0;
    EXPECT_FALSE(PlanPicture(Format::Bmp, Ean13, options).plan.library);
}

} // namespace
