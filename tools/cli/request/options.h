// The picture options of the command line (CLI11 declarations) and the strict readers of their
// values, symbology words and codes.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_OPTIONS_H
#define LINORA_CLI_OPTIONS_H

#include <string>
#include <vector>

#include "linora.h"
#include "symbols/facts.h"

namespace CLI {
class App;
class Validator;
} // namespace CLI

// How one picture is drawn, as the user asked. Sizes left 0 take the format's defaults.
struct PictureOptions {
    int code = -1;                       // a symbology code or set; -1: the first that accepts the text
    std::string key;                     // GS1-128 under sscc or gtin14: the AI of a bare number
    int width = 0, height = 0;           // pixels (bmp, png) or hundredths of a millimetre (wmf, svg)
    int printWidth = 0, printHeight = 0; // bitmap formats: hundredths of a millimetre on paper
    int dpi = 0;                         // bitmap formats: printer dots per inch
    double moduleMm = 0;                 // narrow bar or module width in millimetres
    double heightMm = 0;                 // full bars' height in millimetres
    int magnification = 0;               // EAN, UPC and ISBN: percent of the standard's size
    std::string addOn;                   // EAN-13, UPC-A and ISBN: 2 or 5 digits beside the symbol
    double barReduction = 0;             // dots (bmp, png) or millimetres every bar is narrowed by
    bool label = true;
    bool strict = false;     // a size outside GS1's for the application is refused, not noted
    bool quietZone = true;   // light margins the symbology's standard asks for
    bool bearerFrame = true; // ITF-14: bearer bars all round, or only above and below
    SymbolChoices choices = LibraryChoices; // QR's error correction, Data Matrix's shape
    std::string digitalLink; // element strings drawn as a QR Code of their GS1 Digital Link URI on
                             // this domain; "" for none
    LOGFONTA font = DefaultLabelFont;
    int rotate = 0; // degrees the picture is turned clockwise: 0, 90, 180 or 270
    bool embedFonts = false; // PDF and EPS: the label's face embedded, not a standard face named
};

// Whether a Digital Link domain is what RFC 3986 and GS1's Digital Link standard allow for a URI's
// stem: http:// or https://, a host (no user information), an optional port of digits and an
// optional path, nothing outside the URI grammar.
bool ValidDomain(const std::string& domain);

// The default domain of a GS1 Digital Link URI: GS1's own resolver.
constexpr const char* Gs1Resolver = "https://id.gs1.org";

// A symbology word or a code number (decimal, or hexadecimal after 0x; 0xFFFFFFFF and 4294967295
// read as -1), and where they are not null the AI a bare number stands for under the word into key
// and, for the word digital-link, Gs1Resolver into an empty digitalLink; false for neither.
bool ParseCode(const std::string& word, int* code, std::string* key = nullptr,
               std::string* digitalLink = nullptr);

// A symbology word or code number, for CODE arguments.
CLI::Validator CodeValidator();

// The add-on symbology, BAR_EAN5 or BAR_EAN2, that takes digits, or BAR_INVALID.
int AddOnCode(const std::string& digits);

// The sizes a list's line may give in columns of their own.
enum class LineSize { Module, Magnification, Height, Dpi };

// A line's size read as the option of its name reads its value (a decimal comma taken as a point,
// as German spreadsheets write 0,33) into options; "" or what was expected.
std::string ReadLineSize(LineSize size, const std::string& value, PictureOptions* options);

// The picture options on a command of the command line, and a batch's --jobs where jobs is not
// null: each value checked whole, numbers whole decimal numbers in their range, stored once
// parsed.
void AddPictureOptions(CLI::App* command, PictureOptions* options, int* jobs);

// The picture options among args[first...], wherever they stand, into options and the other words
// into positional; returns "" or what is wrong. The tool's own reading, for the option fuzzer.
std::string ParseOptions(const std::vector<std::string>& args, size_t first, PictureOptions* options,
                         std::vector<std::string>* positional);

#endif
