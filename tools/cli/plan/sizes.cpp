// The sizes of a picture: GS1's ranges for the symbol's application, the grain of a canvas, the
// limits of each format and what the user is told of the size printed.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"
#include "plan/label.h"
#include "plan/plan.h"
#include "plan/planner.h"
#include "request/element_strings.h"
#include "request/text.h"
#include "symbols/facts.h"

namespace planning {

namespace {

// GS1's table 1 of sizes (EAN/UPC at the point of sale): X 0.264 to 0.660 mm, 80 to 200 %,
// the bars 22.85 mm at 0.330 mm (18.23 mm of EAN-8) and in proportion; table 5 (logistic units):
// ITF-14 and GS1-128 X 0.495 to 1.016 mm, bars at least 31.75 mm, ITF-14 50 to 100 % of its
// 1.016 mm.
// clang-format off
constexpr Range Ranges[] = {
    {BAR_EAN13,   "EAN-13 at the point of sale",     0.264, 0.660, 22.85, true,  80, 200},
    {BAR_ISBN13,  "ISBN-13 at the point of sale",    0.264, 0.660, 22.85, true,  80, 200},
    {BAR_ISBN,    "ISBN at the point of sale",       0.264, 0.660, 22.85, true,  80, 200},
    {BAR_UPC12,   "UPC-A at the point of sale",      0.264, 0.660, 22.85, true,  80, 200},
    {BAR_EAN8,    "EAN-8 at the point of sale",      0.264, 0.660, 18.23, true,  80, 200},
    {BAR_EAN5,    "the add-on at the point of sale", 0.264, 0.660, 0,     true,  80, 200},
    {BAR_EAN2,    "the add-on at the point of sale", 0.264, 0.660, 0,     true,  80, 200},
    {BAR_ITF14,   "ITF-14 on a logistic unit",       0.495, 1.016, 31.75, false, 50, 100},
    {BAR_GS1_128, "GS1-128 on a logistic label",     0.495, 1.016, 31.75, false, 0,  0  },
};

// clang-format on

// GS1-128's widest symbol with its quiet zones (GS1, section 5.4.4.3).
constexpr double MostGs1_128Mm = 165.10;

// The most metafile units a module gets: fine enough that any bar height is met to a hundredth of
// a module.
constexpr int MostUnitsAModule = 100;

} // namespace

// Whether element strings are a logistic unit's: an SSCC (AI 00) or the content of one (AI 02).
bool Logistic(const Parts& parts)
{
    return parts.kind == BAR_GS1_128 &&
           (parts.main.find("(00)") != std::string::npos || parts.main.find("(02)") != std::string::npos);
}

// The range of the symbol of parts, or null where GS1 gives none: GS1-128 on a logistic label is
// the symbol of an SSCC or of a logistic unit's content (AI 02).
const Range* RangeOf(const Parts& parts)
{
    if (parts.kind == BAR_GS1_128 && !Logistic(parts)) {
        return nullptr;
    }
    for (const Range& range : Ranges) {
        if (range.kind == parts.kind) {
            return &range;
        }
    }
    return nullptr;
}

Grain GrainOf(Format format, double moduleMm, long long across, int dpi)
{
    if (IsBitmap(format)) {
        return Grain{std::max(1LL, std::llround(moduleMm * dpi / MmPerInch)), MostPngPixels, MmPerInch / dpi};
    }
    long long perModule = std::min<long long>({MostUnitsAModule, MostMetafileUnits / std::max(1LL, across),
                                               static_cast<long long>(65535 * moduleMm / MmPerInch)});
    return Grain{perModule, MostMetafileUnits, perModule > 0 ? moduleMm / static_cast<double>(perModule) : 0};
}

// A placeable metafile's size is its units over a whole number of them an inch: the units a module
// whose inch is nearest to whole, finer ones first. Returns what is wrong, or "".
std::string WholeInch(double moduleMm, Grain* grain)
{
    double best = 1;
    for (long long k = grain->perModule; k >= 1; --k) {
        double inch = static_cast<double>(k) * MmPerInch / moduleMm, whole = std::round(inch);
        double error = whole >= 1 && whole <= 65535 ? std::fabs(whole - inch) / inch : 1;
        if (error < best - 1e-12) {
            best = error;
            grain->perModule = k;
            grain->unitMm = MmPerInch / whole;
        }
    }
    return best > 1e-4
               ? "--module: a placeable metafile cannot hold this module width to a ten-thousandth; SVG, "
                 "PDF and EPS can"
               : "";
}

// What the user is told of a picture sized in millimetres: the module and bars as printed.
std::string MillimetreNote(Format format, const Parts& parts, const Grain& grain, int dpi, int bars)
{
    char words[160];
    const long long dots = grain.perModule * SymbolUnitsPerModule(parts.kind);
    double printedMm = static_cast<double>(dots) * grain.unitMm;
    double barsPrinted = bars * grain.unitMm;
    if (IsBitmap(format)) {
        std::snprintf(words, sizeof words, "module %.3f mm = %lld dots at %d dpi, bars %.2f mm", printedMm,
                      dots, dpi, barsPrinted);
    } else {
        std::snprintf(words, sizeof words, "module %.3f mm, bars %.2f mm", printedMm, barsPrinted);
    }
    return words;
}

// An option's value as the user wrote a number: "0.3", "31.75".
std::string AsWritten(double value)
{
    char words[32];
    std::snprintf(words, sizeof words, "%g", value);
    return words;
}

// What is outside GS1's range for the symbol's application of the module and bars printed,
// moduleMm the narrow element and barsMm the full bars; "" when nothing is. The bars are judged
// against the module asked, so a module rounded to printer dots does not move their least.
std::string RangeWarning(const Parts& parts, const PictureOptions& p, double moduleMm, double askedMm,
                         double barsMm, double unitMm)
{
    const Range* range = RangeOf(parts);
    if (range == nullptr) {
        return "";
    }
    char words[200];
    const std::string module = p.moduleMm > 0        ? "--module " + AsWritten(p.moduleMm)
                               : p.magnification > 0 ? "--magnification " + std::to_string(p.magnification)
                                                     : "";
    // The option named where what it asks is outside, the module printed where only that is.
    const bool askedOutside = askedMm < range->leastMm - 1e-9 || askedMm > range->mostMm + 1e-9;
    const std::string printed = "module " + AsWritten(std::round(moduleMm * 1000) / 1000) + " mm as printed";
    if (moduleMm < range->leastMm - 1e-9 || moduleMm > range->mostMm + 1e-9) {
        const bool least = moduleMm < range->leastMm;
        std::snprintf(words, sizeof words, "%s: %s %s %.3f mm",
                      (module.empty() || !askedOutside ? printed : module).c_str(), range->application,
                      least ? "needs at least" : "takes at most", least ? range->leastMm : range->mostMm);
        return words;
    }
    const double leastBars = range->leastBarsMm * (range->barsScale ? askedMm / StandardOf(BAR_EAN13).moduleMm : 1.0);
    if (barsMm < leastBars - unitMm / 2 - 1e-9) {
        const std::string height = p.heightMm > 0 ? "--height " + AsWritten(p.heightMm) : "";
        std::snprintf(
            words, sizeof words, "%s: %s needs bars of at least %.2f mm%s",
            (height.empty() ? "bars " + AsWritten(std::round(barsMm * 100) / 100) + " mm" : height).c_str(),
            range->application, leastBars, range->barsScale ? " at its module" : "");
        return words;
    }
    return "";
}

// A bitmap's resolution is whole pixels a metre: a printed size beyond a metre a pixel has none.
std::string PrintProblem(Format format, const PictureOptions& p, const Canvas& c)
{
    if (!IsBitmap(format) || c.dpi != 0 ||
        (BmpResolution(c.width, c.printWidth) >= 1 && BmpResolution(c.height, c.printHeight) >= 1)) {
        return "";
    }
    return "--print: " + std::to_string(p.printWidth) + "x" + std::to_string(p.printHeight) +
           " hundredths of a millimetre is more than a metre a pixel for a picture of " +
           std::to_string(c.width) + "x" + std::to_string(c.height) + " pixels; its resolution would be 0";
}

// What is wrong with --print and --dpi together: the printed size at the resolution must be the
// picture's pixels, each side within half a pixel; "" when they agree or one is not given.
std::string PrintDpiProblem(Format format, const PictureOptions& p, const Canvas& c)
{
    if (!IsBitmap(format) || p.printWidth == 0 || p.dpi == 0) {
        return "";
    }
    const double across = p.printWidth * p.dpi / (HundredthsPerInch * 1.0);
    const double down = p.printHeight * p.dpi / (HundredthsPerInch * 1.0);
    if (std::fabs(across - c.width) <= 0.5 && std::fabs(down - c.height) <= 0.5) {
        return "";
    }
    char words[240];
    std::snprintf(words, sizeof words,
                  "--print %dx%d at --dpi %d is %.1fx%.1f pixels, and the picture is %dx%d: give one of "
                  "them, or a --size that agrees",
                  p.printWidth, p.printHeight, p.dpi, across, down, c.width, c.height);
    return words;
}

// What the user is told of the picture: its size and module (in millimetres as chosen there).
std::string SizeNote(const Plan& plan, const std::string& millimetres)
{
    const Canvas& c = plan.canvas;
    char words[96];
    if (IsBitmap(plan.format)) {
        std::snprintf(words, sizeof words, "%dx%d pixels, ", c.width, c.height);
    } else {
        std::snprintf(words, sizeof words, "%.2fx%.2f mm, ", c.width * c.unitMm, c.height * c.unitMm);
    }
    const int units = plan.module * SymbolUnitsPerModule(plan.parts.kind); // the narrow element
    std::string module = IsBitmap(plan.format) ? "module " + std::to_string(units) + " pixels" : "";
    if (!IsBitmap(plan.format)) {
        char mm[48];
        std::snprintf(mm, sizeof mm, "module %.3f mm", units * c.unitMm);
        module = mm;
    }
    return words + (millimetres.empty() ? module : millimetres);
}

// What is wrong with a GS1-128 picture sized in millimetres wider than GS1 allows with its quiet
// zones, or "".
std::string WidthProblem(const PictureOptions& p, const Plan& plan)
{
    if (plan.parts.kind != BAR_GS1_128 || !SizedInMillimetres(p)) {
        return "";
    }
    int left = 0, right = 0;
    SymbolQuietZones(BAR_GS1_128, &left, &right);
    const double moduleMm = plan.module * plan.canvas.unitMm;
    const double widthMm = (MainUnits(plan.parts) + left + right) * moduleMm;
    if (widthMm <= MostGs1_128Mm + 1e-9) {
        return "";
    }
    char words[240];
    std::snprintf(words, sizeof words,
                  "GS1-128 is at most %.2f mm wide with its quiet zones, and this one is %.2f mm at a "
                  "module of %.3f mm: give a smaller --module or put some element strings in a second "
                  "symbol",
                  MostGs1_128Mm, widthMm, moduleMm);
    return words;
}

} // namespace planning

std::string SizeProblem(Format format, int width, int height)
{
    const FormatFacts& facts = FactsOf(format);
    if (width <= facts.mostSide && height <= facts.mostSide) {
        return "";
    }
    std::string most = std::to_string(facts.mostSide), name = facts.word;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return facts.bitmap ? "--size: a " + name + " side is at most " + most + " pixels"
                        : "--size: a side of a metafile, SVG, PDF or EPS picture is at most " + most +
                              " hundredths of a millimetre";
}
