// Data Matrix and GS1 DataMatrix as Bar2Hdc draws them: the finder pattern in whole pixels at the
// top centre, the shapes, the code rule and the human-readable text.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"
#include "symbols/facts.h"

namespace {

// "123456" is three ASCII codewords, 10 x 10's data: in a tall rectangle 10 pixels a module (the
// largest that fits the width), from the top, the text one module below it in a face small enough
// to stay within the rectangle's width.
TEST(DataMatrix, DrawnAtTheTopCentreInWholePixels)
{
    const int before = probe::LiveGdiObjects();
    probe::Canvas canvas = probe::NewCanvas(104, 300);
    RECT rect = {0, 0, 104, 300};
    ASSERT_EQ(Bar2Hdc(canvas.dc, "123456", &rect, nullptr, BAR_DATAMATRIX), 1);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    // The finder: the left column and the bottom row dark, the top row and the right column
    // alternating, the corner at the top right light.
    EXPECT_EQ(probe::RowRuns(pixels, 0), probe::ModuleRuns("1010101010", 2, 10));
    EXPECT_EQ(probe::RowRuns(pixels, 99), probe::ModuleRuns("1111111111", 2, 10));
    EXPECT_EQ(probe::ColumnRuns(pixels, 2).substr(0, 6), "0-100") << "the label within the rectangle";
    EXPECT_EQ(probe::ColumnRuns(pixels, 101).substr(0, 24), "10-20 30-40 50-60 70-80 ");
    EXPECT_EQ(probe::RowRuns(pixels, 105), "") << "the quiet zone of 1 module before the label";
    EXPECT_TRUE(probe::InkInRows(pixels, 110, 110 + 38)) << "the label, 8/64 of 300 high";
    EXPECT_EQ(probe::RowRuns(pixels, 200), "") << "nothing far below the label";
    EXPECT_EQ(probe::LiveGdiObjects(), before);
}

// Bar2Hdc draws the smallest square; the caller's choices may ask for a rectangle or for either,
// the one of fewer modules, a square on a tie.
TEST(DataMatrix, TheShapesChosen)
{
    // clang-format off
    const struct {
        std::string text;
        int shape;
        int columns, rows;
    } cases[] = {
        {"123456",   SymbolSquare,    10, 10}, // 3 codewords
        {"123456",   SymbolRectangle, 18, 8 }, // 8 x 18 holds 5
        {"1234567",  SymbolAnyShape,  12, 12}, // 4: 12 x 12 and 8 x 18 hold 5 each
        {"12345678901234567890", SymbolAnyShape, 16, 16}, // 10: 16 x 16 and 8 x 32, 256 modules each
        {std::string(90, '1'), SymbolAnyShape, 48, 16}, // 45: 16 x 48's 768 modules, 32 x 32's 1024
    };

    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int columns = 0, rows = 0;
        ASSERT_TRUE(SymbolMatrix(BAR_DATAMATRIX, c.text.c_str(), SymbolChoices{1, c.shape}, &columns, &rows));
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
    int columns = 0, rows = 0;
    EXPECT_FALSE(SymbolMatrix(BAR_DATAMATRIX, std::string(99, '1').c_str(), SymbolChoices{1, SymbolRectangle},
                              &columns, &rows))
        << "16 x 48 holds 49 codewords, 98 digits";
    EXPECT_TRUE(SymbolMatrix(BAR_DATAMATRIX, std::string(98, '1').c_str(), SymbolChoices{1, SymbolRectangle},
                             &columns, &rows));
    EXPECT_EQ(columns, 48);
}

TEST(DataMatrix, TheCodeRule)
{
    EXPECT_EQ(BarCodeTyp("hello", BAR_DATAMATRIX), BAR_DATAMATRIX);
    EXPECT_EQ(BarCodeTyp("hello", BAR_DATAMATRIX | BAR_QR), BAR_QR) << "the first in bit order";
    EXPECT_EQ(BarCodeTyp("HELLO", BAR_DATAMATRIX | BAR_3OF9), BAR_3OF9) << "the nine's rule";
    EXPECT_EQ(BarCodeTyp("hello", -1), 0);
    EXPECT_EQ(BarCodeTyp("(01)09501101530003(21)A1", BAR_GS1_DATAMATRIX), BAR_GS1_DATAMATRIX);
    EXPECT_EQ(BarCodeTyp("(01)09501101530004", BAR_GS1_DATAMATRIX), 0) << "the wrong check digit";
    EXPECT_EQ(BarCodeTyp("hello", BAR_GS1_DATAMATRIX), 0);
    EXPECT_EQ(BarCodeTyp(std::string(3116, '7').c_str(), BAR_DATAMATRIX), BAR_DATAMATRIX)
        << "144 x 144's 1558 codewords of digit pairs";
    EXPECT_EQ(BarCodeTyp(std::string(3117, '7').c_str(), BAR_DATAMATRIX), 0);
    EXPECT_EQ(BarCodeTyp("", BAR_DATAMATRIX), 0);
    EXPECT_STREQ(BarCodeName(BAR_DATAMATRIX), "Data Matrix");
    EXPECT_STREQ(BarCodeName(BAR_GS1_DATAMATRIX), "GS1 DataMatrix");
}

// A GS1 healthcare pack's symbol: the human-readable text with each AI in parentheses, centred
// below the symbol, in two lines broken before an AI where one line would run out of the
// rectangle.
TEST(DataMatrix, Gs1TextBelowWithItsAis)
{
    RECT rect = {0, 0, 1000, 1200};
    int result = 0;
    const std::vector<uint8_t> metafile = probe::RecordMetafile([&](HDC dc) {
        result = Bar2Hdc(dc, "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001", &rect, nullptr,
                         BAR_GS1_DATAMATRIX);
    });
    EXPECT_EQ(result, 1);
    const std::vector<std::string> texts = probe::Lines(metafile, "TEXT");
    // 22 x 22 (26 codewords with FNC1) at 45 units a module, 5 light each side; the label's
    // 150 units shared by two lines.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "TEXT 500 1035 (01)09501101530003(17)261231");
    EXPECT_EQ(texts[1].substr(0, 9), "TEXT 500 ");
    EXPECT_EQ(texts[1].substr(texts[1].find(' ', 9)), " (10)ABC123(21)XYZ0001");
}

} // namespace
