// One picture into one file or standard output, in any of the tool's formats.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "cli.h"
#include "output/output.h"
#include "render/render.h"
#include "symbols/facts.h"

namespace {

bool IsBitmap(Format format)
{
    return format == Format::Bmp || format == Format::Png;
}

// A picture's texts: its main symbol's, of the symbology kind, and an add-on's beside it.
struct Parts {
    std::string main;
    int kind;
    std::string addOn; // "" for none
    int addOnCode;
};

// The main text and the add-on of TEXT+DIGITS or of --addon, for a symbol that takes an add-on:
// a text that reads as it is in another symbology (Code 39 has '+') stays whole. Returns what is
// wrong, or "".
std::string SplitParts(const std::string& text, const PictureOptions& p, Parts* parts)
{
    *parts = Parts{text, BarCodeTyp(text.c_str(), p.code), p.addOn, 0};
    size_t plus = text.rfind('+');
    if (plus != std::string::npos) {
        std::string head = text.substr(0, plus), tail = text.substr(plus + 1);
        int kind = BarCodeTyp(head.c_str(), p.code);
        if (AddOnCode(tail) != BAR_INVALID && SymbolAddOnOffset(kind) > 0) {
            if (!p.addOn.empty()) {
                return "--addon: the text has its add-on already";
            }
            *parts = Parts{head, kind, tail, 0};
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

// Units across the main symbol's grid, the gap and the add-on's grid.
int PartsUnits(const Parts& parts)
{
    return parts.addOn.empty()
               ? SymbolUnits(parts.kind, parts.main.c_str())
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

// Whether Bar2Hdc turns the symbol it draws in s: a rectangle taller than wide.
bool Turned(const RECT& s)
{
    return std::abs(static_cast<long long>(s.bottom) - s.top) >
           std::abs(static_cast<long long>(s.right) - s.left);
}

// The module of the main symbol drawn in s, in s's units: its length along the symbol over its
// units; 0 for a text no symbology takes.
long long SymbolModule(const Parts& parts, const RECT& s)
{
    int units = SymbolUnits(parts.kind, parts.main.c_str());
    long long along = Turned(s) ? std::abs(static_cast<long long>(s.bottom) - s.top)
                                : std::abs(static_cast<long long>(s.right) - s.left);
    return units > 0 ? along / units : 0;
}

// Where a picture's symbol goes: the canvas in pixels or metafile units, the symbol's rectangle
// in it, the printed size of a bitmap's canvas in hundredths of a millimetre (and the printer's
// dots per inch where those say it, 0 where the printed size was asked for) and the size of a
// metafile unit in millimetres.
struct Frame {
    int width, height;
    RECT symbol;
    int printWidth, printHeight, dpi;
    double unitMm;
};

// GS1's EAN and UPC symbols at 100 %.
constexpr double StandardModuleMm = 0.330, StandardBarsMm = 22.85;

// The most metafile units a module gets: fine enough that any bar height is met to a hundredth of
// a module.
constexpr int MostUnitsAModule = 100;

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

// The frame of a picture sized in millimetres: the symbol alone, every module a whole number of
// printer dots or of metafile units, its bars as tall as asked. Returns what is wrong, or "".
std::string MillimetreFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                            std::string* note)
{
    const int kind = parts.kind;
    if (p.magnification > 0 && !IsEanFamily(kind)) {
        return "--magnification: for EAN, UPC and ISBN symbols; give this one --module and --height";
    }
    double scale = p.magnification / 100.0;
    double moduleMm = p.moduleMm > 0        ? p.moduleMm
                      : p.magnification > 0 ? StandardModuleMm * scale
                                            : StandardModuleMm;
    double barsMm = p.heightMm > 0 ? p.heightMm : StandardBarsMm * scale;
    const LOGFONTA* font = LabelFontOf(p);
    int units = PartsUnits(parts);
    int quietLeft = 0, quietRight = 0;
    PartsQuietZones(parts, &quietLeft, &quietRight);
    long long across = units + (p.quietZone ? quietLeft + quietRight : 0);

    // Bitmaps: whole printer dots a module. Metafiles: the most units a module that keep the
    // canvas within 16 bits and an inch within the placeable header's word.
    const bool bitmap = IsBitmap(format);
    const int dpi = p.dpi > 0 ? p.dpi : 300;
    long long perModule = 0, limit = 0;
    if (bitmap) {
        perModule = std::max(1LL, std::llround(moduleMm * dpi / 25.4));
        limit = MostPngPixels;
    } else {
        perModule = std::min<long long>({MostUnitsAModule, MostMetafileUnits / std::max(1LL, across),
                                         static_cast<long long>(65535 * moduleMm / 25.4)});
        limit = MostMetafileUnits;
    }
    if (perModule < 1 || across * perModule > limit) {
        return "--module: the picture would be too large for its format at this module width";
    }
    double unitMm = bitmap ? 25.4 / dpi : moduleMm / static_cast<double>(perModule);
    if (format == Format::Wmf) {
        // A placeable metafile's size is its units over a whole number of them an inch: the
        // units a module whose inch is nearest to whole, finer ones first.
        double best = 1;
        for (long long k = perModule; k >= 1; --k) {
            double inch = static_cast<double>(k) * 25.4 / moduleMm, whole = std::round(inch);
            double error = whole >= 1 && whole <= 65535 ? std::fabs(whole - inch) / inch : 1;
            if (error < best - 1e-12) {
                best = error;
                perModule = k;
                unitMm = 25.4 / whole;
            }
        }
        if (best > 1e-4) {
            return "--module: a placeable metafile cannot hold this module width to a ten-thousandth; SVG, "
                   "PDF and EPS can";
        }
    }
    int width = static_cast<int>(units * perModule), height = std::max(1, width / 2);
    if (barsMm > 0) {
        long long bars = std::max(1LL, std::llround(barsMm / unitMm));
        if (bars > limit) {
            return "--height: the picture would be too large for its format with bars this tall";
        }
        height = HeightForBars(kind, static_cast<int>(bars), font, static_cast<int>(limit));
        if (height == 0) {
            return "--height: the bars do not fit the picture with its labels; ask for lower bars or "
                   "a smaller --font-height";
        }
    }
    if (height > SymbolUnits(kind, parts.main.c_str()) * perModule) {
        return "--height: the symbol would be taller than wide, which is drawn turned; ask for lower bars "
               "or a wider --module";
    }
    RECT all = {0, 0, width, height};
    auto printed = [bitmap, dpi](int pixels) {
        return bitmap ? static_cast<int>(static_cast<long long>(pixels) * 2540 / dpi) : 0;
    };
    *frame = Frame{width, height, all, printed(width), printed(height), bitmap ? dpi : 0, unitMm};
    char words[160];
    double printedMm = static_cast<double>(perModule) * unitMm;
    double barsPrinted = SymbolBarHeight(kind, height, font) * unitMm;
    if (bitmap) {
        std::snprintf(words, sizeof words, "module %.3f mm = %lld dots at %d dpi, bars %.2f mm", printedMm,
                      perModule, dpi, barsPrinted);
    } else {
        std::snprintf(words, sizeof words, "module %.3f mm, bars %.2f mm", printedMm, barsPrinted);
    }
    *note = words;
    return "";
}

// The library's own frame for the sizes asked in pixels or hundredths of a millimetre: the bitmap
// is the symbol; the metafile's is BarToWmf's. Fills in the sizes the user left open.
Frame LibraryFrame(Format format, PictureOptions* p)
{
    if (!IsBitmap(format)) {
        if (p->width == 0) {
            p->width = 5000;
            p->height = 2500;
        }
        return Frame{p->width, p->height, PictureMetafileSymbol(p->width, p->height), 0, 0, 0, 0.01};
    }
    if (p->dpi == 0) {
        p->dpi = 300;
    }
    if (p->width == 0) {
        p->width = 600;
        p->height = 300;
    }
    int dpi = p->printWidth == 0 ? p->dpi : 0;
    if (p->printWidth == 0) {
        p->printWidth = static_cast<int>(static_cast<long long>(p->width) * 2540 / p->dpi);
        p->printHeight = static_cast<int>(static_cast<long long>(p->height) * 2540 / p->dpi);
    }
    RECT all = {0, 0, p->width, p->height};
    return Frame{p->width, p->height, all, p->printWidth, p->printHeight, dpi, 25.4 / p->dpi};
}

// The bar reduction in the frame's pixels or units; 0 for none.
int ReductionUnits(Format format, const PictureOptions& p, const Frame& f)
{
    return static_cast<int>(IsBitmap(format) ? p.barReduction : std::round(p.barReduction / f.unitMm));
}

// What is wrong with the bar reduction asked for the symbol in frame, or "".
std::string CheckReduction(Format format, const Parts& parts, const PictureOptions& p, const Frame& f)
{
    if (p.barReduction <= 0 || SymbolUnits(parts.kind, parts.main.c_str()) == 0) {
        return "";
    }
    if (IsBitmap(format) && p.barReduction != std::floor(p.barReduction)) {
        return "--bar-reduction: a bitmap's bars lose whole printer dots";
    }
    long long module = SymbolModule(parts, f.symbol);
    // A third of the module is as much as ink spread calls for and readers still take.
    if (3 * static_cast<long long>(ReductionUnits(format, p, f)) <= module) {
        return "";
    }
    char words[160];
    if (IsBitmap(format)) {
        std::snprintf(words, sizeof words,
                      "--bar-reduction: at most %lld dots, a third of the module of %lld", module / 3,
                      module);
    } else {
        std::snprintf(words, sizeof words, "--bar-reduction: at most a third of the module, %.3f mm",
                      static_cast<double>(module) * f.unitMm / 3);
    }
    return words;
}

// The frame before quiet zones, and what is wrong with the sizes, the add-on or the bar reduction
// asked; a text no symbology takes gets the library's frame, to be drawn as the library marks it.
std::string BaseFrame(Format format, const Parts& parts, PictureOptions* p, Frame* frame, std::string* note)
{
    if (SizedInMillimetres(*p) && SymbolUnits(parts.kind, parts.main.c_str()) > 0) {
        std::string problem = MillimetreFrame(format, parts, *p, frame, note);
        if (!problem.empty()) {
            return problem;
        }
    } else {
        *frame = LibraryFrame(format, p);
    }
    if (parts.addOn.empty()) {
        return CheckReduction(format, parts, *p, *frame);
    }
    // The symbol's rectangle is the main symbol's share of the units.
    RECT& s = frame->symbol;
    s.right = s.left + (s.right - s.left) / PartsUnits(parts) * SymbolUnits(parts.kind, parts.main.c_str());
    if (Turned(s)) {
        return "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width";
    }
    return CheckReduction(format, parts, *p, *frame);
}

int CallLibrary(bool bitmap, const std::string& path, const std::string& text, const PictureOptions& p)
{
    const LOGFONTA* font = LabelFontOf(p);
    return bitmap ? BarToBmp(path.c_str(), text.c_str(), font, p.width, p.height, p.printWidth, p.printHeight,
                             p.code)
                  : BarToWmf(path.c_str(), text.c_str(), font, p.width, p.height, p.code);
}

// How far an ISBN's heading line, centred over the symbol, may reach beyond each side of it:
// each of its characters reckoned 0.6 of the label height wide, a monospaced face's advance
// being 0.6 of its em and the em less than the label's cell. 0 for any other symbol.
long long HeadingOverhang(const Parts& parts, const RECT& s, const LOGFONTA* font)
{
    int label = SymbolLabelHeight(font, std::abs(s.bottom - s.top));
    if (parts.kind != BAR_ISBN || label == 0) {
        return 0;
    }
    long long characters = 5 + static_cast<long long>(std::min<size_t>(parts.main.size(), 22)); // "ISBN "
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
    const bool tall = Turned(s);
    long long module = SymbolModule(parts, s);
    int left = 0, right = 0;
    PartsQuietZones(parts, &left, &right);
    long long before = module * left, after = module * right;
    if (!tall) { // room for a heading wider than the symbol with its margins
        long long overhang = HeadingOverhang(parts, s, font);
        before = std::max(before, overhang - s.left);
        after = std::max(after, overhang - (frame.width - s.right));
    }
    int& side = tall ? frame.height : frame.width;
    int& printed = tall ? frame.printHeight : frame.printWidth;
    long long grown = side + before + after;
    if (module == 0 || grown > INT_MAX) {
        return frame;
    }
    printed = static_cast<int>(static_cast<long long>(printed) * grown / std::max(1, side));
    side = static_cast<int>(grown);
    if (tall) { // turned counter-clockwise: the first bar is at the bottom
        frame.symbol.top += static_cast<LONG>(after);
        frame.symbol.bottom += static_cast<LONG>(after);
    } else {
        frame.symbol.left += static_cast<LONG>(before);
        frame.symbol.right += static_cast<LONG>(before);
    }
    return frame;
}

// The file bytes of one picture in its frame; a BAR_OUT_ code, with note saying why a drawn
// picture could not be made into its format.
int DrawPicture(Format format, const Parts& parts, const PictureOptions& p, const Frame& f, Bytes* out,
                std::string* note)
{
    const LOGFONTA* font = LabelFontOf(p);
    const std::string& text = parts.main;
    const int reduction = ReductionUnits(format, p, f);
    const bool turned = Turned(f.symbol);
    MoreDrawing addOn;
    if (!parts.addOn.empty()) {
        addOn = [&parts, &f, font](HDC dc) {
            RECT place;
            int label = 0;
            return SymbolAddOnRect(parts.kind, f.symbol, font,
                                   SymbolUnits(parts.addOnCode, parts.addOn.c_str()), &place, &label) &&
                   DrawAddOnBeside(dc, parts.addOn, parts.addOnCode, font, place, label);
        };
    }
    PictureOptions canvas;
    canvas.width = f.width;
    canvas.height = f.height;
    std::string problem = CheckSizes(format, canvas);
    if (!problem.empty()) {
        *note = "with its quiet zones the picture is too large: " + problem;
        return BAR_OUT_NO_RESOURCE;
    }
    // Vector pictures come from the records; so do narrower bars, moved in and, for a bitmap,
    // played into it.
    const bool bitmap = IsBitmap(format), recorded = !bitmap || reduction > 0;
    Bytes drawn;
    int result = recorded ? DrawMetafile(text, font, f.width, f.height, f.symbol, p.code, &drawn, addOn)
                          : DrawBitmap(text, font, f.width, f.height, f.symbol, p.code, &drawn, addOn);
    if (result == BAR_OUT_OK && reduction > 0 && !ReduceBars(&drawn, reduction, turned)) {
        result = BAR_OUT_NO_RESOURCE;
    }
    if (result == BAR_OUT_OK && bitmap && recorded) {
        Bytes records;
        records.swap(drawn);
        result = BitmapFromMetafile(records, f.width, f.height, &drawn);
    }
    if (result != BAR_OUT_OK) {
        return result;
    }
    if (bitmap) {
        // The printer's own resolution where it is known: the printed size in hundredths of a
        // millimetre may round it.
        auto perMetre = [&f](int pixels, int printed) {
            return static_cast<LONG>(f.dpi > 0 ? std::lround(f.dpi / 0.0254)
                                               : BmpResolution(pixels, printed));
        };
        const LONG xPerMetre = perMetre(f.width, f.printWidth), yPerMetre = perMetre(f.height, f.printHeight);
        if (format == Format::Bmp) {
            out->assign(BmpHeaderSize, 0);
            BuildBmpHeader(f.width, f.height, static_cast<DWORD>(drawn.size()), xPerMetre, yPerMetre,
                           out->data());
            out->insert(out->end(), drawn.begin(), drawn.end());
            return BAR_OUT_OK;
        }
        if (!PngFromRows(drawn, f.width, f.height, static_cast<unsigned int>(xPerMetre),
                         static_cast<unsigned int>(yPerMetre), out)) {
            *note = "the PNG encoder could not write the picture";
            return BAR_OUT_NO_RESOURCE;
        }
        return BAR_OUT_OK;
    }
    if (format == Format::Wmf) {
        out->assign(PlaceableHeaderSize, 0);
        BuildPlaceableHeader(f.width, f.height, out->data(),
                             static_cast<unsigned int>(std::lround(25.4 / f.unitMm)));
        out->insert(out->end(), drawn.begin(), drawn.end());
        return BAR_OUT_OK;
    }
    if (format == Format::Pdf || format == Format::Eps) {
        if (!VectorFromMetafile(drawn, f.width * f.unitMm, f.height * f.unitMm, format == Format::Eps, out)) {
            *note = "cairo could not write the picture";
            return BAR_OUT_NO_RESOURCE;
        }
        return BAR_OUT_OK;
    }
    std::string svg;
    if (!SvgFromMetafile(drawn, f.width * f.unitMm, f.height * f.unitMm, &svg)) {
        *note = "the picture could not be converted";
        return BAR_OUT_NO_RESOURCE;
    }
    out->assign(svg.begin(), svg.end());
    return BAR_OUT_OK;
}

bool WriteStandardOutput(const Bytes& bytes)
{
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// The system's words for the last error, for a file that could not be written.
std::string LastErrorWords()
{
    char words[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  GetLastError(), 0, words, sizeof words, nullptr);
    std::string text(words, std::min<size_t>(length, sizeof words - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

} // namespace

int WritePicture(Format format, const std::string& path, const std::string& text, PictureOptions options,
                 std::string* note)
{
    Frame frame{};
    Parts parts;
    std::string problem = SplitParts(text, options, &parts);
    if (problem.empty()) {
        problem = BaseFrame(format, parts, &options, &frame, note);
    }
    if (!problem.empty()) {
        *note = problem;
        return BAR_OUT_INVALID;
    }
    int result = BAR_OUT_OK;
    if (!options.quietZone && parts.addOn.empty() && options.barReduction == 0 &&
        (format == Format::Bmp || (format == Format::Wmf && !SizedInMillimetres(options)))) {
        // The library's own picture, written by the library; standard output is a device it
        // writes straight to.
#if defined(_WIN32)
        if (path == "-") {
            *note = "standard output takes BMP and WMF with quiet zones only here";
            return BAR_OUT_FILE_ERROR;
        }
#endif
        options.width = frame.width;
        options.height = frame.height;
        options.printWidth = frame.printWidth;
        options.printHeight = frame.printHeight;
        result = CallLibrary(format == Format::Bmp, path == "-" ? "/dev/stdout" : path, text, options);
    } else {
        Bytes bytes;
        if (options.quietZone) {
            frame = QuietFrame(parts, LabelFontOf(options), frame);
        }
        result = DrawPicture(format, parts, options, frame, &bytes, note);
        if (result == BAR_OUT_OK) {
            result = path == "-"
                         ? (WriteStandardOutput(bytes) ? BAR_OUT_OK : BAR_OUT_FILE_ERROR)
                         : WriteWholeFile(path.c_str(), bytes.data(), static_cast<UINT>(bytes.size()));
        }
    }
    if (result == BAR_OUT_FILE_ERROR) { // the file writer's reason, or that of standard output
        std::string why = path == "-" ? std::strerror(errno) : LastErrorWords();
        *note += (note->empty() ? "" : ", ") + why;
    }
    return result;
}

std::string BuildLacks(Format format)
{
#if !defined(LINORA_HAVE_CAIRO)
    if (format == Format::Pdf || format == Format::Eps) {
        return std::string("this build writes no ") + (format == Format::Pdf ? "PDF" : "EPS") +
               ": PDF and EPS are drawn by cairo, which it was built without (BMP, PNG, WMF and SVG are "
               "written)";
    }
#endif
#if !defined(LINORA_HAVE_PNG)
    if (format == Format::Png) {
        return "this build writes no PNG: it was built without a PNG encoder";
    }
#endif
    (void)format;
    return "";
}

std::string CheckPicture(Format format, const std::string& text, const PictureOptions& options)
{
    PictureOptions p = options;
    Frame frame{};
    Parts parts;
    std::string note, problem = CheckSizes(format, p);
    if (problem.empty()) {
        problem = SplitParts(text, p, &parts);
    }
    if (problem.empty()) {
        problem = BaseFrame(format, parts, &p, &frame, &note);
    }
    // A bitmap's resolution is whole pixels a metre: a printed size beyond a metre a pixel has none.
    if (problem.empty() && IsBitmap(format) && frame.dpi == 0 &&
        (BmpResolution(frame.width, frame.printWidth) < 1 || BmpResolution(frame.height, frame.printHeight) < 1)) {
        problem = "--print: " + std::to_string(options.printWidth) + "x" + std::to_string(options.printHeight) +
                  " hundredths of a millimetre is more than a metre a pixel for a picture of " +
                  std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                  " pixels; its resolution would be 0";
    }
    return problem;
}

std::string PictureName(const std::string& text, const PictureOptions& options)
{
    Parts parts;
    SplitParts(text, options, &parts);
    std::string name = BarCodeName(parts.kind);
    return parts.addOn.empty() ? name : name + " + " + BarCodeName(parts.addOnCode);
}
