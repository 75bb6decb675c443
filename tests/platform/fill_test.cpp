// Solid areas in a memory bitmap: FillRect and Rectangle set exactly the pixels of their areas,
// in bitmaps of every row width around the word sizes, however an area meets the bytes and words
// of a row. The same expectations hold for real GDI under Wine.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/gdi_probe.h"

namespace {

// A small linear congruential generator: the same areas on every run and build.
struct Areas {
    unsigned int state;

    int Next(int bound)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned int>(bound));
    }
};

// Sets the pixels of [left, right) x [top, bottom), clipped, in the expected picture.
void Expect(std::vector<std::string>* picture, const RECT& area, char ink)
{
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (y >= 0 && y < static_cast<int>(picture->size()) && x >= 0 &&
                x < static_cast<int>((*picture)[0].size())) {
                (*picture)[static_cast<size_t>(y)][static_cast<size_t>(x)] = ink;
            }
        }
    }
}

// Black and white areas, some reaching past the edges, alternately filled and drawn as
// rectangles with a pen and brush of one colour (every bar's way), each checked pixel by pixel.
TEST(Fill, AreasSetExactlyTheirPixelsInEveryRowWidth)
{
    const int live = probe::LiveGdiObjects();
    for (int width : {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 72, 129, 200}) {
        SCOPED_TRACE(width);
        const int height = 5;
        probe::Canvas canvas = probe::NewCanvas(width, height);
        std::vector<std::string> expected(height, std::string(static_cast<size_t>(width), '.'));
        Areas areas = {static_cast<unsigned int>(width)};
        for (int k = 0; k < 60; ++k) {
            // Rectangles are at least 2 x 2, as bars are: the layer does not follow GDI below that.
            const int least = k % 2 == 0 ? 1 : 2;
            const int left = areas.Next(width + 4) - 2, top = areas.Next(height + 2) - 1;
            const RECT area = {left, top, left + least + areas.Next(width + 2),
                               top + least + areas.Next(height)};
            const bool black = k % 3 != 2;
            const int stock = black ? BLACK_BRUSH : WHITE_BRUSH;
            if (k % 2 == 0) {
                FillRect(canvas.dc, &area, static_cast<HBRUSH>(GetStockObject(stock)));
            } else {
                HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(stock));
                HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(black ? BLACK_PEN : WHITE_PEN));
                Rectangle(canvas.dc, area.left, area.top, area.right, area.bottom);
                SelectObject(canvas.dc, oldPen);
                SelectObject(canvas.dc, oldBrush);
            }
            Expect(&expected, area, black ? '#' : '.');
            ASSERT_EQ(probe::ReadPixels(canvas), expected) << "area " << k;
        }
    }
    EXPECT_EQ(probe::LiveGdiObjects(), live);
}

} // namespace
