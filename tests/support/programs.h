// The programs the tests run beside our own: the rasteriser of each vector format, pdfinfo's page
// size, a command's output and the exit code of a finished command.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_PROGRAMS_H
#define LINORA_TESTS_PROGRAMS_H

#include <string>

namespace probe {

// The command-line tool's exit code for arguments or sizes it refuses before drawing anything.
constexpr int UsageError = 2;

// The exit code in a status from std::system or pclose; -1 when the command did not exit itself.
int ExitCode(int status);

// What a shell command prints on standard output; its standard error is dropped.
std::string Output(const std::string& command);

// Each rasterises one file of its format into a PNG file at png (a name ending in ".png"); when
// the program fails, the test fails with its command line and the result is false.
// librsvg's rsvg-convert at dpi dots an inch.
bool RasteriseSvg(const std::string& svg, const std::string& png, int dpi);

// poppler's pdftoppm, the first page in grey at dpi dots an inch.
bool RasterisePdf(const std::string& pdf, const std::string& png, int dpi);

// Ghostscript, in grey and cropped to the bounding box, at dpi dots an inch.
bool RasteriseEps(const std::string& eps, const std::string& png, int dpi);

// libwmf's wmf2gd, fitted into 1200 x 600 pixels with the picture's proportions.
bool RasteriseWmf(const std::string& wmf, const std::string& png);

// The first page's size in points as pdfinfo reports it; false when it reports none.
bool PdfPageSize(const std::string& pdf, double* widthPoints, double* heightPoints);

} // namespace probe

#endif
