// The standard faces a label may be printed in by name, their metrics as cairo measures the faces
// fontconfig draws them in, and the number and string writers of the EPS and PDF files.
// SPDX-License-Identifier: Apache-2.0
#include "formats/page_writer.h"

#include <cairo.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/family.h"
#include "request/text.h"

namespace {

// The standard PostScript faces of each family: upright, bold, oblique or italic, bold oblique.
// clang-format off
constexpr const char* StandardFaces[3][4] = {
    {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"  },
    {"Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic"     },
};

// Families with the advances of a standard face, as fontconfig names them: the faces made
// metric-compatible with Arial, Courier New and Times New Roman, those faces, and the standard
// faces' own clones.
constexpr struct {
    const char* family;
    int standard; // row of StandardFaces
} MetricFamilies[] = {
    {"Liberation Sans",  0}, {"Arial",           0}, {"Helvetica",          0}, {"Nimbus Sans",   0},
    {"Nimbus Sans L",    0}, {"Arimo",           0}, {"sans",               0},
    {"Liberation Mono",  1}, {"Courier New",     1}, {"Courier",            1}, {"Nimbus Mono PS", 1},
    {"Nimbus Mono L",    1}, {"Cousine",         1},
    {"Liberation Serif", 2}, {"Times New Roman", 2}, {"Times",              2}, {"Nimbus Roman",  2},
    {"Nimbus Roman No9 L", 2}, {"Tinos",         2},
};

// clang-format on

// The family the bitmaps draw the font in, fallback included, as the cairo route names it.
std::string FamilyOf(const LabelFont& font)
{
    std::string family = gdi::FamilyFor(font.record);
    return family.empty() ? "monospace" : family;
}

// The em faces are measured at: large enough that no metric is rounded.
constexpr double Em = 1000;

FaceMetrics Measured(const std::string& family, bool bold)
{
    FaceMetrics metrics = {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Unhinted, as cairo's PDF and PostScript surfaces measure: an image surface would round
    // each metric to whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, Em);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    metrics.ascent = font.ascent / Em;
    metrics.descent = font.descent / Em;
    for (int byte = 32; byte < 256; ++byte) {
        const char text[2] = {static_cast<char>(byte), 0};
        cairo_text_extents_t extents;
        cairo_text_extents(cr, Utf8FromCp1252(text).c_str(), &extents);
        metrics.advance[byte] = extents.x_advance / Em;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return metrics;
}

} // namespace

const LabelFace& FaceOf(const LabelFont& font)
{
    struct Known {
        std::string face;
        int weight;
        BYTE italic;
        LabelFace found;
    };

    // A picture's labels share a face or two, and so do a batch's pictures: a short list, kept.
    thread_local std::vector<std::unique_ptr<Known>> known;
    for (const std::unique_ptr<Known>& k : known) {
        if (k->weight == font.weight && k->italic == font.record.lfItalic && k->face == font.face) {
            return k->found;
        }
    }
    const std::string family = FamilyOf(font);
    const bool bold = font.weight >= 600;
    const char* standard = nullptr;
    for (const auto& metric : MetricFamilies) {
        if (strcasecmp(metric.family, family.c_str()) == 0) {
            standard = StandardFaces[metric.standard][(bold ? 1 : 0) + (font.record.lfItalic != 0 ? 2 : 0)];
        }
    }
    known.push_back(std::unique_ptr<Known>(new Known{
        font.face, font.weight, font.record.lfItalic, LabelFace{standard, Measured(family, bold)}
    }));
    return known.back()->found;
}

double AdvanceOf(const FaceMetrics& metrics, const std::string& cp1252)
{
    double advance = 0;
    for (char c : cp1252) {
        advance += metrics.advance[static_cast<unsigned char>(c)];
    }
    return advance;
}

void PutNumber(TextBytes* out, double value)
{
    // Negative zero and the rounding noise of a turn by whole quarters print as 0.
    if (value > -1e-12 && value < 1e-12) {
        value = 0;
    }
    // Whole numbers, most of a picture's, the quick way.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        PutInt(out, static_cast<long long>(value));
        return;
    }

    // A picture repeats its few fractions (the em, a baseline): the last ones are kept written.
    struct Written {
        double value;
        char digits[32];
        size_t length;
    };

    thread_local Written written[4] = {};
    thread_local size_t next = 0;
    for (const Written& w : written) {
        if (w.length > 0 && w.value == value) {
            Put(out, std::string_view(w.digits, w.length));
            return;
        }
    }
    Written& w = written[next++ % 4];
    const std::to_chars_result end =
        std::to_chars(w.digits, w.digits + sizeof w.digits, value, std::chars_format::fixed);
    w.value = value;
    w.length = static_cast<size_t>(end.ptr - w.digits);
    Put(out, std::string_view(w.digits, w.length));
}

void PutString(TextBytes* out, const std::string& cp1252)
{
    PutChar(out, '(');
    for (char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            PutChar(out, '\\');
            PutChar(out, c);
        } else if (byte < 0x20 || byte >= 0x7F) {
            const char octal[5] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                   static_cast<char>('0' + ((byte >> 3) & 7)),
                                   static_cast<char>('0' + (byte & 7)), 0};
            Put(out, octal);
        } else {
            PutChar(out, c);
        }
    }
    PutChar(out, ')');
}

PageFrame FrameOf(double widthMm, double heightMm, int rotate)
{
    const double width = widthMm * 72 / MmPerInch, height = heightMm * 72 / MmPerInch;
    const bool swapped = rotate == 90 || rotate == 270;
    return PageFrame{width, height, rotate, swapped ? height : width, swapped ? width : height};
}

void Turned(int tenths, double* cosine, double* sine)
{
    const int turn = (tenths % 3600 + 3600) % 3600;
    if (turn % 900 == 0) {
        constexpr int Cosines[4] = {1, 0, -1, 0}, Sines[4] = {0, 1, 0, -1};
        *cosine = Cosines[turn / 900];
        *sine = Sines[turn / 900];
        return;
    }
    const double radians = turn / 10.0 * 3.14159265358979323846 / 180;
    *cosine = std::cos(radians);
    *sine = std::sin(radians);
}

void WindowMatrix(const PageFrame& frame, const Window& window, double matrix[6])
{
    // Page from the top left, y down: moved by the turn, turned, then scaled from the window.
    double cosine = 0, sine = 0;
    Turned(frame.rotate * 10, &cosine, &sine);
    const double dx = frame.rotate == 90 || frame.rotate == 180 ? frame.pageWidth : 0;
    const double dy = frame.rotate == 180 || frame.rotate == 270 ? frame.pageHeight : 0;
    const double sx = frame.width / (window.extX > 1 ? window.extX : 1);
    const double sy = frame.height / (window.extY > 1 ? window.extY : 1);
    const double ox = window.orgX, oy = window.orgY;
    // Then y turned up from the page's bottom, as PostScript and PDF count it.
    matrix[0] = cosine * sx;
    matrix[1] = -sine * sx;
    matrix[2] = -sine * sy;
    matrix[3] = -cosine * sy;
    matrix[4] = dx - cosine * sx * ox + sine * sy * oy;
    matrix[5] = frame.pageHeight - dy + sine * sx * ox + cosine * sy * oy;
}

void PutMatrix(TextBytes* out, const double matrix[6])
{
    for (int i = 0; i < 6; ++i) {
        PutNumber(out, matrix[i]);
        PutChar(out, ' ');
    }
}
