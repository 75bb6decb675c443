// Text as the labels use it, drawn into a memory bitmap and measured by its ink: the cell that
// lfHeight asks for, the reference point each alignment puts it on and the quarter turn of an
// escapement. The same expectations hold for real GDI under Wine.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "support/gdi_probe.h"

namespace {

struct InkBox {
    int left, top, right, bottom; // half-open; right < left when there is no ink
};

InkBox Ink(const probe::Canvas& canvas)
{
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    InkBox box = {canvas.width, canvas.height, -1, -1};
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

struct TextCase {
    const char* name;
    LONG height; // lfHeight: above 0 the cell, below 0 the character height
    LONG escapement;
    UINT align;
    // The ink lies within this box around the reference point (200, 200) and reaches at least the
    // given extent along and across the text.
    InkBox cell;
    int along, across;
};

// "0123" in the label face, whose cell is 2320 units of a 2048-unit em (ascent 1705, descent
// 615) and whose characters advance 0.6 em: a cell of 40 pixels is an em of 35.3, an ascent of 29
// and four characters 84 pixels across; a character height of 40 is a 45-pixel cell (ascent 33)
// and 96 pixels across. Each box is that cell around the reference point, a pixel wider each way.
// clang-format off
const TextCase CASES[] = {
    {"cell 40, centre bottom",        40,  0,   TA_CENTER | TA_BOTTOM,   {157, 160, 243, 200}, 70, 20},
    {"character 40, centre bottom",   -40, 0,   TA_CENTER | TA_BOTTOM,   {151, 155, 249, 200}, 80, 24},
    {"cell 40, centre baseline",      40,  0,   TA_CENTER | TA_BASELINE, {157, 171, 243, 201}, 70, 20},
    {"cell 40, left top",             40,  0,   TA_LEFT | TA_TOP,        {199, 200, 285, 240}, 70, 20},
    {"cell 40 turned, centre bottom", 40,  900, TA_CENTER | TA_BOTTOM,   {160, 157, 200, 243}, 70, 20},
};

// clang-format on

TEST(Text, LabelsLandInTheirCells)
{
    for (const TextCase& c : CASES) {
        SCOPED_TRACE(c.name);
        probe::Canvas canvas(400, 400);
        LOGFONTA record = {c.height, 0, c.escapement, c.escapement, 500, 0, 0, 0, 0, 0, 0,
                           0,        0, "Courier New"};
        HFONT font = CreateFontIndirectA(&record);
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        SetTextAlign(canvas.dc, c.align);
        SetBkMode(canvas.dc, TRANSPARENT);
        EXPECT_TRUE(TextOutA(canvas.dc, 200, 200, "0123", 4));
        InkBox ink = Ink(canvas);
        SelectObject(canvas.dc, old);
        DeleteObject(font);

        ASSERT_GT(ink.right, ink.left) << "no ink";
        EXPECT_GE(ink.left, c.cell.left);
        EXPECT_GE(ink.top, c.cell.top);
        EXPECT_LE(ink.right, c.cell.right);
        EXPECT_LE(ink.bottom, c.cell.bottom);
        bool turned = c.escapement == 900;
        int along = turned ? ink.bottom - ink.top : ink.right - ink.left;
        int across = turned ? ink.right - ink.left : ink.bottom - ink.top;
        EXPECT_GE(along, c.along) << "four digits along the text";
        EXPECT_GE(across, c.across) << "a digit's height across it";
        if ((c.align & TA_BASELINE) == TA_BASELINE) {
            EXPECT_GE(ink.bottom, 199) << "the digits stand on the baseline";
        }
        if ((c.align & TA_CENTER) == TA_CENTER) {
            int middle = turned ? (ink.top + ink.bottom) / 2 : (ink.left + ink.right) / 2;
            EXPECT_LE(std::abs(middle - 200), 2) << "centred on the reference point";
        }
    }
}

} // namespace
