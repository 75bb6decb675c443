// The tool's file formats as a user gets them: PNG with the BMP's pixels and resolution, SVG that
// a real renderer rasterises into a readable symbol, sizes in whole printer dots per module.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "linora.h"
#include "platform/metafile_records.h"
#include "support/files.h"
#include "support/gdi_probe.h"
#include "support/programs.h"
#include "support/reader.h"
#include "support/samples.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/facts.h"

namespace {

using Pixels = std::vector<std::string>;

// A vector file rasterised into a PNG file at dpi dots an inch, as probe's Rasterise helpers do.
using Rasteriser = bool (*)(const std::string& file, const std::string& png, int dpi);

// The tool's exit code for arguments, its messages dropped.
int RunTool(const std::string& arguments)
{
    std::string command = std::string(LINORA_TOOL) + " " + arguments + " >/dev/null 2>&1";
    return probe::ExitCode(std::system(command.c_str()));
}

// What the tool prints on standard output for arguments.
std::string ToolOutput(const std::string& arguments)
{
    return probe::Output(std::string(LINORA_TOOL) + " " + arguments);
}

// The tool's samples that zxing-cpp and zbar read standing alone: all but the add-ons.
std::vector<probe::Sample> ReadableSamples()
{
    std::vector<probe::Sample> readable = probe::SamplesIn(probe::ToolSamples);
    readable.erase(std::remove_if(readable.begin(), readable.end(),
                                  [](const probe::Sample& s) { return !probe::ReadAlone(s); }),
                   readable.end());
    return readable;
}

TEST(ToolFormats, PngHasTheBmpsPixelsAndResolution)
{
    for (const probe::Sample& c : ReadableSamples()) {
        SCOPED_TRACE(c.text);
        std::string bmp = probe::TempPath("f.bmp"), png = probe::TempPath("f.png");
        std::string common = std::string("'") + c.text + "' --code " + c.word + " --size 700x250 --dpi 254";
        ASSERT_EQ(RunTool("bmp '" + bmp + "' " + common), 0);
        ASSERT_EQ(RunTool("png '" + png + "' " + common), 0);
        uint32_t perMetre = 0;
        Pixels fromPng = probe::PngPixels(png, &perMetre);
        EXPECT_EQ(fromPng, probe::BmpPixels(probe::ReadBytes(bmp)));
        EXPECT_EQ(perMetre, 10000u); // 254 dpi = 10 000 pixels a metre
        EXPECT_EQ(probe::ReadBarcode(fromPng, c.zxingFormat), c.zxing);
        std::remove(bmp.c_str());
        std::remove(png.c_str());
    }
}

// SVG pictures rasterised at 600 dpi: some 1250 pixels across the tool's default 5000 x 2500.
constexpr int SvgDpi = 600;

TEST(ToolFormats, SvgRasterisedByLibrsvgDecodes)
{
    for (const probe::Sample& c : ReadableSamples()) {
        for (const char* size : {"6000x2500", "2500x6000"}) {
            SCOPED_TRACE(testing::Message() << c.text << " " << size);
            std::string svg = probe::TempPath("f.svg"), png = probe::TempPath("f.png");
            ASSERT_EQ(RunTool("svg '" + svg + "' '" + c.text + "' --code " + c.word + " --size " + size), 0);
            ASSERT_TRUE(probe::RasteriseSvg(svg, png, SvgDpi));
            EXPECT_EQ(probe::ReadBarcode(probe::PngPixels(png), c.zxingFormat), c.zxing);
            std::remove(svg.c_str());
            std::remove(png.c_str());
        }
    }
}

// Data Matrix of every size (digit pairs filling it, in its shape) at its default 0.5 mm module with
// the quiet zone of 1 module, read by zxing-cpp from each format: BMP and PNG as they are, SVG
// and PDF rasterised at 600 dpi. Without its label: up to 3116 digits at 2 mm would be lines and
// lines of them, and zxing-cpp looks for a Data Matrix from the picture's centre.
TEST(ToolFormats, DataMatrixOfEverySizeReadsInEveryFormat)
{
    for (const DmSize& size : DmSizes) {
        const std::string digits(static_cast<size_t>(2 * size.data), '5');
        const char* shape = size.rows == size.columns ? "square" : "rectangle";
        for (const char* format : {"bmp", "png", "svg", "pdf"}) {
            SCOPED_TRACE(testing::Message() << size.rows << "x" << size.columns << " " << format);
            const std::string file = probe::TempPath(std::string("dm.") + format),
                              png = probe::TempPath("dm.png");
            ASSERT_EQ(RunTool(std::string(format) + " '" + file + "' " + digits +
                              " --code datamatrix --no-label --shape " + shape),
                      0);
            Pixels pixels;
            if (format[0] == 'b') {
                pixels = probe::BmpPixels(probe::ReadBytes(file));
            } else if (format[1] == 'n') {
                pixels = probe::PngPixels(file);
            } else {
                ASSERT_TRUE(format[0] == 's' ? probe::RasteriseSvg(file, png, SvgDpi)
                                             : probe::RasterisePdf(file, png, SvgDpi));
                pixels = probe::PngPixels(png);
            }
            EXPECT_EQ(probe::ReadBarcode(pixels, "DataMatrix", 0), digits);
            std::remove(file.c_str());
            std::remove(png.c_str());
        }
    }
}

TEST(ToolFormats, ModuleWidthsAreWholePrinterDots)
{
    // 0.33 mm at 300 dpi is 3.9 dots, printed as 4: EAN-13 107 x 4, Code 39 "AB" (2 + 2) x 16 x 4;
    // the quiet zones add whole modules too, 3 + 3 to the EAN-13's grid and 10 + 10 to Code 39.
    const struct {
        const char* arguments;
        uint32_t width, withQuietZones;
    } cases[] = {
        {"4006381333931 --code ean13 --dpi 300 --module 0.33", 428, 452},
        {"AB --code code39 --dpi 300 --module 0.33",           256, 336},
        {"AB --code code39 --dpi 600 --module 0.1",            128, 168}
    }; // 2.36 -> 2 dots

    for (const auto& c : cases) {
        std::string bmp = probe::TempPath("m.bmp");
        ASSERT_EQ(RunTool("bmp '" + bmp + "' " + c.arguments + " --quiet-zone off"), 0) << c.arguments;
        EXPECT_EQ(probe::Le32(probe::ReadBytes(bmp), 18), c.width) << c.arguments;
        ASSERT_EQ(RunTool("bmp '" + bmp + "' " + c.arguments), 0) << c.arguments;
        EXPECT_EQ(probe::Le32(probe::ReadBytes(bmp), 18), c.withQuietZones) << c.arguments;
        std::remove(bmp.c_str());
    }
}

TEST(ToolFormats, DashWritesToStandardOutput)
{
    std::string out = probe::TempPath("stdout.bmp");
    std::string command =
        std::string(LINORA_TOOL) + " bmp - 4006381333931 --size 428x200 > '" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<unsigned char> file = probe::ReadBytes(out);
    ASSERT_EQ(file.size(), 62u + 56u * 200u); // 428 pixels, the quiet zones in them
    EXPECT_EQ(probe::ReadBarcode(probe::BmpPixels(file), "EAN-13"), "4006381333931");
    std::remove(out.c_str());
}

// What a shell command prints, whitespace left out.
std::string Printed(const std::string& command)
{
    std::string out = probe::Output(command);
    out.erase(std::remove_if(out.begin(), out.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
              out.end());
    return out;
}

// A face no system has, or one whose name is beyond ASCII, is drawn in the fallback face that
// the bitmaps use (fontconfig's monospace), with its labels: never a blank page reported written.
TEST(ToolFormats, PdfAndEpsDrawUnknownFacesInTheBitmapsFallback)
{
    std::string pdf = probe::TempPath("face.pdf"), eps = probe::TempPath("face.eps");
    std::string fallbackPdf = probe::TempPath("fallback.pdf"), fallbackEps = probe::TempPath("fallback.eps");
    ASSERT_EQ(RunTool("pdf '" + fallbackPdf + "' 4006381333931 --font monospace"), 0);
    ASSERT_EQ(RunTool("eps '" + fallbackEps + "' 4006381333931 --font monospace"), 0);
    // The embedded font's name, behind the subset's tag; an EPS by its picture, as Ghostscript
    // draws it (its Type 1 subsets carry made-up names).
    std::string font = " | awk 'NR == 3 { sub(/^[A-Z]*[+]/, \"\", $1); print $1 }'";
    std::string png = probe::TempPath("face.png");
    auto raster = [&png](const std::string& file) {
        return probe::RasteriseEps(file, png, 200) ? probe::Fnv1a(probe::ReadBytes(png)) : "";
    };
    std::string expectedFont = Printed("pdffonts '" + fallbackPdf + "'" + font);
    std::string expectedPicture = raster(fallbackEps);
    ASSERT_FALSE(expectedFont.empty());
    ASSERT_FALSE(expectedPicture.empty());
    for (const char* face : {"NoSuchFace", "\xC3\xA9"}) { // é in UTF-8, a code page 1252 face name
        SCOPED_TRACE(face);
        ASSERT_EQ(RunTool("pdf '" + pdf + "' 4006381333931 --font '" + face + "'"), 0);
        ASSERT_EQ(RunTool("eps '" + eps + "' 4006381333931 --font '" + face + "'"), 0);
        EXPECT_EQ(Printed("pdftotext '" + pdf + "' -"), "4006381333931");
        EXPECT_EQ(Printed("gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- '" + eps + "'"),
                  "4006381333931");
        EXPECT_EQ(Printed("pdffonts '" + pdf + "'" + font), expectedFont);
        EXPECT_EQ(raster(eps), expectedPicture);
    }
    for (const std::string& file : {pdf, eps, fallbackPdf, fallbackEps, png}) {
        std::remove(file.c_str());
    }
}

// Each command's help is made from its declared options: every option it takes is named there.
TEST(ToolHelp, ListsEveryOptionOfTheCommand)
{
    const struct {
        const char* command;
        std::vector<const char*> names;
    } cases[] = {
        {"bmp --help",
         {"FILE", "TEXT", "--code", "--size", "--dpi", "--module", "--print", "--no-label", "--font",
          "--font-height"}                                                                   },
        {"batch --help", {"LIST", "--code", "--size", "--jobs", "FORMAT;CODE;TEXT;FILE"}     },
        {"type --help",  {"TEXT", "CODE"}                                                    },
        {"--help",       {"bmp", "png", "wmf", "svg", "batch", "type", "name", "isbn", "ean"}},
    };

    for (const auto& c : cases) {
        std::string help = ToolOutput(c.command);
        for (const char* name : c.names) {
            EXPECT_NE(help.find(name), std::string::npos) << c.command << " does not name " << name;
        }
    }
    EXPECT_EQ(ToolOutput("bmp --help").find("--jobs"), std::string::npos) << "--jobs is batch's alone";
}

// The light margins of every symbology's default picture in every format, measured in the
// picture's own pixels or units, and the picture read as it is, with no white added.

// First and last dark column of a row, as [first, last] (first > last: no ink).
std::pair<int, int> InkSpan(const std::string& row)
{
    size_t first = row.find('#'), last = row.rfind('#');
    return first == std::string::npos ? std::make_pair(1, 0)
                                      : std::make_pair(static_cast<int>(first), static_cast<int>(last));
}

// A 2D symbol's picture as a scanner frames it: the rows down to the middle of the light band
// between the symbol and its label lines (no row across a QR Code or a Data Matrix is light: their
// timing patterns and finders cross every one). zxing-cpp looks for a Data Matrix from the
// picture's centre, which lines of 2 mm characters below a small symbol move off it.
Pixels AboveTheLabel(const Pixels& pixels)
{
    auto light = [](const std::string& row) { return row.find('#') == std::string::npos; };
    size_t top = 0;
    while (top < pixels.size() && light(pixels[top])) {
        ++top;
    }
    size_t band = top;
    while (band < pixels.size() && !light(pixels[band])) {
        ++band;
    }
    size_t end = band;
    while (end < pixels.size() && light(pixels[end])) {
        ++end;
    }
    return Pixels(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(band + (end - band) / 2));
}

void ExpectReadAsItIs(const Pixels& pixels, const probe::Sample& c, const char* how)
{
    if (probe::ReadAlone(c)) {
        const Pixels framed = SymbolIs2D(c.code) ? AboveTheLabel(pixels) : pixels;
        EXPECT_EQ(probe::ReadBarcode(framed, c.zxingFormat, 0), c.zxing) << how;
        EXPECT_EQ(probe::ReadWithZbar(framed, false, 0), c.zbar) << how;
    }
}

TEST(ToolQuietZones, BitmapsHaveTheStandardsMarginsAndReadAsTheyAre)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::ToolSamples)) {
        SCOPED_TRACE(c.text);
        // 0.33 mm at 300 dpi: 4 dots a module or narrow element.
        std::string bmp = probe::TempPath("q.bmp"), png = probe::TempPath("q.png");
        std::string options = std::string(" '") + c.text + "' --code " + c.word + " --dpi 300 --module 0.33";
        ASSERT_EQ(RunTool("bmp '" + bmp + "'" + options), 0);
        ASSERT_EQ(RunTool("png '" + png + "'" + options), 0);
        Pixels fromBmp = probe::BmpPixels(probe::ReadBytes(bmp));
        ASSERT_FALSE(fromBmp.empty());
        EXPECT_EQ(probe::PngPixels(png), fromBmp);
        // A row through the bars below any digits printed above them, or through a 2D symbol above
        // its label lines.
        const std::string& row = fromBmp[SymbolIs2D(c.code) ? fromBmp.size() / 4 : fromBmp.size() * 2 / 5];
        auto [first, last] = InkSpan(row);
        ASSERT_LE(first, last) << "no bars";
        EXPECT_GE(first, 4 * c.left) << "light margin before the first bar";
        EXPECT_GE(static_cast<int>(row.size()) - 1 - last, 4 * c.right) << "light margin after the last bar";
        ExpectReadAsItIs(fromBmp, c, "BMP");
        std::remove(bmp.c_str());
        std::remove(png.c_str());
    }
}

// The rectangles of a metafile file's records, after its 22-byte placeable header, as recorded.
std::vector<RECT> Rectangles(const std::vector<unsigned char>& file)
{
    std::vector<RECT> found;
    for (const wmf::Record& r : wmf::ReadRecords(file.data() + 22, file.size() - 22)) {
        RECT rect;
        if (wmf::ReadRectangle(r, &rect)) {
            found.push_back(rect);
        }
    }
    return found;
}

// The bars of a metafile, as their leftmost and rightmost edges.
std::pair<int, int> BarSpan(const std::vector<RECT>& bars)
{
    int left = INT_MAX, right = INT_MIN;
    for (const RECT& bar : bars) {
        left = std::min({left, static_cast<int>(bar.left), static_cast<int>(bar.right)});
        right = std::max({right, static_cast<int>(bar.left), static_cast<int>(bar.right)});
    }
    return {left, right};
}

TEST(ToolQuietZones, VectorPicturesHaveTheStandardsMarginsAndReadAsTheyAre)
{
    for (const probe::Sample& c : probe::SamplesIn(probe::ToolSamples)) {
        SCOPED_TRACE(c.text);
        // 5000 x 2500, the default of linear symbols, holds the symbol and its quiet zones: whole
        // units a module.
        const int module = 5000 / (c.units + c.left + c.right);
        std::string wmf = probe::TempPath("q.wmf"), svg = probe::TempPath("q.svg"),
                    png = probe::TempPath("q.png");
        std::string options = std::string(" '") + c.text + "' --code " + c.word + " --size 5000x2500";
        ASSERT_EQ(RunTool("wmf '" + wmf + "'" + options), 0);
        ASSERT_EQ(RunTool("svg '" + svg + "'" + options), 0);

        std::vector<unsigned char> file = probe::ReadBytes(wmf);
        ASSERT_GT(file.size(), 22u);
        const int width = probe::Le16(file, 10); // the placeable header's right edge; the left is 0
        auto [left, right] = BarSpan(Rectangles(file));
        EXPECT_GE(left, c.left * module) << "light margin before the first bar";
        EXPECT_GE(width - right, c.right * module) << "light margin after the last bar";

        // The SVG draws the same records in a view box as wide as the metafile.
        std::vector<unsigned char> text = probe::ReadBytes(svg);
        std::string body(text.begin(), text.end());
        EXPECT_NE(body.find("viewBox=\"0 0 " + std::to_string(width) + " "), std::string::npos);

        ASSERT_TRUE(probe::RasteriseSvg(svg, png, SvgDpi));
        ExpectReadAsItIs(probe::PngPixels(png), c, "SVG");
        ASSERT_TRUE(probe::RasteriseWmf(wmf, png));
        if (c.code == BAR_DATAMATRIX || c.code == BAR_GS1_DATAMATRIX) {
            // libwmf draws the label wider than the picture and crops to what it drew, the
            // symbol's top edge and its quiet zone of one module with it: white where it was.
            EXPECT_EQ(probe::ReadBarcode(probe::PngPixels(png), c.zxingFormat, 20), c.zxing) << "WMF";
        } else {
            ExpectReadAsItIs(probe::PngPixels(png), c, "WMF");
        }
        for (const std::string& path : {wmf, svg, png}) {
            std::remove(path.c_str());
        }
    }
}

// With --quiet-zone off the tool's files are the library's own, byte for byte; with quiet zones
// the picture keeps its size and holds the library's symbol at the module that fits with them
// (428 pixels over 113 modules: 3), centred.
TEST(ToolQuietZones, OffGivesTheLibrarysFiles)
{
    std::string tool = probe::TempPath("tool.bmp"), library = probe::TempPath("library.bmp");
    ASSERT_EQ(RunTool("bmp '" + tool + "' 4006381333931 --size 428x200 --print 3624x1693 --quiet-zone off"),
              0);
    ASSERT_EQ(BarToBmp(library.c_str(), "4006381333931", nullptr, 428, 200, 3624, 1693, -1), BAR_OUT_OK);
    EXPECT_EQ(probe::ReadBytes(tool), probe::ReadBytes(library));
    ASSERT_EQ(RunTool("bmp '" + tool + "' 4006381333931 --size 428x200 --print 3624x1693"), 0);
    ASSERT_EQ(BarToBmp(library.c_str(), "4006381333931", nullptr, 321, 200, 2718, 1693, -1), BAR_OUT_OK);
    Pixels framed = probe::BmpPixels(probe::ReadBytes(tool)),
           plain = probe::BmpPixels(probe::ReadBytes(library));
    ASSERT_EQ(framed.size(), plain.size());
    for (size_t y = 0; y < plain.size(); ++y) { // (428 - 339) / 2 = 44 light, 3 modules of quiet zone
        ASSERT_EQ(framed[y], std::string(44 + 9, '.') + plain[y] + std::string(428 - 53 - 321, '.'))
            << "row " << y;
    }
    std::remove(tool.c_str());
    std::remove(library.c_str());
}

// PDF and EPS: cairo's page is the metafile's frame to a hundredth of a millimetre (the EPS
// bounding box to a point), the symbol's light margins are there when poppler and Ghostscript
// rasterise it, and both readers read the result as it is.
TEST(ToolQuietZones, PdfAndEpsHaveTheFramesSizeAndMarginsAndReadAsTheyAre)
{
    // Ghostscript fills every pixel a bar touches, which widens each bar by up to a pixel: at 600
    // dpi that stays within what the readers take of a module of 0.32 mm, at 300 not always.
    constexpr int Dpi = 600;
    for (const probe::Sample& c : probe::SamplesIn(probe::ToolSamples)) {
        SCOPED_TRACE(c.text);
        const int module = 5000 / (c.units + c.left + c.right); // as in the WMF test
        std::string wmf = probe::TempPath("p.wmf"), pdf = probe::TempPath("p.pdf"),
                    eps = probe::TempPath("p.eps"), png = probe::TempPath("p.png");
        std::string options = std::string(" '") + c.text + "' --code " + c.word + " --size 5000x2500";
        ASSERT_EQ(RunTool("wmf '" + wmf + "'" + options), 0);
        ASSERT_EQ(RunTool("pdf '" + pdf + "'" + options), 0);
        ASSERT_EQ(RunTool("eps '" + eps + "'" + options), 0);
        std::vector<unsigned char> file = probe::ReadBytes(wmf);
        ASSERT_GT(file.size(), 22u);
        const int width = probe::Le16(file, 10), height = probe::Le16(file, 12);

        double w = 0, h = 0;
        ASSERT_TRUE(probe::PdfPageSize(pdf, &w, &h));
        EXPECT_NEAR(w * 2540 / 72, width, 1.0) << "page width in hundredths of a millimetre";
        EXPECT_NEAR(h * 2540 / 72, height, 1.0) << "page height";
        std::vector<unsigned char> text = probe::ReadBytes(eps);
        std::string all(text.begin(), text.end());
        int x0 = -1, y0 = -1, x1 = 0, y1 = 0;
        size_t at = all.find("%%BoundingBox:");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(all.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4);
        EXPECT_NEAR(x1 - x0, width * 72.0 / 2540, 1.0) << "EPS bounding box width in points";

        const struct {
            const char* how;
            const std::string& file;
            Rasteriser rasterise;
        } rasters[] = {
            {"PDF", pdf, probe::RasterisePdf},
            {"EPS", eps, probe::RasteriseEps},
        };

        for (const auto& raster : rasters) {
            ASSERT_TRUE(raster.rasterise(raster.file, png, Dpi));
            Pixels pixels = probe::PngPixels(png);
            ASSERT_FALSE(pixels.empty());
            const std::string& row = pixels[pixels.size() * 2 / 5];
            auto [first, last] = InkSpan(row);
            const double perUnit = Dpi / 2540.0; // pixels a hundredth of a millimetre
            EXPECT_GE(first + 1, static_cast<int>(c.left * module * perUnit)) << raster.how;
            EXPECT_GE(static_cast<int>(row.size()) - last, static_cast<int>(c.right * module * perUnit))
                << raster.how;
            ExpectReadAsItIs(pixels, c, raster.how);
        }
        for (const std::string& path : {wmf, pdf, eps, png}) {
            std::remove(path.c_str());
        }
    }
}

// Sizes in millimetres: the page and the metafile are as wide as the modules asked for with their
// light margins, to a hundredth of a millimetre, and the full bars as tall as asked. GS1's 100 %
// is a 0.330 mm module and 22.85 mm bars; an EAN-13 with its margins is 113 modules. An EAN-13's
// guard bars reach GS1's 5 modules below its digit bars; the other painters' reach where they end
// them: UPC-A's to its digits' bottom, an eighth of the layout below the digit bars' seven eighths
// (a seventh of the bars, 3.264 mm of 22.85); EAN-8's a fortieth of the layout above it (an eighth
// less a fortieth over seven eighths, 4/35 of 18.23 mm, 2.083 mm); ISBN's EAN-13 below a heading
// room of 3/16 of the layout, a fifteenth of the 13/16 left above it (1/8 - 13/240 over the bars'
// 11/16, 17/165 of 22.85 mm, 2.354 mm).
struct SizeCase {
    const char* arguments;
    double width, bars;   // millimetres; width 0: not checked
    double guardsMm = -1; // how far the longest bars reach below the shortest; -1: not checked
};

// clang-format off
const SizeCase SIZE_CASES[] = {
    /* 0*/ {"4006381333931 --magnification 80",           113 * 0.264, 18.28, 5 * 0.264},
    /* 1*/ {"4006381333931 --magnification 100",          37.29,       22.85, 5 * 0.330},
    /* 2*/ {"4006381333931 --magnification 200",          113 * 0.660, 45.70, 5 * 0.660},
    /* 3*/ {"036000291452 --magnification 100",           113 * 0.330, 22.85, 3.264}, // UPC-A: 9 + 95 + 9
    /* 4*/ {"3-16-148410-X --magnification 100",          0,           22.85, 2.354}, // wider: its heading
    /* 5*/ {"4006381333931 --magnification 150 --height 15", 113 * 0.495, 15.00},
    /* 6*/ {"CODE-39 --module 0.25 --height 12",          164 * 0.25,  12.00}, // 10 + 144 + 10 narrow
    /* 7*/ {"12345678901234 --code itf --module 0.3 --no-label",     156 * 0.30,  21.00}, // half the symbol's width
    /* 8*/ {"96385074 --magnification 100",               81 * 0.330,  18.23, 2.083}, // EAN-8: 7 + 67 + 7
};

// clang-format on

// The shortest bar of a metafile (a digit bar of the EAN family), in its units.
int ShortestBar(const std::vector<RECT>& bars)
{
    int shortest = INT_MAX;
    for (const RECT& bar : bars) {
        shortest = std::min(shortest, static_cast<int>(std::abs(bar.bottom - bar.top)));
    }
    return shortest;
}

TEST(ToolSizes, PicturesHaveTheMillimetresAsked)
{
    constexpr int Dpi = 1270; // a fiftieth of a millimetre a pixel
    for (const SizeCase& c : SIZE_CASES) {
        SCOPED_TRACE(c.arguments);
        std::string wmf = probe::TempPath("s.wmf"), pdf = probe::TempPath("s.pdf"),
                    png = probe::TempPath("s.png");
        ASSERT_EQ(RunTool("wmf '" + wmf + "' " + c.arguments), 0);
        ASSERT_EQ(RunTool("pdf '" + pdf + "' " + c.arguments), 0);

        std::vector<unsigned char> file = probe::ReadBytes(wmf);
        ASSERT_GT(file.size(), 22u);
        const double mmPerUnit = 25.4 / probe::Le16(file, 14);
        if (c.width > 0) {
            EXPECT_NEAR(probe::Le16(file, 10) * mmPerUnit, c.width, 0.01) << "WMF width";
        }
        int bars = ShortestBar(Rectangles(file));
        EXPECT_NEAR(bars * mmPerUnit, c.bars, 0.01) << "WMF bar height";
        if (c.guardsMm >= 0) {
            int longest = 0;
            for (const RECT& bar : Rectangles(file)) {
                longest = std::max(longest, static_cast<int>(std::abs(bar.bottom - bar.top)));
            }
            EXPECT_NEAR((longest - bars) * mmPerUnit, c.guardsMm, 0.01) << "WMF guard bars";
        }

        double w = 0, h = 0;
        ASSERT_TRUE(probe::PdfPageSize(pdf, &w, &h));
        if (c.width > 0) {
            EXPECT_NEAR(w * 25.4 / 72, c.width, 0.01) << "PDF page width";
        }

        // The shortest of the columns' longest dark runs that are bars, not label strokes, is a
        // full bar.
        ASSERT_TRUE(probe::RasterisePdf(pdf, png, Dpi));
        Pixels pixels = probe::PngPixels(png);
        ASSERT_FALSE(pixels.empty());
        size_t shortest = pixels.size();
        for (size_t x = 0; x < pixels[0].size(); ++x) {
            size_t longest = 0;
            for (size_t y = 0, run = 0; y < pixels.size(); ++y) {
                run = pixels[y][x] == '#' ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest > pixels.size() / 2) {
                shortest = std::min(shortest, longest);
            }
        }
        EXPECT_NEAR(static_cast<double>(shortest) * 25.4 / Dpi, c.bars, 0.03) << "PDF bar height";
        for (const std::string& path : {wmf, pdf, png}) {
            std::remove(path.c_str());
        }
    }
}

// An ISBN's heading line is wider than its symbol at the standard's sizes: the picture grows to
// hold it, so no ink touches the picture's left or right edge.
TEST(ToolSizes, TheIsbnHeadingStaysInThePicture)
{
    std::string bmp = probe::TempPath("h.bmp"), pdf = probe::TempPath("h.pdf"),
                png = probe::TempPath("h.png");
    ASSERT_EQ(RunTool("bmp '" + bmp + "' 3-16-148410-X+52495 --magnification 100"), 0);
    ASSERT_EQ(RunTool("pdf '" + pdf + "' 3-16-148410-X --magnification 100"), 0);
    ASSERT_TRUE(probe::RasterisePdf(pdf, png, 300));
    for (const Pixels& pixels : {probe::BmpPixels(probe::ReadBytes(bmp)), probe::PngPixels(png)}) {
        ASSERT_FALSE(pixels.empty());
        int top = -1;
        for (size_t y = 0; y < pixels.size(); ++y) {
            EXPECT_EQ(pixels[y].front(), '.') << "row " << y;
            EXPECT_EQ(pixels[y].back(), '.') << "row " << y;
            if (top < 0 && pixels[y].find('#') != std::string::npos) {
                top = static_cast<int>(y);
            }
        }
        EXPECT_LT(top, static_cast<int>(pixels.size()) / 10) << "the heading is drawn at the top";
    }
    for (const std::string& path : {bmp, pdf, png}) {
        std::remove(path.c_str());
    }
}

// Bitmaps keep whole printer dots a module and say what is printed; sizes that cannot be drawn
// are refused before anything is written.
TEST(ToolSizes, BitmapsReportWhatIsPrintedAndBadSizesAreRefused)
{
    std::string bmp = probe::TempPath("s.bmp");
    // 0.330 mm at 300 dpi: 4 dots, 0.339 mm; 22.85 mm: 270 dots of bars.
    std::string report = ToolOutput("bmp '" + bmp + "' 4006381333931 --magnification 100");
    EXPECT_NE(report.find("module 0.339 mm = 4 dots at 300 dpi, bars 22.86 mm"), std::string::npos) << report;
    std::vector<unsigned char> file = probe::ReadBytes(bmp);
    ASSERT_GT(file.size(), 62u);
    EXPECT_EQ(probe::Le32(file, 18), 113u * 4);
    EXPECT_EQ(probe::Le32(file, 38), 11811u); // 300 dpi in pixels a metre
    Pixels pixels = probe::BmpPixels(file);
    EXPECT_EQ(probe::ReadBarcode(pixels, "EAN-13", 0), "4006381333931");
    std::remove(bmp.c_str());

    for (const char* arguments : {
             "4006381333931 --magnification 79", "4006381333931 --magnification 201",
             "4006381333931 --magnification 100 --module 0.3",
             "CODE-39 --magnification 100",                // the standard's sizes are the EAN family's
             "A --module 0.2 --height 30",                 // taller than wide: it would be drawn turned
             "4006381333931 --height 20 --font-height 64", // no room for bars beside the labels
             "4006381333931 --module 0.0001",              // no metafile unit is that fine
         }) {
        EXPECT_EQ(RunTool(std::string("wmf '") + bmp + "' " + arguments), probe::UsageError) << arguments;
        EXPECT_TRUE(probe::ReadBytes(bmp).empty()) << arguments;
    }
}

// A main symbol with its add-on beside it: one picture that zxing-cpp and zbar read as the symbol
// with its add-on in every format, as it is; the gap, the margin after it and the alignment with
// the main symbol's bars are GS1's, in whole modules.
struct AddOnCase {
    const char* arguments;
    const char* zxing;
    const char* zbar;
};

// clang-format off
const AddOnCase ADD_ON_CASES[] = {
    /* 0*/ {"9783161484100+52495",             "9783161484100 52495", "COMPOSITE:978316148410052495"},
    /* 1*/ {"3-16-148410-X --addon 52495",     "9783161484100 52495", "COMPOSITE:978316148410052495"}, // ISBN
    /* 2*/ {"4006381333931+34 --code ean13",   "4006381333931 34",    "COMPOSITE:400638133393134"   },
    /* 3*/ {"036000291452+12",                 "0036000291452 12",    "COMPOSITE:03600029145212"    }, // UPC-A
    /* 4*/ {"9783161484100+52495 --no-label",  "9783161484100 52495", "COMPOSITE:978316148410052495"},
};

// clang-format on

// wmf2gd fits the picture into its own box, whatever the resolution.
bool RasteriseWmfAnyDpi(const std::string& wmf, const std::string& png, int)
{
    return probe::RasteriseWmf(wmf, png);
}

void ExpectReadWithItsAddOn(const Pixels& pixels, const AddOnCase& c, const std::string& how)
{
    EXPECT_EQ(probe::ReadBarcodeWithAddOn(pixels, 0), c.zxing) << how;
    EXPECT_EQ(probe::ReadWithZbar(pixels, true, 0), c.zbar) << how;
}

TEST(ToolAddOns, ReadWithTheirSymbolInEveryFormat)
{
    for (const AddOnCase& c : ADD_ON_CASES) {
        SCOPED_TRACE(c.arguments);
        std::string base = probe::TempPath("addon"), png = base + "r.png";
        // 0.33 mm at 300 dpi: 4 dots a module.
        for (const char* format : {"bmp", "png"}) {
            std::string file = base + "." + format;
            ASSERT_EQ(RunTool(std::string(format) + " '" + file + "' " + c.arguments + " --module 0.33"), 0);
            Pixels pixels =
                format[0] == 'b' ? probe::BmpPixels(probe::ReadBytes(file)) : probe::PngPixels(file);
            ASSERT_FALSE(pixels.empty());
            ExpectReadWithItsAddOn(pixels, c, format);

            // The bar columns: the main symbol's right guard ends where the add-on's bars end, 9
            // modules of light between them, at least 5 after the add-on.
            const std::string& bars = pixels[pixels.size() / 2];
            size_t last = bars.rfind('#');
            size_t addOnStart = bars.rfind("....................................", last) + 36;
            size_t guard = bars.rfind('#', addOnStart - 1);
            ASSERT_NE(guard, std::string::npos);
            EXPECT_EQ(addOnStart - guard - 1, 9u * 4) << format << ": the gap";
            EXPECT_GE(bars.size() - 1 - last, 5u * 4) << format << ": the margin after the add-on";
            auto bottom = [&pixels](size_t x) {
                size_t y = pixels.size() / 2;
                while (y + 1 < pixels.size() && pixels[y + 1][x] == '#') {
                    ++y;
                }
                return y;
            };
            EXPECT_EQ(bottom(addOnStart), bottom(guard)) << format << ": add-on bars end with the guard bars";
            std::remove(file.c_str());
        }

        const struct {
            const char* format;
            Rasteriser rasterise;
        } vectors[] = {
            {"svg", probe::RasteriseSvg},
            {"pdf", probe::RasterisePdf},
            {"eps", probe::RasteriseEps},
            {"wmf", RasteriseWmfAnyDpi },
        };

        for (const auto& v : vectors) {
            std::string file = base + "." + v.format;
            ASSERT_EQ(
                RunTool(std::string(v.format) + " '" + file + "' " + c.arguments + " --magnification 100"),
                0);
            ASSERT_TRUE(v.rasterise(file, png, 300));
            ExpectReadWithItsAddOn(probe::PngPixels(png), c, v.format);
            std::remove(file.c_str());
        }
        std::remove(png.c_str());
    }
}

TEST(ToolAddOns, OnlyBesideTheSymbolsThatTakeThem)
{
    std::string file = probe::TempPath("addon.png");
    for (const char* arguments : {
             "4006381333931 --addon 123",          // 2 or 5 digits
             "4006381333931+52495 --addon 12",     // one add-on
             "CODE39 --code code39 --addon 12",    // Code 39 takes none
             "96385074 --addon 12",                // nor does EAN-8
             "4006381333931+52495 --size 300x600", // drawn turned, it would have no side to stand at
         }) {
        EXPECT_EQ(RunTool(std::string("png '") + file + "' " + arguments), probe::UsageError) << arguments;
        EXPECT_TRUE(probe::ReadBytes(file).empty()) << arguments;
    }
    // A '+' that Code 39 encodes stays in the text.
    std::string report = ToolOutput("png '" + file + "' 4006381333931+52495 --code code39 --size 1200x300");
    EXPECT_NE(report.find("(Code 39)"), std::string::npos) << report;
    EXPECT_EQ(probe::ReadBarcode(probe::PngPixels(file), "Code39"), "4006381333931+52495");
    std::remove(file.c_str());
}

// The dark runs of a row, as [first, end) columns.
std::vector<std::pair<int, int>> DarkRuns(const std::string& row)
{
    std::vector<std::pair<int, int>> runs;
    for (size_t x = 0; x < row.size(); ++x) {
        if (row[x] == '#' && (x == 0 || row[x - 1] != '#')) {
            runs.emplace_back(static_cast<int>(x), static_cast<int>(x));
        }
        if (row[x] == '#') {
            runs.back().second = static_cast<int>(x) + 1;
        }
    }
    return runs;
}

// At the largest reduction allowed, a third of a module, every bar loses exactly that much (half
// at each edge), wide bars drawn a module at a time stay whole, and both readers still read every
// symbology as it is.
TEST(ToolBarReduction, EveryBarNarrowedAtTheLargestAndStillRead)
{
    for (const probe::Sample& c : ReadableSamples()) {
        if (c.code == BAR_ITF14 || c.code == BAR_QR || c.code == BAR_GS1_QR || c.code == BAR_DATAMATRIX ||
            c.code == BAR_GS1_DATAMATRIX) {
            continue; // a fifth of its module at most, and none for 2D symbols: the plan's table
        }
        SCOPED_TRACE(c.text);
        std::string plain = probe::TempPath("plain.png"), reduced = probe::TempPath("reduced.png");
        // 0.33 mm at 600 dpi: 8 dots a module, so at most 2 dots off.
        std::string options = std::string(" '") + c.text + "' --code " + c.word + " --dpi 600 --module 0.33";
        ASSERT_EQ(RunTool("png '" + plain + "'" + options), 0);
        ASSERT_EQ(RunTool("png '" + reduced + "'" + options + " --bar-reduction 2"), 0);
        Pixels before = probe::PngPixels(plain), after = probe::PngPixels(reduced);
        ASSERT_EQ(after.size(), before.size());
        std::vector<std::pair<int, int>> wide = DarkRuns(before[before.size() * 2 / 5]),
                                         narrow = DarkRuns(after[after.size() * 2 / 5]);
        ASSERT_EQ(narrow.size(), wide.size());
        for (size_t k = 0; k < wide.size(); ++k) {
            EXPECT_EQ(narrow[k], std::make_pair(wide[k].first + 1, wide[k].second - 1)) << "bar " << k;
        }
        EXPECT_EQ(probe::ReadBarcode(after, c.zxingFormat, 0), c.zxing);
        EXPECT_EQ(probe::ReadWithZbar(after, false, 0), c.zbar);

        // Vector pictures: 0.11 mm of a 0.33 mm module.
        std::string wmf = probe::TempPath("reduced.wmf"), pdf = probe::TempPath("reduced.pdf"),
                    raster = probe::TempPath("rasterised.png");
        std::string sized = std::string(" '") + c.text + "' --code " + c.word + " --module 0.33 --height 15";
        ASSERT_EQ(RunTool("wmf '" + wmf + "'" + sized + " --bar-reduction 0.11"), 0);
        ASSERT_EQ(RunTool("pdf '" + pdf + "'" + sized + " --bar-reduction 0.11"), 0);
        std::vector<unsigned char> file = probe::ReadBytes(wmf);
        ASSERT_GT(file.size(), 22u);
        int thinnest = INT_MAX;
        for (const RECT& bar : Rectangles(file)) {
            thinnest = std::min(thinnest, static_cast<int>(std::abs(bar.right - bar.left)));
        }
        EXPECT_NEAR(thinnest * 25.4 / probe::Le16(file, 14), 0.33 - 0.11, 0.001) << "a one-module bar";
        ASSERT_TRUE(probe::RasterisePdf(pdf, raster, 600));
        Pixels pixels = probe::PngPixels(raster);
        EXPECT_EQ(probe::ReadBarcode(pixels, c.zxingFormat, 0), c.zxing) << "PDF";
        EXPECT_EQ(probe::ReadWithZbar(pixels, false, 0), c.zbar) << "PDF";
        for (const std::string& path : {plain, reduced, wmf, pdf, raster}) {
            std::remove(path.c_str());
        }
    }
    for (const char* arguments : {
             "png '%s' 4006381333931 --dpi 600 --module 0.33 --bar-reduction 3", // over a third
             "png '%s' 4006381333931 --bar-reduction 1.5",                       // dots are whole
             "svg '%s' 4006381333931 --magnification 100 --bar-reduction 0.12",
         }) {
        std::string file = probe::TempPath("refused"), command(512, '\0');
        command.resize(
            static_cast<size_t>(std::snprintf(&command[0], command.size(), arguments, file.c_str())));
        EXPECT_EQ(RunTool(command), probe::UsageError) << arguments;
        EXPECT_TRUE(probe::ReadBytes(file).empty()) << arguments;
    }
}

} // namespace

namespace {

// Retail numbers as they are printed on packs and books come out as the symbol they are: both
// readers read the number meant, PNG straight and PDF through poppler.
TEST(ToolRetail, NumbersAsPrintedReadAsMeant)
{
    const struct {
        const char* arguments;
        const char* format; // zxing-cpp's
        const char* zxing;
        const char* zbar;
    } cases[] = {
        {"036000291452",                  "UPC-A",  "036000291452",  "UPC-A:036000291452"   },
        {"978-3-16-148410-0 --code isbn", "EAN-13", "9783161484100", "ISBN-13:9783161484100"},
        {"3-16-148410-x",                 "EAN-13", "9783161484100", "ISBN-13:9783161484100"},
        {"96385074 --magnification 100",  "EAN-8",  "96385074",      "EAN-8:96385074"       },
        {"' 4006381333931 '",             "EAN-13", "4006381333931", "EAN-13:4006381333931" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string png = probe::TempPath("retail.png"), pdf = probe::TempPath("retail.pdf"),
                    page = probe::TempPath("page.png");
        ASSERT_EQ(RunTool("png '" + png + "' " + c.arguments), 0);
        ASSERT_EQ(RunTool("pdf '" + pdf + "' " + c.arguments), 0);
        ASSERT_TRUE(probe::RasterisePdf(pdf, page, 300));
        for (const std::string& file : {png, page}) {
            Pixels pixels = probe::PngPixels(file);
            EXPECT_EQ(probe::ReadBarcode(pixels, c.format), c.zxing) << file;
            EXPECT_EQ(probe::ReadWithZbar(pixels, false), c.zbar) << file;
        }
        for (const std::string& file : {png, pdf, page}) {
            std::remove(file.c_str());
        }
    }
    // The ISBN symbol carries its heading, the book's ten-character number; the ISBN-13 its number
    // as printed.
    std::string svg = probe::TempPath("isbn.svg");
    for (const auto& [arguments, heading] : {
             std::pair<const char*, const char*>{"978-3-16-148410-0 --code isbn", ">ISBN 3-16-148410-X<"    },
             {"978-3-16-148410-0",             ">ISBN 978-3-16-148410-0<"}
    }) {
        ASSERT_EQ(RunTool("svg '" + svg + "' " + arguments), 0);
        std::vector<unsigned char> bytes = probe::ReadBytes(svg);
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(heading), std::string::npos) << arguments;
    }
    std::remove(svg.c_str());
}

} // namespace

namespace {

// ITF-14's bearer bars: a frame by default; above and below only with --bearer bars, in the
// bitmap and in the records, and read as before.
TEST(ToolItf14, BearerBarsAboveAndBelowOnly)
{
    std::string framed = probe::TempPath("framed.png"), open = probe::TempPath("open.png"),
                svg = probe::TempPath("open.svg");
    const std::string options = " 19501101530000 --code itf14 --size 903x300 --no-label";
    ASSERT_EQ(RunTool("png '" + framed + "'" + options), 0);
    ASSERT_EQ(RunTool("png '" + open + "'" + options + " --bearer bars"), 0);
    ASSERT_EQ(RunTool("svg '" + svg + "'" + options + " --bearer bars"), 0);
    Pixels withFrame = probe::PngPixels(framed), withBars = probe::PngPixels(open);
    // 3 pixels a unit: the bearers 30 thick, the left one in columns 0 to 29.
    EXPECT_EQ(probe::ColumnRuns(withFrame, 5), "0-300");
    EXPECT_EQ(probe::ColumnRuns(withBars, 5), "0-30 270-300");
    EXPECT_EQ(probe::RowRuns(withBars, 150).substr(0, 6), "90-96 ") << "the start's first bar comes first";
    for (const Pixels* pixels : {&withFrame, &withBars}) {
        EXPECT_EQ(probe::ReadBarcode(*pixels, "ITF"), "19501101530000");
        EXPECT_EQ(probe::ReadWithZbar(*pixels, false), "I2/5:19501101530000");
    }
    std::vector<unsigned char> bytes = probe::ReadBytes(svg);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("width=\"0\""), std::string::npos);
    EXPECT_EQ(RunTool("png '" + open + "' 4006381333931 --bearer bars"), probe::UsageError);
    for (const std::string& file : {framed, open, svg}) {
        std::remove(file.c_str());
    }
}

} // namespace

namespace {

// An attribute's number in an SVG element: name="123.4"; -1 where there is none.
double SvgNumber(const std::string& element, const std::string& name)
{
    size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::atof(element.c_str() + at + name.size() + 3);
}

// The elements of an SVG file that begin <tag, each up to its closing >.
std::vector<std::string> SvgElements(const std::string& svg, const std::string& tag)
{
    std::vector<std::string> elements;
    for (size_t at = svg.find("<" + tag + " "); at != std::string::npos;
         at = svg.find("<" + tag + " ", at + 1)) {
        elements.push_back(svg.substr(at, svg.find('>', at) - at));
    }
    return elements;
}

// Millimetres an SVG unit: the picture's width in millimetres over its view box's.
double SvgUnitMm(const std::string& svg)
{
    const std::string root = SvgElements(svg, "svg").at(0);
    size_t box = root.find("viewBox=\"0 0 ");
    return SvgNumber(root, "width") / std::atof(root.c_str() + box + 13);
}

std::string FileText(const std::string& path)
{
    std::vector<unsigned char> bytes = probe::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// EAN-13 at 100 % as GS1 gives it: 37.29 x 25.93 mm with its quiet zones and digits, 22.85 mm of
// digit bars and guard bars 5 modules (1.65 mm) longer, measured in the SVG's bars and read by
// both readers from it and from the PNG and PDF. With an EAN-5 add-on the main symbol stays so,
// the picture wider by GS1's 9 modules of gap, the add-on's 47 and 5 of quiet zone (167 modules,
// 55.11 mm), and the add-on's digits lie within the picture: their cell's top, the baseline less
// the label face's ascent (Liberation Mono's 1705 of 2048 units an em), at or below its top.
struct Gs1SymbolCase {
    const char* text;
    double widthMm;
    const char* zbar;
    const char* zxing; // with the add-on where there is one
};

// clang-format off
const Gs1SymbolCase GS1_SYMBOL_CASES[] = {
    /* 0*/ {"4006381333931",       37.29,       "EAN-13:4006381333931",         "4006381333931"      },
    /* 1*/ {"4006381333931+52495", 167 * 0.330, "COMPOSITE:400638133393152495", "4006381333931 52495"},
};

// clang-format on

TEST(ToolSizes, Ean13At100PercentIsGs1sSymbol)
{
    for (const Gs1SymbolCase& c : GS1_SYMBOL_CASES) {
        SCOPED_TRACE(c.text);
        const bool addOn = std::string(c.text).find('+') != std::string::npos;
        const std::string svg = probe::TempPath("gs1.svg"), png = probe::TempPath("gs1.png"),
                          pdf = probe::TempPath("gs1.pdf"), raster = probe::TempPath("gs1r.png");
        const std::string options = std::string(" ") + c.text + " --magnification 100";
        ASSERT_EQ(RunTool("svg '" + svg + "'" + options), 0);
        const std::string text = FileText(svg);
        const double unit = SvgUnitMm(text);
        const std::string root = SvgElements(text, "svg").at(0);
        EXPECT_NEAR(SvgNumber(root, "width"), c.widthMm, 0.005);
        EXPECT_NEAR(SvgNumber(root, "height"), 25.93, 0.005);
        double shortest = 1e9, longest = 0;
        for (const std::string& bar : SvgElements(text, "rect")) {
            if (SvgNumber(bar, "fill") < 0 && bar.find("fill=") == std::string::npos) {
                EXPECT_GE(SvgNumber(bar, "y"), 0) << bar; // every bar within the picture
                shortest = std::min(shortest, SvgNumber(bar, "height") * unit);
                longest = std::max(longest, SvgNumber(bar, "height") * unit);
            }
        }
        // The add-on's bars are shorter than the digit bars, below its digits.
        if (!addOn) {
            EXPECT_NEAR(shortest, 22.85, 0.005);
        }
        EXPECT_NEAR(longest - 22.85, 5 * 0.330, 0.005);
        for (const std::string& label : SvgElements(text, "text")) {
            EXPECT_GE(SvgNumber(label, "y") - SvgNumber(label, "font-size") * 1705 / 2048, -1) << label;
        }
        ASSERT_EQ(RunTool("png '" + png + "'" + options + " --dpi 600"), 0);
        ASSERT_EQ(RunTool("pdf '" + pdf + "'" + options), 0);
        ASSERT_TRUE(probe::RasteriseSvg(svg, raster, SvgDpi));
        auto zxing = [addOn](const Pixels& pixels) {
            return addOn ? probe::ReadBarcodeWithAddOn(pixels, 0) : probe::ReadBarcode(pixels, "EAN-13", 0);
        };
        for (const Pixels& pixels : {probe::PngPixels(raster), probe::PngPixels(png)}) {
            EXPECT_EQ(zxing(pixels), c.zxing);
            EXPECT_EQ(probe::ReadWithZbar(pixels, addOn, 0), c.zbar);
        }
        ASSERT_TRUE(probe::RasterisePdf(pdf, raster, SvgDpi));
        EXPECT_EQ(zxing(probe::PngPixels(raster)), c.zxing);
        for (const std::string& file : {svg, png, pdf, raster}) {
            std::remove(file.c_str());
        }
    }
}

// The text below 2D and GS1 symbols is at least 2 mm tall as printed, each line within the picture:
// the SVG's font size in millimetres, the PDF's words as pdftotext finds them (the label's face is
// Courier, named: poppler's boxes are its ascender and descender, 629 and 157 thousandths of the em
// in Adobe's metrics), and the symbol read (a 2D one above its label).
struct LabelCase {
    const char* word;
    const char* text;
    const char* options;
    const char* zxingFormat;
    const char* zxing;
    size_t lines;
};

// A 2D symbol of 0.5 mm modules holds 2 mm characters (1.2 mm advances) to its width; GS1-128
// with 10 mm bars at 0.25 mm would have its label an eighth of 11.4 mm, 1.4 mm, from the library.
// clang-format off
constexpr LabelCase LABELS[] = {
    /* 0*/ {"gs1-datamatrix", "(01)09501101530003(17)261231(10)ABC123", "", "DataMatrix",
            "]d201095011015300031726123110ABC123", 3},
    /* 1*/ {"gs1-qr", "(01)09501101530003(10)ABC123", "", "QRCode", "]Q301095011015300031" "0ABC123", 2},
    /* 2*/ {"qr", "HELLO WORLD 123", "", "QRCode", "HELLO WORLD 123", 2},
    /* 3*/ {"datamatrix", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "DataMatrix", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3},
    /* 4*/ {"gs1-128", "(01)09501101530003(17)261231(10)ABC123", " --module 0.25 --height 10", "Code128",
            "]C101095011015300031726123110ABC123", 1},
};

// clang-format on

TEST(ToolSizes, LabelsBelow2dSymbolsAreAtLeastTwoMillimetres)
{
    const std::string svg = probe::TempPath("l.svg"), pdf = probe::TempPath("l.pdf"),
                      png = probe::TempPath("l.png"), words = probe::TempPath("l.html");
    for (const LabelCase& c : LABELS) {
        SCOPED_TRACE(c.text);
        const std::string options = std::string(" '") + c.text + "' --code " + c.word + c.options;
        ASSERT_EQ(RunTool("svg '" + svg + "'" + options), 0);
        const std::string text = FileText(svg);
        const double unit = SvgUnitMm(text), width = SvgNumber(SvgElements(text, "svg").at(0), "width");
        const std::vector<std::string> labels = SvgElements(text, "text");
        EXPECT_EQ(labels.size(), c.lines);
        for (const std::string& label : labels) {
            const double em = SvgNumber(label, "font-size") * unit;
            EXPECT_GE(em, 2.0 - 1e-6) << label;
            const size_t characters =
                text.find('<', text.find(label) + label.size() + 1) - (text.find(label) + label.size() + 1);
            EXPECT_LE(static_cast<double>(characters) * 0.6 * em, width + 1e-6) << label;
        }
        ASSERT_TRUE(probe::RasteriseSvg(svg, png, SvgDpi));
        const Pixels pixels = probe::PngPixels(png);
        const bool linear = std::string(c.word) == "gs1-128";
        EXPECT_EQ(probe::ReadBarcode(linear ? pixels : AboveTheLabel(pixels), c.zxingFormat, 0), c.zxing);
        ASSERT_EQ(RunTool("pdf '" + pdf + "'" + options), 0);
        ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + words + "'").c_str()), 0);
        const std::string found = FileText(words);
        size_t boxes = 0;
        for (size_t at = found.find("<word "); at != std::string::npos;
             at = found.find("<word ", at + 1), ++boxes) {
            const std::string word = found.substr(at, found.find('>', at) - at);
            EXPECT_GE((SvgNumber(word, "yMax") - SvgNumber(word, "yMin")) * 25.4 / 72, 2.0 * 0.786 - 1e-3)
                << word;
        }
        EXPECT_GE(boxes, c.lines);
    }
    for (const std::string& file : {svg, pdf, png, words}) {
        std::remove(file.c_str());
    }
}

// An EPS's %%HiResBoundingBox is the page to a ten-thousandth of a point, after cairo's
// %%BoundingBox of whole points rounded out: GS1's EAN-13 at 100 %, 37.29 x 25.93 mm, is 105.70 x
// 73.50 points (the height to the metafile unit of 0.0033 mm, 0.0094 point).
TEST(ToolSizes, EpsHasItsExactBoundingBox)
{
    const std::string eps = probe::TempPath("hires.eps");
    ASSERT_EQ(RunTool("eps '" + eps + "' 4006381333931 --magnification 100"), 0);
    const std::string text = FileText(eps);
    const size_t box = text.find("%%BoundingBox: 0 0 106 74\n"),
                 hires = text.find("%%HiResBoundingBox: 0 0 ");
    EXPECT_NE(box, std::string::npos);
    ASSERT_NE(hires, std::string::npos);
    EXPECT_LT(hires, text.find("%%EndComments"));
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + hires, "%%%%HiResBoundingBox: 0 0 %lf %lf", &width, &height), 2);
    EXPECT_NEAR(width, 37.29 * 72 / 25.4, 0.0001);
    EXPECT_NEAR(height, 25.93 * 72 / 25.4, 0.0094);
    std::remove(eps.c_str());
}

// Where a row of a picture turns from light to dark or back.
std::vector<int> Edges(const std::string& row)
{
    std::vector<int> edges;
    for (size_t x = 1; x < row.size(); ++x) {
        if (row[x] != row[x - 1]) {
            edges.push_back(static_cast<int>(x));
        }
    }
    return edges;
}

// PDF and EPS name the standard face the label's face matches and embed none, their text in code
// page 1252 (ü as 0xFC); a face without a standard match, and --embed-fonts, give cairo's picture
// with the face embedded. Rasterised alike, the two pictures have their bars on the same pixels,
// within the one pixel by which cairo's coordinates, thousandths of a point, move an edge that
// falls on a pixel's border, and the standard one reads.
struct FaceCase {
    const char* arguments;
    const char* zxingFormat;
    const char* zxing;
    const char* face; // the standard face named, or "" for one embedded
    const char* text; // what the label reads as text, or "" where its digits stand apart
};

// clang-format off
constexpr FaceCase FACES[] = {
    /* 0*/ {"4006381333931+12345 --code ean13", "EAN-13", "4006381333931", "Courier", ""},
    /* 1*/ {"ABCDEFGHIJ0123456789 --code code128", "Code128", "ABCDEFGHIJ0123456789", "Courier", "ABCDEFGHIJ0123456789"},
    /* 2*/ {"'https://example.com/products/item?id=1234567890&ref=abcdefgh' --code qr", "QRCode",
            "https://example.com/products/item?id=1234567890&ref=abcdefgh", "Courier", ""},
    /* 3*/ {"'(01)09501101530003(17)261231(10)ABC123(21)XYZ789' --code gs1-datamatrix", "DataMatrix",
            "]d201095011015300031726123110ABC123\x1D" "21XYZ789", "Courier", ""},
    /* 4*/ {"CODE-39 --code code39", "Code39", "CODE-39", "Courier", "CODE-39"},
    /* 5*/ {"'Gr\xC3\xBC\xC3\x9F" "e' --code code128 --font Arial", "Code128", "Gr\xC3\xBC\xC3\x9F" "e", "Helvetica",
            "Gr\xC3\xBC\xC3\x9F" "e"},                     // UTF-8 on the command line, 0xFC 0xDF in the file
    /* 6*/ {"ABC --code code128 --font 'Liberation Serif'", "Code128", "ABC",
            "Times-Roman", "ABC"},
    /* 7*/ {"ABC --code code128 --font 'URW Gothic'", "Code128", "ABC", "", "ABC"}, // no standard face's metrics
    /* 8*/ {"'(A)\\B' --code code128 --font Arial", "Code128", "(A)\\B", "Helvetica", "(A)\\B"}, // escaped in the string
};

// clang-format on

// The rows of a picture's raster at 600 dpi, by Ghostscript or poppler, and what a PDF or EPS
// names and says as text.
struct PageSeen {
    Pixels pixels;
    std::string fonts, text;
};

PageSeen SeePage(const std::string& file, bool eps, Rasteriser rasterise)
{
    const std::string png = probe::TempPath("seen.png");
    PageSeen seen;
    EXPECT_TRUE(rasterise(file, png, 600));
    seen.pixels = probe::PngPixels(png);
    seen.fonts = eps ? FileText(file) : probe::Output("pdffonts '" + file + "'");
    seen.text = Printed(eps ? "gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- '" + file + "'"
                            : "pdftotext '" + file + "' -");
    std::remove(png.c_str());
    return seen;
}

// The rows through the symbol have their edges where the other picture's are, within a pixel.
void ExpectSameBars(const Pixels& standard, const Pixels& embedded)
{
    ASSERT_EQ(standard.size(), embedded.size());
    for (size_t y = standard.size() / 5; y < standard.size() / 2; y += standard.size() / 20) {
        const std::vector<int> ours = Edges(standard[y]), cairos = Edges(embedded[y]);
        ASSERT_EQ(ours.size(), cairos.size()) << "row " << y;
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_LE(std::abs(ours[i] - cairos[i]), 1) << "row " << y << " edge " << i;
        }
    }
}

// pdffonts' line of a face, its columns one space apart: "Courier Type 1 WinAnsi no no no 6 0".
std::string FontLine(const std::string& listed, const std::string& face)
{
    const size_t line = listed.find("\n" + face + " ");
    std::string words;
    for (size_t at = line + 1; line != std::string::npos && at < listed.size() && listed[at] != '\n'; ++at) {
        if (listed[at] != ' ' || (!words.empty() && words.back() != ' ')) {
            words += listed[at];
        }
    }
    return words;
}

// What a file names of its face: the standard one, never embedded, or (face "") all that cairo's
// file with the face embedded has, its creation time aside.
void ExpectFaces(const FaceCase& c, bool eps, const std::string& named, const std::string& embedded)
{
    const std::string face = c.face, listed = SeePage(named, eps, probe::RasteriseEps).fonts;
    if (face.empty() && eps) {
        auto undated = [](std::string text) {
            return text.erase(text.find("%%CreationDate"),
                              text.find('\n', text.find("%%CreationDate")) - text.find("%%CreationDate"));
        };
        EXPECT_EQ(undated(FileText(named)), undated(FileText(embedded)));
    } else if (face.empty()) {
        EXPECT_EQ(listed, probe::Output("pdffonts '" + embedded + "'"));
    } else if (eps) {
        EXPECT_NE(listed.find("%%DocumentNeededResources: font " + face + "\n"), std::string::npos);
        EXPECT_EQ(listed.find("%%BeginResource: font"), std::string::npos);
    } else {
        EXPECT_EQ(FontLine(listed, face), face + " Type 1 WinAnsi no no no 6 0") << listed;
    }
}

// cairo's EPS sets its page at the top of its %%BoundingBox of whole points, a fraction of a point
// above the exact box: the cairo picture an EPS is held to is cairo's PDF, rasterised by
// Ghostscript as the EPS is.
TEST(ToolFormats, PdfAndEpsNameTheStandardFaceWithCairosBars)
{
    for (const FaceCase& c : FACES) {
        for (const bool eps : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.arguments << (eps ? " eps" : " pdf"));
            const std::string format = eps ? "eps" : "pdf";
            const std::string named = probe::TempPath("named." + format),
                              embedded = probe::TempPath("embedded." + format),
                              cairoPdf = probe::TempPath("cairo.pdf");
            ASSERT_EQ(RunTool(format + " '" + named + "' " + c.arguments), 0);
            ASSERT_EQ(RunTool(format + " '" + embedded + "' " + c.arguments + " --embed-fonts"), 0);
            ASSERT_EQ(RunTool("pdf '" + cairoPdf + "' " + c.arguments + " --embed-fonts"), 0);
            ExpectFaces(c, eps, named, embedded);
            const Rasteriser rasterise = eps ? probe::RasteriseEps : probe::RasterisePdf;
            const PageSeen standard = SeePage(named, eps, rasterise),
                           cairo = SeePage(cairoPdf, false, rasterise);
            EXPECT_NE(standard.text.find(c.text), std::string::npos) << standard.text;
            ExpectSameBars(standard.pixels, cairo.pixels);
            EXPECT_EQ(probe::ReadBarcode(standard.pixels, c.zxingFormat), c.zxing);
            for (const std::string& file : {named, embedded, cairoPdf}) {
                std::remove(file.c_str());
            }
        }
    }
}

} // namespace
