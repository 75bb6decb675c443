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

// Pixels per metre of a size in pixels printed at a size in hundredths of a millimetre, as the
// library's BMP header states it.
unsigned int PerMetre(int pixels, int hundredthsMm)
{
    return hundredthsMm > 0 ? static_cast<unsigned int>(std::min<long long>(
                                  static_cast<long long>(pixels) * 100000 / hundredthsMm, INT_MAX))
                            : 0;
}

// The PNG or SVG bytes of one picture; a BAR_OUT_ code, with note saying why a drawn picture
// could not be converted.
int DrawConverted(Format format, const std::string& text, const PictureOptions& p, Bytes* out,
                  std::string* note)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    Bytes drawn;
    if (format == Format::Png) {
        int result = DrawBitmap(text, font, p.width, p.height, p.code, &drawn);
        if (result == BAR_OUT_OK && !PngFromRows(drawn, p.width, p.height, PerMetre(p.width, p.printWidth),
                                                 PerMetre(p.height, p.printHeight), out)) {
#if defined(LINORA_HAVE_PNG)
            *note = "libpng could not write the picture";
#else
            *note = "this build writes no PNG";
#endif
            result = BAR_OUT_NO_RESOURCE;
        }
        return result;
    }
    int result = DrawMetafile(text, font, p.width, p.height, p.code, &drawn);
    std::string svg;
    if (result == BAR_OUT_OK && !SvgFromMetafile(drawn, p.width, p.height, &svg)) {
        *note = "the picture could not be converted";
        result = BAR_OUT_NO_RESOURCE;
    }
    out->assign(svg.begin(), svg.end());
    return result;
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
    if (format == Format::Bmp || format == Format::Wmf) {
        // The library writes these itself; standard output is a device it writes straight to.
#if defined(_WIN32)
        if (path == "-") {
            *note = "standard output takes PNG and SVG here";
            return BAR_OUT_FILE_ERROR;
        }
#endif
        result = CallLibrary(format == Format::Bmp, path == "-" ? "/dev/stdout" : path, text, options);
    } else {
        Bytes bytes;
        result = DrawConverted(format, text, options, &bytes, note);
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
