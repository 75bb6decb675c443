// Planning a picture: its parts, its canvas in pixels or millimetres, its quiet zones, the add-on's
// place and the bar reduction, each worked out once from the library's facts of its symbols.
// SPDX-License-Identifier: Apache-2.0
#include "plan/plan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"
#include "plan/label.h"
#include "request/element_strings.h"
#include "request/text.h"
#include "symbols/facts.h"

namespace {

int MainUnits(const Parts& parts)
{
    return SymbolUnits(parts.kind, parts.main.c_str());
}

// Units across the main symbol's grid, the gap and the add-on's grid.
int PartsUnits(const Parts& parts)
{
    return parts.addOn.empty()
               ? MainUnits(parts)
               : SymbolAddOnOffset(parts.kind) + SymbolUnits(parts.addOnCode, parts.addOn.c_str());
}

// The light margins before the main symbol and after the last bar of the picture.
void PartsQuietZones(const Parts& parts, int* left, int* right)
{
    int unused = 0;
    SymbolQuietZones(parts.kind, left, right);
    if (!parts.addOn.empty()) {
        SymbolQuietZones(parts.addOnCode, &unused, right);
    }
}

// The picture before its quiet zones: the canvas, the main symbol's rectangle on it and its module.
struct Frame {
    Canvas canvas;
    RECT symbol;
    int module;
    std::string warning = "";  // a size outside GS1's range for the application, "" for none
    LabelLinesPlan lines = {}; // the label the tool prints below a 2D symbol
};

// A symbology's module and bar height at 100 %, in millimetres, and whether that height is meant
// whenever the picture is sized in millimetres (a symbology without magnification), not only with
// --magnification.
struct Standard {
    int kind;
    double moduleMm, barsMm;
    bool barsAlways;
};

// The symbologies at 100 % (GS1, section 5.12.3, tables 1 and 5 of sizes by application): EAN/UPC
// (table 1, trade items at the point of sale) module 0.330 mm, bars 22.85 mm, an EAN-8's 18.23 mm,
// and so for any symbology not named; ITF-14 (table 5, logistic units) a narrow element of
// 1.016 mm, its largest, and bars 31.75 mm between the bearer bars at any module; GS1-128 on a
// logistic label (table 5) its target module 0.495 mm, bars 31.75 mm.
constexpr Standard Standards[] = {
    {BAR_EAN8,    0.330, 18.23, false},
    {BAR_ITF14,   1.016, 31.75, true },
    {BAR_GS1_128, 0.495, 31.75, true },
    {0,           0.330, 22.85, false},
};

const Standard& StandardOf(int kind)
{
    const Standard* entry = Standards;
    while (entry->kind != kind && entry->kind != 0) {
        ++entry;
    }
    return *entry;
}

// What GS1's tables allow of a symbology in its application: the module from least to most in
// millimetres, the least bars at the module of 100 % (scaled with the module where the bars scale),
// and the magnification from least to most percent (0 for none).
struct Range {
    int kind;
    const char* application;
    double leastMm, mostMm, leastBarsMm;
    bool barsScale;
    int leastPercent, mostPercent;
};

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

// GS1-128's widest symbol with its quiet zones (GS1, section 5.4.4.3).
constexpr double MostGs1_128Mm = 165.10;

// The most metafile units a module gets: fine enough that any bar height is met to a hundredth of
// a module.
constexpr int MostUnitsAModule = 100;

// A metafile unit when the picture is sized in hundredths of a millimetre.
constexpr double HundredthMm = 0.01;

// Whether the options give the picture's size in millimetres: a module width, a bar height or a
// magnification.
bool SizedInMillimetres(const PictureOptions& p)
{
    return p.moduleMm > 0 || p.heightMm > 0 || p.magnification > 0;
}

// The module and bar height asked for, in millimetres; bars 0 for none asked.
struct Asked {
    double moduleMm, barsMm;
};

Asked AskedMillimetres(const Parts& parts, const PictureOptions& p)
{
    const Standard& standard = StandardOf(parts.kind);
    const double scale = p.magnification > 0 ? p.magnification / 100.0 : 1.0;
    double moduleMm = p.moduleMm > 0 ? p.moduleMm : standard.moduleMm * scale;
    // Bars as asked, or at the standard's height where the magnification or the symbology says so.
    // ITF-14's and GS1-128's bars are as tall at any module; EAN/UPC bars grow with a module
    // asked as they do with the magnification.
    const double barsScale = standard.barsAlways ? 1.0 : moduleMm / standard.moduleMm;
    const Range* range = RangeOf(parts);
    const bool proportional =
        p.moduleMm > 0 && range != nullptr && range->barsScale && range->leastBarsMm > 0;
    double barsMm = p.heightMm > 0                                               ? p.heightMm
                    : p.magnification > 0 || standard.barsAlways || proportional ? standard.barsMm * barsScale
                                                                                 : 0;
    // The module of the symbology's units: half a narrow element of ITF-14.
    return Asked{moduleMm / SymbolUnitsPerModule(parts.kind), barsMm};
}

// Canvas units a module, the largest side and the size of a unit: bitmaps whole printer dots a
// module; metafiles the most units a module that keep the canvas within 16 bits and an inch within
// the placeable header's word.
struct Grain {
    long long perModule, limit;
    double unitMm;
};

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

// The least layout height whose full bars are at least bars tall, or 0 when none up to limit is
// (the labels take too much of it). The bar height grows with the layout's but may fall back by
// a unit where a label grows; the search lands where it first reaches bars.
int HeightForBars(int kind, int width, int bars, const LOGFONTA* font, int limit)
{
    if (SymbolBarHeight(kind, width, limit, font) < bars) {
        return 0;
    }
    int low = 0, high = limit; // bars not reached at low, reached at high
    while (high - low > 1) {
        int middle = low + (high - low) / 2;
        (SymbolBarHeight(kind, width, middle, font) >= bars ? high : low) = middle;
    }
    return high;
}

// The layout height whose bars are as tall as asked, or half the width when no height is asked.
// Returns what is wrong, or "".
std::string BarsHeight(const Parts& parts, const Asked& asked, const Grain& grain, const LOGFONTA* font,
                       int width, int* height)
{
    *height = std::max(1, width / 2);
    if (asked.barsMm > 0) {
        long long bars = std::max(1LL, std::llround(asked.barsMm / grain.unitMm));
        if (bars > grain.limit) {
            return "--height: the picture would be too large for its format with bars this tall";
        }
        *height =
            HeightForBars(parts.kind, width, static_cast<int>(bars), font, static_cast<int>(grain.limit));
        if (*height == 0) {
            return "--height: the bars do not fit the picture with its labels; ask for lower bars or "
                   "a smaller --font-height";
        }
    }
    if (*height > MainUnits(parts) * grain.perModule) {
        return "--height: the symbol would be taller than wide, which is drawn turned; ask for lower bars "
               "or a wider --module";
    }
    return "";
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

// GS1's EAN-13 at 100 % (GS1, the EAN-13 barcode's dimensions in the EAN/UPC section, and table 1
// of sizes): 37.29 x 25.93 mm with its digits and quiet zones, 22.85 mm of bars, guard bars 5
// modules longer; the heights beyond the bars grow with the module.
constexpr double Ean13GuardModules = 5, Ean13BelowBarsMm = 25.93 - 22.85;

// The EAN-13 painter ends its guard bars a fifteenth of its layout above the bottom and its digit
// bars a label's height above it, both as the layout grows. The frame that gives the guard bars
// their 5 modules takes the least layout whose guard bars reach that far below the digit bars
// (within a module of it) and whose digit bars are as tall as asked, puts its top above the canvas
// so that the bars printed are as tall as asked, and ends the canvas where GS1's height ends, below
// the digits' baseline. symbol, canvasHeight and bars are kept where no layout does (a label font
// of another height than the default's).
void GuardFrame(const Asked& asked, const Grain& grain, const LOGFONTA* font, RECT* symbol, int* canvasHeight,
                int* bars)
{
    const long long want = std::llround(asked.barsMm / grain.unitMm);
    const long long guards = std::llround(Ean13GuardModules * static_cast<double>(grain.perModule));
    const int width = symbol->right - symbol->left;
    for (int layout = static_cast<int>(want); layout <= width; ++layout) {
        const int label = SymbolLabelHeight(font, layout), digitBars = layout - label;
        const int extension = label - layout / 15;
        if (extension > guards + grain.perModule) {
            return; // the labels take more than GS1's room below the bars
        }
        if (extension < guards || digitBars < want) {
            continue;
        }
        const long long above = digitBars - want;
        const long long below = std::llround(Ean13BelowBarsMm * asked.moduleMm / StandardOf(BAR_EAN13).moduleMm / grain.unitMm);
        // The digits stand on their baseline, a quarter of their cell above its bottom.
        const long long baseline = layout - above - label / 4;
        *symbol =
            RECT{symbol->left, static_cast<LONG>(-above), symbol->right, static_cast<LONG>(layout - above)};
        *canvasHeight = static_cast<int>(std::max(want + below, baseline));
        *bars = static_cast<int>(want);
        return;
    }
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

// The frame of a picture sized in millimetres: the symbol alone, every module a whole number of
// printer dots or of metafile units, its bars as tall as asked. Returns what is wrong, or "".
std::string MillimetreFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                            std::string* note)
{
    if (p.magnification > 0 && !HasMagnification(parts.kind)) {
        return "--magnification: for EAN, UPC, ISBN and ITF-14 symbols; give this one --module and --height";
    }
    const Range* range = RangeOf(parts);
    if (p.magnification > 0 && range != nullptr &&
        (p.magnification < range->leastPercent || p.magnification > range->mostPercent)) {
        return "--magnification " + std::to_string(p.magnification) + ": " + range->application + " is " +
               std::to_string(range->leastPercent) + " to " + std::to_string(range->mostPercent) + " %";
    }
    const Asked asked = AskedMillimetres(parts, p);
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    int units = PartsUnits(parts), quietLeft = 0, quietRight = 0;
    PartsQuietZones(parts, &quietLeft, &quietRight);
    long long across = units + (p.quietZone ? quietLeft + quietRight : 0);
    const int dpi = p.dpi > 0 ? p.dpi : DefaultDpi;
    Grain grain = GrainOf(format, asked.moduleMm, across, dpi);
    if (grain.perModule < 1 || across * grain.perModule > grain.limit) {
        return "--module: the picture would be too large for its format at this module width";
    }
    std::string problem = format == Format::Wmf ? WholeInch(asked.moduleMm, &grain) : "";
    int width = static_cast<int>(units * grain.perModule), height = 0;
    if (problem.empty()) {
        problem = BarsHeight(parts, asked, grain, font, width, &height);
    }
    if (!problem.empty()) {
        return problem;
    }
    const bool bitmap = IsBitmap(format);
    auto printed = [bitmap, dpi](int pixels) {
        return bitmap ? static_cast<int>(static_cast<long long>(pixels) * HundredthsPerInch / dpi) : 0;
    };
    RECT symbol = {0, 0, width, height};
    int canvasHeight = height, bars = SymbolBarHeight(parts.kind, width, height, font);
    // Only the EAN-13 painter's guard bars fall short of GS1's 5 modules below its digit bars, so
    // that trimming the bar tops above the canvas meets them. Below GS1's bars the EAN-8 painter's
    // reach 6.3 modules (a tenth of the layout), UPC-A's 9.9 (its digits' eighth) and ISBN's 7.1
    // (its EAN-13 under the heading) at any module; trimming bar tops only lengthens them beside
    // the digit bars, so those symbols keep the painters' guard bars.
    if (parts.kind == BAR_EAN13 && font != BAR_NO_LABEL && asked.barsMm > 0) {
        GuardFrame(asked, grain, font, &symbol, &canvasHeight, &bars);
    }
    *frame = Frame{
        Canvas{width, canvasHeight, printed(width), printed(canvasHeight), bitmap ? dpi : 0, grain.unitMm},
        symbol, static_cast<int>(grain.perModule)
    };
    *note = MillimetreNote(format, parts, grain, dpi, bars);
    frame->warning = RangeWarning(
        parts, p, static_cast<double>(grain.perModule * SymbolUnitsPerModule(parts.kind)) * grain.unitMm,
        asked.moduleMm * SymbolUnitsPerModule(parts.kind), bars * grain.unitMm, grain.unitMm);
    return "";
}

// The library's own frame for the sizes asked in pixels or hundredths of a millimetre, or the
// format's defaults: the bitmap is the symbol; the metafile's is BarToWmf's.
Frame LibraryFrame(Format format, const Parts& parts, const PictureOptions& p)
{
    const bool bitmap = IsBitmap(format);
    const SizeDefault size = p.width != 0 ? SizeDefault{p.width, p.height}
                             : bitmap     ? BitmapDefault
                                          : VectorDefault;
    const RECT all = {0, 0, size.width, size.height};
    Frame frame{
        Canvas{size.width, size.height, 0, 0, 0, HundredthMm},
        all, 0
    };
    if (bitmap) {
        const int dpi = p.dpi != 0 ? p.dpi : DefaultDpi;
        auto printed = [dpi](int pixels) {
            return static_cast<int>(static_cast<long long>(pixels) * HundredthsPerInch / dpi);
        };
        Canvas& c = frame.canvas;
        c.unitMm = MmPerInch / dpi;
        c.printWidth = p.printWidth != 0 ? p.printWidth : printed(size.width);
        c.printHeight = p.printWidth != 0 ? p.printHeight : printed(size.height);
        c.dpi = p.printWidth != 0 ? 0 : dpi;
    } else {
        frame.symbol = PictureMetafileSymbol(size.width, size.height);
    }
    frame.module = SymbolModule(parts.kind, parts.main.c_str(), frame.symbol);
    return frame;
}

// The half width of an ISBN's heading line, centred over the symbol, in a layout height tall: each
// of its characters reckoned 0.6 of the label height wide, a monospaced face's advance being 0.6 of
// its em and the em less than the label's cell. 0 for a symbol without a heading.
long long HeadingHalf(const Parts& parts, int height, const LOGFONTA* font)
{
    int label = SymbolLabelHeight(font, height);
    long long characters = SymbolHeadingLength(parts.kind, parts.main.c_str());
    return characters == 0 || label == 0 ? 0 : (characters * label * 3 + 9) / 10;
}

// Where a symbol of module units a module goes along a side of along units: its first unit (after
// the quiet zone before it, the leftover shared on both sides), or -1 when the symbol, its quiet
// zones and a heading half wide each side of the main symbol's centre do not fit.
long long PlaceAlong(const Parts& parts, long long module, long long along, long long half)
{
    int before = 0, after = 0;
    PartsQuietZones(parts, &before, &after);
    const long long block = module * (PartsUnits(parts) + before + after), main = module * MainUnits(parts);
    long long first = (along - block) / 2 + module * before;
    first = std::max(first, half - main / 2); // the heading's left end within the picture
    bool fits = module > 0 && block <= along && first + module * (PartsUnits(parts) + after) <= along &&
                first + main / 2 + half <= along;
    return fits ? first : -1;
}

// What a picture too small for its symbol needs: the size to ask for, in the words of its format.
std::string TooSmall(Format format, const Parts& parts, const Frame& frame, bool tall, bool quiet,
                     long long least)
{
    const bool bitmap = IsBitmap(format);
    const std::string units = bitmap ? " pixels" : " hundredths of a millimetre";
    const std::string given = std::to_string(frame.canvas.width) + "x" + std::to_string(frame.canvas.height);
    const std::string wanted = tall ? std::to_string(frame.canvas.width) + "x" + std::to_string(least)
                                    : std::to_string(least) + "x" + std::to_string(frame.canvas.height);
    return "--size: " + given + units + " is too small for " + PictureName(parts) + " " + parts.main +
           (!quiet                                                    ? ":"
            : SymbolHeadingLength(parts.kind, parts.main.c_str()) > 0 ? ": with its quiet zones and heading"
                                                                      : ": with its quiet zones") +
           " it needs at least " + std::to_string(least) + units + (tall ? " down" : " across") +
           ", its narrowest bar a" + (bitmap ? " pixel" : " unit") + " (give --size " + wanted + ")";
}

// The frame of a picture of the size asked, or the format's default, with the symbol and its quiet
// zones inside it: as many whole units a module as fit along it, the leftover light on both sides,
// room for an ISBN's heading. The symbol's bars are no longer than it is wide, which would turn it.
// Returns what is wrong, or "".
std::string FitFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame)
{
    *frame = LibraryFrame(format, parts, p);
    RECT& s = frame->symbol;
    s = RECT{0, 0, frame->canvas.width, frame->canvas.height}; // the quiet zones are the margins
    const bool tall = SymbolTurned(s);
    const long long along = tall ? frame->canvas.height : frame->canvas.width;
    const int thick = tall ? s.right - s.left : s.bottom - s.top;
    const long long half = tall ? 0 : HeadingHalf(parts, thick, p.label ? &p.font : BAR_NO_LABEL);
    int before = 0, after = 0;
    PartsQuietZones(parts, &before, &after);
    long long module = along / (PartsUnits(parts) + before + after), first = -1;
    for (; module > 0 && (first = PlaceAlong(parts, module, along, half)) < 0; --module) {
    }
    if (module == 0) {
        return TooSmall(format, parts, *frame, tall, true,
                        std::max<long long>(PartsUnits(parts) + before + after, 2 * half));
    }
    const long long main = module * MainUnits(parts);
    if (tall) { // turned counter-clockwise: the first bar at the bottom
        s.bottom = static_cast<LONG>(along - first);
        s.top = static_cast<LONG>(along - first - main);
        s.right = std::min(s.right, static_cast<LONG>(s.left + main));
    } else {
        s.left = static_cast<LONG>(first);
        s.right = static_cast<LONG>(first + main);
        s.bottom = std::min(s.bottom, static_cast<LONG>(s.top + main));
    }
    frame->module = static_cast<int>(module);
    return "";
}

// The bar reduction in the canvas's pixels or units; 0 for none.
int ReductionUnits(Format format, const PictureOptions& p, const Canvas& canvas)
{
    return static_cast<int>(IsBitmap(format) ? p.barReduction : std::round(p.barReduction / canvas.unitMm));
}

// What is wrong with the bar reduction asked for the symbol in frame, or "".
std::string CheckReduction(Format format, const Parts& parts, const PictureOptions& p, const Frame& frame)
{
    if (p.barReduction <= 0 || MainUnits(parts) == 0) {
        return "";
    }
    const bool bitmap = IsBitmap(format);
    if (bitmap && p.barReduction != std::floor(p.barReduction)) {
        return "--bar-reduction: a bitmap's bars lose whole printer dots";
    }
    const long long module = static_cast<long long>(frame.module) * SymbolUnitsPerModule(parts.kind);
    // A share of the module (the narrow element): a third is as much as ink spread calls for and
    // readers take; ITF-14's wide spaces, 2.5 narrow ones, stay at least 2.25 of them with a fifth.
    // Metafile units are fine enough to round the share to the nearest; printer dots are whole.
    const int share = parts.kind == BAR_ITF14 ? 5 : 3;
    const char* name = share == 5 ? "a fifth" : "a third";
    const long long most = bitmap ? module / share : std::llround(static_cast<double>(module) / share);
    if (ReductionUnits(format, p, frame.canvas) <= most) {
        return "";
    }
    char words[160];
    if (bitmap) {
        std::snprintf(words, sizeof words, "--bar-reduction: at most %lld dots, %s of the module of %lld",
                      most, name, module);
    } else {
        std::snprintf(words, sizeof words, "--bar-reduction: at most %s of the module, %.3f mm", name,
                      static_cast<double>(module) * frame.canvas.unitMm / share);
    }
    return words;
}

// A 2D symbol's module at 100 % in millimetres, and GS1's least module for retail scanning of a
// 2D symbol on a consumer unit (GS1's table of symbol sizes for 2D symbols at the point of
// sale).
constexpr double SquareModuleMm = 0.5, LeastRetailModuleMm = 0.375;

// A 2D symbol as the planner sees it: its code, modules across and down, and the quiet zone its
// standard asks for all round, in modules.
struct Matrix {
    int code, columns, rows, quiet;
};

// The least layout height in which the painter of a 2D symbol draws module units a module: the
// symbol, its quiet zone below and the label, or the symbol alone without a label; 0 when the
// label leaves no room (a font the whole height).
long long SquareHeight(const Matrix& matrix, long long module, const LOGFONTA* font)
{
    const long long share = font == BAR_NO_LABEL ? 0 : std::abs(static_cast<long long>(font->lfHeight));
    if (share >= 64) {
        return 0;
    }
    // From where the label's share of the height puts it, up to where the painter's module is met.
    const long long need = module * (matrix.rows + (share > 0 ? matrix.quiet : 0));
    const long long width = module * matrix.columns;
    long long height = std::max(module * matrix.rows, need * 64 / (64 - share) - 2);
    while (height < INT_MAX &&
           SymbolMatrixModule(matrix.code, matrix.columns, matrix.rows, static_cast<int>(width),
                              static_cast<int>(height), font) < module) {
        ++height;
    }
    return height;
}

// The canvas's height for a 2D symbol of layout height: its quiet zone above, and below where it
// has no label (the label lies beyond the quiet zone below the symbol).
long long SquareCanvasHeight(long long layout, long long margin, bool label)
{
    return margin + layout + (label ? 0 : margin);
}

// The frame of a 2D symbol sized in millimetres: whole printer dots or metafile units a module,
// its quiet zones inside the canvas. Returns what is wrong, or "".
std::string SquareMillimetreFrame(Format format, const PictureOptions& p, const Matrix& matrix, Frame* frame,
                                  std::string* note)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    const double moduleMm = p.moduleMm > 0 ? p.moduleMm : SquareModuleMm;
    const int dpi = p.dpi > 0 ? p.dpi : DefaultDpi;
    const long long margin = p.quietZone ? matrix.quiet : 0;
    Grain grain = GrainOf(format, moduleMm, matrix.columns + 2 * matrix.quiet, dpi);
    std::string problem = format == Format::Wmf ? WholeInch(moduleMm, &grain) : "";
    const long long m = grain.perModule, layout = SquareHeight(matrix, m, font);
    const long long width = m * (matrix.columns + 2 * margin);
    const long long height = SquareCanvasHeight(layout, m * margin, p.label);
    if (problem.empty() && (m < 1 || width > grain.limit || height > grain.limit)) {
        problem = "--module: the picture would be too large for its format at this module width";
    }
    if (problem.empty() && layout == 0) {
        problem = "--font-height: a label the whole height leaves no room for the symbol";
    }
    if (!problem.empty()) {
        return problem;
    }
    const bool bitmap = IsBitmap(format);
    auto printed = [bitmap, dpi](long long units) {
        return bitmap ? static_cast<int>(units * HundredthsPerInch / dpi) : 0;
    };
    const auto w = static_cast<int>(width), h = static_cast<int>(height), left = static_cast<int>(m * margin);
    *frame = Frame{
        Canvas{w,             h, printed(width), printed(height), bitmap ? dpi : 0, grain.unitMm},
        RECT{left, left,  left + static_cast<int>(m * matrix.columns),             left + static_cast<int>(layout)                       },
        static_cast<int>(m)
    };
    char words[120];
    if (bitmap) {
        std::snprintf(words, sizeof words, "module %.3f mm = %lld dots at %d dpi",
                      static_cast<double>(m) * grain.unitMm, m, dpi);
    } else {
        std::snprintf(words, sizeof words, "module %.3f mm", static_cast<double>(m) * grain.unitMm);
    }
    *note = words;
    return "";
}

// The frame of a 2D symbol in the size asked or the format's default, its quiet zones inside: as
// many whole units a module as fit, the leftover light round it. Returns what is wrong, or "".
std::string SquareFitFrame(Format format, const Parts& parts, const PictureOptions& p, const Matrix& matrix,
                           Frame* frame)
{
    *frame = LibraryFrame(format, parts, p);
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    const long long width = frame->canvas.width, height = frame->canvas.height, quiet = matrix.quiet;
    long long m = width / (matrix.columns + 2 * quiet), layout = 0, total = 0;
    for (; m > 0; --m) {
        layout = SquareHeight(matrix, m, font);
        total = SquareCanvasHeight(layout, m * quiet, p.label);
        if (layout > 0 && total <= height) {
            break;
        }
    }
    if (m == 0) {
        const long long least = SquareCanvasHeight(SquareHeight(matrix, 1, font), quiet, p.label);
        const std::string units = IsBitmap(format) ? " pixels" : " hundredths of a millimetre";
        return "--size: " + std::to_string(width) + "x" + std::to_string(height) + units +
               " is too small for " + PictureName(parts) + " with its quiet zones: it needs at least " +
               std::to_string(matrix.columns + 2 * quiet) + "x" + std::to_string(least) + units +
               ", a module a" + (IsBitmap(format) ? " pixel" : " unit");
    }
    const long long left = (width - m * matrix.columns) / 2, top = (height - total) / 2 + m * quiet;
    frame->symbol = RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                         static_cast<LONG>(left + m * matrix.columns), static_cast<LONG>(top + layout)};
    frame->module = static_cast<int>(m);
    return "";
}

// The least height of a label's characters as printed: 2 mm, which a reader of the label reads
// without a glass.
constexpr double LeastLabelMm = 2.0;

// A monospaced face's advance, 0.6 of its em, and its cell, 1.133 em, in tenths and thousandths.
constexpr int AdvanceTenths = 6, CellThousandths = 1133;

// The label of parts printed by the tool in lines of characters em units tall, the first gap
// below the symbol s on canvas c, as many lines as c's width needs; a line wider than the picture
// (an element string is never cut) widens it on both sides, s moved with it. Grows the canvas;
// false when the picture would then be too large for its format.
bool LinesBelow(Format format, const Parts& parts, long long em, long long gap, Canvas* c, RECT* s,
                LabelLinesPlan* out)
{
    const std::string shown = ShownText(parts);
    if (shown.empty()) {
        return true;
    }
    const long long pitch = (em * CellThousandths + 999) / 1000;
    const size_t perLine = static_cast<size_t>(std::max(1LL, c->width * 10 / (em * AdvanceTenths)));
    LabelLinesPlan lines{LabelLines(shown, parts.kind != BAR_QR && parts.kind != BAR_DATAMATRIX, perLine)};
    const long long top = s->bottom + gap;
    const long long height = top + pitch * static_cast<long long>(lines.text.size());
    size_t widest = 0;
    for (const std::string& line : lines.text) {
        widest = std::max(widest, line.size());
    }
    const long long wide = (static_cast<long long>(widest) * em * AdvanceTenths + 9) / 10;
    const long long grow = std::max(0LL, wide - c->width + 1) / 2 * 2;
    if (c->width + grow > FactsOf(format).mostSide || height > FactsOf(format).mostSide) {
        return false;
    }
    *s = RECT{static_cast<LONG>(s->left + grow / 2), s->top, static_cast<LONG>(s->right + grow / 2),
              s->bottom};
    c->width = static_cast<int>(c->width + grow);
    c->height = static_cast<int>(height);
    if (c->dpi != 0) { // the printed size follows the pixels
        c->printWidth = static_cast<int>(static_cast<long long>(c->width) * HundredthsPerInch / c->dpi);
        c->printHeight = static_cast<int>(height * HundredthsPerInch / c->dpi);
    }
    lines.x = (s->left + s->right) / 2;
    lines.top = static_cast<int>(top);
    lines.pitch = static_cast<int>(pitch);
    lines.em = static_cast<int>(em);
    *out = lines;
    return true;
}

// The least label height as printed in the canvas's units.
long long LeastLabelUnits(const Canvas& c)
{
    return static_cast<long long>(std::ceil(LeastLabelMm / c.unitMm - 1e-9));
}

// The label of a 2D symbol in frame, printed by the tool below its quiet zone: characters at least
// LeastLabelMm tall, or the label font's share of the symbol's height where that is more, at
// least a character's height from the symbol (readers looking for a Data Matrix's finder take
// large characters closer to it for modules). false when the picture would be too large.
bool AddLabelLines(Format format, const Parts& parts, const PictureOptions& p, const Matrix& matrix,
                   Frame* frame)
{
    const RECT& s = frame->symbol;
    const long long em =
        std::max<long long>(LeastLabelUnits(frame->canvas), SymbolLabelHeight(&p.font, s.bottom - s.top));
    const long long quiet = frame->module * static_cast<long long>(matrix.quiet);
    return LinesBelow(format, parts, em, std::max(quiet, em), &frame->canvas, &frame->symbol, &frame->lines);
}

// Why no 2D symbol of the choices holds the text.
std::string MatrixTooLong(const Parts& parts, const SymbolChoices& choices)
{
    const std::string words = PictureName(parts) + ": " + LibraryWords([&](char* buffer, int size) {
                                  return SymbolTooLongWords(parts.kind, choices, buffer, size);
                              });
    if (parts.kind == BAR_QR || parts.kind == BAR_GS1_QR) {
        return words + (choices.qrLevel > 0 ? " (--ecc L holds the most)" : "");
    }
    return words + (choices.dmShape == SymbolRectangle ? " (--shape square holds more)" : "");
}

// The frame of a 2D symbol: in millimetres (0.5 mm a module unless --module says otherwise, and
// whenever neither --size nor --print is given), in the size asked, or the library's own without
// quiet zones.
std::string PlanSquare(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                       std::string* note)
{
    if (p.heightMm > 0 || p.magnification > 0) {
        return "--height and --magnification: for linear symbols; give a 2D symbol --module or --size";
    }
    if (p.barReduction > 0) {
        return "--bar-reduction: for linear symbols";
    }
    Matrix matrix = {parts.kind, 0, 0, 0};
    if (!SymbolMatrix(parts.kind, parts.main.c_str(), p.choices, &matrix.columns, &matrix.rows)) {
        return MatrixTooLong(parts, p.choices);
    }
    int unused = 0;
    SymbolQuietZones(parts.kind, &matrix.quiet, &unused);
    std::string problem;
    if (SizedInMillimetres(p) || (p.width == 0 && p.printWidth == 0 && p.quietZone)) {
        PictureOptions bare = p; // the label is the tool's, below the quiet zone
        bare.label = false;
        problem = SquareMillimetreFrame(format, bare, matrix, frame, note);
        if (problem.empty() && p.label && !AddLabelLines(format, parts, p, matrix, frame)) {
            // Lines too many for the format: the library's label, in one line below the symbol.
            problem = SquareMillimetreFrame(format, p, matrix, frame, note);
            frame->warning = "the label's " + std::to_string(ShownText(parts).size()) +
                             " characters do not fit the picture at " + AsWritten(LeastLabelMm) +
                             " mm, and are printed smaller";
        }
    } else if (p.quietZone) {
        problem = SquareFitFrame(format, parts, p, matrix, frame);
    } else {
        *frame = LibraryFrame(format, parts, p);
        const RECT& s = frame->symbol;
        frame->module = SymbolMatrixModule(parts.kind, matrix.columns, matrix.rows, s.right - s.left,
                                           s.bottom - s.top, p.label ? &p.font : BAR_NO_LABEL);
        problem = frame->module < 1 ? "--size: too small for " + PictureName(parts) + " with a module of a" +
                                          (IsBitmap(format) ? " pixel" : " unit")
                                    : "";
    }
    const bool retail = parts.kind == BAR_GS1_QR || !p.digitalLink.empty();
    if (problem.empty() && retail && frame->module * frame->canvas.unitMm < LeastRetailModuleMm - 1e-9 &&
        SizedInMillimetres(p)) {
        frame->warning = "--module " + AsWritten(p.moduleMm) +
                         ": a GS1 QR Code at the point of sale needs at least 0.375 mm";
    }
    return problem;
}

bool IsQr(int kind)
{
    return kind == BAR_QR || kind == BAR_GS1_QR;
}

bool IsDataMatrix(int kind)
{
    return kind == BAR_DATAMATRIX || kind == BAR_GS1_DATAMATRIX;
}

// What is wrong with choices another symbology's than the text's: a level asked of any but a QR
// Code, a shape of any but a Data Matrix; "" when nothing is.
std::string ChoicesProblem(const Parts& parts, const SymbolChoices& choices)
{
    const bool qr = IsQr(parts.kind);
    const bool dm = IsDataMatrix(parts.kind);
    if (choices.qrLevel != LibraryChoices.qrLevel && !qr) {
        return "--ecc: for QR Codes; " + PictureName(parts) + " has no error correction level to choose";
    }
    if (choices.dmShape != LibraryChoices.dmShape && !dm) {
        return "--shape: for Data Matrix; " + PictureName(parts) + " has no shape to choose";
    }
    return "";
}

// The frame, and what is wrong with the sizes, the add-on or the bar reduction asked: in
// millimetres the symbol alone, to be grown by its quiet zones; in the format's units the symbol
// and its quiet zones in the size asked; without quiet zones the library's own frame.
std::string PlanFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                      std::string* note)
{
    std::string problem = ChoicesProblem(parts, p.choices);
    if (!problem.empty()) {
        return problem;
    }
    if (SymbolIs2D(parts.kind)) {
        return PlanSquare(format, parts, p, frame, note);
    }
    if (p.quietZone && !SizedInMillimetres(p)) {
        problem = FitFrame(format, parts, p, frame);
    } else {
        if (SizedInMillimetres(p)) {
            problem = MillimetreFrame(format, parts, p, frame, note);
        } else {
            *frame = LibraryFrame(format, parts, p);
        }
        if (problem.empty() && !parts.addOn.empty()) { // the main symbol's share of the units
            RECT& s = frame->symbol;
            s.right = s.left + (s.right - s.left) / PartsUnits(parts) * MainUnits(parts);
            frame->module = SymbolModule(parts.kind, parts.main.c_str(), s);
        }
        if (problem.empty() && frame->module == 0) {
            const long long margins =
                IsBitmap(format) ? 0 : frame->canvas.width - (frame->symbol.right - frame->symbol.left);
            problem = TooSmall(format, parts, *frame, SymbolTurned(frame->symbol), false,
                               PartsUnits(parts) + margins);
        }
    }
    if (problem.empty() && !parts.addOn.empty() && SymbolTurned(frame->symbol)) {
        problem = "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width";
    }
    return problem.empty() ? CheckReduction(format, parts, p, *frame) : problem;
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

// How far an ISBN's heading line, centred over the symbol, may reach beyond each side of it.
long long HeadingOverhang(const Parts& parts, const RECT& s, const LOGFONTA* font)
{
    long long half = HeadingHalf(parts, std::abs(s.bottom - s.top), font);
    return std::max(0LL, half - std::abs(static_cast<long long>(s.right) - s.left) / 2);
}

// The frame grown by the quiet zones the symbology's standard asks for, in whole modules of the
// symbol as drawn: along the symbol, before its first bar and after its last (below and above a
// turned one), and wider where an ISBN's heading needs it. A text no symbology takes, or a symbol
// narrower than its units, keeps its frame.
Frame QuietFrame(const Parts& parts, const LOGFONTA* font, Frame frame)
{
    const RECT& s = frame.symbol;
    const bool tall = SymbolTurned(s);
    const long long module = frame.module;
    int left = 0, right = 0;
    PartsQuietZones(parts, &left, &right);
    long long before = module * left, after = module * right;
    if (!tall) { // room for a heading wider than the symbol with its margins
        long long overhang = HeadingOverhang(parts, s, font);
        before = std::max(before, overhang - s.left);
        after = std::max(after, overhang - (frame.canvas.width - s.right));
    }
    int& side = tall ? frame.canvas.height : frame.canvas.width;
    int& printed = tall ? frame.canvas.printHeight : frame.canvas.printWidth;
    long long grown = side + before + after;
    if (module == 0 || grown > INT_MAX) {
        return frame;
    }
    printed = static_cast<int>(static_cast<long long>(printed) * grown / std::max(1, side));
    side = static_cast<int>(grown);
    LONG& start = tall ? frame.symbol.top : frame.symbol.left; // turned: the first bar is at the bottom
    LONG& end = tall ? frame.symbol.bottom : frame.symbol.right;
    start += static_cast<LONG>(tall ? after : before);
    end += static_cast<LONG>(tall ? after : before);
    return frame;
}

// The final canvas: the library's own where it writes the picture itself, else grown by the quiet
// zones, with the add-on placed beside the main symbol. Returns what is wrong, or "".
std::string Place(const PictureOptions& p, const Frame& frame, Plan* plan)
{
    const Format format = plan->format;
    plan->openBearers = !p.bearerFrame;
    const bool square = SymbolIs2D(plan->parts.kind);
    plan->choices = p.choices;
    plan->library = !p.quietZone && plan->parts.addOn.empty() && p.barReduction == 0 && p.bearerFrame &&
                    (format == Format::Bmp || (format == Format::Wmf && !SizedInMillimetres(p))) &&
                    (!square || (p.choices.qrLevel == LibraryChoices.qrLevel &&
                                 p.choices.dmShape == LibraryChoices.dmShape)); // what Bar2Hdc draws
    const Frame placed = p.quietZone && SizedInMillimetres(p) && !square
                             ? QuietFrame(plan->parts, plan->Font(), frame)
                             : frame;
    plan->canvas = placed.canvas;
    plan->symbol = placed.symbol;
    plan->module = placed.module;
    plan->lines = placed.lines;
    if (!plan->lines.text.empty()) { // the symbol without the library's label, and not by BarToBmp
        plan->label = false;
        plan->library = false;
    }
    plan->reduction = ReductionUnits(format, p, placed.canvas);
    std::string problem = SizeProblem(format, placed.canvas.width, placed.canvas.height);
    if (!problem.empty()) {
        return "with its quiet zones the picture is too large: " + problem;
    }
    const Parts& parts = plan->parts;
    if (!parts.addOn.empty() && !SymbolAddOnRect(parts.kind, plan->symbol, plan->Font(),
                                                 SymbolUnits(parts.addOnCode, parts.addOn.c_str()),
                                                 &plan->addOn, &plan->addOnLabel)) {
        return "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width";
    }
    // The add-on's digits stand at its top: where the main symbol's bar tops lie above the canvas
    // and are trimmed there, the add-on begins at the canvas's top, its digits level with the main
    // symbol's bars as printed, its bars still ending with the guard bars.
    plan->addOn.top = std::max<LONG>(plan->addOn.top, 0);
    return "";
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

// The characters of the label below a Code 128, GS1-128 or 2D symbol, 0 for the other
// symbologies, whose labels are short.
long long LabelCharacters(const Parts& parts)
{
    if (parts.kind == BAR_GS1_128 || parts.kind == BAR_GS1_QR || parts.kind == BAR_GS1_DATAMATRIX) {
        return Gs1ShownLength(parts.main);
    }
    return parts.kind != BAR_CODE128 && parts.kind != BAR_QR && parts.kind != BAR_DATAMATRIX
               ? 0
               : std::count_if(parts.main.begin(), parts.main.end(), [](char c) {
                     auto byte = static_cast<unsigned char>(c);
                     return byte >= 0x20 && byte != 0x7F; // what the painter shows
                 });
}

// Lowers the label font of a symbol whose label, each character reckoned 0.6 of its height wide
// as for a heading, would be wider than the symbol in frame; false when it fits as it is.
bool LowerLabel(const Parts& parts, const Frame& frame, LOGFONTA* font)
{
    const RECT& s = frame.symbol;
    const bool tall = SymbolTurned(s);
    const long long width = std::abs(tall ? s.bottom - s.top : s.right - s.left);
    const long long label = SymbolLabelHeight(font, std::abs(tall ? s.right - s.left : s.bottom - s.top));
    const long long needed = (LabelCharacters(parts) * label * 6 + 9) / 10;
    if (needed <= width || font->lfHeight == 0) {
        return false;
    }
    const long long lowered =
        std::max(1LL, std::abs(static_cast<long long>(font->lfHeight)) * width / needed);
    font->lfHeight = static_cast<LONG>(font->lfHeight < 0 ? -lowered : lowered);
    return true;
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

// Whether the GS1-128 label the painter would print in frame is below LeastLabelMm as printed (its
// em, 0.88 of its cell), the picture being sized in millimetres.
bool LabelTooLow(const Parts& parts, const PictureOptions& p, const Frame& frame)
{
    if (parts.kind != BAR_GS1_128 || !p.label || !SizedInMillimetres(p) || SymbolTurned(frame.symbol)) {
        return false;
    }
    const int cell = SymbolLabelHeight(&p.font, frame.symbol.bottom - frame.symbol.top);
    return cell * 0.88 * frame.canvas.unitMm < LeastLabelMm - 1e-9;
}

// A GS1-128 label printed by the tool in lines of characters LeastLabelMm tall, half a character
// below the bars, its element strings broken before their AIs. Returns what is wrong, or "".
std::string AddLinearLabel(Plan* plan)
{
    const long long em = LeastLabelUnits(plan->canvas);
    if (!LinesBelow(plan->format, plan->parts, em, em / 2, &plan->canvas, &plan->symbol, &plan->lines)) {
        return "--module: the picture would be too large for its format with its label";
    }
    plan->label = false;
    plan->library = false;
    return "";
}

} // namespace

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

namespace {

// What the text means with the options: with --digital-link the plain QR Code of its URI.
Meaning PictureMeaning(const std::string& text, const PictureOptions& options)
{
    std::string meant = text;
    int code = options.code;
    if (!options.digitalLink.empty()) {
        Meaning link;
        link.problem = code != -1 && code != BAR_QR
                           ? "--digital-link: the URI is drawn as a QR Code (--code qr)"
                           : DigitalLinkUri(TrimSpaces(text), options.digitalLink, &meant);
        code = BAR_QR;
        if (!link.problem.empty()) {
            return link;
        }
    }
    return MeaningOf(meant, code, options.addOn, options.key);
}

} // namespace

bool HasMagnification(int kind)
{
    return kind == BAR_ITF14 || kind == BAR_ISBN || kind == BAR_ISBN13 || kind == BAR_EAN13 ||
           kind == BAR_EAN8 || kind == BAR_UPC12 || kind == BAR_EAN5 || kind == BAR_EAN2;
}

int PictureKind(const std::string& text, const PictureOptions& options)
{
    const Meaning meaning = PictureMeaning(text, options);
    return meaning.problem.empty() ? meaning.parts.kind : BAR_INVALID;
}

PictureOptions OptionsTaken(int kind, const PictureOptions& options)
{
    const PictureOptions none;
    PictureOptions p = options;
    p.magnification = HasMagnification(kind) ? p.magnification : none.magnification;
    p.heightMm = SymbolIs2D(kind) ? none.heightMm : p.heightMm;
    p.barReduction = SymbolIs2D(kind) ? none.barReduction : p.barReduction;
    p.choices.qrLevel = IsQr(kind) ? p.choices.qrLevel : LibraryChoices.qrLevel;
    p.choices.dmShape = IsDataMatrix(kind) ? p.choices.dmShape : LibraryChoices.dmShape;
    p.bearerFrame = kind == BAR_ITF14 ? p.bearerFrame : none.bearerFrame;
    return p;
}

Planned PlanPicture(Format format, const std::string& text, const PictureOptions& options)
{
    Planned planned;
    Plan& plan = planned.plan;
    plan.format = format;
    plan.font = options.font;
    plan.label = options.label;
    Frame frame{};
    std::string& problem = planned.problem;
    std::string millimetres;
    problem = SizeProblem(format, options.width, options.height);
    if (problem.empty()) {
        Meaning meaning = PictureMeaning(text, options);
        plan.parts = meaning.parts;
        plan.code = meaning.parts.kind; // the symbology meant, whatever set was asked
        problem = meaning.problem;
    }
    PictureOptions sized = options; // with a label font no wider than the symbol
    if (problem.empty() && Logistic(plan.parts) && options.width == 0 && options.printWidth == 0 &&
        !SizedInMillimetres(options) && options.quietZone) {
        sized.moduleMm = StandardOf(BAR_GS1_128).moduleMm; // a logistic label's, unless sized otherwise
    }
    if (problem.empty()) {
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    if (problem.empty() && options.label && LowerLabel(plan.parts, frame, &sized.font)) {
        plan.font = sized.font;
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    const bool gs1Lines = problem.empty() && LabelTooLow(plan.parts, sized, frame);
    if (gs1Lines) { // the bars the whole layout, the label the tool's below them
        sized.label = false;
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    if (problem.empty()) {
        problem = PrintProblem(format, options, frame.canvas);
    }
    if (problem.empty()) {
        problem = PrintDpiProblem(format, options, frame.canvas);
    }
    if (problem.empty() && !options.bearerFrame && plan.parts.kind != BAR_ITF14) {
        problem = "--bearer: for ITF-14 symbols";
    }
    if (problem.empty()) {
        problem = Place(sized, frame, &plan);
    }
    if (problem.empty() && gs1Lines) {
        problem = AddLinearLabel(&plan);
    }
    if (problem.empty()) {
        problem = WidthProblem(sized, plan);
    }
    plan.warning = frame.warning;
    if (problem.empty() && options.strict && !plan.warning.empty()) {
        problem = "--strict: " + plan.warning;
    }
    plan.rotate = options.rotate;
    if (problem.empty() && options.rotate != 0 && format == Format::Wmf) {
        problem = "--rotate: a placeable metafile's labels cannot be turned; BMP, PNG, SVG, PDF and EPS can";
    }
    plan.library = plan.library && options.rotate == 0;
    plan.note = SizeNote(plan, millimetres) + (plan.warning.empty() ? "" : "; " + plan.warning) +
                (options.rotate == 0 ? "" : "; turned " + std::to_string(options.rotate) + " degrees clockwise");
    return planned;
}
