// One picture into one file or standard output, in any of the tool's formats.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "cli.h"

namespace {

namespace fs = std::filesystem;

bool IsBitmap(Format format)
{
    return format == Format::Bmp || format == Format::Png;
}

bool IsDigitLike(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '$';
}

// Units across the symbol of a text: modules of the EAN/UPC family, narrow units of the
// width-coded symbologies (a wide element is a whole number of them). 0 for no symbol.
int SymbolUnits(int kind, const std::string& text)
{
    int n = static_cast<int>(std::min<size_t>(text.size(), 69)); // the renderer draws at most 69
    switch (kind) {
    case BAR_ISBN:
    case BAR_EAN13:
        return 107;
    case BAR_EAN8:
        return 67;
    case BAR_UPC12:
        return 99;
    case BAR_EAN5:
        return 49;
    case BAR_EAN2:
        return 22;
    case BAR_2OF5:
        return 18 * (n / 2) + 14;
    case BAR_CODABAR: {
        int units = 0;
        for (int i = 0; i < n; ++i) {
            units += IsDigitLike(text[static_cast<size_t>(i)]) ? 10 : 11;
        }
        return units;
    }
    case BAR_3OF9:
        return (n + 2) * 16;
    default:
        return 0;
    }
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
    int units = p->moduleMm > 0 ? SymbolUnits(BarCodeTyp(text.c_str(), p->code), text) : 0;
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

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes to standard output, or to path through a temporary file moved over it.
bool Deliver(const std::string& path, const Bytes& bytes)
{
    if (path == "-") {
#if defined(_WIN32)
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    }
    fs::path temp = path + ".~linora";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temp, path, error);
    if (error) {
        fs::remove(temp, error);
        return false;
    }
    return true;
}

// A file name for the library's own output, in the temporary folder.
fs::path TemporaryFile(bool bitmap)
{
    static unsigned int counter = 0;
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    return folder / ("linora-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) +
                     (bitmap ? ".bmp" : ".wmf"));
}

} // namespace

int WritePicture(Format format, const std::string& path, const std::string& text, PictureOptions options,
                 std::string* note)
{
    ResolveSizes(format, text, &options, note);
    bool bitmap = IsBitmap(format);
    bool direct = path != "-" && (format == Format::Bmp || format == Format::Wmf);
    if (direct) {
        return CallLibrary(bitmap, path, text, options);
    }
    fs::path temp = TemporaryFile(bitmap);
    int result = CallLibrary(bitmap, temp.string(), text, options);
    if (result == BAR_OUT_OK) {
        Bytes drawn = ReadAll(temp);
        Bytes converted = drawn;
        bool ok = true;
        if (format == Format::Png) {
            ok = PngFromBmp(drawn, &converted);
        } else if (format == Format::Svg) {
            std::string svg;
            ok = SvgFromWmf(drawn, &svg);
            converted.assign(svg.begin(), svg.end());
        }
        if (!ok) {
            *note = format == Format::Png ? "this build writes no PNG" : "the picture could not be converted";
            result = BAR_OUT_FILE_ERROR;
        } else if (!Deliver(path, converted)) {
            result = BAR_OUT_FILE_ERROR;
        }
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    return result;
}
