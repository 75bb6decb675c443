// The drawing of a 2D symbol's modules: each run of dark modules in a row one bar, in rows of every
// width around the words the runs are found in, as a metafile records the bars.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/gdi_probe.h"
#include "symbols/matrix.h"

namespace {

// A small linear congruential generator: the same modules on every run and build.
struct Modules {
    unsigned int state;

    int Next(int bound)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned int>(bound));
    }
};

// Rows of columns modules: rows all dark, all light, alternating, and rows of long runs or scattered
// modules; a dark module is any non-zero byte, its top bit set or not.
std::vector<uint8_t> RowsOf(int columns, int rows, Modules* modules)
{
    const uint8_t dark[] = {1, 2, 0x7F, 0x80, 0xFF};
    std::vector<uint8_t> bytes(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const int odds = 2 + modules->Next(14); // in 16: how likely a module is as the one before
        int on = 0;
        for (int column = 0; column < columns; ++column) {
            switch (row % 8) {
            case 0:
                on = 1;
                break;
            case 1:
                on = 0;
                break;
            case 2:
                on = column % 2;
                break;
            default:
                on = modules->Next(16) < odds ? on : 1 - on;
            }
            bytes[static_cast<size_t>(row * columns + column)] = on != 0 ? dark[modules->Next(5)] : 0;
        }
    }
    return bytes;
}

// The bars PaintMatrix must draw for the modules, m units a module from (left, top), worked out a
// module at a time.
std::vector<std::string> ExpectedBars(const std::vector<uint8_t>& bytes, int columns, int rows, int left,
                                      int top, int m)
{
    std::vector<std::string> bars;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (bytes[static_cast<size_t>(row * columns + column)] == 0) {
                continue;
            }
            int end = column;
            while (end < columns && bytes[static_cast<size_t>(row * columns + end)] != 0) {
                ++end;
            }
            bars.push_back("RECT " + std::to_string(left + column * m) + " " + std::to_string(top + row * m) +
                           " " + std::to_string(left + end * m) + " " + std::to_string(top + (row + 1) * m));
            column = end;
        }
    }
    return bars;
}

TEST(Matrix, EachRunOfDarkModulesInARowIsOneBarInEveryRowWidth)
{
    for (int columns : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 100, 127, 128, 129, 177, 192, 200}) {
        SCOPED_TRACE(columns);
        Modules modules = {static_cast<unsigned int>(columns)};
        const int rows = 40, m = 3;
        const std::vector<uint8_t> bytes = RowsOf(columns, rows, &modules);
        const MatrixSymbol symbol = {bytes.data(), columns, rows, 4, "", 0};
        // One spare unit across: the symbol is centred, half of it to the left.
        const RECT layout = {10, 20, 10 + columns * m + 1, 20 + rows * m};
        auto metafile = probe::RecordMetafile([&](HDC dc) {
            const PaintContext context = {{dc, {0, 0, 0, layout.right - layout.left}, {}, nullptr}, {}, nullptr,
                                          false};
            EXPECT_EQ(PaintMatrix(context, symbol, &layout, 0), 1);
        });
        EXPECT_EQ(probe::Lines(metafile, "RECT"), ExpectedBars(bytes, columns, rows, 10, 20, m));
    }
}

} // namespace
