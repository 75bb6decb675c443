// The planner's steps shared by its files: the frame of a picture before its quiet zones, GS1's
// ranges and the grain of a canvas, and the steps one file plans and another calls.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PLANNER_H
#define LINORA_CLI_PLANNER_H

#include <string>

#include "plan/plan.h"

namespace planning {

// The picture before its quiet zones: the canvas, the main symbol's rectangle on it and its module.
struct Frame {
    Canvas canvas;
    RECT symbol;
    int module;
    std::string warning = "";  // a size outside GS1's range for the application, "" for none
    LabelLinesPlan lines = {}; // the label the tool prints below a 2D symbol
};

// A symbology's module and bar height at 100 %, in millimetres, and whether that height is meant
// whenever the picture is sized in millimetres (a symbology without magnification), not only with
// --magnification.
struct Standard {
    int kind;
    double moduleMm, barsMm;
    bool barsAlways;
};

// What GS1's tables allow of a symbology in its application: the module from least to most in
// millimetres, the least bars at the module of 100 % (scaled with the module where the bars scale),
// and the magnification from least to most percent (0 for none).
struct Range {
    int kind;
    const char* application;
    double leastMm, mostMm, leastBarsMm;
    bool barsScale;
    int leastPercent, mostPercent;
};

// A metafile unit when the picture is sized in hundredths of a millimetre.
constexpr double HundredthMm = 0.01;

// Canvas units a module, the largest side and the size of a unit: bitmaps whole printer dots a
// module; metafiles the most units a module that keep the canvas within 16 bits and an inch within
// the placeable header's word.
struct Grain {
    long long perModule, limit;
    double unitMm;
};

// The least height of a label's characters as printed: 2 mm, which a reader of the label reads
// without a glass.
constexpr double LeastLabelMm = 2.0;

// Units across the main symbol's grid alone.
int MainUnits(const Parts& parts);

// The symbology's sizes at 100 %, EAN/UPC's for any not in the table.
const Standard& StandardOf(int kind);

// Whether the options give the picture's size in millimetres: a module width, a bar height or a
// magnification.
bool SizedInMillimetres(const PictureOptions& p);

// The library's own frame for the sizes asked in pixels or hundredths of a millimetre, or the
// format's defaults: the bitmap is the symbol; the metafile's is BarToWmf's.
Frame LibraryFrame(Format format, const Parts& parts, const PictureOptions& p);

// The bar reduction in the canvas's pixels or units; 0 for none.
int ReductionUnits(Format format, const PictureOptions& p, const Canvas& canvas);

// The frame, and what is wrong with the sizes, the add-on or the bar reduction asked: in
// millimetres the symbol alone, to be grown by its quiet zones; in the format's units the symbol
// and its quiet zones in the size asked; without quiet zones the library's own frame.
std::string PlanFrame(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                      std::string* note);

// The frame grown by the quiet zones the symbology's standard asks for, in whole modules of the
// symbol as drawn: along the symbol, before its first bar and after its last (below and above a
// turned one), and wider where an ISBN's heading needs it. A text no symbology takes, or a symbol
// narrower than its units, keeps its frame.
Frame QuietFrame(const Parts& parts, const LOGFONTA* font, Frame frame);

// Lowers the label font of a symbol whose label, each character reckoned 0.6 of its height wide
// as for a heading, would be wider than the symbol in frame; false when it fits as it is.
bool LowerLabel(const Parts& parts, const Frame& frame, LOGFONTA* font);

// Whether the GS1-128 label the painter would print in frame is below LeastLabelMm as printed (its
// em, 0.88 of its cell), the picture being sized in millimetres.
bool LabelTooLow(const Parts& parts, const PictureOptions& p, const Frame& frame);

// A GS1-128 label printed by the tool in lines of characters LeastLabelMm tall, half a character
// below the bars, its element strings broken before their AIs. Returns what is wrong, or "".
std::string AddLinearLabel(Plan* plan);

// Whether element strings are a logistic unit's: an SSCC (AI 00) or the content of one (AI 02).
bool Logistic(const Parts& parts);

// The range of the symbol of parts, or null where GS1 gives none: GS1-128 on a logistic label is
// the symbol of an SSCC or of a logistic unit's content (AI 02).
const Range* RangeOf(const Parts& parts);

// The grain of a canvas of format whose module is moduleMm, across modules wide, at dpi.
Grain GrainOf(Format format, double moduleMm, long long across, int dpi);

// A placeable metafile's size is its units over a whole number of them an inch: the units a module
// whose inch is nearest to whole, finer ones first. Returns what is wrong, or "".
std::string WholeInch(double moduleMm, Grain* grain);

// What the user is told of a picture sized in millimetres: the module and bars as printed.
std::string MillimetreNote(Format format, const Parts& parts, const Grain& grain, int dpi, int bars);

// An option's value as the user wrote a number: "0.3", "31.75".
std::string AsWritten(double value);

// What is outside GS1's range for the symbol's application of the module and bars printed,
// moduleMm the narrow element and barsMm the full bars; "" when nothing is. The bars are judged
// against the module asked, so a module rounded to printer dots does not move their least.
std::string RangeWarning(const Parts& parts, const PictureOptions& p, double moduleMm, double askedMm,
                         double barsMm, double unitMm);

// A bitmap's resolution is whole pixels a metre: a printed size beyond a metre a pixel has none.
std::string PrintProblem(Format format, const PictureOptions& p, const Canvas& c);

// What is wrong with --print and --dpi together: the printed size at the resolution must be the
// picture's pixels, each side within half a pixel; "" when they agree or one is not given.
std::string PrintDpiProblem(Format format, const PictureOptions& p, const Canvas& c);

// What the user is told of the picture: its size and module (in millimetres as chosen there).
std::string SizeNote(const Plan& plan, const std::string& millimetres);

// What is wrong with a GS1-128 picture sized in millimetres wider than GS1 allows with its quiet
// zones, or "".
std::string WidthProblem(const PictureOptions& p, const Plan& plan);

// The label of parts printed by the tool in lines of characters em units tall, the first gap
// below the symbol s on canvas c, as many lines as c's width needs; a line wider than the picture
// (an element string is never cut) widens it on both sides, s moved with it. Grows the canvas;
// false when the picture would then be too large for its format.
bool LinesBelow(Format format, const Parts& parts, long long em, long long gap, Canvas* c, RECT* s,
                LabelLinesPlan* out);

// The least label height as printed in the canvas's units.
long long LeastLabelUnits(const Canvas& c);

// The frame of a 2D symbol: in millimetres (0.5 mm a module unless --module says otherwise, and
// whenever neither --size nor --print is given), in the size asked, or the library's own without
// quiet zones.
std::string PlanSquare(Format format, const Parts& parts, const PictureOptions& p, Frame* frame,
                       std::string* note);

// Whether the symbology is a QR Code, which takes an error correction level.
bool IsQr(int kind);

// Whether the symbology is a Data Matrix, which takes a shape.
bool IsDataMatrix(int kind);

// What is wrong with choices another symbology's than the text's: a level asked of any but a QR
// Code, a shape of any but a Data Matrix; "" when nothing is.
std::string ChoicesProblem(const Parts& parts, const SymbolChoices& choices);

} // namespace planning

#endif
