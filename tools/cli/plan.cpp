// Planning a picture: its parts, its canvas in pixels or millimetres, its quiet zones, the add-on's
// place and the bar reduction, each worked out once from the library's facts of its symbols.
#include "plan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"
#include "symbols/facts.h"

namespace {

// The main text and the add-on of TEXT+DIGITS or of --addon, for a symbol that takes an add-on:
// a text that reads as it is in another symbology (Code 39 has '+') stays whole. Returns what is
// wrong, or "".
std::string SplitParts(const std::string& text, const PictureOptions& p, Parts* parts)
{
    *parts = Parts{text, BarCodeTyp(text.c_str(), p.code), p.addOn, BAR_INVALID};
    size_t plus = text.rfind('+');
    if (plus != std::string::npos) {
        std::string head = text.substr(0, plus), tail = text.substr(plus + 1);
        int kind = BarCodeTyp(head.c_str(), p.code);
        if (AddOnCode(tail) != BAR_INVALID && SymbolAddOnOffset(kind) > 0) {
            if (!p.addOn.empty()) {
                return "--addon: the text has its add-on already";
            }
            *parts = Parts{head, kind, tail, BAR_INVALID};
        }
    }
    if (parts->addOn.empty()) {
        return "";
    }
    if (SymbolAddOnOffset(parts->kind) == 0) {
        return "--addon: an add-on goes beside an EAN-13, UPC-A or ISBN symbol";
    }
    parts->addOnCode = AddOnCode(parts->addOn);
    return "";
}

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
};

// GS1's EAN and UPC symbols at 100 %.
constexpr double StandardModuleMm = 0.330, StandardBarsMm = 22.85;

// The most metafile units a module gets: fine enough that any bar height is met to a hundredth of
// a module.
constexpr int MostUnitsAModule = 100;

// A metafile unit when the picture is sized in hundredths of a millimetre.
constexpr double HundredthMm = 0.01;

bool IsEanFamily(int kind)
{
    return kind == BAR_ISBN || kind == BAR_EAN13 || kind == BAR_EAN8 || kind == BAR_UPC12 ||
           kind == BAR_EAN5 || kind == BAR_EAN2;
}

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

Asked AskedMillimetres(const PictureOptions& p)
{
    double scale = p.magnification / 100.0;
    double moduleMm = p.moduleMm > 0        ? p.moduleMm
                      : p.magnification > 0 ? StandardModuleMm * scale
                                            : StandardModuleMm;
    return Asked{moduleMm, p.heightMm > 0 ? p.heightMm : StandardBarsMm * scale};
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
int HeightForBars(int kind, int bars, const LOGFONTA* font, int limit)
{
    if (SymbolBarHeight(kind, limit, font) < bars) {
        return 0;
    }
    int low = 0, high = limit; // bars not reached at low, reached at high
    while (high - low > 1) {
        int middle = low + (high - low) / 2;
        (SymbolBarHeight(kind, middle, font) >= bars ? high : low) = middle;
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
        *height = HeightForBars(parts.kind, static_cast<int>(bars), font, static_cast<int>(grain.limit));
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
std::string MillimetreNote(Format format, const Parts& parts, const Grain& grain, int dpi, int height,
                           const LOGFONTA* font)
{
    char words[160];
    double printedMm = static_cast<double>(grain.perModule) * grain.unitMm;
    double barsPrinted = SymbolBarHeight(parts.kind, height, font) * grain.unitMm;
    if (IsBitmap(format)) {
        std::snprintf(words, sizeof words, "module %.3f mm = %lld dots at %d dpi, bars %.2f mm", printedMm,
                      grain.perModule, dpi, barsPrinted);
    } else {
        std::snprintf(words, sizeof words, "module %.3f mm, bars %.2f mm", printedMm, barsPrinted);
    }
    return words;
}

// The frame of a picture sized in millimetres: the symbol alone, every module a whole number of
// printer dots or of metafile units, its bars as tall as asked. Returns what is wrong, or "".
std::string MillimetreFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                            std::string* note)
{
    if (p.magnification > 0 && !IsEanFamily(parts.kind)) {
        return "--magnification: for EAN, UPC and ISBN symbols; give this one --module and --height";
    }
    const Asked asked = AskedMillimetres(p);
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
    *frame = Frame{
        Canvas{width,         height, printed(width), printed(height), bitmap ? dpi : 0, grain.unitMm},
        RECT{0, 0,       width,                     height                                  },
        static_cast<int>(grain.perModule)
    };
    *note = MillimetreNote(format, parts, grain, dpi, height, font);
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
    Frame frame{
        Canvas{size.width,   size.height, 0, 0, 0, HundredthMm},
        RECT{0, 0,            size.width,             size.height            },
        0
    };
    if (bitmap) {
        const int dpi = p.dpi != 0 ? p.dpi : DefaultDpi;
        auto printed = [dpi](int pixels) {
            return static_cast<int>(static_cast<long long>(pixels) * HundredthsPerInch / dpi);
        };
        frame.canvas = p.printWidth != 0
                           ? Canvas{size.width, size.height, p.printWidth, p.printHeight, 0, MmPerInch / dpi}
                           : Canvas{size.width,           size.height, printed(size.width),
                                    printed(size.height), dpi,         MmPerInch / dpi};
    } else {
        frame.symbol = PictureMetafileSymbol(size.width, size.height);
    }
    frame.module = SymbolModule(parts.kind, parts.main.c_str(), frame.symbol);
    return frame;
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
    const long long module = frame.module;
    // A third of the module is as much as ink spread calls for and readers still take.
    if (3 * static_cast<long long>(ReductionUnits(format, p, frame.canvas)) <= module) {
        return "";
    }
    char words[160];
    if (bitmap) {
        std::snprintf(words, sizeof words,
                      "--bar-reduction: at most %lld dots, a third of the module of %lld", module / 3,
                      module);
    } else {
        std::snprintf(words, sizeof words, "--bar-reduction: at most a third of the module, %.3f mm",
                      static_cast<double>(module) * frame.canvas.unitMm / 3);
    }
    return words;
}

// The frame before quiet zones, and what is wrong with the sizes, the add-on or the bar reduction
// asked; a text no symbology takes gets the library's frame, to be drawn as the library marks it.
std::string PlanFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                      std::string* note)
{
    if (SizedInMillimetres(p) && MainUnits(parts) > 0) {
        std::string problem = MillimetreFrame(format, parts, p, frame, note);
        if (!problem.empty()) {
            return problem;
        }
    } else {
        *frame = LibraryFrame(format, parts, p);
    }
    if (!parts.addOn.empty()) {
        // The symbol's rectangle is the main symbol's share of the units.
        RECT& s = frame->symbol;
        s.right = s.left + (s.right - s.left) / PartsUnits(parts) * MainUnits(parts);
        if (SymbolTurned(s)) {
            return "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more "
                   "width";
        }
        frame->module = SymbolModule(parts.kind, parts.main.c_str(), s);
    }
    return CheckReduction(format, parts, p, *frame);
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

// How far an ISBN's heading line, centred over the symbol, may reach beyond each side of it:
// each of its characters reckoned 0.6 of the label height wide, a monospaced face's advance
// being 0.6 of its em and the em less than the label's cell. 0 for a symbol without a heading.
long long HeadingOverhang(const Parts& parts, const RECT& s, const LOGFONTA* font)
{
    int label = SymbolLabelHeight(font, std::abs(s.bottom - s.top));
    long long characters = SymbolHeadingLength(parts.kind, parts.main.c_str());
    if (characters == 0 || label == 0) {
        return 0;
    }
    long long half = (characters * label * 3 + 9) / 10;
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
    plan->library = !p.quietZone && plan->parts.addOn.empty() && p.barReduction == 0 &&
                    (format == Format::Bmp || (format == Format::Wmf && !SizedInMillimetres(p)));
    const Frame placed = p.quietZone ? QuietFrame(plan->parts, plan->Font(), frame) : frame;
    plan->canvas = placed.canvas;
    plan->symbol = placed.symbol;
    plan->module = placed.module;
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

Planned PlanPicture(Format format, const std::string& text, const PictureOptions& options)
{
    Planned planned;
    Plan& plan = planned.plan;
    plan.format = format;
    plan.text = text;
    plan.code = options.code;
    plan.font = options.font;
    plan.label = options.label;
    Frame frame{};
    std::string& problem = planned.problem;
    problem = SizeProblem(format, options.width, options.height);
    if (problem.empty()) {
        problem = SplitParts(text, options, &plan.parts);
    }
    if (problem.empty()) {
        problem = PlanFrame(format, plan.parts, options, &frame, &plan.note);
    }
    if (problem.empty()) {
        problem = PrintProblem(format, options, frame.canvas);
    }
    if (problem.empty()) {
        problem = Place(options, frame, &plan);
    }
    return planned;
}

std::string PictureName(const Parts& parts)
{
    std::string name = BarCodeName(parts.kind);
    return parts.addOn.empty() ? name : name + " + " + BarCodeName(parts.addOnCode);
}
