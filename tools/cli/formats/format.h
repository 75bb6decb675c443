// The tool's file formats and what it knows of each: its word, the command's line of help, whether
// it is a bitmap, its default size, the largest side it takes, and what this build lacks for it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_FORMAT_H
#define LINORA_CLI_FORMAT_H

#include <climits>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

enum class Format { Bmp, Wmf, Png, Svg, Pdf, Eps };

struct FormatFacts {
    Format format;
    const char* word;        // the command's name and the batch list's format field
    const char* description; // the command's line in the help
    bool bitmap;             // sized in pixels (printed at a resolution), else in hundredths of a millimetre
    int mostSide;            // the largest side it takes, in its units (BMP: what its file holds)
};

// Metafile coordinates are 16-bit, and libpng writes at most a million pixels a side.
constexpr int MostMetafileUnits = 32767;
constexpr int MostPngPixels = 1000000;

// clang-format off
constexpr FormatFacts Formats[] = {
    {Format::Bmp, "bmp", "Draw TEXT as a 1-bit BMP file",     true,  INT_MAX          },
    {Format::Png, "png", "Draw TEXT as a 1-bit PNG file",     true,  MostPngPixels    },
    {Format::Wmf, "wmf", "Draw TEXT as a placeable WMF file", false, MostMetafileUnits},
    {Format::Svg, "svg", "Draw TEXT as an SVG file",          false, MostMetafileUnits},
    {Format::Pdf, "pdf", "Draw TEXT as a one-page PDF file",  false, MostMetafileUnits},
    {Format::Eps, "eps", "Draw TEXT as an EPS file",          false, MostMetafileUnits},
};
// clang-format on

const FormatFacts& FactsOf(Format format);

inline bool IsBitmap(Format format)
{
    return FactsOf(format).bitmap;
}

// The picture's size when the options give none: bitmaps in pixels at the default resolution,
// the others in hundredths of a millimetre.
struct SizeDefault {
    int width, height;
};

constexpr SizeDefault BitmapDefault = {600, 300}, VectorDefault = {5000, 2500};
constexpr int DefaultDpi = 300;

constexpr double MmPerInch = 25.4;
constexpr int HundredthsPerInch = 2540;

// The format of a word of a list, in any letter case; false for none.
bool ParseFormat(const std::string& word, Format* format);

// Why this build writes no file of format (the Windows build has no cairo for PDF and EPS); ""
// when it writes one.
std::string BuildLacks(Format format);

#endif
