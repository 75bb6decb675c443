// The frames of linear symbols: the module and bars asked in millimetres, the picture of a size
// asked or the library's own, the quiet zones round the symbol and the label's font.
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
// The layout GuardFrame's search may start at, at least want: below it the guard bars cannot reach
// guards below the digit bars, as the label's height (the font's |lfHeight| 64ths of the layout,
// rounded) less a fifteenth of the layout (rounded down) is under layout x (|lfHeight| / 64 - 1 / 15)
// + 2 there.
long long FirstGuardLayout(const LOGFONTA* font, long long guards, long long want)
{
    const double slope = SymbolLabelHeight(font, 64) / 64.0 - 1.0 / 15;
    if (slope <= 0) {
        return want;
    }
    return std::max(want, static_cast<long long>(std::floor((static_cast<double>(guards) - 2) / slope)));
}

void GuardFrame(const Asked& asked, const Grain& grain, const LOGFONTA* font, RECT* symbol, int* canvasHeight,
                int* bars)
{
    const long long want = std::llround(asked.barsMm / grain.unitMm);
    const long long guards = std::llround(Ean13GuardModules * static_cast<double>(grain.perModule));
    const int width = symbol->right - symbol->left;
    const long long first = FirstGuardLayout(font, guards, want);
    for (int layout = static_cast<int>(std::min<long long>(first, width + 1LL)); layout <= width; ++layout) {
        const int label = SymbolLabelHeight(font, layout), digitBars = layout - label;
        const int extension = label - layout / 15;
        if (extension > guards + grain.perModule) {
            return; // the labels take more than GS1's room below the bars
        }
        if (extension < guards || digitBars < want) {
            continue;
        }
        const long long above = digitBars - want;
        const long long below =
            std::llround(Ean13BelowBarsMm * asked.moduleMm / StandardOf(BAR_EAN13).moduleMm / grain.unitMm);
        // The digits stand on their baseline, a quarter of their cell above its bottom.
        const long long baseline = layout - above - label / 4;
        *symbol =
            RECT{symbol->left, static_cast<LONG>(-above), symbol->right, static_cast<LONG>(layout - above)};
        *canvasHeight = static_cast<int>(std::max(want + below, baseline));
        *bars = static_cast<int>(want);
        return;
    }
}

// What is wrong with the magnification asked for the symbol of parts, or "".
std::string MagnificationProblem(const Parts& parts, const PictureOptions& p)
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
    return "";
}

// The frame of a symbol of width and height in units of grain, printed at dpi, with the note of
// its module and bars and the warning of what is outside GS1's range.
void MillimetreFrameAt(Format format, const Parts& parts, const PictureOptions& p, const Asked& asked,
                       const Grain& grain, int dpi, int width, int height, Frame* frame, std::string* note)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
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
}

// The frame of a picture sized in millimetres: the symbol alone, every module a whole number of
// printer dots or of metafile units, its bars as tall as asked. Returns what is wrong, or "".
std::string MillimetreFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                            std::string* note)
{
    const std::string magnification = MagnificationProblem(parts, p);
    if (!magnification.empty()) {
        return magnification;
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
    MillimetreFrameAt(format, parts, p, asked, grain, dpi, width, height, frame, note);
    return "";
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

// How far an ISBN's heading line, centred over the symbol, may reach beyond each side of it.
long long HeadingOverhang(const Parts& parts, const RECT& s, const LOGFONTA* font)
{
    long long half = HeadingHalf(parts, std::abs(s.bottom - s.top), font);
    return std::max(0LL, half - std::abs(static_cast<long long>(s.right) - s.left) / 2);
}

// The characters of the label below a Code 128, GS1-128 or 2D symbol, 0 for the other
// symbologies, whose labels are short.
long long LabelCharacters(const Parts& parts)
{
    if (SymbolFormOf(parts.kind) == SymbolTextForm::ElementStrings) {
        return Gs1ShownLength(parts.main, parts.work.get());
    }
    return parts.kind != BAR_CODE128 && SymbolFormOf(parts.kind) != SymbolTextForm::Data
               ? 0
               : std::count_if(parts.main.begin(), parts.main.end(), [](char c) {
                     auto byte = static_cast<unsigned char>(c);
                     return byte >= 0x20 && byte != 0x7F; // what the painter shows
                 });
}

} // namespace

int MainUnits(const Parts& parts)
{
    return SymbolUnits(parts.kind, parts.main.c_str(), SymbolsOf(parts.work.get()));
}

const Standard& StandardOf(int kind)
{
    const Standard* entry = Standards;
    while (entry->kind != kind && entry->kind != 0) {
        ++entry;
    }
    return *entry;
}

// Whether the options give the picture's size in millimetres: a module width, a bar height or a
// magnification.
bool SizedInMillimetres(const PictureOptions& p)
{
    return p.moduleMm > 0 || p.heightMm > 0 || p.magnification > 0;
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
    frame.module = SymbolModule(parts.kind, parts.main.c_str(), frame.symbol, SymbolsOf(parts.work.get()));
    return frame;
}

// The bar reduction in the canvas's pixels or units; 0 for none.
int ReductionUnits(Format format, const PictureOptions& p, const Canvas& canvas)
{
    return static_cast<int>(IsBitmap(format) ? p.barReduction : std::round(p.barReduction / canvas.unitMm));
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
            frame->module = SymbolModule(parts.kind, parts.main.c_str(), s, SymbolsOf(parts.work.get()));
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

} // namespace planning
