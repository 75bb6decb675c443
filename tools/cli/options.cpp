// Option parsing of the command-line tool.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cstdint>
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
    {"pdf", static_cast<int>(Format::Pdf)},
    {"eps", static_cast<int>(Format::Eps)},
};

// A whole decimal number from min to max: digits only (a leading '-' where min < 0), no blanks,
// no octal or hex reading, nothing after it.
bool ParseDecimal(const std::string& text, long long min, long long max, long long* value)
{
    size_t at = text.size() > 1 && text[0] == '-' && min < 0 ? 1 : 0;
    if (at == text.size() || text.size() - at > 12) {
        return false;
    }
    long long magnitude = 0;
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    *value = at == 1 ? -magnitude : magnitude;
    return *value >= min && *value <= max;
}

bool ParseInt(const std::string& text, int min, int max, int* value)
{
    long long parsed = 0;
    if (!ParseDecimal(text, min, max, &parsed)) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

// WxH, each side a whole number from 1 to INT_MAX; what a format takes is checked with it.
bool ParseSize(const std::string& arg, int* width, int* height)
{
    size_t x = arg.find_first_of("xX");
    return x != std::string::npos && ParseInt(arg.substr(0, x), 1, INT_MAX, width) &&
           ParseInt(arg.substr(x + 1), 1, INT_MAX, height);
}

bool ParseMillimetres(const std::string& arg, double* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(arg.c_str(), &end);
    return errno == 0 && end != arg.c_str() && *end == '\0' &&
           arg.find_first_of("xXpPnN") == std::string::npos && *value > 0 && *value < 1000;
}

// Bytes of code page 1252 for each Unicode character the code page has, from the platform's own
// table of the code page.
bool Cp1252Byte(uint32_t character, char* byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = static_cast<char>(character);
        return true;
    }
    for (int value = 0x80; value < 0xA0; ++value) {
        char in = static_cast<char>(value);
        WCHAR wide = 0;
        if (MultiByteToWideChar(1252, 0, &in, 1, &wide, 1) == 1 && wide == character && wide != 0xFFFD &&
            wide >= 0x100) {
            *byte = in;
            return true;
        }
    }
    return false;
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
    // Decimal, or hexadecimal after 0x; 0xFFFFFFFF and 4294967295 read as -1.
    long long value = 0;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (word.size() > 10 || word.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos) {
            return false;
        }
        value = std::strtoll(word.c_str() + 2, nullptr, 16);
    } else if (!ParseDecimal(word, INT_MIN, UINT_MAX, &value)) {
        return false;
    }
    *code = static_cast<int>(static_cast<unsigned int>(value));
    return true;
}

bool Cp1252FromUtf8(const std::string& utf8, std::string* cp1252)
{
    cp1252->clear();
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > utf8.size()) {
            return false;
        }
        uint32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            character = character << 6 | (next & 0x3Fu);
        }
        char byte = 0;
        if (!Cp1252Byte(character, &byte)) {
            return false;
        }
        *cp1252 += byte;
        i += length;
    }
    return true;
}

int AddOnCode(const std::string& digits)
{
    return BarCodeTyp(digits.c_str(), BAR_EAN5 | BAR_EAN2);
}

CLI::Validator CodeValidator()
{
    return CLI::Validator(
        [](std::string& word) {
            int code = 0;
            return ParseCode(word, &code) ? std::string() : "not a symbology word or a code: " + word;
        },
        "");
}

namespace {

// Each value is checked whole by the same strict reading that then stores it: a validator whose
// message names what was expected.
template <typename Valid> CLI::Validator Checked(const std::string& expected, Valid valid)
{
    return CLI::Validator(
        [valid, expected](std::string& value) {
            return valid(value) ? std::string() : "bad value '" + value + "', expected " + expected;
        },
        "");
}

// An option whose value is a whole number from min to max, stored into *target.
template <typename T>
CLI::Option* AddWholeNumber(CLI::App* command, const char* name, int min, int max, const char* type,
                            const char* help, T* target)
{
    return command
        ->add_option_function<std::string>(
            name,
            [min, max, target](const std::string& v) {
                int value = 0;
                ParseInt(v, min, max, &value);
                *target = static_cast<T>(value);
            },
            help)
        ->type_name(type)
        ->check(Checked("a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                        [min, max](const std::string& v) {
                            int value = 0;
                            return ParseInt(v, min, max, &value);
                        }));
}

// An option whose value is a decimal number above 0 and below 1000, stored into *target.
CLI::Option* AddDecimal(CLI::App* command, const char* name, const char* type, const char* expected,
                        const char* help, double* target)
{
    return command
        ->add_option_function<std::string>(
            name, [target](const std::string& v) { ParseMillimetres(v, target); }, help)
        ->type_name(type)
        ->check(Checked(expected, [](const std::string& v) {
            double value = 0;
            return ParseMillimetres(v, &value);
        }));
}

} // namespace

void AddPictureOptions(CLI::App* command, PictureOptions* p, bool batch)
{
    auto sizes = Checked("WxH, whole numbers from 1", [](const std::string& v) {
        int w = 0, h = 0;
        return ParseSize(v, &w, &h);
    });
    command
        ->add_option_function<std::string>(
            "--code", [p](const std::string& v) { ParseCode(v, &p->code); },
            "symbology: isbn ean13 ean8 upca ean5 ean2 2of5 codabar code39, a number (one code or a set, "
            "-1 for all; 0x for hexadecimal), or auto (the default: the first symbology that accepts the "
            "text)")
        ->check(CodeValidator())
        ->type_name("CODE");
    auto* size = command->add_option_function<std::string>(
        "--size", [p](const std::string& v) { ParseSize(v, &p->width, &p->height); },
        "bmp, png: pixels (default 600x300); wmf, svg, pdf, eps: hundredths of a millimetre (default "
        "5000x2500)");
    size->type_name("WxH")->check(sizes);
    AddWholeNumber(command, "--dpi", 1, 100000, "N",
                   "bmp, png: printer resolution (default 300); sets the printed size", &p->dpi);
    const char* millimetres = "millimetres above 0 and below 1000";
    auto* module =
        AddDecimal(command, "--module", "MM", millimetres,
                   "narrow bar or module width in millimetres, instead of the width of --size; bmp, "
                   "png: a whole number of printer dots, the width printed is reported",
                   &p->moduleMm)
            ->excludes(size);
    auto* barHeight = AddDecimal(command, "--height", "MM", millimetres,
                                 "height of the full bars in millimetres (the digit bars of EAN and UPC), "
                                 "instead of the height of --size; the module is 0.33 mm unless --module or "
                                 "--magnification says otherwise",
                                 &p->heightMm)
                          ->excludes(size);
    auto* magnification = AddWholeNumber(command, "--magnification", 80, 200, "PCT",
                                         "EAN, UPC and ISBN: percent of the standard's size, 80 to 200 (100: "
                                         "module 0.33 mm, bars 22.85 mm); --height may shorten the bars",
                                         &p->magnification)
                              ->excludes(size)
                              ->excludes(module);
    command
        ->add_option_function<std::string>(
            "--print", [p](const std::string& v) { ParseSize(v, &p->printWidth, &p->printHeight); },
            "bmp, png: printed size in hundredths of a millimetre")
        ->type_name("WxH")
        ->check(sizes)
        ->excludes(module)
        ->excludes(barHeight)
        ->excludes(magnification);
    command
        ->add_option_function<std::string>(
            "--addon", [p](const std::string& v) { p->addOn = v; },
            "EAN-13, UPC-A and ISBN: a 2- or 5-digit add-on drawn beside the symbol (or write TEXT+DIGITS)")
        ->type_name("DIGITS")
        ->check(Checked("2 or 5 digits", [](const std::string& v) { return AddOnCode(v) != BAR_INVALID; }));
    AddDecimal(command, "--bar-reduction", "DOTS|MM", "a number above 0 and below 1000",
               "bmp, png: whole printer dots; wmf, svg, pdf, eps: millimetres; every bar narrowed by that "
               "much in all, for ink that spreads, at most a third of a module (default none)",
               &p->barReduction);
    command->add_flag_callback(
        "--no-label", [p] { p->label = false; }, "no human-readable text");
    command
        ->add_option_function<std::string>(
            "--quiet-zone", [p](const std::string& v) { p->quietZone = v == "on"; },
            "on (the default): light margins beside the symbol as its standard asks (GS1: 11 and 7 "
            "modules of an EAN-13, 10 narrow elements of Code 39); off: the library's picture as "
            "BarToBmp and BarToWmf draw it")
        ->type_name("on|off")
        ->check(Checked("on or off", [](const std::string& v) { return v == "on" || v == "off"; }));
    command
        ->add_option_function<std::string>(
            "--font",
            [p](const std::string& v) {
                std::string face;
                Cp1252FromUtf8(v, &face);
                std::snprintf(p->font.lfFaceName, LF_FACESIZE, "%s", face.c_str());
            },
            "label face (default Courier New)")
        ->type_name("FACE")
        ->check(Checked("a face name of 1 to 31 code page 1252 characters", [](const std::string& v) {
            std::string face;
            return Cp1252FromUtf8(v, &face) && !face.empty() && face.size() < LF_FACESIZE;
        }));
    AddWholeNumber(command, "--font-height", 1, 64, "N",
                   "label height in 64ths of the symbol height (default 8)", &p->font.lfHeight);
    if (batch) {
        AddWholeNumber(command, "--jobs", 1, 1024, "N",
                       "threads drawing at once (default 2, or 1 on one core); the report and the files "
                       "are the same for any number",
                       &p->jobs);
    }
}

std::string ParseOptions(const std::vector<std::string>& args, size_t first, PictureOptions* p,
                         std::vector<std::string>* positional)
{
    CLI::App command;
    AddPictureOptions(&command, p, false);
    command.add_option("words", *positional);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - static_cast<std::ptrdiff_t>(first));
    try {
        command.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    return "";
}

std::string CheckSizes(Format format, const PictureOptions& p)
{
    if (format != Format::Bmp && format != Format::Png &&
        (p.width > MostMetafileUnits || p.height > MostMetafileUnits)) {
        return "--size: a side of a metafile, SVG, PDF or EPS picture is at most 32767 hundredths of a "
               "millimetre";
    }
    if (format == Format::Png && (p.width > MostPngPixels || p.height > MostPngPixels)) {
        return "--size: a PNG side is at most 1000000 pixels";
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
