// The tool's own encoders of a drawn picture: SVG's elements and numbers written as worked out by
// hand, and PNG files byte for byte as libpng writes them with its defaults.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

#include "formats/encode.h"
#include "output/output.h"
#include "support/gdi_probe.h"

namespace {

// The bits of a 200 x 100 picture metafile as BarToWmf records one: a bar, then two labels.
Bytes RecordedPicture()
{
    HDC dc = CreatePictureMetafile(200, 100);
    Rectangle(dc, 10, 20, 13, 80);
    // 20 units from baseline to the top of the characters, bold, turned 90 degrees; its point is
    // the bottom of its cell, centred.
    LOGFONTA turned = {-20, 0, 900, 900, 700, 0, 0, 0, 0, 0, 0, 0, 0, "A&B \"C\""};
    HFONT font = CreateFontIndirectA(&turned);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    TextOutA(dc, 50, 90,
             "Gr\xFC\xDF"
             "e\x01 & <1>\x81",
             14);
    // A cell 17 units tall, hung from its top at its start.
    LOGFONTA cell = {17, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};
    HFONT plain = CreateFontIndirectA(&cell);
    SelectObject(dc, plain);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, 7, 10, "x", 1);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(plain);
    HMETAFILE metafile = CloseMetaFile(dc);
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(metafile);
    return bits;
}

// The label's bytes: "Grüße & <1>" in UTF-8 with XML's escapes, the C0 control \x01 and the
// undefined byte \x81 (U+0081, a C1 control) left out. The turned label's baseline is 20 x 0.300
// above its bottom; the other's em is 17 x 0.88 = 14.96, its baseline 14.96 x 0.833 = 12.46 below
// its top.
constexpr char Elements[] =
    "<rect x=\"10\" y=\"20\" width=\"3\" height=\"60\"/>\n"
    "<text x=\"50\" y=\"84.0\" font-family=\"A&amp;B &quot;C&quot;\" font-size=\"20.0\" font-weight=\"700\" "
    "text-anchor=\"middle\" xml:space=\"preserve\" transform=\"rotate(-90.000000 50 90)\">"
    "Gr\xC3\xBC\xC3\x9F"
    "e &amp; &lt;1&gt;</text>\n"
    "<text x=\"7\" y=\"22.5\" font-family=\"Courier New\" font-size=\"15.0\" font-weight=\"400\" "
    "text-anchor=\"start\" xml:space=\"preserve\">x</text>\n"
    "</g>\n";

std::string SvgOf(const Bytes& bits, double width, double height, int rotate)
{
    Bytes svg = {'o', 'l', 'd'}; // what the buffer held before is gone
    EXPECT_TRUE(SvgFromMetafile(bits, width, height, &svg, rotate));
    return std::string(svg.begin(), svg.end());
}

TEST(ToolSvg, ElementsAndNumbersAsWorkedOut)
{
    const int objects = probe::LiveGdiObjects();
    const Bytes bits = RecordedPicture();
    EXPECT_EQ(probe::LiveGdiObjects(), objects);
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    const std::string ground =
        "<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"white\"/>\n<g fill=\"black\">\n";
    // Whole hundredths of a millimetre are written so; a side between them to a ten-thousandth.
    EXPECT_EQ(SvgOf(bits, 20, 10.123456, 0),
              head + "width=\"20.00mm\" height=\"10.1235mm\" viewBox=\"0 0 200 100\">\n" + ground + Elements +
                  "</svg>\n");
    // Turned clockwise: the 100 x 200 page, the picture moved 100 units right after its turn.
    EXPECT_EQ(SvgOf(bits, 20, 10, 90), head +
                                           "width=\"10.00mm\" height=\"20.00mm\" viewBox=\"0 0 100 200\">\n" +
                                           "<g transform=\"translate(100 0) rotate(90) translate(0 0)\">\n" +
                                           ground + Elements + "</g>\n</svg>\n");
}

// The SVG's fractional numbers against the C library's printf: ties of the binary value rounded
// to even, negative values rounding to zero, baselines and ems as labels have them, the values
// beyond 64-bit integers and pseudo-random ones.
TEST(ToolSvg, FixedDecimalsAsPrintfWritesThem)
{
    std::vector<double> values = {0.0,   -0.0,  0.25,  0.75,      1.125,
                                  1.375, -0.04, -2.5,  999999.95, 1e-5,
                                  1e17,  1e300, -1e19, 0.0625,    4503599627370495.5};
    for (int y = -40; y < 400; y += 13) {
        for (int height = 1; height < 300; height += 7) {
            const double em = height * 0.88;
            values.insert(values.end(), {y + em * 0.833, y - em * 0.300, em});
        }
    }
    uint64_t state = 20261219;
    for (int k = 0; k < 2000; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        values.push_back(static_cast<double>(static_cast<int64_t>(state >> 24)) / 4096.0 / (k % 7 + 1));
    }
    for (const double value : values) {
        for (const int precision : {1, 2, 4, 6}) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", precision, value);
            Bytes ours;
            PutFixed(&ours, value, precision);
            ASSERT_EQ(std::string(ours.begin(), ours.end()), expected) << precision;
        }
    }
}

// Rows as DrawPlan gives them, bottom-up and 32-bit aligned, of bits a fixed generator chooses:
// runs of repeated rows where repeat is above 1, random rows of noise where it is 1.
Bytes Rows(int width, int height, int repeat)
{
    const size_t stride = RowBytes(width);
    Bytes rows(stride * static_cast<size_t>(height));
    uint32_t state = 20261219;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        for (size_t x = 0; x < stride; ++x) {
            state = state * 1103515245u + 12345u;
            rows[y * stride + x] = y % static_cast<size_t>(repeat) != 0
                                       ? rows[(y - 1) * stride + x]
                                       : static_cast<unsigned char>(state >> 16);
        }
    }
    return rows;
}

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// The rows written by libpng with its defaults: 1-bit grey, the resolution in pHYs.
Bytes LibpngFile(const Bytes& rows, int width, int height, unsigned int perMetre)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const size_t stride = RowBytes(width);
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, rows.data() + stride * static_cast<size_t>(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngCase {
    int width, height, repeat;
};

// clang-format off
constexpr PngCase CASES[] = {
    /* 0*/ {226, 116, 29}, // an EAN-13's 3480 bytes of rows: the window lowered to 4 KB
    /* 1*/ {226, 116, 29}, // again: the thread's stream reset
    /* 2*/ {700, 400, 1 }, // 35 KB of noise: the whole window, five IDAT chunks
    /* 3*/ {1,   1,   1 }, // the least windows: deflate's 512 bytes, the header's 256
    /* 4*/ {33,  330, 7 }, // 1980 bytes: 4 KB for deflate's look-ahead, 2 KB in the header;
                           // padding bits in each row's last byte
};

// clang-format on

TEST(ToolPng, BytesAsLibpngWritesThem)
{
    for (const PngCase& c : CASES) {
        SCOPED_TRACE(&c - CASES);
        const Bytes rows = Rows(c.width, c.height, c.repeat);
        Bytes ours;
        ASSERT_TRUE(PngFromRows(rows, c.width, c.height, 11811, 11811, &ours));
        EXPECT_EQ(ours, LibpngFile(rows, c.width, c.height, 11811));
    }
    Bytes none;
    EXPECT_FALSE(PngFromRows(Bytes(3), 226, 116, 0, 0, &none)); // rows too short for the size
}

} // namespace
