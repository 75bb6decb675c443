// Shared pieces of the command-line tool: options, the picture writers and format conversions.
#ifndef LINORA_CLI_H
#define LINORA_CLI_H

#include "platform/win32.h"

#include <functional>
#include <string>
#include <vector>

#include "linora.h"
#include "render/render.h"
#include "symbols/facts.h"

namespace CLI {
class App;
class Validator;
} // namespace CLI

using Bytes = std::vector<unsigned char>;

enum class Format { Bmp, Wmf, Png, Svg, Pdf, Eps };

// How one picture is drawn. Sizes left 0 take the format's defaults.
struct PictureOptions {
    int code = -1;                       // a symbology code or set; -1: the first that accepts the text
    int width = 0, height = 0;           // pixels (bmp, png) or hundredths of a millimetre (wmf, svg)
    int printWidth = 0, printHeight = 0; // bitmap formats: hundredths of a millimetre on paper
    int dpi = 0;                         // bitmap formats: printer dots per inch
    double moduleMm = 0;                 // narrow bar or module width in millimetres
    double heightMm = 0;                 // full bars' height in millimetres
    int magnification = 0;               // EAN, UPC and ISBN: percent of the standard's size
    std::string addOn;                   // EAN-13, UPC-A and ISBN: 2 or 5 digits beside the symbol
    double barReduction = 0;             // dots (bmp, png) or millimetres every bar is narrowed by
    bool label = true;
    int jobs = 0;          // batch: threads drawing; 0 for the default
    bool quietZone = true; // light margins the symbology's standard asks for
    LOGFONTA font = DefaultLabelFont;
};

bool ParseFormat(const std::string& word, Format* format);

// Why this build writes no file of format (the Windows build has no cairo for PDF and EPS); ""
// when it writes one.
std::string BuildLacks(Format format);
bool ParseCode(const std::string& word, int* code);

// The picture options on a command of the command line (batch adds --jobs): each value checked
// whole, numbers whole decimal numbers in their range, stored into options once parsed.
void AddPictureOptions(CLI::App* command, PictureOptions* options, bool batch);

// The add-on symbology, BAR_EAN5 or BAR_EAN2, that takes digits, or BAR_INVALID.
int AddOnCode(const std::string& digits);

// A symbology word or code number, for CODE arguments.
CLI::Validator CodeValidator();

// The picture options among args[first...], wherever they stand, into options and the other words
// into positional; returns "" or what is wrong. The tool's own reading, for the option fuzzer.
std::string ParseOptions(const std::vector<std::string>& args, size_t first, PictureOptions* options,
                         std::vector<std::string>* positional);

// The largest side of a picture: metafile coordinates are 16-bit, and libpng writes at most a
// million pixels a side.
constexpr int MostMetafileUnits = 32767;
constexpr int MostPngPixels = 1000000;

// The label font the options ask for: theirs, or BAR_NO_LABEL.
inline const LOGFONTA* LabelFontOf(const PictureOptions& options)
{
    return options.label ? &options.font : BAR_NO_LABEL;
}

// What a format cannot take of the sizes asked for; "" when it takes them.
std::string CheckSizes(Format format, const PictureOptions& options);

// What is wrong with the sizes (CheckSizes, then those in millimetres), the add-on or the bar
// reduction asked for text; "" when nothing is.
std::string CheckPicture(Format format, const std::string& text, const PictureOptions& options);

// The symbology name of the picture of text in code page 1252: the main symbol's, and its
// add-on's after " + " (TEXT+DIGITS or --addon).
std::string PictureName(const std::string& text, const PictureOptions& options);

// UTF-8 as code page 1252, the library's texts; false for bad UTF-8 or a character the code
// page does not have.
bool Cp1252FromUtf8(const std::string& utf8, std::string* cp1252);

// The library's code page 1252 text as UTF-8.
std::string Utf8FromCp1252(const char* text);

// The library's result code in words.
const char* ResultWords(int result);

// Writes one picture to path ("-": standard output) and returns a BAR_OUT_ code; note receives
// what a user should know besides (the module width chosen, what went wrong).
int WritePicture(Format format, const std::string& path, const std::string& text, PictureOptions options,
                 std::string* note);

// What is drawn into a picture's device context after its symbol; false when it could not be.
using MoreDrawing = std::function<bool(HDC dc)>;

// The symbol drawn in its rectangle of a white width x height bitmap, as BarToBmp draws it over
// the whole bitmap, and then more: rows of a 1-bit bitmap, bottom-up, 32-bit aligned, 0 black.
// Returns a BAR_OUT_ code.
int DrawBitmap(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
               int code, Bytes* rows, const MoreDrawing& more = nullptr);

// The symbol recorded in its rectangle of a window of width x height units, as BarToWmf records
// it, and then more: the metafile's bits (its 18-byte header, then the records). Returns a
// BAR_OUT_ code.
int DrawMetafile(const std::string& text, const LOGFONTA* font, int width, int height, const RECT& symbol,
                 int code, Bytes* records, const MoreDrawing& more = nullptr);

// The library's add-on symbol of code for text drawn into dc at place, beside a main symbol: its
// digits labelHeight tall in font's face at the top (none for BAR_NO_LABEL) and its bars down to
// place's bottom. The library turns a symbol taller than wide, so the add-on is drawn wider than
// tall and its bars are stretched. false when it cannot be drawn.
bool DrawAddOnBeside(HDC dc, const std::string& text, int code, const LOGFONTA* font, const RECT& place,
                     int labelHeight);

// A metafile's records played into a white width x height bitmap, its window taken as pixels,
// labels in the fonts the records make: rows as DrawBitmap gives them. Returns a BAR_OUT_ code.
int BitmapFromMetafile(const Bytes& records, int width, int height, Bytes* rows);

// The bars of a metafile's bits narrowed for ink that spreads: each run of touching bars loses
// reduction units in all across its two outer edges (the odd unit at the right or bottom),
// never below one unit; along x, or along y for a turned symbol. false for bits it cannot read.
bool ReduceBars(Bytes* metafile, int reduction, bool turned);

// Bitmap rows as a 1-bit greyscale PNG with the same pixels and the resolution in pixels per
// metre; false when PNG is not available.
bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* png);

// A metafile's bits as SVG of width x height millimetres: one rect per bar in the metafile's own
// coordinates, labels as text with their font's face, size, rotation and alignment, and no
// control character; false for bits it cannot read.
bool SvgFromMetafile(const Bytes& records, double width, double height, std::string* svg);

// A metafile's bits as a PDF page, or an EPS file, of width x height millimetres, drawn by cairo;
// false for bits it cannot read or a build without cairo.
bool VectorFromMetafile(const Bytes& metafile, double width, double height, bool eps, Bytes* out);

// linora batch: one picture per line of the list, drawn on jobs threads; returns the exit code.
int RunBatch(const std::string& listPath, const PictureOptions& defaults, int jobs);

#endif
