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

namespace {

bool IsBitmap(Format format)
{
    return format == Format::Bmp || format == Format::Png;
}

// Fills in the sizes the user left open. With --module the width becomes a whole number of
// printer dots per module, so every bar prints exactly.
void ResolveSizes(Format format, const std::string& text, PictureOptions* p, std::string* note)
{
    if (!IsBitmap(format)) {
        if (p->width == 0) {
            p->width = 5000;
            p->height = 2500;
        }
        return;
    }
    if (p->dpi == 0) {
        p->dpi = 300;
    }
    int units = p->moduleMm > 0 ? SymbolUnits(BarCodeTyp(text.c_str(), p->code), text.c_str()) : 0;
    if (units > 0) {
        long dots = std::max(1L, std::lround(p->moduleMm * p->dpi / 25.4));
        int height = p->height;
        p->width = static_cast<int>(std::min(units * dots, 1000000L));
        p->height = height > 0 ? height : std::max(1, p->width / 2);
        char text2[120];
        std::snprintf(text2, sizeof text2, "module %.3f mm = %ld dots at %d dpi",
                      static_cast<double>(dots) * 25.4 / p->dpi, dots, p->dpi);
        *note = text2;
    }
    if (p->width == 0) {
        p->width = 600;
        p->height = 300;
    }
    if (p->printWidth == 0) {
        p->printWidth = static_cast<int>(static_cast<long long>(p->width) * 2540 / p->dpi);
        p->printHeight = static_cast<int>(static_cast<long long>(p->height) * 2540 / p->dpi);
    }
}

int CallLibrary(bool bitmap, const std::string& path, const std::string& text, const PictureOptions& p)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    return bitmap ? BarToBmp(path.c_str(), text.c_str(), font, p.width, p.height, p.printWidth, p.printHeight,
                             p.code)
                  : BarToWmf(path.c_str(), text.c_str(), font, p.width, p.height, p.code);
}

// Where a picture's symbol goes: the canvas, the symbol's rectangle in it, and for bitmaps the
// printed size of the whole canvas.
struct Frame {
    int width, height;
    RECT symbol;
    int printWidth, printHeight;
};

// The library's own frame: the bitmap is the symbol; the metafile's is BarToWmf's.
Frame LibraryFrame(Format format, const PictureOptions& p)
{
    if (IsBitmap(format)) {
        return Frame{
            p.width, p.height, RECT{0, 0, p.width, p.height},
              p.printWidth, p.printHeight
        };
    }
    return Frame{p.width, p.height, PictureMetafileSymbol(p.width, p.height), 0, 0};
}

// The library's frame grown by the quiet zones the symbology's standard asks for, in whole
// modules of the symbol as drawn: along the symbol, before its first bar and after its last (below
// and above a turned one). A text no symbology takes, or a symbol narrower than its units, gets
// the library's frame.
Frame QuietFrame(Format format, const std::string& text, const PictureOptions& p)
{
    Frame frame = LibraryFrame(format, p);
    int kind = BarCodeTyp(text.c_str(), p.code);
    int units = SymbolUnits(kind, text.c_str());
    const RECT& s = frame.symbol;
    long long across = std::abs(static_cast<long long>(s.right) - s.left);
    long long along = std::abs(static_cast<long long>(s.bottom) - s.top);
    bool tall = along > across;
    long long module = units > 0 ? (tall ? along : across) / units : 0;
    int left = 0, right = 0;
    SymbolQuietZones(kind, &left, &right);
    long long before = module * left, after = module * right;
    long long grown = (tall ? frame.height : frame.width) + before + after;
    if (module == 0 || grown > INT_MAX) {
        return frame;
    }
    if (tall) { // turned counter-clockwise: the first bar is at the bottom
        frame.height = static_cast<int>(grown);
        frame.symbol.top += static_cast<LONG>(after);
        frame.symbol.bottom += static_cast<LONG>(after);
        frame.printHeight =
            static_cast<int>(static_cast<long long>(p.printHeight) * grown / std::max(1, p.height));
    } else {
        frame.width = static_cast<int>(grown);
        frame.symbol.left += static_cast<LONG>(before);
        frame.symbol.right += static_cast<LONG>(before);
        frame.printWidth =
            static_cast<int>(static_cast<long long>(p.printWidth) * grown / std::max(1, p.width));
    }
    return frame;
}

// The file bytes of one picture in its frame; a BAR_OUT_ code, with note saying why a drawn
// picture could not be made into its format.
int DrawPicture(Format format, const std::string& text, const PictureOptions& p, const Frame& f, Bytes* out,
                std::string* note)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    std::string problem = CheckSizes(format, PictureOptions{p.code, f.width, f.height});
    if (!problem.empty()) {
        *note = "with its quiet zones the picture is too large: " + problem;
        return BAR_OUT_NO_RESOURCE;
    }
    Bytes drawn;
    if (IsBitmap(format)) {
        int result = DrawBitmap(text, font, f.width, f.height, f.symbol, p.code, &drawn);
        if (result != BAR_OUT_OK) {
            return result;
        }
        if (format == Format::Bmp) {
            out->assign(BmpHeaderSize, 0);
            BuildBmpHeader(f.width, f.height, static_cast<DWORD>(drawn.size()), f.printWidth, f.printHeight,
                           out->data());
            out->insert(out->end(), drawn.begin(), drawn.end());
            return BAR_OUT_OK;
        }
        if (!PngFromRows(drawn, f.width, f.height,
                         static_cast<unsigned int>(BmpResolution(f.width, f.printWidth)),
                         static_cast<unsigned int>(BmpResolution(f.height, f.printHeight)), out)) {
#if defined(LINORA_HAVE_PNG)
            *note = "libpng could not write the picture";
#else
            *note = "this build writes no PNG";
#endif
            return BAR_OUT_NO_RESOURCE;
        }
        return BAR_OUT_OK;
    }
    int result = DrawMetafile(text, font, f.width, f.height, f.symbol, p.code, &drawn);
    if (result != BAR_OUT_OK) {
        return result;
    }
    if (format == Format::Wmf) {
        out->assign(PlaceableHeaderSize, 0);
        BuildPlaceableHeader(f.width, f.height, out->data());
        out->insert(out->end(), drawn.begin(), drawn.end());
        return BAR_OUT_OK;
    }
    if (format == Format::Pdf || format == Format::Eps) {
        if (!VectorFromMetafile(drawn, f.width, f.height, format == Format::Eps, out)) {
#if defined(LINORA_HAVE_CAIRO)
            *note = "cairo could not write the picture";
#else
            *note = "this build writes no PDF or EPS";
#endif
            return BAR_OUT_NO_RESOURCE;
        }
        return BAR_OUT_OK;
    }
    std::string svg;
    if (!SvgFromMetafile(drawn, f.width, f.height, &svg)) {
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
    ResolveSizes(format, text, &options, note);
    int result = BAR_OUT_OK;
    if (!options.quietZone && (format == Format::Bmp || format == Format::Wmf)) {
        // The library's own picture, written by the library; standard output is a device it
        // writes straight to.
#if defined(_WIN32)
        if (path == "-") {
            *note = "standard output takes BMP and WMF with quiet zones only here";
            return BAR_OUT_FILE_ERROR;
        }
#endif
        result = CallLibrary(format == Format::Bmp, path == "-" ? "/dev/stdout" : path, text, options);
    } else {
        Bytes bytes;
        Frame frame = options.quietZone ? QuietFrame(format, text, options) : LibraryFrame(format, options);
        result = DrawPicture(format, text, options, frame, &bytes, note);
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
