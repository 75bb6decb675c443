// The frames of 2D symbols: a whole number of dots or units a module, their quiet zones inside
// the canvas, and the label lines the tool prints below them.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"
#include "plan/label.h"
#include "plan/plan.h"
#include "plan/planner.h"
#include "request/element_strings.h"
#include "request/text.h"
#include "symbols/facts.h"

namespace planning {

namespace {

// A 2D symbol's module at 100 % in millimetres, and GS1's least module for retail scanning of a
// 2D symbol on a consumer unit (GS1's table of symbol sizes for 2D symbols at the point of
// sale).
constexpr double SquareModuleMm = 0.5, LeastRetailModuleMm = 0.375;

// A 2D symbol as the planner sees it: its code, modules across and down, and the quiet zone its
// standard asks for all round, in modules.
struct Matrix {
    int code, columns, rows, quiet;
};

// The least layout height in which the painter of a 2D symbol draws module units a module: the
// symbol, its quiet zone below and the label, or the symbol alone without a label; 0 when the
// label leaves no room (a font the whole height).
long long SquareHeight(const Matrix& matrix, long long module, const LOGFONTA* font)
{
    const long long share = font == BAR_NO_LABEL ? 0 : std::abs(static_cast<long long>(font->lfHeight));
    if (share >= 64) {
        return 0;
    }
    // From where the label's share of the height puts it, up to where the painter's module is met.
    const long long need = module * (matrix.rows + (share > 0 ? matrix.quiet : 0));
    const long long width = module * matrix.columns;
    long long height = std::max(module * matrix.rows, need * 64 / (64 - share) - 2);
    while (height < INT_MAX &&
           SymbolMatrixModule(matrix.code, matrix.columns, matrix.rows, static_cast<int>(width),
                              static_cast<int>(height), font) < module) {
        ++height;
    }
    return height;
}

// The canvas's height for a 2D symbol of layout height: its quiet zone above, and below where it
// has no label (the label lies beyond the quiet zone below the symbol).
long long SquareCanvasHeight(long long layout, long long margin, bool label)
{
    return margin + layout + (label ? 0 : margin);
}

// What the user is told of a 2D symbol sized in millimetres: its module of m units of unitMm, and
// in a bitmap the printer's dots it is.
std::string SquareNote(bool bitmap, long long m, double unitMm, int dpi)
{
    char words[120];
    if (bitmap) {
        std::snprintf(words, sizeof words, "module %.3f mm = %lld dots at %d dpi",
                      static_cast<double>(m) * unitMm, m, dpi);
    } else {
        std::snprintf(words, sizeof words, "module %.3f mm", static_cast<double>(m) * unitMm);
    }
    return words;
}

// The frame of a 2D symbol sized in millimetres: whole printer dots or metafile units a module,
// its quiet zones inside the canvas. Returns what is wrong, or "".
std::string SquareMillimetreFrame(Format format, const PictureOptions& p, const Matrix& matrix, Frame* frame,
                                  std::string* note)
{
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    const double moduleMm = p.moduleMm > 0 ? p.moduleMm : SquareModuleMm;
    const int dpi = p.dpi > 0 ? p.dpi : DefaultDpi;
    const long long margin = p.quietZone ? matrix.quiet : 0;
    Grain grain = GrainOf(format, moduleMm, matrix.columns + 2 * matrix.quiet, dpi);
    std::string problem = format == Format::Wmf ? WholeInch(moduleMm, &grain) : "";
    const long long m = grain.perModule, layout = SquareHeight(matrix, m, font);
    const long long width = m * (matrix.columns + 2 * margin);
    const long long height = SquareCanvasHeight(layout, m * margin, p.label);
    if (problem.empty() && (m < 1 || width > grain.limit || height > grain.limit)) {
        problem = "--module: the picture would be too large for its format at this module width";
    }
    if (problem.empty() && layout == 0) {
        problem = "--font-height: a label the whole height leaves no room for the symbol";
    }
    if (!problem.empty()) {
        return problem;
    }
    const bool bitmap = IsBitmap(format);
    auto printed = [bitmap, dpi](long long units) {
        return bitmap ? static_cast<int>(units * HundredthsPerInch / dpi) : 0;
    };
    const auto w = static_cast<int>(width), h = static_cast<int>(height), left = static_cast<int>(m * margin);
    *frame = Frame{
        Canvas{w,             h, printed(width), printed(height), bitmap ? dpi : 0, grain.unitMm},
        RECT{left, left,  left + static_cast<int>(m * matrix.columns),             left + static_cast<int>(layout)                       },
        static_cast<int>(m)
    };
    *note = SquareNote(bitmap, m, grain.unitMm, dpi);
    return "";
}

// The frame of a 2D symbol in the size asked or the format's default, its quiet zones inside: as
// many whole units a module as fit, the leftover light round it. Returns what is wrong, or "".
std::string SquareFitFrame(Format format, const Parts& parts, const PictureOptions& p, const Matrix& matrix,
                           Frame* frame)
{
    *frame = LibraryFrame(format, parts, p);
    const LOGFONTA* font = p.label ? &p.font : BAR_NO_LABEL;
    const long long width = frame->canvas.width, height = frame->canvas.height, quiet = matrix.quiet;
    long long m = width / (matrix.columns + 2 * quiet), layout = 0, total = 0;
    for (; m > 0; --m) {
        layout = SquareHeight(matrix, m, font);
        total = SquareCanvasHeight(layout, m * quiet, p.label);
        if (layout > 0 && total <= height) {
            break;
        }
    }
    if (m == 0) {
        const long long least = SquareCanvasHeight(SquareHeight(matrix, 1, font), quiet, p.label);
        const std::string units = IsBitmap(format) ? " pixels" : " hundredths of a millimetre";
        return "--size: " + std::to_string(width) + "x" + std::to_string(height) + units +
               " is too small for " + PictureName(parts) + " with its quiet zones: it needs at least " +
               std::to_string(matrix.columns + 2 * quiet) + "x" + std::to_string(least) + units +
               ", a module a" + (IsBitmap(format) ? " pixel" : " unit");
    }
    const long long left = (width - m * matrix.columns) / 2, top = (height - total) / 2 + m * quiet;
    frame->symbol = RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                         static_cast<LONG>(left + m * matrix.columns), static_cast<LONG>(top + layout)};
    frame->module = static_cast<int>(m);
    return "";
}

// A monospaced face's advance, 0.6 of its em, and its cell, 1.133 em, in tenths and thousandths.
constexpr int AdvanceTenths = 6, CellThousandths = 1133;

// The label of a 2D symbol in frame, printed by the tool below its quiet zone: characters at least
// LeastLabelMm tall, or the label font's share of the symbol's height where that is more, at
// least a character's height from the symbol (readers looking for a Data Matrix's finder take
// large characters closer to it for modules). false when the picture would be too large.
bool AddLabelLines(Format format, const Parts& parts, const PictureOptions& p, const Matrix& matrix,
                   Frame* frame)
{
    const RECT& s = frame->symbol;
    const long long em =
        std::max<long long>(LeastLabelUnits(frame->canvas), SymbolLabelHeight(&p.font, s.bottom - s.top));
    const long long quiet = frame->module * static_cast<long long>(matrix.quiet);
    return LinesBelow(format, parts, em, std::max(quiet, em), &frame->canvas, &frame->symbol, &frame->lines);
}

// Why no 2D symbol of the choices holds the text.
std::string MatrixTooLong(const Parts& parts, const SymbolChoices& choices)
{
    const std::string words = PictureName(parts) + ": " + LibraryWords([&](char* buffer, int size) {
                                  return SymbolTooLongWords(parts.kind, choices, buffer, size);
                              });
    if (IsQr(parts.kind)) {
        return words + (choices.qrLevel > 0 ? " (--ecc L holds the most)" : "");
    }
    return words + (choices.dmShape == SymbolRectangle ? " (--shape square holds more)" : "");
}

} // namespace

// The label of parts printed by the tool in lines of characters em units tall, the first gap
// below the symbol s on canvas c, as many lines as c's width needs; a line wider than the picture
// (an element string is never cut) widens it on both sides, s moved with it. Grows the canvas;
// false when the picture would then be too large for its format.
bool LinesBelow(Format format, const Parts& parts, long long em, long long gap, Canvas* c, RECT* s,
                LabelLinesPlan* out)
{
    const std::string shown = ShownText(parts);
    if (shown.empty()) {
        return true;
    }
    const long long pitch = (em * CellThousandths + 999) / 1000;
    const size_t perLine = static_cast<size_t>(std::max(1LL, c->width * 10 / (em * AdvanceTenths)));
    LabelLinesPlan lines{LabelLines(shown, SymbolFormOf(parts.kind) != SymbolTextForm::Data, perLine)};
    const long long top = s->bottom + gap;
    const long long height = top + pitch * static_cast<long long>(lines.text.size());
    size_t widest = 0;
    for (const std::string& line : lines.text) {
        widest = std::max(widest, line.size());
    }
    const long long wide = (static_cast<long long>(widest) * em * AdvanceTenths + 9) / 10;
    const long long grow = std::max(0LL, wide - c->width + 1) / 2 * 2;
    if (c->width + grow > FactsOf(format).mostSide || height > FactsOf(format).mostSide) {
        return false;
    }
    *s = RECT{static_cast<LONG>(s->left + grow / 2), s->top, static_cast<LONG>(s->right + grow / 2),
              s->bottom};
    c->width = static_cast<int>(c->width + grow);
    c->height = static_cast<int>(height);
    if (c->dpi != 0) { // the printed size follows the pixels
        c->printWidth = static_cast<int>(static_cast<long long>(c->width) * HundredthsPerInch / c->dpi);
        c->printHeight = static_cast<int>(height * HundredthsPerInch / c->dpi);
    }
    lines.x = (s->left + s->right) / 2;
    lines.top = static_cast<int>(top);
    lines.pitch = static_cast<int>(pitch);
    lines.em = static_cast<int>(em);
    *out = lines;
    return true;
}

// The least label height as printed in the canvas's units.
long long LeastLabelUnits(const Canvas& c)
{
    return static_cast<long long>(std::ceil(LeastLabelMm / c.unitMm - 1e-9));
}

// The frame of a 2D symbol sized in millimetres with the tool's label lines below its quiet zone,
// or the library's label in one line where the lines are too many for the format.
std::string LabelledSquareFrame(Format format, const Parts& parts, const PictureOptions& p,
                                const Matrix& matrix, Frame* frame, std::string* note)
{
    PictureOptions bare = p; // the label is the tool's, below the quiet zone
    bare.label = false;
    std::string problem = SquareMillimetreFrame(format, bare, matrix, frame, note);
    if (problem.empty() && p.label && !AddLabelLines(format, parts, p, matrix, frame)) {
        problem = SquareMillimetreFrame(format, p, matrix, frame, note);
        frame->warning = "the label's " + std::to_string(ShownText(parts).size()) +
                         " characters do not fit the picture at " + AsWritten(LeastLabelMm) +
                         " mm, and are printed smaller";
    }
    return problem;
}

// The frame of the 2D symbol of matrix: in millimetres, in the size asked, or the library's own
// without quiet zones. Returns what is wrong, or "".
std::string SquareFrame(Format format, const Parts& parts, const PictureOptions& p, const Matrix& matrix,
                        Frame* frame, std::string* note)
{
    if (SizedInMillimetres(p) || (p.width == 0 && p.printWidth == 0 && p.quietZone)) {
        return LabelledSquareFrame(format, parts, p, matrix, frame, note);
    }
    if (p.quietZone) {
        return SquareFitFrame(format, parts, p, matrix, frame);
    }
    *frame = LibraryFrame(format, parts, p);
    const RECT& s = frame->symbol;
    frame->module = SymbolMatrixModule(parts.kind, matrix.columns, matrix.rows, s.right - s.left,
                                       s.bottom - s.top, p.label ? &p.font : BAR_NO_LABEL);
    return frame->module < 1 ? "--size: too small for " + PictureName(parts) + " with a module of a" +
                                   (IsBitmap(format) ? " pixel" : " unit")
                             : "";
}

// The frame of a 2D symbol: in millimetres (0.5 mm a module unless --module says otherwise, and
// whenever neither --size nor --print is given), in the size asked, or the library's own without
// quiet zones.
std::string PlanSquare(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                       std::string* note)
{
    if (p.heightMm > 0 || p.magnification > 0) {
        return "--height and --magnification: for linear symbols; give a 2D symbol --module or --size";
    }
    if (p.barReduction > 0) {
        return "--bar-reduction: for linear symbols";
    }
    Matrix matrix = {parts.kind, 0, 0, 0};
    if (!SymbolMatrix(parts.kind, parts.main.c_str(), p.choices, SymbolsOf(parts.work.get()), &matrix.columns,
                      &matrix.rows)) {
        return MatrixTooLong(parts, p.choices);
    }
    int unused = 0;
    SymbolQuietZones(parts.kind, &matrix.quiet, &unused);
    const std::string problem = SquareFrame(format, parts, p, matrix, frame, note);
    const bool retail = parts.kind == BAR_GS1_QR || !p.digitalLink.empty();
    if (problem.empty() && retail && frame->module * frame->canvas.unitMm < LeastRetailModuleMm - 1e-9 &&
        SizedInMillimetres(p)) {
        frame->warning = "--module " + AsWritten(p.moduleMm) +
                         ": a GS1 QR Code at the point of sale needs at least 0.375 mm";
    }
    return problem;
}

bool IsQr(int kind)
{
    return SymbolChoiceOf(kind) == SymbolChoiceKind::QrLevel;
}

bool IsDataMatrix(int kind)
{
    return SymbolChoiceOf(kind) == SymbolChoiceKind::DmShape;
}

// What is wrong with choices another symbology's than the text's: a level asked of any but a QR
// Code, a shape of any but a Data Matrix; "" when nothing is.
std::string ChoicesProblem(const Parts& parts, const SymbolChoices& choices)
{
    const bool qr = IsQr(parts.kind);
    const bool dm = IsDataMatrix(parts.kind);
    if (choices.qrLevel != LibraryChoices.qrLevel && !qr) {
        return "--ecc: for QR Codes; " + PictureName(parts) + " has no error correction level to choose";
    }
    if (choices.dmShape != LibraryChoices.dmShape && !dm) {
        return "--shape: for Data Matrix; " + PictureName(parts) + " has no shape to choose";
    }
    return "";
}

} // namespace planning
