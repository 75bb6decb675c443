// The picture options of the command line and their strict readers.
// SPDX-License-Identifier: Apache-2.0
#include "request/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/format.h"
#include "request/names.h"
#include "request/text.h"

namespace {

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

// What the sizes in millimetres take, and the ranges of the whole numbers among the sizes.
constexpr const char* Millimetres = "millimetres above 0 and below 1000";
constexpr int LeastMagnification = 50, MostMagnification = 200, MostDpi = 100000;

std::string WholeNumbers(int min, int max)
{
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

} // namespace

bool ParseCode(const std::string& word, int* code, std::string* key, std::string* digitalLink)
{
    if (key != nullptr) {
        key->clear();
    }
    bool link = false;
    if (CodeOfWord(word, code, key, &link)) {
        if (link && digitalLink != nullptr && digitalLink->empty()) {
            *digitalLink = Gs1Resolver;
        }
        return true;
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

std::string ReadLineSize(LineSize size, const std::string& value, PictureOptions* p)
{
    std::string number = value;
    if (std::count(number.begin(), number.end(), ',') == 1 && number.find('.') == std::string::npos) {
        number[number.find(',')] = '.';
    }
    switch (size) {
    case LineSize::Module:
        return ParseMillimetres(number, &p->moduleMm) ? "" : Millimetres;
    case LineSize::Height:
        return ParseMillimetres(number, &p->heightMm) ? "" : Millimetres;
    case LineSize::Magnification:
        return ParseInt(value, LeastMagnification, MostMagnification, &p->magnification)
                   ? ""
                   : WholeNumbers(LeastMagnification, MostMagnification);
    case LineSize::Dpi:
        return ParseInt(value, 1, MostDpi, &p->dpi) ? "" : WholeNumbers(1, MostDpi);
    }
    return "";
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
            return ParseCode(word, &code) ? std::string()
                                          : "not a symbology word or a code: " + word +
                                                " (the words: " + CodeWordList() + "; any letter case)";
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
                            const std::string& help, T* target)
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
        ->check(Checked(WholeNumbers(min, max), [min, max](const std::string& v) {
            int value = 0;
            return ParseInt(v, min, max, &value);
        }));
}

// An option whose value is a decimal number above 0 and below 1000, stored into *target.
CLI::Option* AddDecimal(CLI::App* command, const char* name, const char* type, const char* expected,
                        const std::string& help, double* target)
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

// --code.
void AddCode(CLI::App* command, PictureOptions* p)
{
    command
        ->add_option_function<std::string>(
            "--code", [p](const std::string& v) { ParseCode(v, &p->code, &p->key, &p->digitalLink); },
            "symbology: " + CodeWordList() +
                ", in any letter case, or a number (one code or a set, -1 for all; 0x for hexadecimal); "
                "auto, "
                "the default, takes a retail number as that symbol (EAN-13, EAN-8, UPC-A, ISBN) or says why "
                "not, and any other text as the first symbology that accepts it")
        ->check(CodeValidator())
        ->type_name("CODE");
}

// WxH, each side a whole number from 1.
CLI::Validator Sizes()
{
    return Checked("WxH, whole numbers from 1", [](const std::string& v) {
        int w = 0, h = 0;
        return ParseSize(v, &w, &h);
    });
}

std::string SizeText(SizeDefault size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// --print, which the sizes in millimetres exclude: they say the printed size themselves.
void AddPrint(CLI::App* command, PictureOptions* p, std::initializer_list<CLI::Option*> excluded)
{
    CLI::Option* print =
        command
            ->add_option_function<std::string>(
                "--print", [p](const std::string& v) { ParseSize(v, &p->printWidth, &p->printHeight); },
                "bmp, png: printed size in hundredths of a millimetre")
            ->type_name("WxH")
            ->check(Sizes());
    for (CLI::Option* other : excluded) {
        print->excludes(other);
    }
}

// The size of the picture, in its format's units or in millimetres, and its printing: --size and
// --dpi, --module, --height and --magnification, then --print.
void AddSizes(CLI::App* command, PictureOptions* p)
{
    auto* size = command->add_option_function<std::string>(
        "--size", [p](const std::string& v) { ParseSize(v, &p->width, &p->height); },
        "bmp, png: pixels (default " + SizeText(BitmapDefault) +
            "); wmf, svg, pdf, eps: hundredths of a "
            "millimetre (default " +
            SizeText(VectorDefault) + ")");
    size->type_name("WxH")->check(Sizes());
    AddWholeNumber(command, "--dpi", 1, MostDpi, "N",
                   "bmp, png: printer resolution (default " + std::to_string(DefaultDpi) +
                       "); sets the printed size",
                   &p->dpi);
    const char* millimetres = Millimetres;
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
    auto* magnification =
        AddWholeNumber(command, "--magnification", LeastMagnification, MostMagnification, "PCT",
                       "EAN, UPC and ISBN: percent of the standard's size, 80 to 200 (100: module 0.33 "
                       "mm, bars 22.85 mm); ITF-14: 50 to 100 (100: 1.016 mm, bars 31.75 mm at any size); "
                       "--height may shorten the bars",
                       &p->magnification)
            ->excludes(size)
            ->excludes(module);
    AddPrint(command, p, {module, barHeight, magnification});
}

// The light margins round the symbol and ITF-14's bearer bars.
void AddMargins(CLI::App* command, PictureOptions* p)
{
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
            "--bearer", [p](const std::string& v) { p->bearerFrame = v == "frame"; },
            "ITF-14: frame (the default: bearer bars round the symbol and its quiet zones, as printing "
            "plates on corrugated board need them) or bars (above and below only, for printed labels)")
        ->type_name("frame|bars")
        ->check(Checked("frame or bars", [](const std::string& v) { return v == "frame" || v == "bars"; }));
}

// What is drawn besides the bars: the add-on, narrower bars, the label, the quiet zones.
void AddDrawing(CLI::App* command, PictureOptions* p)
{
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
            "--rotate", [p](const std::string& v) { p->rotate = std::atoi(v.c_str()); },
            "turn the finished picture clockwise by 90, 180 or 270 degrees (bmp, png, svg, pdf, eps; sheet: "
            "each symbol in its box), its sides swapping for 90 and 270. A --size taller than wide turns the symbol itself 90 degrees "
            "already: the library draws it along the longer side, bars across, its first bar at the bottom")
        ->type_name("0|90|180|270")
        ->check(Checked("0, 90, 180 or 270",
                        [](const std::string& v) { return v == "0" || v == "90" || v == "180" || v == "270"; }));
    command->add_flag_callback(
        "--embed-fonts", [p] { p->embedFonts = true; },
        "pdf, eps: embed the label's face (as print shops without the standard PostScript faces need) "
        "rather than name the standard face it matches; a face without one is always embedded");
    command->add_flag_callback(
        "--strict", [p] { p->strict = true; },
        "refuse a picture outside GS1's sizes for its application (a module or bars the report would note)");
    AddMargins(command, p);
}

// RFC 3986's characters of a path segment besides letters and digits: unreserved marks,
// sub-delims, ':' and '@' (pchar); '%' only as the start of a percent-encoded byte.
bool PathCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-._~!$&'()*+,;=:@", c) != nullptr;
}

bool HexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A host as URIs on the web name it: a DNS name or IPv4 address (labels of letters, digits and
// inner hyphens, 63 at most, joined by dots), or an IPv6 address in brackets.
bool ValidHost(const std::string& host)
{
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        return host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    }
    size_t label = 0;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (label == 0 || label > 63 || host[i - 1] == '-' || host[i - label] == '-') {
                return false;
            }
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(host[i])) != 0 || host[i] == '-') {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

// A URI's authority as a stem may have it: a host and an optional port of digits; no user
// information, which would put another host before the one a reader opens.
bool ValidAuthority(const std::string& authority)
{
    const size_t colon = authority.rfind(':');
    if (colon == std::string::npos || authority.find(']', colon) != std::string::npos) {
        return ValidHost(authority);
    }
    const std::string port = authority.substr(colon + 1);
    return ValidHost(authority.substr(0, colon)) && !port.empty() && port.size() <= 5 &&
           port.find_first_not_of("0123456789") == std::string::npos && std::stoi(port) <= 65535;
}

// A path of segments of pchar, each after its slash; an empty one only as the trailing slashes
// the URI leaves off.
bool ValidPath(const std::string& path)
{
    const size_t end = path.find_last_not_of('/') + 1;
    for (size_t i = 0; i < end; ++i) {
        const char c = path[i];
        if (c == '%' && !(i + 2 < path.size() && HexDigit(path[i + 1]) && HexDigit(path[i + 2]))) {
            return false;
        }
        if ((c == '/' && path[i + 1] == '/') || (c != '/' && c != '%' && !PathCharacter(c))) {
            return false;
        }
        i += c == '%' ? 2 : 0;
    }
    return true;
}

} // namespace

bool ValidDomain(const std::string& domain)
{
    const size_t start = domain.compare(0, 8, "https://") == 0  ? 8
                         : domain.compare(0, 7, "http://") == 0 ? 7
                                                                : 0;
    if (start == 0 || domain.size() >= 200) {
        return false;
    }
    const size_t slash = std::min(domain.find('/', start), domain.size());
    return ValidAuthority(domain.substr(start, slash - start)) && ValidPath(domain.substr(slash));
}

namespace {

// GS1 Digital Link: element strings drawn as the QR Code of their URI on a domain.
void AddDigitalLink(CLI::App* command, PictureOptions* p)
{
    command
        ->add_option_function<std::string>(
            "--digital-link",
            [p](const std::string& v) {
                p->digitalLink = v.empty() ? Gs1Resolver : v;
                while (p->digitalLink.size() > 1 && p->digitalLink.back() == '/') {
                    p->digitalLink.pop_back();
                }
            },
            std::string("element strings as a QR Code of their GS1 Digital Link URI, on DOMAIN (default ") +
                Gs1Resolver + ")")
        ->type_name("[=DOMAIN]")
        ->expected(0, 1)
        ->default_str("")
        ->check(
            Checked("an http:// or https:// URI of a host, an optional port and an optional path (no user, "
                    "query or fragment)",
                    [](const std::string& v) { return v.empty() || ValidDomain(v); }));
}

// The QR Code's error correction, the Data Matrix shape and GS1 Digital Link.
void AddTwoD(CLI::App* command, PictureOptions* p)
{
    command
        ->add_option_function<std::string>(
            "--ecc",
            [p](const std::string& v) {
                p->choices.qrLevel = static_cast<int>(std::string("LMQH").find(v[0] & ~0x20));
            },
            "QR Code: error correction L (7 %), M (15 %, the default and the library's), Q (25 %) or H (30 "
            "%)")
        ->type_name("L|M|Q|H")
        ->check(Checked("L, M, Q or H", [](const std::string& v) {
            return v.size() == 1 && std::string("LMQHlmqh").find(v[0]) != std::string::npos;
        }));
    command
        ->add_option_function<std::string>(
            "--shape",
            [p](const std::string& v) {
                const std::string word = Lowercase(v);
                p->choices.dmShape = word == "rectangle" ? SymbolRectangle
                                     : word == "auto"    ? SymbolAnyShape
                                                         : SymbolSquare;
            },
            "Data Matrix: square (the default and the library's), rectangle, or auto for the one of fewer "
            "modules")
        ->type_name("square|rectangle|auto")
        ->check(Checked("square, rectangle or auto", [](const std::string& v) {
            const std::string word = Lowercase(v);
            return word == "square" || word == "rectangle" || word == "auto";
        }));
    AddDigitalLink(command, p);
}

// The label's face and height.
void AddFont(CLI::App* command, PictureOptions* p)
{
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
}

} // namespace

void AddPictureOptions(CLI::App* command, PictureOptions* p, int* jobs)
{
    AddCode(command, p);
    AddSizes(command, p);
    AddDrawing(command, p);
    AddFont(command, p);
    AddTwoD(command, p);
    if (jobs != nullptr) {
        AddWholeNumber(command, "--jobs", 1, 1024, "N",
                       "threads drawing at once (default 2, or 1 on one core); the report and the files "
                       "are the same for any number",
                       jobs);
    }
}

std::string ParseOptions(const std::vector<std::string>& args, size_t first, PictureOptions* p,
                         std::vector<std::string>* positional)
{
    CLI::App command;
    AddPictureOptions(&command, p, nullptr);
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
