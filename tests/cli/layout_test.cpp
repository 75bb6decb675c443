// Label layouts and their texts in process: the JSON reader's answers and complaints with their
// line and column, the built-in layouts, a list's cells in a pattern, and the sheets' geometry
// the options give.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <string>

#include "batches/layout.h"
#include "batches/sheet.h"
#include "request/list.h"

namespace {

struct LayoutRow {
    const char* json;
    const char* problem; // "" for a layout read
};

// Each complaint worked out by hand from where the reader stands when it sees what is wrong.
// clang-format off
const LayoutRow LayoutRows[] = {
    /* 0*/ {R"({"texts": [{"text": "{Preis} EUR", "size": 12, "least": 8, "align": "right", "bold": true}]})", ""},
    /* 1*/ {R"({"symbol": {"box": {"x": 1, "y": 2.5}, "code": "ean13", "magnification": 100}})", ""},
    /* 2*/ {"{\"texts\": [{\"size\": 0}]}", "line 1, column 21: \"size\" is a number from 1 to 200"},
    /* 3*/ {"{\n  \"symbol\": {\"box\": [1]}}", "line 2, column 21: a box is an object of x, y, width and height in millimetres"},
    /* 4*/ {"{\"texts\": [{\"text\": \"a\"}", "line 1, column 25: expected ',' or ']'"},
    /* 5*/ {"{\"texts\": [{\"size\": 2, \"least\": 3}]}", "line 1, column 12: a text's least size is at most its size"},
    /* 6*/ {"{\"colour\": 1}", "line 1, column 12: a layout has symbol (an object) and texts, not \"colour\""},
    /* 7*/ {"[[[[[[[[[[1]]]]]]]]]]", "line 1, column 10: nested more than 8 levels deep"},
    /* 8*/ {"{\"texts\": [{\"align\": \"middle\"}]}", "line 1, column 22: \"align\" is left, centre or right"},
    /* 9*/ {"{\"texts\": \"x\"} x", "line 1, column 16: text after the layout's object"},
    /*10*/ {"{\"texts\": [{\"text\": \"a\\u0041\"}]}", "line 1, column 24: an escape other than \\\" \\\\ \\/ \\b \\f \\n \\r \\t"},
    /*11*/ {"{\"symbol\": {\"magnification\": 99.5}}", "line 1, column 30: a whole percent"},
    /*12*/ {"", "line 1, column 1: the layout ends where a value is expected"},
};
// clang-format on

TEST(Layouts, ReadOrSayWhereTheyAreWrong)
{
    for (const LayoutRow& row : LayoutRows) {
        SCOPED_TRACE(row.json);
        LabelLayout layout;
        EXPECT_EQ(ParseLayout(row.json, &layout), row.problem);
    }
    LabelLayout layout;
    ASSERT_EQ(ParseLayout(LayoutRows[0].json, &layout), "");
    ASSERT_EQ(layout.texts.size(), 1u);
    EXPECT_EQ(layout.texts[0].pattern, "{Preis} EUR");
    EXPECT_EQ(layout.texts[0].align, 1);
    EXPECT_TRUE(layout.texts[0].bold);
    EXPECT_EQ(layout.texts[0].leastPt, 8);
    EXPECT_EQ(ParseLayout(std::string(MostLayoutBytes + 1, ' '), &layout), "a layout is at most 65536 bytes");
}

TEST(Layouts, BuiltInOnesRead)
{
    for (const char* name : {"shelf", "book", "pharmacy", "logistic"}) {
        LabelLayout layout;
        EXPECT_EQ(LoadLayout(name, &layout), "") << name;
        EXPECT_FALSE(layout.texts.empty()) << name;
    }
    LabelLayout shelf;
    LoadLayout("SHELF", &shelf);
    EXPECT_EQ(shelf.code, "retail");
    EXPECT_EQ(shelf.magnification, 100);
}

struct TemplateRow {
    const char* pattern;
    const char* expanded;
    const char* problem;
};

// clang-format off
const TemplateRow TemplateRows[] = {
    /* 0*/ {"{Bezeichnung}, {Preis} EUR", "Bio-Vollmilch 1 l, 1,19 EUR", ""},
    /* 1*/ {"{column:bezeichnung}", "Bio-Vollmilch 1 l", ""},  // any letter case
    /* 2*/ {"{Name|Bezeichnung}", "Bio-Vollmilch 1 l", ""},   // the first name the list has
    /* 3*/ {"#{line:04} {text}", "#0007 4006381333931", ""},
    /* 4*/ {"{line}", "7", ""},
    /* 5*/ {"{{text}}", "{text}", ""},
    /* 6*/ {"{Gewicht}", "", "no column 'Gewicht' (the list has 'Artikel', 'Bezeichnung', 'EAN', 'Preis')"},
    /* 7*/ {"{Gewicht|Weight}", "", "no column 'Gewicht|Weight' (the list has 'Artikel', 'Bezeichnung', 'EAN', 'Preis')"},
};
// clang-format on

TEST(Templates, FillAPatternFromALine)
{
    Job job;
    job.text = "4006381333931";
    job.cells = {{"Artikel", "A0001"}, {"Bezeichnung", "Bio-Vollmilch 1 l"}, {"EAN", "4006381333931"},
                 {"Preis", "1,19"}};
    for (const TemplateRow& row : TemplateRows) {
        SCOPED_TRACE(row.pattern);
        std::string problem;
        EXPECT_EQ(ExpandTemplate(row.pattern, job, 7, &problem), row.expanded);
        EXPECT_EQ(problem, row.problem);
    }
}

struct GeometryRow {
    SheetRequest request;
    const char* problem;
    SheetGeometry geometry;
};

SheetRequest Grid(const char* grid, const char* label, const char* margins, const char* gap)
{
    SheetRequest r;
    r.grid = grid;
    r.label = label;
    r.margins = margins;
    r.gap = gap;
    return r;
}

SheetRequest Roll(const char* roll, bool landscape)
{
    SheetRequest r;
    r.roll = roll;
    r.landscape = landscape;
    return r;
}

// A centred 3 x 8 grid of 70 x 37 mm on A4 leaves (297 - 296) / 2 = 0.5 mm above it; 4 x 6 inches
// are 101.6 x 152.4 mm.
TEST(Sheets, GeometryOfTheOptions)
{
    const GeometryRow rows[] = {
        {Grid("3x8", "70x37", "", ""), "", {210, 297, 70, 37, 3, 8, 0.5, 0, 70, 37, 0}},
        {Grid("2x2", "50x20", "10x12", "5x2.5"), "", {210, 297, 50, 20, 2, 2, 10, 12, 55, 22.5, 0}},
        {Grid("4x1", "60x20", "", ""), "the grid of 240.00 x 20.00 mm with its margins does not fit the A4 page", {}},
        {Grid("3x8", "", "", ""), "--grid COLUMNSxROWS (whole numbers 1 to 100) takes --label WxH (millimetres)", {}},
        {Grid("2.5x8", "70x37", "", ""), "--grid COLUMNSxROWS (whole numbers 1 to 100) takes --label WxH (millimetres)", {}},
        {Roll("4x6in", false), "", {101.6, 152.4, 101.6, 152.4, 1, 1, 0, 0, 101.6, 152.4, 0}},
        {Roll("4x6in", true), "", {152.4, 101.6, 152.4, 101.6, 1, 1, 0, 0, 152.4, 101.6, 0}},
        {Roll("102x76", false), "", {76, 102, 76, 102, 1, 1, 0, 0, 76, 102, 0}},
        {Roll("57x32mm", true), "", {57, 32, 57, 32, 1, 1, 0, 0, 57, 32, 0}},
        {Roll("4x6ft", false), "--roll: WxH in millimetres or with mm or in after it (4x6in, 100x150, 57x32mm)", {}},
        {SheetRequest(), "give one of --template NAME, --grid CxR with --label WxH, or --roll WxH", {}},
    };
    for (const GeometryRow& row : rows) {
        SCOPED_TRACE(row.request.grid + row.request.roll + row.request.label);
        SheetGeometry g;
        ASSERT_EQ(GeometryOf(row.request, &g), row.problem);
        if (*row.problem != '\0') {
            continue;
        }
        const SheetGeometry& e = row.geometry;
        const double got[] = {g.pageWidth, g.pageHeight, g.labelWidth, g.labelHeight, g.top, g.left, g.pitchX, g.pitchY};
        const double expected[] = {e.pageWidth, e.pageHeight, e.labelWidth, e.labelHeight, e.top, e.left, e.pitchX, e.pitchY};
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
        }
        EXPECT_EQ(g.columns, e.columns);
        EXPECT_EQ(g.rows, e.rows);
    }
}

} // namespace
