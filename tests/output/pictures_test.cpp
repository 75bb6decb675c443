// The pictures of the symbologies beyond the nine: their quiet zones inside the file writers'
// pictures, every label inside the caller's rectangle, nothing drawn where no module of a unit
// fits; and BarCodeInfo's sizes against what Bar2Hdc draws in them.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"
#include "support/samples.h"

namespace {

// The pixels of BarToBmp's 1-bit file, top row first, '#' for palette entry 0 (black).
std::vector<std::string> FilePixels(const std::vector<unsigned char>& file)
{
    auto le32 = [&file](size_t at) {
        return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    if (file.size() < 62) {
        return {};
    }
    const size_t width = le32(18), height = le32(22), stride = (width + 31) / 32 * 4;
    std::vector<std::string> pixels(height, std::string(width, '.'));
    for (size_t y = 0; y < height && 62 + (y + 1) * stride <= file.size(); ++y) {
        const unsigned char* row = &file[62 + (height - 1 - y) * stride];
        for (size_t x = 0; x < width; ++x) {
            pixels[y][x] = (row[x / 8] >> (7 - x % 8) & 1) == 0 ? '#' : '.';
        }
    }
    return pixels;
}

// The dark pixels' bounding box, {0, 0, 0, 0} for none.
RECT Ink(const std::vector<std::string>& pixels)
{
    RECT box = {0, 0, 0, 0};
    bool any = false;
    for (size_t y = 0; y < pixels.size(); ++y) {
        const size_t first = pixels[y].find('#'), last = pixels[y].rfind('#');
        if (first == std::string::npos) {
            continue;
        }
        const RECT row = {static_cast<LONG>(first), static_cast<LONG>(y), static_cast<LONG>(last + 1),
                          static_cast<LONG>(y + 1)};
        box = any ? RECT{std::min(box.left, row.left), box.top, std::max(box.right, row.right), row.bottom} : row;
        any = true;
    }
    return box;
}

// The narrowest dark run along row y: the symbol's module across.
int NarrowestRun(const std::vector<std::string>& pixels, int y)
{
    const std::string& row = pixels[static_cast<size_t>(y)];
    int narrowest = 0;
    for (size_t x = 0; x < row.size();) {
        const size_t start = row.find('#', x);
        if (start == std::string::npos) {
            break;
        }
        const size_t end = std::min(row.find('.', start), row.size());
        const int run = static_cast<int>(end - start);
        narrowest = narrowest == 0 ? run : std::min(narrowest, run);
        x = end;
    }
    return narrowest;
}

// The module of a picture's symbol: a 2D symbol's from its top left finder (a QR Code's is 7
// modules, a Data Matrix's top row alternates from a dark module), a linear one's narrowest bar
// halfway down its bars.
int ModuleOf(const std::vector<std::string>& pixels, int code)
{
    const RECT ink = Ink(pixels);
    if (code < BAR_QR) {
        return NarrowestRun(pixels, (ink.top + ink.bottom) / 2);
    }
    const std::string& row = pixels[static_cast<size_t>(ink.top)];
    const size_t start = row.find('#'), end = std::min(row.find('.', start), row.size());
    return static_cast<int>(end - start) / (code == BAR_QR || code == BAR_GS1_QR ? 7 : 1);
}

// Texts of the symbologies beyond the nine with labels longer than a narrow rectangle holds.
const struct {
    int code;
    const char* text;
} LongLabels[] = {
    {BAR_CODE128,        "Code 128 with a label of many characters, 0123456789"                   },
    {BAR_GS1_128,        "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001"                       },
    {BAR_ITF14,          "19501101530000"                                                          },
    {BAR_ISBN13,         "978-3-16-148410-0"                                                       },
    {BAR_QR,             "https://example.com/a/rather/long/path/that/the/label/shows/in/full?q=1" },
    {BAR_GS1_QR,         "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001"                       },
    {BAR_DATAMATRIX,     "Hello, World 123 and some more text below it"                            },
    {BAR_GS1_DATAMATRIX, "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001"                       },
};

// BarToBmp's picture holds the quiet zones: the first and last dark columns (and for a 2D symbol
// the first and last dark rows) at least the standard's margin of modules from the edge. (A label
// may reach below the quiet zones, as printed text does: the symbol is drawn without one.)
TEST(Pictures, QuietZonesInsideTheFilePicture)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::FileSamples)) {
        if (c.code < BAR_CODE128) {
            continue;
        }
        const bool square = c.code >= BAR_QR;
        SCOPED_TRACE(c.text);
        for (const int width : {square ? 130 : 401, 700}) {
            const std::string path = probe::TempPath("quiet.bmp");
            const int height = square ? width + width / 3 : width / 3;
            ASSERT_EQ(BarToBmp(path.c_str(), c.text, BAR_NO_LABEL, width, height, width * 10, height * 10,
                               c.code),
                      BAR_OUT_OK);
            const std::vector<std::string> pixels = FilePixels(probe::ReadBytes(path));
            std::remove(path.c_str());
            ASSERT_FALSE(pixels.empty());
            const RECT ink = Ink(pixels);
            const int module = ModuleOf(pixels, c.code);
            ASSERT_GT(module, 0);
            // ISBN-13's and ITF-14's grids hold light modules of their own before the first bar.
            EXPECT_GE(ink.left, c.left * module) << width;
            EXPECT_GE(width - ink.right, c.right * module) << width;
            if (square) {
                EXPECT_GE(ink.top, c.left * module) << width;
                EXPECT_GE(height - ink.bottom, c.left * module) << width;
            }
        }
    }
}

// However small the rectangle, a label never leaves it: in a canvas with room all round, every
// dark pixel lies inside the rectangle, or nothing is drawn where no module of a unit fits.
TEST(Pictures, LabelsStayInsideTheRectangle)
{
    constexpr int Margin = 60;
    for (const auto& c : LongLabels) {
        SCOPED_TRACE(c.text);
        for (const int width : {90, 160, 300, 640}) {
            for (const int height : {40, 120, 400}) {
                SCOPED_TRACE(testing::Message() << width << " x " << height);
                probe::Canvas canvas = probe::NewCanvas(width + 2 * Margin, height + 2 * Margin);
                const RECT rect = {Margin, Margin, Margin + width, Margin + height};
                const int drawn = Bar2Hdc(canvas.dc, c.text, &rect, nullptr, c.code);
                const RECT ink = Ink(probe::ReadPixels(canvas));
                if (drawn == 0) {
                    EXPECT_EQ(ink.right, 0) << "refused, and nothing drawn";
                    continue;
                }
                EXPECT_GE(ink.left, rect.left);
                EXPECT_GE(ink.top, rect.top);
                EXPECT_LE(ink.right, rect.right);
                EXPECT_LE(ink.bottom, rect.bottom);
            }
        }
    }
}

// A rectangle without a unit for each module is refused: 0, nothing drawn, no file written.
TEST(Pictures, NoModuleOfAUnitDrawsNothing)
{
    const struct {
        int code;
        const char* text;
        int width, height;
    } cases[] = {
        {BAR_CODE128,        "Code 128 with a label of many characters, 0123456789", 140, 90},
        {BAR_GS1_128,        "(01)09501101530003(10)ABC123",                         150, 40},
        {BAR_ITF14,          "19501101530000",                                       240, 60},
        {BAR_QR,             "HELLO WORLD 123",                                      20,  24},
        {BAR_DATAMATRIX,     "Hello, World 123",                                     17,  17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        probe::Canvas canvas = probe::NewCanvas(c.width, c.height);
        const RECT rect = {0, 0, c.width, c.height};
        EXPECT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, nullptr, c.code), 0);
        EXPECT_EQ(Ink(probe::ReadPixels(canvas)).right, 0);
        const std::string path = probe::TempPath("small.bmp");
        EXPECT_EQ(BarToBmp(path.c_str(), c.text, nullptr, c.width, c.height, 2540, 2540, c.code), BAR_OUT_INVALID);
        EXPECT_FALSE(probe::Exists(path));
    }
}

// BarCodeInfo's least rectangle is where Bar2Hdc draws the symbol a unit asked a module: the
// narrowest bar (a 2D symbol's module) that many units, one unit less across a smaller module.
TEST(BarCodeInfo, TheLeastRectangleDrawsTheUnitAsked)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::CanvasSamples | probe::FileSamples)) {
        SCOPED_TRACE(c.text);
        for (const int unit : {2, 3}) {
            BAR_CODE_INFO info = {};
            info.cbSize = sizeof info;
            ASSERT_EQ(BarCodeInfo(c.text, nullptr, c.code, unit, &info), 1);
            EXPECT_EQ(info.code, c.code);
            EXPECT_EQ(info.columns, c.units);
            EXPECT_STREQ(info.reason, "");
            const bool square = c.code >= BAR_QR;
            if (square) {
                EXPECT_EQ(info.quietTop, c.left);
                EXPECT_EQ(info.rows, info.columns);
            }
            EXPECT_EQ(info.leastWidth, unit * info.columns);
            if (!square) {
                ASSERT_LE(info.leastHeight, info.leastWidth) << "a taller rectangle would turn the symbol";
            }
            // (Wine draws no pixel of a one-pixel square, so a module of one is not looked at.)
            for (int less = 0; less <= (unit > 2 ? 1 : 0); ++less) {
                probe::Canvas canvas = probe::NewCanvas(info.leastWidth, info.leastHeight);
                const RECT rect = {0, 0, info.leastWidth - less, info.leastHeight};
                const int drawn = Bar2Hdc(canvas.dc, c.text, &rect, nullptr, c.code);
                const std::vector<std::string> pixels = probe::ReadPixels(canvas);
                const int narrowest = drawn == 1 && Ink(pixels).right > 0 ? ModuleOf(pixels, c.code) : 0;
                if (less == 0) {
                    EXPECT_EQ(drawn, 1);
                    EXPECT_EQ(narrowest, unit * info.unitsPerModule);
                } else {
                    EXPECT_LT(narrowest, unit * info.unitsPerModule) << "one unit narrower";
                }
            }
        }
    }
}

// The record's size first, as Win32 records have it: a null record or one smaller than its
// first form is refused; a caller's older, smaller form is filled no further than it reaches.
TEST(BarCodeInfo, TheRecordsSizeFirst)
{
    EXPECT_EQ(BarCodeInfo("4006381333931", nullptr, BAR_EAN13, 2, nullptr), 0);
    BAR_CODE_INFO info = {};
    info.cbSize = 8;
    SetLastError(0);
    EXPECT_EQ(BarCodeInfo("4006381333931", nullptr, BAR_EAN13, 2, &info), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(info.code, 0) << "nothing written";

    std::vector<unsigned char> bytes(sizeof(BAR_CODE_INFO), 0xA5);
    const UINT first = offsetof(BAR_CODE_INFO, reason);
    std::copy_n(reinterpret_cast<const unsigned char*>(&first), sizeof first, bytes.begin());
    BAR_CODE_INFO* older = reinterpret_cast<BAR_CODE_INFO*>(bytes.data());
    EXPECT_EQ(BarCodeInfo("hello", nullptr, BAR_EAN13, 2, older), 0);
    EXPECT_EQ(older->code, 0);
    EXPECT_TRUE(std::all_of(bytes.begin() + first, bytes.end(), [](unsigned char b) { return b == 0xA5; }))
        << "the reason lies beyond the older form";

    info.cbSize = sizeof info;
    EXPECT_EQ(BarCodeInfo(nullptr, nullptr, BAR_EAN13, 2, &info), 0);
    EXPECT_NE(info.reason[0], '\0');
    EXPECT_NE(info.reasonAnsi[0], '\0');
    EXPECT_EQ(info.leastWidth, 0);
}

} // namespace
