// SVG output: the records of the library's metafile played as SVG elements, written straight into
// the file's bytes.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "formats/encode.h"
#include "formats/player.h"
#include "formats/text_bytes.h"
#include "request/text.h"

namespace {

// A number as printf writes it with format (%.*f or %.*g) and precision, into the bytes: a few a
// picture, beside the bars' integers. (The floating-point to_chars would bring its tables and
// asserts into the Windows tool.) Room for any double's %f digits.
void PutDouble(TextBytes* out, double value, const char* format, int precision)
{
    char digits[400];
    const int length = std::snprintf(digits, sizeof digits, format, precision, value);
    Put(out, std::string_view(digits, static_cast<size_t>(std::max(
                                          0, std::min(length, static_cast<int>(sizeof digits) - 1)))));
}

// The decimal digits of whole, at least digits of them.
void PutDigits(TextBytes* out, uint64_t whole, int digits)
{
    char text[24];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0 || n < digits);
    while (n > 0) {
        PutChar(out, text[--n]);
    }
}

// |value| times 10^precision rounded half to even, as printf rounds the exact binary value, into
// *scaled; false where 64-bit integers do not hold the product or where the value is too small
// for them (printf's own digits are then needed).
bool ScaledExactly(double value, int precision, uint64_t* scaled)
{
    if (!std::isfinite(value)) {
        return false;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1), or 0
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53; // |value| = mantissa x 2^shift, exactly
    uint64_t power = 1;
    for (int k = 0; k < precision; ++k) {
        power *= 10;
    }
    if (mantissa > UINT64_MAX / power || shift >= 0 || shift <= -64) {
        return false; // beyond 2^53, or below 2^-11 (0 itself is 0 x 2^-53)
    }
    const uint64_t product = mantissa * power, unit = uint64_t{1} << -shift;
    const uint64_t rest = product & (unit - 1), half = unit >> 1;
    *scaled = product >> -shift;
    *scaled += rest > half || (rest == half && (*scaled & 1) != 0) ? 1 : 0;
    return true;
}

// value as printf's %.Nf writes it (see PutFixed in encode.h).
void PutFixed(TextBytes* out, double value, int precision)
{
    uint64_t scaled = 0;
    if (precision < 1 || precision > 9 || !ScaledExactly(value, precision, &scaled)) {
        PutDouble(out, value, "%.*f", precision);
        return;
    }
    uint64_t power = 1;
    for (int k = 0; k < precision; ++k) {
        power *= 10;
    }
    if (std::signbit(value)) {
        PutChar(out, '-');
    }
    PutDigits(out, scaled / power, 1);
    PutChar(out, '.');
    PutDigits(out, scaled % power, precision);
}

// A Unicode character of the code page (at most U+FFFF) in UTF-8.
void PutUtf8(TextBytes* out, uint32_t character)
{
    if (character < 0x80) {
        PutChar(out, static_cast<char>(character));
    } else if (character < 0x800) {
        PutChar(out, static_cast<char>(0xC0 | character >> 6));
        PutChar(out, static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        PutChar(out, static_cast<char>(0xE0 | character >> 12));
        PutChar(out, static_cast<char>(0x80 | (character >> 6 & 0x3F)));
        PutChar(out, static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Code page 1252 text as XML's UTF-8 character data. XML takes no C0 controls, and C1 controls
// (U+0080-U+009F) only as references: both are left out.
void PutEscaped(TextBytes* out, const std::string& cp1252)
{
    for (const char byte : cp1252) {
        const uint32_t c = Cp1252Character(byte);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            continue;
        }
        switch (c) {
        case '&':
            Put(out, "&amp;");
            break;
        case '<':
            Put(out, "&lt;");
            break;
        case '>':
            Put(out, "&gt;");
            break;
        case '"':
            Put(out, "&quot;");
            break;
        default:
            PutUtf8(out, c);
        }
    }
}

// The SVG back end: one rect a bar, one text element a label, each appended to out.
class SvgSink final : public PictureSink {
  public:
    explicit SvgSink(TextBytes* out) : out_(out) {}

    void SetWindow(const Window&) override {}

    void Bar(int x, int y, int width, int height) override
    {
        Put(out_, "<rect x=\"");
        PutInt(out_, x);
        Put(out_, "\" y=\"");
        PutInt(out_, y);
        Put(out_, "\" width=\"");
        PutInt(out_, width);
        Put(out_, "\" height=\"");
        PutInt(out_, height);
        Put(out_, "\"/>\n");
    }

    void Label(int x, int y, const std::string& chars, const LabelFont& f, unsigned int align) override
    {
        LabelAlignment at = AlignmentOf(align);
        const char* anchor = at.horizontal == 0 ? "middle" : at.horizontal > 0 ? "end" : "start";
        // The baseline itself: viewers such as librsvg ignore dominant-baseline, which would put
        // a label hung from its top over what lies above it.
        const double baseline = at.vertical == 0 ? y : at.vertical > 0 ? y - f.Descent() : y + f.Ascent();
        Put(out_, "<text x=\"");
        PutInt(out_, x);
        Put(out_, "\" y=\"");
        PutFixed(out_, baseline, 1);
        Put(out_, "\" font-family=\"");
        PutEscaped(out_, f.face);
        Put(out_, "\" font-size=\"");
        PutFixed(out_, f.Em(), 1);
        Put(out_, "\" font-weight=\"");
        PutInt(out_, f.weight);
        Put(out_, "\" text-anchor=\"");
        Put(out_, anchor);
        Put(out_, "\" xml:space=\"preserve\"");
        if (f.escapement != 0) { // its degrees as std::to_string writes them, %.6f
            Put(out_, " transform=\"rotate(");
            PutFixed(out_, -f.escapement / 10.0, 6);
            Put(out_, " ");
            PutInt(out_, x);
            Put(out_, " ");
            PutInt(out_, y);
            Put(out_, ")\"");
        }
        Put(out_, ">");
        PutEscaped(out_, chars);
        Put(out_, "</text>\n");
    }

  private:
    TextBytes* out_;
};

// The picture's physical size: hundredths of a millimetre where that is exact, else finer.
void PutMillimetres(TextBytes* out, double mm)
{
    const double hundredths = mm * 100;
    PutFixed(out, mm, std::fabs(hundredths - std::round(hundredths)) < 1e-6 ? 2 : 4);
    Put(out, "mm");
}

// Turned, the window's picture is moved to the origin, turned and moved back onto the page, whose
// box is then the turned window's.
void PutTurning(TextBytes* out, const Window& w, const Turn& turn, int rotate)
{
    Put(out, "<g transform=\"translate(");
    PutDouble(out, turn.dx, "%.*g", 6);
    Put(out, " ");
    PutDouble(out, turn.dy, "%.*g", 6);
    Put(out, ") rotate(");
    PutInt(out, rotate);
    Put(out, ") translate(");
    PutInt(out, -w.orgX);
    Put(out, " ");
    PutInt(out, -w.orgY);
    Put(out, ")\">\n");
}

// The file's head up to the group of bars: its size in millimetres, its box, the turn and the white
// ground.
void PutHead(TextBytes* out, const Window& w, double width, double height, int rotate)
{
    const Turn turn = TurnOf(rotate, w.extX, w.extY);
    Put(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    PutMillimetres(out, turn.swapped ? height : width);
    Put(out, "\" height=\"");
    PutMillimetres(out, turn.swapped ? width : height);
    Put(out, "\" viewBox=\"");
    for (const int side :
         {rotate == 0 ? w.orgX : 0, rotate == 0 ? w.orgY : 0, turn.swapped ? w.extY : w.extX}) {
        PutInt(out, side);
        Put(out, " ");
    }
    PutInt(out, turn.swapped ? w.extX : w.extY);
    Put(out, "\">\n");
    if (rotate != 0) {
        PutTurning(out, w, turn, rotate);
    }
    const int ground[] = {w.orgX, w.orgY, w.extX, w.extY};
    const char* names[] = {"<rect x=\"", "\" y=\"", "\" width=\"", "\" height=\""};
    for (size_t k = 0; k < 4; ++k) {
        Put(out, names[k]);
        PutInt(out, ground[k]);
    }
    Put(out, "\" fill=\"white\"/>\n<g fill=\"black\">\n");
}

} // namespace

bool SvgFromMetafile(const Bytes& metafile, double width, double height, Bytes* svg, int rotate)
{
    // The elements first, as the records are played, then the head the window they set makes.
    svg->clear();
    TextBytes body = AppendingTo(svg);
    SvgSink sink(&body);
    Window w;
    if (!PlayMetafile(metafile, &sink, &w)) {
        return false;
    }
    Put(&body, "</g>\n");
    Put(&body, rotate != 0 ? "</g>\n</svg>\n" : "</svg>\n");
    Finish(&body);
    Bytes head;
    TextBytes written = AppendingTo(&head);
    PutHead(&written, w, width, height, rotate);
    Finish(&written);
    svg->insert(svg->begin(), head.begin(), head.end());
    return true;
}

void PutFixed(Bytes* out, double value, int precision)
{
    TextBytes text = AppendingTo(out);
    PutFixed(&text, value, precision);
    Finish(&text);
}
