// Option parsing of the command-line tool.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"

namespace {

struct Word {
    const char* word;
    int value;
};

constexpr Word CodeWords[] = {
    {"isbn",    BAR_ISBN   },
    {"ean13",   BAR_EAN13  },
    {"ean8",    BAR_EAN8   },
    {"upca",    BAR_UPC12  },
    {"upc12",   BAR_UPC12  },
    {"ean5",    BAR_EAN5   },
    {"ean2",    BAR_EAN2   },
    {"2of5",    BAR_2OF5   },
    {"itf",     BAR_2OF5   },
    {"codabar", BAR_CODABAR},
    {"code39",  BAR_3OF9   },
    {"3of9",    BAR_3OF9   },
    {"auto",    -1         },
};

constexpr Word FormatWords[] = {
    {"bmp", static_cast<int>(Format::Bmp)},
    {"wmf", static_cast<int>(Format::Wmf)},
    {"png", static_cast<int>(Format::Png)},
    {"svg", static_cast<int>(Format::Svg)},
};

bool ParseSize(const std::string& arg, int* width, int* height)
{
    char x = 0, rest = 0;
    return std::sscanf(arg.c_str(), "%d%c%d%c", width, &x, height, &rest) == 3 && (x == 'x' || x == 'X') &&
           *width > 0 && *height > 0;
}

bool ParsePositive(const std::string& arg, int* value)
{
    char rest = 0;
    return std::sscanf(arg.c_str(), "%d%c", value, &rest) == 1 && *value > 0;
}

bool ParseMillimetres(const std::string& arg, double* value)
{
    char rest = 0;
    return std::sscanf(arg.c_str(), "%lf%c", value, &rest) == 1 && *value > 0 && *value < 1000;
}

} // namespace

bool ParseFormat(const std::string& word, Format* format)
{
    for (const Word& entry : FormatWords) {
        if (word == entry.word) {
            *format = static_cast<Format>(entry.value);
            return true;
        }
    }
    return false;
}

bool ParseCode(const std::string& word, int* code)
{
    for (const Word& entry : CodeWords) {
        if (word == entry.word) {
            *code = entry.value;
            return true;
        }
    }
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || end == word.c_str() || *end != '\0' || value < -2147483648LL || value > 4294967295LL) {
        return false;
    }
    *code = static_cast<int>(static_cast<unsigned int>(value)); // 0xFFFFFFFF reads as -1
    return true;
}

std::string ParseOptions(const std::vector<std::string>& args, size_t first, PictureOptions* p)
{
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--no-label") {
            p->label = false;
            continue;
        }
        if (i + 1 >= args.size()) {
            return "missing value or unknown option " + option;
        }
        const std::string& value = args[++i];
        bool ok = true;
        int height = 0;
        if (option == "--code") {
            ok = ParseCode(value, &p->code);
        } else if (option == "--size") {
            ok = ParseSize(value, &p->width, &p->height);
        } else if (option == "--print") {
            ok = ParseSize(value, &p->printWidth, &p->printHeight);
        } else if (option == "--dpi") {
            ok = ParsePositive(value, &p->dpi);
        } else if (option == "--module") {
            ok = ParseMillimetres(value, &p->moduleMm);
        } else if (option == "--font") {
            ok = value.size() < LF_FACESIZE;
            std::snprintf(p->font.lfFaceName, LF_FACESIZE, "%s", value.c_str());
        } else if (option == "--font-height") {
            ok = ParsePositive(value, &height) && height <= 64;
            p->font.lfHeight = height;
        } else {
            return "unknown option " + option;
        }
        if (!ok) {
            return "bad value '" + value + "' for " + option;
        }
    }
    return "";
}

std::string Utf8FromCp1252(const char* text)
{
    int wideLength = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(wideLength > 0 ? wideLength : 1), 0);
    MultiByteToWideChar(1252, 0, text, -1, wide.data(), wideLength);
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &utf8[0], length, nullptr, nullptr);
    return std::string(utf8.c_str()); // without the terminator the conversion counted
}

const char* ResultWords(int result)
{
    switch (result) {
    case BAR_OUT_OK:
        return "written";
    case BAR_OUT_INVALID:
        return "not written: no requested symbology accepts the text";
    case BAR_OUT_FILE_ERROR:
        return "not written: the file cannot be written";
    default:
        return "not written: out of graphics resources or memory";
    }
}
