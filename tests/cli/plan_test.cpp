// The tool's plan of a picture, in process: the canvas, the symbol's rectangle, its module and the
// note, or the usage problem, for the options a user gives.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "request/element_strings.h"
#include "request/options.h"

namespace {

struct PlanRow {
    const char* name;
    Format format;
    std::string text;
    std::vector<std::string> options;
    int width, height; // the canvas
    RECT symbol;
    int module;
    const char* said; // the plan's note, or the problem when it is refused
    bool refused = false;
    RECT addOn = {}; // the add-on's rectangle, checked where a row gives one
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
// same are 216, 270 and 540 dots. GS1's guard bars reach 5 modules (15, 20 and 40 dots) below the
// digit bars: the painter ends them a fifteenth of the layout above its bottom and the digit bars
// the digits' eighth (rounded half up), so the least layouts that reach are 247, 324 and 668
// dots, their tops 0, 13 and 44 dots above the canvas. GS1's 25.93 mm less 22.85 mm of bars,
// 3.08 mm x 80, 100 and 200 %, end the canvas 29, 36 and 73 dots below the bars. 3 and 8 dots are
// 0.254 and 0.677 mm, outside GS1's 0.264 to 0.660 mm. GS1's quiet zones are 11 and 7 modules, of
// which the grid leaves 8 and 4 blank. Sized in pixels, the picture holds the symbol and its quiet
// zones, the leftover shared.
// clang-format off
const PlanRow Rows[] = {
    {"EAN-13 at 80 %", Format::Png, Ean13, {"--magnification", "80"}, 339, 245, {9, 0, 330, 247}, 3,
     "339x245 pixels, module 0.254 mm = 3 dots at 300 dpi, bars 18.29 mm; module 0.254 mm as printed: EAN-13 "
     "at the point of sale needs at least 0.264 mm"},
    {"EAN-13 at 100 %", Format::Png, Ean13, {"--magnification", "100"}, 452, 306, {12, -13, 440, 311}, 4,
     "452x306 pixels, module 0.339 mm = 4 dots at 300 dpi, bars 22.86 mm"},
    {"EAN-13 at 200 %", Format::Bmp, Ean13, {"--magnification", "200"}, 904, 613, {24, -44, 880, 624}, 8,
     "904x613 pixels, module 0.677 mm = 8 dots at 300 dpi, bars 45.72 mm; module 0.677 mm as printed: EAN-13 "
     "at the point of sale takes at most 0.660 mm"},
    // 144 narrow units of 100 metafile units (0.0025 mm), 10 of them quiet each side; 12 mm of
    // bars are 4800 units under labels of an eighth.
    {"Code 39 in millimetres", Format::Svg, "CODE-39", {"--module", "0.25", "--height", "12"}, 16400, 5486,
     {1000, 0, 15400, 5486}, 100, "41.00x13.71 mm, module 0.250 mm, bars 12.00 mm"},
    {"a module a placeable metafile cannot hold", Format::Wmf, Ean13, {"--module", "50"}, 0, 0, {}, 0,
     "--module: a placeable metafile cannot hold this module width to a ten-thousandth; SVG, PDF and EPS can",
     true},
    // Labels 313 units tall in 2500: the heading "ISBN " + 13 characters reckoned 1691 units each
    // side of its centre, wider than the picture whatever the module.
    {"the ISBN heading's room", Format::Svg, "3-16-148410-X", {"--size", "3000x2500"}, 0, 0, {}, 0,
     "--size: 3000x2500 hundredths of a millimetre is too small for ISBN 3-16-148410-X: with its quiet zones "
     "and heading it needs at least 3382 hundredths of a millimetre across, its narrowest bar a unit (give "
     "--size 3382x2500)", true},
    // 600 pixels over the symbol's 107 modules, the gap's 5, the add-on's 49 and 3 + 3 of quiet
    // zone: 3 a module, 501 pixels, 49 light before them.
    {"an add-on beside EAN-13", Format::Bmp, "4006381333931+52495", {}, 600, 300, {58, 0, 379, 300}, 3,
     "600x300 pixels, module 3 pixels"},
    // 192 units and 20 of quiet zone: 2 pixels a unit, 88 light before them.
    {"+52495 in a Code 39 text", Format::Bmp, "CODE+52495", {"--code", "code39"}, 600, 300, {108, 0, 492, 300}, 2,
     "600x300 pixels, module 2 pixels"},
    {"a turned add-on", Format::Bmp, "4006381333931+12", {"--size", "200x400"}, 0, 0, {}, 0,
     "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width", true},
    // 104 narrow units and 10 + 6 quiet: 5 pixels a unit fill the 600.
    {"interleaved 2 of 5", Format::Bmp, "1234567890", {"--code", "itf"}, 600, 300, {50, 0, 570, 300}, 5,
     "600x300 pixels, module 5 pixels"},
    // ITF-14 at 100 %: half a narrow element of 1.016 mm a unit, 100 metafile units of 0.00508 mm;
    // 301 units across, its quiet zones and bearer bars in them (GS1: 142.75 mm and two bearers).
    // GS1's 31.75 mm of bars are 6250 units, between two bearers of 1000 and over the label's
    // eighth: 9429.
    {"ITF-14 at 100 %", Format::Pdf, "19501101530000", {"--code", "itf14", "--magnification", "100"}, 30100, 9429,
     {0, 0, 30100, 9429}, 100, "152.91x47.90 mm, module 1.016 mm, bars 31.75 mm"},
    {"ITF-14 reduced by a third", Format::Png, "19501101530000",
     {"--code", "itf14", "--module", "0.33", "--dpi", "600", "--bar-reduction", "2"}, 0, 0, {}, 0,
     "--bar-reduction: at most 1 dots, a fifth of the module of 8", true},
    {"quiet zones off", Format::Bmp, Ean13, {"--quiet-zone", "off"}, 600, 300, {0, 0, 600, 300}, 5,
     "600x300 pixels, module 5 pixels"},
    {"too small with its quiet zones", Format::Png, Ean13, {"--size", "100x50"}, 0, 0, {}, 0,
     "--size: 100x50 pixels is too small for EAN-13 4006381333931: with its quiet zones it needs at least 113 "
     "pixels across, its narrowest bar a pixel (give --size 113x50)", true},
    // GS1-128 on a logistic label: 0.495 mm a module in 100 units of 0.00495 mm; start C, FNC1,
    // the 10 pairs of the SSCC, the check character and the stop are 156 modules, and 10 + 10
    // quiet. 31.75 mm of bars are 6414 units, under a label of an eighth (MulDiv rounds): 7330.
    {"GS1-128 of an SSCC", Format::Pdf, "(00)340123450000000017", {"--module", "0.495"}, 17600, 7330,
     {1000, 0, 16600, 7330}, 100, "87.12x36.28 mm, module 0.495 mm, bars 31.75 mm"},
    // Start B or C, FNC1, 90 and ten letters, FNC1, 91 and 16 letters, FNC1, 92 12 as CODE C and
    // two pairs, the check: 38 symbol characters, 431 modules, 451 with the quiet zones.
    {"GS1-128 wider than GS1 allows", Format::Svg, "(90)ABCDEFGHIJ(91)ABCDEFGHIJKLMNOP(92)12",
     {"--module", "0.495"}, 0, 0, {}, 0,
     "GS1-128 is at most 165.10 mm wide with its quiet zones, and this one is 223.25 mm at a module of "
     "0.495 mm: give a smaller --module or put some element strings in a second symbol", true},
    // A QR Code of 21 modules at 0.5 mm, 100 units of 0.005 mm a module, and 4 quiet all round:
    // 2900 across and down. Its label's characters are 2 mm, 400 units, a cell of 454 below the
    // quiet zone: 2900 across holds 12 of 240, "HELLO WORLD" and "123" in two lines.
    {"QR Code at 0.5 mm", Format::Svg, "HELLO WORLD 123", {"--code", "qr"}, 2900, 3808, {400, 400, 2500, 2500}, 100,
     "14.50x19.04 mm, module 0.500 mm"},
    // 300 across holds 29 modules of 10, but 4 + 25 of them and the label are 326 high: 9 pixels,
    // a layout of 257, 293 in all, the leftover shared.
    {"QR Code in 300 x 300", Format::Png, "HELLO WORLD 123", {"--code", "qr", "--size", "300x300"}, 300, 300,
     {55, 39, 244, 296}, 9, "300x300 pixels, module 9 pixels"},
    {"a QR Code's bars narrowed", Format::Png, "HELLO", {"--code", "qr", "--bar-reduction", "1"}, 0, 0, {}, 0,
     "--bar-reduction: for linear symbols", true},
    {"too long at level H", Format::Png, std::string(3058, '1').c_str(), {"--code", "qr", "--ecc", "H"}, 0, 0, {}, 0,
     "QR Code: the text does not fit version 40 at error correction H (--ecc L holds the most)", true},
    // A Data Matrix rectangle of 8 x 18 (three codewords) at 0.5 mm, 100 units a module, and 1
    // quiet all round; its label 2 mm (400 units) below it, a cell of 454.
    {"Data Matrix rectangle", Format::Svg, "123456", {"--code", "datamatrix", "--shape", "rectangle"}, 2000, 1754,
     {100, 100, 1900, 900}, 100, "10.00x8.77 mm, module 0.500 mm"},
    {"too long for a rectangle", Format::Png, std::string(99, '1').c_str(),
     {"--code", "datamatrix", "--shape", "rectangle"}, 0, 0, {}, 0,
     "Data Matrix: the text does not fit 16 x 48, the largest rectangle (--shape square holds more)", true},
    {"a shape of a QR Code", Format::Png, "HELLO", {"--code", "qr", "--shape", "auto"}, 0, 0, {}, 0,
     "--shape: for Data Matrix; QR Code has no shape to choose", true},
    {"a level of a Data Matrix", Format::Png, "HELLO", {"--code", "datamatrix", "--ecc", "H"}, 0, 0, {}, 0,
     "--ecc: for QR Codes; Data Matrix has no error correction level to choose", true},
    {"too small without them", Format::Svg, Ean13, {"--size", "200x100", "--quiet-zone", "off"}, 0, 0, {}, 0,
     "--size: 200x100 hundredths of a millimetre is too small for EAN-13 4006381333931: it needs at least 257 "
     "hundredths of a millimetre across, its narrowest bar a unit (give --size 257x100)", true},
    // EAN-13 at 100 % with an EAN-5 add-on: the main symbol framed as alone, the canvas wider by
    // GS1's 9 modules of gap, the add-on's 47 (start 1011, five digits of 7, four separators 01)
    // and 5 of quiet zone: 11 + 95 + 9 + 47 + 5 = 167 modules, 668 dots. The add-on's grid, its 47
    // and 2 light, begins 107 + 5 modules after the symbol's left, at the canvas's top where its
    // digits stand (the main symbol's bars trimmed there), and ends where the guard bars do, a
    // fifteenth of the 324 dots (21) above the layout's bottom: 290, 20 dots below the digit bars'
    // 311 - 41.
    {"EAN-13 and its add-on at 100 %", Format::Png, "4006381333931+52495", {"--magnification", "100"},
     668, 306, {12, -13, 440, 311}, 4, "668x306 pixels, module 0.339 mm = 4 dots at 300 dpi, bars 22.86 mm",
     false, {460, 0, 656, 290}},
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
        if (row.addOn.right != 0) {
            EXPECT_EQ(plan.addOn.left, row.addOn.left);
            EXPECT_EQ(plan.addOn.top, row.addOn.top);
            EXPECT_EQ(plan.addOn.right, row.addOn.right);
            EXPECT_EQ(plan.addOn.bottom, row.addOn.bottom);
        }
    }
}

// Sizes against GS1's tables of sizes by application: table 1 (EAN/UPC at the point of sale, X 0.264
// to 0.660 mm, 80 to 200 %, bars 22.85 mm at 0.330 mm and in proportion) and table 5 (logistic
// units: ITF-14 and GS1-128 X 0.495 to 1.016 mm, bars at least 31.75 mm, ITF-14 50 to 100 % of
// 1.016 mm). A size outside is noted, and refused with --strict; a magnification outside its
// range, and --print and --dpi that disagree, are refused either way.
struct SizeRow {
    const char* name;
    Format format;
    const char* text;
    std::vector<std::string> options;
    const char* noted;   // the note after the size, "" for none
    const char* refused; // the problem whatever --strict says, "" for none
};

constexpr const char* Sscc = "(00)340123450000000017";

// clang-format off
const SizeRow SizeRows[] = {
    /* 0*/ {"an SSCC at 0.3 mm", Format::Svg, Sscc, {"--module", "0.3"},
            "--module 0.3: GS1-128 on a logistic label needs at least 0.495 mm", ""},
    /* 1*/ {"ITF-14 at 1.1 mm", Format::Svg, "19501101530000", {"--code", "itf14", "--module", "1.1"},
            "--module 1.1: ITF-14 on a logistic unit takes at most 1.016 mm", ""},
    /* 2*/ {"an SSCC's bars of 20 mm", Format::Pdf, Sscc, {"--height", "20"},
            "--height 20: GS1-128 on a logistic label needs bars of at least 31.75 mm", ""},
    /* 3*/ {"an SSCC as GS1 sizes it", Format::Pdf, Sscc, {}, "", ""},
    /* 4*/ {"a logistic unit's content", Format::Svg, "(00)340123450000000017(02)09501101530003(37)12", {"--module", "0.4"},
            "--module 0.4: GS1-128 on a logistic label needs at least 0.495 mm", ""},
    /* 5*/ {"a GTIN in GS1-128 has no logistic range", Format::Svg, "(01)09501101530003", {"--module", "0.3"}, "", ""},
    /* 6*/ {"ITF-14 at 0.5 mm", Format::Svg, "19501101530000", {"--code", "itf14", "--module", "0.5"}, "", ""},
    /* 7*/ {"ITF-14 at 0.4 mm", Format::Svg, "19501101530000", {"--code", "itf14", "--module", "0.4"},
            "--module 0.4: ITF-14 on a logistic unit needs at least 0.495 mm", ""},
    /* 8*/ {"ITF-14 at 50 %", Format::Svg, "19501101530000", {"--code", "itf14", "--magnification", "50"}, "", ""},
    /* 9*/ {"ITF-14 at 200 %", Format::Svg, "19501101530000", {"--code", "itf14", "--magnification", "200"}, "",
            "--magnification 200: ITF-14 on a logistic unit is 50 to 100 %"},
    /*10*/ {"EAN-13 at 50 %", Format::Svg, Ean13, {"--magnification", "50"}, "",
            "--magnification 50: EAN-13 at the point of sale is 80 to 200 %"},
    /*11*/ {"EAN-13 at 0.2 mm", Format::Svg, Ean13, {"--module", "0.2"},
            "--module 0.2: EAN-13 at the point of sale needs at least 0.264 mm", ""},
    /*12*/ {"EAN-13 at 0.7 mm", Format::Svg, Ean13, {"--module", "0.7"},
            "--module 0.7: EAN-13 at the point of sale takes at most 0.660 mm", ""},
    /*13*/ {"EAN-13's bars cut to 15 mm", Format::Svg, Ean13, {"--magnification", "100", "--height", "15"},
            "--height 15: EAN-13 at the point of sale needs bars of at least 22.85 mm at its module", ""},
    /*14*/ {"EAN-13 at 150 % with its bars", Format::Svg, Ean13, {"--magnification", "150", "--height", "34.28"}, "", ""},
    /*15*/ {"EAN-8 at 0.33 mm", Format::Svg, "40170725", {"--module", "0.33"}, "", ""},
    /*16*/ {"a GS1 QR Code at 0.3 mm", Format::Svg, "(01)09501101530003", {"--code", "gs1-qr", "--module", "0.3"},
            "--module 0.3: a GS1 QR Code at the point of sale needs at least 0.375 mm", ""},
    // 37.29 x 25.93 mm at 300 dpi are 440.4 x 306.3 dots: not the 600 x 300 of the default size.
    /*17*/ {"--print and --dpi that disagree", Format::Png, Ean13, {"--dpi", "300", "--print", "3729x2593"}, "",
            "--print 3729x2593 at --dpi 300 is 440.4x306.3 pixels, and the picture is 600x300: give one of them, "
            "or a --size that agrees"},
    /*18*/ {"--print and --dpi that agree", Format::Png, Ean13,
            {"--size", "440x306", "--dpi", "300", "--print", "3729x2593"}, "", ""},
};

// clang-format on

TEST(Plan, SizesOutsideGs1sAreNotedOrRefused)
{
    for (const SizeRow& row : SizeRows) {
        SCOPED_TRACE(row.name);
        for (bool strict : {false, true}) {
            PlanRow plain{row.name, row.format, row.text, row.options, 0, 0, {}, 0, ""};
            if (strict) {
                plain.options.push_back("--strict");
            }
            Planned planned = PlanOf(plain);
            const std::string noted = row.noted;
            if (*row.refused != '\0') {
                EXPECT_EQ(planned.problem, row.refused);
                continue;
            }
            EXPECT_EQ(planned.problem, strict && !noted.empty() ? "--strict: " + noted : "") << strict;
            EXPECT_EQ(planned.plan.warning, noted);
            const std::string& note = planned.plan.note;
            EXPECT_EQ(note.size() >= noted.size() &&
                          note.compare(note.size() - noted.size(), noted.size(), noted) == 0,
                      true)
                << note;
        }
    }
}

// An SSCC with no size asked is drawn on GS1's logistic label: a module of 0.495 mm (100 units of
// 0.00495 mm), 31.75 mm of bars, as if --module 0.495 were given (the plan row above).
TEST(Plan, AnSsccTakesTheLogisticLabelsSizes)
{
    PictureOptions options;
    Planned sscc = PlanPicture(Format::Pdf, Sscc, options);
    ASSERT_EQ(sscc.problem, "");
    EXPECT_EQ(sscc.plan.note, "87.12x36.28 mm, module 0.495 mm, bars 31.75 mm");
    options.width = 5000;
    options.height = 2500;
    EXPECT_EQ(PlanPicture(Format::Pdf, Sscc, options).plan.note, "50.00x25.00 mm, module 0.280 mm");
}

// The label below a 2D symbol, printed by the tool: characters of 2 mm (400 units of 0.005 mm at a
// module of 0.5 mm), element strings broken before their AIs, one line each where the next does
// not fit, and the picture widened to the longest: 18 characters of 240 units.
TEST(Plan, LabelsBelow2dSymbolsAreTwoMillimetresTall)
{
    PictureOptions options;
    options.code = BAR_GS1_DATAMATRIX;
    Planned dm = PlanPicture(Format::Svg, "(01)09501101530003(17)261231(10)ABC123", options);
    ASSERT_EQ(dm.problem, "");
    const LabelLinesPlan& lines = dm.plan.lines;
    EXPECT_EQ(lines.em, 400);
    EXPECT_EQ(lines.text, (std::vector<std::string>{"(01)09501101530003", "(17)261231", "(10)ABC123"}));
    EXPECT_GE(dm.plan.canvas.width, 18 * 240);
    EXPECT_EQ(lines.x, dm.plan.canvas.width / 2);
    EXPECT_FALSE(dm.plan.label); // the library draws the symbol without its own
    options.label = false;
    EXPECT_TRUE(PlanPicture(Format::Svg, "(01)09501101530003", options).plan.lines.text.empty());
}

// GS1-128 at 0.25 mm (100 units of 0.0025 mm) with 10 mm bars: the library's label, an eighth of
// the layout, would be 1.4 mm; the tool's is 2 mm (800 units), half a character below the bars,
// which take the whole 10 mm (4000 units). Its 38 characters of 480 units fit the 28600 across.
TEST(Plan, Gs1_128LabelsAreNeverBelowTwoMillimetres)
{
    PictureOptions options;
    options.moduleMm = 0.25;
    options.heightMm = 10;
    Planned gs1 = PlanPicture(Format::Svg, "(01)09501101530003(17)261231(10)ABC123", options);
    ASSERT_EQ(gs1.problem, "");
    EXPECT_EQ(gs1.plan.lines.em, 800);
    EXPECT_EQ(gs1.plan.lines.text, (std::vector<std::string>{"(01)09501101530003(17)261231(10)ABC123"}));
    EXPECT_EQ(gs1.plan.symbol.bottom - gs1.plan.symbol.top, 4000);
    EXPECT_EQ(gs1.plan.lines.top, gs1.plan.symbol.bottom + 400);
    EXPECT_FALSE(gs1.plan.label);
    options.heightMm = 31.75; // an eighth of the layout is 4.5 mm: the library's own label
    EXPECT_TRUE(
        PlanPicture(Format::Svg, "(01)09501101530003(17)261231(10)ABC123", options).plan.lines.text.empty());
}

TEST(Plan, AddOnBesideItsSymbol)
{
    Planned planned = PlanOf(Rows[6]);
    ASSERT_EQ(planned.problem, "");
    const Plan& plan = planned.plan;
    EXPECT_EQ(plan.parts.main, Ean13);
    EXPECT_EQ(plan.parts.addOn, "52495");
    EXPECT_EQ(plan.parts.addOnCode, BAR_EAN5);
    EXPECT_EQ(PictureName(plan.parts), "EAN-13 + EAN-5 add-on");
    // After the symbol's 107 modules and the gap of 5, its 49 modules; from the top of the bars
    // to the bottom of the guard bars, a fifteenth of the height above the symbol's bottom.
    EXPECT_EQ(plan.addOn.left, 58 + 112 * 3);
    EXPECT_EQ(plan.addOn.right, 58 + 161 * 3);
    EXPECT_EQ(plan.addOn.top, 0);
    EXPECT_EQ(plan.addOn.bottom, 300 - 20);
    EXPECT_EQ(plan.addOnLabel, 38); // 8/64 of 300
    EXPECT_FALSE(plan.library);
}

// A Code 128 or GS1-128 label wider than its symbol gets a lower font: GS1's example of 38
// characters in the default 5000 x 2500 at 17 units a module is 4522 across, and its label at
// 8/64 of 2500 (313) reckoned 0.6 of that a character 7137; 8 x 4522 / 7137 is 5.
TEST(Plan, LabelNoWiderThanItsSymbol)
{
    PictureOptions options;
    Planned gs1 = PlanPicture(Format::Svg, "(01)09501101530003(17)261231(10)ABC123", options);
    ASSERT_EQ(gs1.problem, "");
    EXPECT_EQ(gs1.plan.symbol.right - gs1.plan.symbol.left, 4522);
    EXPECT_EQ(gs1.plan.font.lfHeight, 5);
    EXPECT_EQ(PlanPicture(Format::Svg, "(01)09501101530003", options).plan.font.lfHeight, 8);
    EXPECT_EQ(PlanPicture(Format::Svg, Ean13, options).plan.font.lfHeight, 8);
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

// GS1 Digital Link URIs: the primary key and its qualifiers in the path in the order GS1's
// dictionary gives ("22,10,21|235"), attributes as query parameters as GS1's own generator orders
// them, data percent-encoded; the dictionary's own examples of good and bad orders and GS1's of
// repeated AIs.
TEST(Plan, DigitalLinkUris)
{
    // clang-format off
    const struct {
        const char* text;
        const char* uri; // or a part of the problem
        bool refused;
    } cases[] = {
        {"(01)09501101530003(10)ABC123(17)261231", "https://id.gs1.org/01/09501101530003/10/ABC123?17=261231", false},
        {"(01)09501101530003(21)S1(10)L1(22)V1", "https://id.gs1.org/01/09501101530003/22/V1/10/L1/21/S1", false},
        {"(01)09501101530003(235)T1", "https://id.gs1.org/01/09501101530003/235/T1", false},
        {"(01)09501101530003(22)V1(235)T1", "alternatives that do not go together", true},
        {"(01)09501101530003(10)A/B%C", "https://id.gs1.org/01/09501101530003/10/A%2FB%25C", false},
        {"(01)09501101530003(3103)000123(17)261231", "https://id.gs1.org/01/09501101530003?3103=000123&17=261231",
         false},
        {"(00)340123450000000017", "https://id.gs1.org/00/340123450000000017", false},
        {"(414)4012345000009(254)X", "https://id.gs1.org/414/4012345000009/254/X", false},
        {"(400)ABC123", "need a GS1 Digital Link primary key", true},
        {"(10)ABC123", "(10) goes with (01)", true},
        // GS1's generator: each AI once, qualifiers in the key's order whatever the text's, then the
        // attributes of predefined length, then the others, each in the text's order.
        {"(01)09501101530003(10)ABC123(10)ABC123(99)XYZ789", "https://id.gs1.org/01/09501101530003/10/ABC123?99=XYZ789", false},
        {"(21)XYZ(01)09501101530003(10)ABC123(99)XYZ", "https://id.gs1.org/01/09501101530003/10/ABC123/21/XYZ?99=XYZ", false},
        {"(01)09501101530003(99)57(3103)000123(10)0(17)261231", "https://id.gs1.org/01/09501101530003/10/0?3103=000123&17=261231&99=57", false},
        {"(01)09501101530003(10)ABC123(10)ABC124", "(10) is given before with another value", true},
        {"(01)09501101530003(8200)HTTPS://A", "(8200) is neither a qualifier of (01) nor a Digital Link attribute",
         true},
        {"(01)09501101530004", "check digit 4, expected 3", true},
    };

    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string uri;
        std::string problem = DigitalLinkUri(c.text, "https://id.gs1.org", &uri);
        if (c.refused) {
            EXPECT_NE(problem.find(c.uri), std::string::npos) << problem;
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(uri, c.uri);
        }
    }
    // The tool's --digital-link: a plain QR Code of the URI on the domain given.
    PictureOptions options;
    options.digitalLink = "https://example.com";
    Planned planned = PlanPicture(Format::Png, "(01)09501101530003(10)ABC123", options);
    EXPECT_EQ(planned.problem, "");
    EXPECT_EQ(planned.plan.code, BAR_QR);
    EXPECT_EQ(planned.plan.parts.main, "https://example.com/01/09501101530003/10/ABC123");
    options.code = BAR_EAN13;
    EXPECT_NE(PlanPicture(Format::Png, "(01)09501101530003", options).problem.find("drawn as a QR Code"),
              std::string::npos);
}

// A Digital Link domain is a URI's stem as RFC 3986 and GS1's Digital Link standard allow it: no
// user information, which would make a reader open another host, no port beyond digits, nothing
// outside the URI grammar.
TEST(DigitalLink, DomainsAreUriStems)
{
    struct DomainCase {
        const char* domain;
        bool valid;
    };

    // clang-format off
    constexpr DomainCase CASES[] = {
        /* 0*/ {"https://id.gs1.org",                  true },
        /* 1*/ {"http://example.com:8080/dl/v1",       true },
        /* 2*/ {"https://example.com/a%2Fb/~x_y-z.;=", true },
        /* 3*/ {"https://example.com/",                true }, // the slash is left off
        /* 4*/ {"https://[2001:db8::1]:443/p",         true },
        /* 5*/ {"https://192.0.2.7",                   true },
        /* 6*/ {"https://id.gs1.org@evil.example",     false}, // user information
        /* 7*/ {"https://user:pw@example.com",         false},
        /* 8*/ {"https://example.com:80a",             false}, // a port of digits only
        /* 9*/ {"https://example.com:99999",           false},
        /*10*/ {"https://example.com:",                false},
        /*11*/ {"https://\"><script>/",               false}, // outside the URI grammar
        /*12*/ {"https://example.com/a\\b",           false},
        /*13*/ {"https://example.com/a b",             false},
        /*14*/ {"https://example.com/%zz",             false}, // no percent-encoded byte
        /*15*/ {"https://example.com/a%2",             false},
        /*16*/ {"https://example.com/?x=1",            false}, // query and fragment
        /*17*/ {"https://example.com#top",             false},
        /*18*/ {"https://example.com//x",              false}, // an empty segment
        /*19*/ {"ftp://example.com",                   false},
        /*20*/ {"https://",                            false},
        /*21*/ {"https://-example.com",                false},
        /*22*/ {"https://exa_mple.com",                false},
        /*23*/ {"https://example..com",                false},
    };
    // clang-format on
    for (size_t row = 0; row < std::size(CASES); ++row) {
        EXPECT_EQ(ValidDomain(CASES[row].domain), CASES[row].valid) << row << " " << CASES[row].domain;
    }
}

} // namespace

namespace {

// What a text means under a code: the library's symbology and main text, the add-on's code, or
// (a part of) the reason it is refused.
struct MeaningRow {
    const char* text;
    int code;
    const char* addOn;
    int kind;
    const char* main; // the main text the library gets, or a part of the problem
    int addOnCode = 0;
    const char* key = ""; // the AI of a bare number under GS1-128 (sscc, gtin14)
};

std::string Letters70()
{
    return std::string(70, 'A');
}

// clang-format off
const MeaningRow Meanings[] = {
    // auto: retail numbers are that symbol, their check digits verified
    {"4006381333931",      -1, "", BAR_EAN13,   "4006381333931"},
    {" 4006381333931 ",    -1, "", BAR_EAN13,   "4006381333931"},
    {"4006381333932",      -1, "", 0,           "EAN-13 4006381333932: check digit 2, expected 1"},
    {"036000291452",       -1, "", BAR_UPC12,   "03600029145"}, // the library adds the check digit
    {"036000291453",       -1, "", 0,           "UPC-A 036000291453: check digit 3, expected 2"},
    {"03600029145",        -1, "", 0,           "11 digits are no retail number as they stand: UPC-A has 12 digits, and a spreadsheet may have dropped a leading zero; give --code upca"},
    {"88181741431",        -1, "", 0,           "dropped a leading zero (088181741431 is a valid UPC-A)"}, // check digit 1 by hand
    {"96385074",           -1, "", BAR_EAN8,    "96385074"},
    {"96385075",           -1, "", 0,           "EAN-8 96385075: check digit 5, expected 4"},
    {"9638507",            -1, "", 0,           "7 digits are no retail number as they stand: EAN-8 has 8 digits, and a spreadsheet may have dropped a leading zero; give --code ean8"},
    {"0252O2731673",       -1, "", 0,           "'O' at character 5 of 0252O2731673 is a letter among digits; type the digit 0"},
    {"4006381333 93l",     -1, "", 0,           "'l' at character 14 of 4006381333 93l is a letter among digits; type the digit 1"},
    {"978-3-16-148410-0",  -1, "", BAR_ISBN13,  "978-3-16-148410-0"}, // the heading as printed
    {"978 3 16 148410 0",  -1, "", BAR_ISBN13,  "978-3-16-148410-0"},
    {"9783161484100",      -1, "", BAR_ISBN13,  "9783161484100"},
    {"978-3-16-148410-1",  -1, "", 0,           "ISBN 9783161484101: check digit 1, expected 0"},
    {"3-16-148410-x",      -1, "", BAR_ISBN,    "3-16-148410-X"},
    {"3 16 148410 X",      -1, "", BAR_ISBN,    "3-16-148410-X"},
    {"3-16-148410-1",      -1, "", 0,           "check character 1, expected X"},
    {"9791090636071",      -1, "", BAR_ISBN13,  "9791090636071"},
    {"400638",             -1, "", 0,           "6 digits are no retail number"},
    {"12345678901234",     -1, "", 0,           "14 digits are no retail number"},
    {"",                   -1, "", 0,           "TEXT is empty"},
    // auto: other texts as the library's first symbology takes them, or why none does
    {"HELLO-39",           -1, "", BAR_3OF9,    "HELLO-39"},
    {"A40156B",            -1, "", BAR_CODABAR, "A40156B"},
    {"hello",              -1, "", 0,           "'h' is no Code 39 character"},
    // add-ons: 2 or 5 digits beside EAN-13, UPC-A or ISBN
    {"4006381333931+52495", -1, "", BAR_EAN13,  "4006381333931", BAR_EAN5},
    {"4006381333931",      -1, "12", BAR_EAN13, "4006381333931", BAR_EAN2},
    {"4006381333931+123",  -1, "", 0,           "the add-on after '+' has 3 digits"},
    {"CODE+52495",         -1, "", 0,           "an add-on goes beside an EAN-13, UPC-A or ISBN symbol"},
    {"CODE+52495",   BAR_3OF9, "", BAR_3OF9,    "CODE+52495"},
    {"4006381333931+52495", BAR_3OF9 | BAR_EAN13, "", BAR_EAN13, "4006381333931", BAR_EAN5},
    // an explicit code: exactly what was asked, or why not
    {"4006381333931", BAR_UPC12, "", 0,         "UPC-A takes 12 digits, or 11 without the check digit"},
    {"88181741431",   BAR_UPC12, "", BAR_UPC12, "88181741431"}, // the check digit the library's
    {"9638507",       BAR_EAN8,  "", BAR_EAN8,  "9638507"},
    {"9638507",       BAR_ITF14, "", 0,         "ITF-14 takes 14 digits; 9638507 has 7"},
    {"4006381333931", BAR_ITF14, "", 0,         "ITF-14 takes 14 digits; 4006381333931 has 13: a GTIN-13 is written 0 and its 13 digits, 04006381333931; an indicator digit and 12 digits need their check digit, which is never computed"},
    {"04006381333931", BAR_ITF14, "", BAR_ITF14, "04006381333931"},
    {"4OO6381333931", BAR_EAN13, "", 0,         "'O' at character 2 of 4OO6381333931"},
    {"9783161484100", BAR_ISBN,  "", BAR_ISBN,  "316148410X"},
    {"9791090636071", BAR_ISBN,  "", 0,         "only a 978 number"},
    {"979-10-90636-07-1", BAR_ISBN13, "", BAR_ISBN13, "979-10-90636-07-1"},
    {"4006381333931", BAR_ISBN13, "", 0,        "an ISBN-13 has 13 digits beginning 978 or 979"},
    {"400638",        BAR_2OF5,  "", BAR_2OF5,  "400638"},
    {"1234567",       BAR_2OF5,  "", 0,         "Interleaved 2 of 5 takes digits in pairs"},
    {"ABC",           BAR_EAN13, "", 0,         "EAN-13 takes digits"},
    {"AB+12",       BAR_CODE128, "", BAR_CODE128, "AB+12"}, // '+' is Code 128's own
    // GS1 element strings: GS1-128 under auto, the AI and what GS1's table says when refused
    {"(01)09501101530003(17)261231(10)ABC123", -1, "", BAR_GS1_128, "(01)09501101530003(17)261231(10)ABC123"},
    {"(01)09501101530003(10)LOT+12", -1, "", BAR_GS1_128, "(01)09501101530003(10)LOT+12"},
    {"(01)09501101530004", -1, "", 0,           "(01) 09501101530004 at character 18: check digit 4, expected 3"},
    {"(00)3401234500000",  -1, "", 0,           "(00) 3401234500000 at character 1: 13 characters, and the AI takes N18"},
    {"(00)34012345000000001", -1, "", 0,        "(00) 34012345000000001 at character 1: 17 characters, and the AI takes N18; (00) has 18 digits with its check digit, which element strings never leave out"},
    {"(01)4006381333931",  -1, "", 0,           "(01) 4006381333931 at character 1: 13 characters, and the AI takes N14; (01) has 14 digits: a GTIN-13 is written (01)0 and its 13 digits, (01)04006381333931; an indicator digit and 12 digits need their check digit"},
    {"(01)036000291452",   -1, "", 0,           "a GTIN-12 (UPC-A) is written (01)00 and its 12 digits, (01)00036000291452"},
    {"(01)09501101530003(17)261331(10)A", -1, "", 0, "(17) 261331 at character 23: no such date (YYMMDD, DD 00 for a whole month)"},
    {"(7006)260200",       -1, "", 0,           "(7006) 260200 at character 7: no such date (YYMMDD)"},
    {"(10)A~",             -1, "", 0,           "(10) A~ at character 6: '~' is not among GS1's 82 characters"},
    {"(10)A\xE9",          -1, "", 0,           "the byte 0xE9 is not among"},
    {"(99)",               -1, "", 0,           "(99) at character 1: 0 characters, and the AI takes X..90"},
    {"(23)12",             -1, "", 0,           "(23) at character 1: GS1 has no such AI"},
    {"(01)09501101530003(422)999", -1, "", 0,   "(422) 999 at character 24: not an ISO 3166 numeric country code"},
    {"(01)09501101530003(37)10", BAR_GS1_QR, "", 0, "(01) 09501101530003 at character 1: (01) and (37) do not go together in one message"},
    {"(10)ABC123",         BAR_GS1_DATAMATRIX, "", 0, "(10) ABC123 at character 1: (10) goes with (01) or (02) or (03) or (8006) or (8026) in the same message"},
    {"(400)ABC(400)XYZ",   -1, "", 0,           "(400) XYZ at character 9: (400) is given before with another value ((400) ABC)"},
    {"(400)ABC(400)ABC",   -1, "", BAR_GS1_128, "(400)ABC(400)ABC"}, // the library keeps it once
    {"(01)09501101530003(21)SSSSSSSSSSSSSSSSSSSS(10)LLLLLLLL", -1, "", 0, "these element strings have 49"},
    {"34012345000000001", BAR_GS1_128, "", 0,   "GS1-128 takes element strings"},
    // sscc and gtin14: a bare number after its AI, its check digit its own
    {"340123450000000017", BAR_GS1_128, "", BAR_GS1_128, "(00)340123450000000017", 0, "00"},
    {"34012345000000001",  BAR_GS1_128, "", 0,  "an SSCC is 18 digits, or element strings beginning (00); 34012345000000001 has 17: its check digit is never computed", 0, "00"},
    {"09501101530003",     BAR_GS1_128, "", BAR_GS1_128, "(01)09501101530003", 0, "01"},
    {"0950110153000",      BAR_GS1_128, "", 0,  "a GTIN-14 is 14 digits, or element strings beginning (01); 0950110153000 has 13: a GTIN-13 is written 0 and its 13 digits, but 0950110153000 ends in a wrong check digit (expected 7); an indicator digit and 12 digits need their check digit", 0, "01"},
    {"(00)340123450000000017(400)A", BAR_GS1_128, "", BAR_GS1_128, "(00)340123450000000017(400)A", 0, "00"},
    {"(01)09501101530003", BAR_GS1_128, "", 0,  "an SSCC is 18 digits, or element strings beginning (00)", 0, "00"},
    // retail: only a shop's numbers, none of them made another product's
    {"9783161484100",      -1, "", BAR_EAN13,   "9783161484100", 0, "retail"}, // a book's number, no heading
    {"036000291452",       -1, "", BAR_UPC12,   "03600029145", 0, "retail"},
    {"400638133393",       -1, "", 0,           "UPC-A 400638133393: check digit 3, expected 0", 0, "retail"},
    {"03600029145",        -1, "", 0,           "a spreadsheet may have dropped a leading zero", 0, "retail"},
    {"3-16-148410-X",      -1, "", 0,           "--code retail: a retail number is 13 digits", 0, "retail"},
    {"(01)09501101530003", -1, "", 0,           "--code retail: a retail number is 13 digits", 0, "retail"},
};

// clang-format on

TEST(Plan, WhatATextMeans)
{
    for (const MeaningRow& row : Meanings) {
        SCOPED_TRACE(std::string(row.text) + " as " + std::to_string(row.code));
        Meaning meaning = MeaningOf(row.text, row.code, row.addOn, row.key);
        if (row.kind == 0) {
            EXPECT_NE(meaning.problem.find(row.main), std::string::npos) << meaning.problem;
            continue;
        }
        EXPECT_EQ(meaning.problem, "");
        EXPECT_EQ(meaning.parts.kind, row.kind);
        EXPECT_EQ(meaning.parts.main, row.main);
        EXPECT_EQ(meaning.parts.addOnCode, row.addOnCode);
    }
    // The library draws at most 69 characters of a text: more are refused, not cut.
    EXPECT_NE(MeaningOf(Letters70(), BAR_3OF9, "").problem.find("a symbol holds at most 69"),
              std::string::npos);
    EXPECT_EQ(MeaningOf(Letters70().substr(1), BAR_3OF9, "").problem, "");
}

} // namespace
