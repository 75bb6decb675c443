// Solid areas in a memory bitmap: FillRect and Rectangle set exactly the pixels of their areas,
// in bitmaps of every row width around the word sizes, however an area meets the bytes and words
// of a row. The same expectations hold for real GDI under Wine.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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

// Our layer's own Rectangle beyond one solid shade, which real GDI need not share (with a null pen
// it fills an area a pixel narrower and shorter).
#ifndef _WIN32
// Vertical stripes, so that a pixel an area leaves alone is told from one it paints either colour.
std::vector<std::string> Stripes(const probe::Canvas& canvas)
{
    std::vector<std::string> expected(static_cast<size_t>(canvas.height), std::string());
    for (int x = 0; x < canvas.width; ++x) {
        const RECT column = {x, 0, x + 1, canvas.height};
        FillRect(canvas.dc, &column, static_cast<HBRUSH>(GetStockObject(x % 2 != 0 ? BLACK_BRUSH : WHITE_BRUSH)));
        for (std::string& row : expected) {
            row += x % 2 != 0 ? '#' : '.';
        }
    }
    return expected;
}

// Sets the pixels of [left, right) x [top, bottom), clipped first: the corners may lie far out.
void ExpectFar(std::vector<std::string>* picture, int64_t left, int64_t top, int64_t right, int64_t bottom,
               char ink)
{
    const auto height = static_cast<int64_t>(picture->size()), width = static_cast<int64_t>((*picture)[0].size());
    for (int64_t y = std::max<int64_t>(top, 0); y < std::min(bottom, height); ++y) {
        for (int64_t x = std::max<int64_t>(left, 0); x < std::min(right, width); ++x) {
            (*picture)[static_cast<size_t>(y)][static_cast<size_t>(x)] = ink;
        }
    }
}

// Rectangle as our layer draws it: the brush fills the inside, the pen the edge pixels; a pen and
// brush of one shade (whatever their colours) fill the whole area, as the pen's edges and the
// brush's inside then do. An area without width or height draws nothing.
void ExpectRectangle(std::vector<std::string>* picture, const RECT& area, int pen, char penInk, char brushInk)
{
    const int64_t l = std::min(area.left, area.right), r = std::max(area.left, area.right);
    const int64_t t = std::min(area.top, area.bottom), b = std::max(area.top, area.bottom);
    if (r - l < 1 || b - t < 1) {
        return;
    }
    if (brushInk != ' ') {
        ExpectFar(picture, l + 1, t + 1, r - 1, b - 1, brushInk);
    }
    if (pen != NULL_PEN) {
        ExpectFar(picture, l, t, r, t + 1, penInk);
        ExpectFar(picture, l, b - 1, r, b, penInk);
        ExpectFar(picture, l, t, l + 1, b, penInk);
        ExpectFar(picture, r - 1, t, r, b, penInk);
    }
}

// Every pen and brush that is not one solid shade takes the outline's way, and one solid shade in
// two colours the one area's way; areas clipped on any side, given corner first or last, and far
// beyond the bitmap, in rows of one word, of two and of many.
TEST(Fill, RectanglesOfEveryPenAndBrush)
{
    const int live = probe::LiveGdiObjects();
    // clang-format off
    const struct {
        int pen;
        COLORREF brush; // CLR_INVALID: NULL_BRUSH
        char penInk, brushInk;
    } paints[] = {
        {BLACK_PEN, RGB(255, 255, 255), '#', '.'},
        {WHITE_PEN, RGB(0, 0, 0),       '.', '#'},
        {NULL_PEN,  RGB(0, 0, 0),       ' ', '#'},
        {NULL_PEN,  RGB(255, 255, 255), ' ', '.'},
        {BLACK_PEN, CLR_INVALID,        '#', ' '},
        {WHITE_PEN, CLR_INVALID,        '.', ' '},
        {NULL_PEN,  CLR_INVALID,        ' ', ' '},
        {WHITE_PEN, RGB(128, 128, 128), '.', '.'}, // half bright is white
        {WHITE_PEN, RGB(127, 127, 130), '.', '.'},
        {BLACK_PEN, RGB(127, 127, 129), '#', '#'},
        {BLACK_PEN, RGB(128, 128, 128), '#', '.'},
        {WHITE_PEN, RGB(0, 0, 255),     '.', '#'},
    };
    const RECT areas[] = {
        {2, 1, 7, 5},   {7, 5, 2, 1},     {-3, -2, 4, 3},     {1, 2, 400, 300}, {3, 0, 4, 6},
        {0, 3, 90, 4},  {5, 5, 5, 9},     {-20, -20, -1, 4},  {60, 1, 70, 4},   {31, 2, 33, 5},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 2, INT_MIN, 4}, {INT_MAX - 1, 0, INT_MAX, 9},
    };
    // clang-format on
    for (int width : {9, 33, 64, 65, 200}) {
        for (const auto& paint : paints) {
            for (const RECT& area : areas) {
                SCOPED_TRACE(std::to_string(width) + " " + paint.penInk + paint.brushInk + " " +
                             std::to_string(area.left) + "," + std::to_string(area.top));
                probe::Canvas canvas = probe::NewCanvas(width, 7);
                std::vector<std::string> expected = Stripes(canvas);
                const bool hollow = paint.brush == CLR_INVALID;
                HBRUSH brush = hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(paint.brush);
                HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
                HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(paint.pen));
                EXPECT_NE(Rectangle(canvas.dc, area.left, area.top, area.right, area.bottom), 0);
                SelectObject(canvas.dc, oldPen);
                SelectObject(canvas.dc, oldBrush);
                DeleteObject(brush);
                ExpectRectangle(&expected, area, paint.pen, paint.penInk, paint.brushInk);
                ASSERT_EQ(probe::ReadPixels(canvas), expected);
            }
        }
    }
    EXPECT_EQ(probe::LiveGdiObjects(), live);
}
#endif

} // namespace
