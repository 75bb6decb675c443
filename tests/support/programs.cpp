// The outside programs over our files, each called from here alone, so that every test runs it
// with the same options.
// SPDX-License-Identifier: Apache-2.0
#include "support/programs.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

// The programs are the ones the build found (LINORA_RSVG_CONVERT and the others, defined by it).

namespace probe {

namespace {

// A word for the shell, whatever it holds.
std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return false;
    }
    return true;
}

} // namespace

int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

bool RasteriseSvg(const std::string& svg, const std::string& png, int dpi)
{
    std::string resolution = std::to_string(dpi);
    return Run(std::string(LINORA_RSVG_CONVERT) + " -d " + resolution + " -p " + resolution + " -o " +
               Quoted(png) + " " + Quoted(svg));
}

bool RasterisePdf(const std::string& pdf, const std::string& png, int dpi)
{
    // pdftoppm names its file itself: the root given, then ".png".
    const std::string suffix = ".png";
    if (png.size() <= suffix.size() || png.compare(png.size() - suffix.size(), suffix.size(), suffix) != 0) {
        ADD_FAILURE() << png << " does not end in " << suffix;
        return false;
    }
    std::string root = png.substr(0, png.size() - suffix.size());
    return Run(std::string(LINORA_PDFTOPPM) + " -r " + std::to_string(dpi) + " -gray -png -singlefile " +
               Quoted(pdf) + " " + Quoted(root));
}

bool RasteriseEps(const std::string& eps, const std::string& png, int dpi)
{
    return Run(std::string(LINORA_GHOSTSCRIPT) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r" +
               std::to_string(dpi) + " -dEPSCrop -sOutputFile=" + Quoted(png) + " " + Quoted(eps));
}

bool RasteriseWmf(const std::string& wmf, const std::string& png)
{
    // wmf2gd prints its progress as it draws. It outlines each bar, a pixel or two wider than the
    // record says, and draws a label larger than GDI does, shrinking the symbol where the label
    // reaches beyond it: a large picture keeps the modules wide enough for that.
    return Run(std::string(LINORA_WMF2GD) + " -t png --maxwidth=2400 --maxheight=1200 --maxpect -o " +
               Quoted(png) + " " + Quoted(wmf) + " >/dev/null 2>&1");
}

bool PdfPageSize(const std::string& pdf, double* widthPoints, double* heightPoints)
{
    std::string report = Output(std::string(LINORA_PDFINFO) + " " + Quoted(pdf));
    size_t at = report.find("Page size:");
    return at != std::string::npos &&
           std::sscanf(report.c_str() + at, "Page size: %lf x %lf pts", widthPoints, heightPoints) == 2;
}

} // namespace probe
