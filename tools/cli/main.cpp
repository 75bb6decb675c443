// linora: command-line tool over the library's public interface.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linora.h"

namespace {

const char Usage[] = "usage: linora bmp FILE TEXT [--code CODE] [--size WxH] [--print WxH | --dpi N]\n"
                     "                        [--no-label] [--font FACE] [--font-height N]\n"
                     "       linora wmf FILE TEXT [--code CODE] [--size WxH] [--no-label] [--font FACE]\n"
                     "                        [--font-height N]\n"
                     "       linora type TEXT [CODE]\n"
                     "       linora name CODE\n"
                     "       linora isbn EAN       ISBN of a 978 EAN-13 number\n"
                     "       linora ean ISBN       EAN-13 number of an ISBN\n"
                     "CODE is a number (a symbology bit or a set of them, -1 for all) or one of\n"
                     "isbn ean13 ean8 upca ean5 ean2 2of5 codabar code39 auto (the default).\n"
                     "bmp: --size in pixels (default 600x300), --print in hundredths of a millimetre\n"
                     "(default: the size at 300 dpi) or --dpi. wmf: --size in hundredths of a\n"
                     "millimetre (default 5000x2500). --font-height is the label height in 64ths of\n"
                     "the symbol height (default 8).\n";

struct CodeName {
    const char* word;
    int code;
};

constexpr CodeName CodeNames[] = {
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

// The library's code page 1252 text as UTF-8 for the terminal.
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

// A symbology code given as a word or a number; false when it is neither.
bool ParseCode(const char* arg, int* code)
{
    for (const CodeName& entry : CodeNames) {
        if (std::strcmp(arg, entry.word) == 0) {
            *code = entry.code;
            return true;
        }
    }
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(arg, &end, 0);
    if (errno != 0 || end == arg || *end != '\0' || value < -2147483648LL || value > 4294967295LL) {
        return false;
    }
    *code = static_cast<int>(static_cast<unsigned int>(value)); // 0xFFFFFFFF reads as -1
    return true;
}

int UsageError()
{
    std::fputs(Usage, stderr);
    return 2;
}

int CommandType(int argc, char** argv)
{
    int code = -1;
    if (argc < 3 || argc > 4 || (argc == 4 && !ParseCode(argv[3], &code))) {
        return UsageError();
    }
    int kind = BarCodeTyp(argv[2], code);
    if (kind == BAR_INVALID) {
        std::printf("0 %s: no requested symbology accepts the text\n",
                    Utf8FromCp1252(BarCodeName(0)).c_str());
        return 1;
    }
    std::printf("%d %s\n", kind, Utf8FromCp1252(BarCodeName(kind)).c_str());
    return 0;
}

int CommandName(int argc, char** argv)
{
    int code = 0;
    if (argc != 3 || !ParseCode(argv[2], &code)) {
        return UsageError();
    }
    std::printf("%s\n", Utf8FromCp1252(BarCodeName(code)).c_str());
    return 0;
}

struct Picture {
    int code = -1;
    int width = 0, height = 0;         // pixels (bmp) or hundredths of a millimetre (wmf)
    int printWidth = 0, printHeight = 0; // bmp: hundredths of a millimetre
    int dpi = 300;
    bool label = true;
    LOGFONTA font = {8, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};
};

bool ParseSize(const char* arg, int* width, int* height)
{
    char x = 0;
    char rest = 0;
    return std::sscanf(arg, "%d%c%d%c", width, &x, height, &rest) == 3 && (x == 'x' || x == 'X') && *width > 0 &&
           *height > 0;
}

bool ParsePositive(const char* arg, int* value)
{
    char rest = 0;
    return std::sscanf(arg, "%d%c", value, &rest) == 1 && *value > 0;
}

// The options after FILE TEXT; false on anything it does not know.
bool ParsePicture(int argc, char** argv, bool bitmap, Picture* p)
{
    bool printGiven = false;
    for (int i = 4; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (option == "--no-label") {
            p->label = false;
            continue;
        }
        if (value == nullptr) {
            return false;
        }
        if (option == "--code") {
            ok = ParseCode(value, &p->code);
        } else if (option == "--size") {
            ok = ParseSize(value, &p->width, &p->height);
        } else if (option == "--print" && bitmap) {
            ok = ParseSize(value, &p->printWidth, &p->printHeight);
            printGiven = true;
        } else if (option == "--dpi" && bitmap) {
            ok = ParsePositive(value, &p->dpi);
        } else if (option == "--font") {
            ok = std::strlen(value) < LF_FACESIZE;
            std::snprintf(p->font.lfFaceName, LF_FACESIZE, "%s", value);
        } else if (option == "--font-height") {
            int height = 0;
            ok = ParsePositive(value, &height);
            p->font.lfHeight = height;
        } else {
            return false;
        }
        if (!ok) {
            return false;
        }
        ++i;
    }
    if (p->width == 0) {
        p->width = bitmap ? 600 : 5000;
        p->height = bitmap ? 300 : 2500;
    }
    if (bitmap && !printGiven) {
        p->printWidth = static_cast<int>(static_cast<long long>(p->width) * 2540 / p->dpi);
        p->printHeight = static_cast<int>(static_cast<long long>(p->height) * 2540 / p->dpi);
    }
    return true;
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

// bmp and wmf: one symbol into one file.
int CommandPicture(int argc, char** argv, bool bitmap)
{
    Picture p;
    if (argc < 4 || !ParsePicture(argc, argv, bitmap, &p)) {
        return UsageError();
    }
    const char* path = argv[2];
    const char* text = argv[3];
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    int result = bitmap ? BarToBmp(path, text, font, p.width, p.height, p.printWidth, p.printHeight, p.code)
                        : BarToWmf(path, text, font, p.width, p.height, p.code);
    int kind = BarCodeTyp(text, p.code);
    std::printf("%s: %s (%s)\n", path, ResultWords(result), Utf8FromCp1252(BarCodeName(kind)).c_str());
    return result == BAR_OUT_OK ? 0 : 1;
}

// isbn and ean: a conversion whose output is the result or the library's message.
int CommandConvert(int argc, char** argv, int(BAR_CALL* convert)(char*, const char*) noexcept)
{
    if (argc != 3) {
        return UsageError();
    }
    char output[32] = {};
    int converted = convert(output, argv[2]);
    std::printf("%s\n", Utf8FromCp1252(output).c_str());
    return converted == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "bmp") == 0) {
        return CommandPicture(argc, argv, true);
    }
    if (argc >= 2 && std::strcmp(argv[1], "wmf") == 0) {
        return CommandPicture(argc, argv, false);
    }
    if (argc >= 2 && std::strcmp(argv[1], "type") == 0) {
        return CommandType(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "name") == 0) {
        return CommandName(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "isbn") == 0) {
        return CommandConvert(argc, argv, BarIsbnFromEan);
    }
    if (argc >= 2 && std::strcmp(argv[1], "ean") == 0) {
        return CommandConvert(argc, argv, BarEanFromIsbn);
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return UsageError();
}
