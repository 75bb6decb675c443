// Planning a picture: its parts, its frame and quiet zones, the add-on's place and the bar
// reduction, each worked out once from the library's facts of its symbols.
// SPDX-License-Identifier: Apache-2.0
#include "plan/plan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"
#include "plan/label.h"
#include "plan/planner.h"
#include "request/element_strings.h"
#include "request/text.h"
#include "symbols/facts.h"

using namespace planning;

namespace {

// The final canvas: the library's own where it writes the picture itself, else grown by the quiet
// zones, with the add-on placed beside the main symbol. Returns what is wrong, or "".
std::string Place(const PictureOptions& p, const Frame& frame, Plan* plan)
{
    const Format format = plan->format;
    plan->openBearers = !p.bearerFrame;
    const bool square = SymbolIs2D(plan->parts.kind);
    plan->choices = p.choices;
    plan->library = !p.quietZone && plan->parts.addOn.empty() && p.barReduction == 0 && p.bearerFrame &&
                    (format == Format::Bmp || (format == Format::Wmf && !SizedInMillimetres(p))) &&
                    (!square || (p.choices.qrLevel == LibraryChoices.qrLevel &&
                                 p.choices.dmShape == LibraryChoices.dmShape)); // what Bar2Hdc draws
    const Frame placed = p.quietZone && SizedInMillimetres(p) && !square
                             ? QuietFrame(plan->parts, plan->Font(), frame)
                             : frame;
    plan->canvas = placed.canvas;
    plan->symbol = placed.symbol;
    plan->module = placed.module;
    plan->lines = placed.lines;
    if (!plan->lines.text.empty()) { // the symbol without the library's label, and not by BarToBmp
        plan->label = false;
        plan->library = false;
    }
    plan->reduction = ReductionUnits(format, p, placed.canvas);
    std::string problem = SizeProblem(format, placed.canvas.width, placed.canvas.height);
    if (!problem.empty()) {
        return "with its quiet zones the picture is too large: " + problem;
    }
    const Parts& parts = plan->parts;
    if (!parts.addOn.empty() && !SymbolAddOnRect(parts.kind, plan->symbol, plan->Font(),
                                                 SymbolUnits(parts.addOnCode, parts.addOn.c_str()),
                                                 &plan->addOn, &plan->addOnLabel)) {
        return "--size: an add-on goes beside a symbol drawn wider than tall; give the picture more width";
    }
    // The add-on's digits stand at its top: where the main symbol's bar tops lie above the canvas
    // and are trimmed there, the add-on begins at the canvas's top, its digits level with the main
    // symbol's bars as printed, its bars still ending with the guard bars.
    plan->addOn.top = std::max<LONG>(plan->addOn.top, 0);
    return "";
}

// What the text means with the options: with --digital-link the plain QR Code of its URI.
Meaning PictureMeaning(const std::string& text, const PictureOptions& options)
{
    std::string meant = text;
    int code = options.code;
    if (!options.digitalLink.empty()) {
        Meaning link;
        link.problem = code != -1 && code != BAR_QR
                           ? "--digital-link: the URI is drawn as a QR Code (--code qr)"
                           : DigitalLinkUri(TrimSpaces(text), options.digitalLink, &meant);
        code = BAR_QR;
        if (!link.problem.empty()) {
            return link;
        }
    }
    return MeaningOf(meant, code, options.addOn, options.key);
}

} // namespace

bool HasMagnification(int kind)
{
    return kind == BAR_ITF14 || kind == BAR_ISBN || kind == BAR_ISBN13 || kind == BAR_EAN13 ||
           kind == BAR_EAN8 || kind == BAR_UPC12 || kind == BAR_EAN5 || kind == BAR_EAN2;
}

int PictureKind(const std::string& text, const PictureOptions& options)
{
    const Meaning meaning = PictureMeaning(text, options);
    return meaning.problem.empty() ? meaning.parts.kind : BAR_INVALID;
}

PictureOptions OptionsTaken(int kind, const PictureOptions& options)
{
    const PictureOptions none;
    PictureOptions p = options;
    p.magnification = HasMagnification(kind) ? p.magnification : none.magnification;
    p.heightMm = SymbolIs2D(kind) ? none.heightMm : p.heightMm;
    p.barReduction = SymbolIs2D(kind) ? none.barReduction : p.barReduction;
    p.choices.qrLevel = IsQr(kind) ? p.choices.qrLevel : LibraryChoices.qrLevel;
    p.choices.dmShape = IsDataMatrix(kind) ? p.choices.dmShape : LibraryChoices.dmShape;
    p.bearerFrame = kind == BAR_ITF14 ? p.bearerFrame : none.bearerFrame;
    return p;
}

Planned PlanPicture(Format format, const std::string& text, const PictureOptions& options)
{
    Planned planned;
    Plan& plan = planned.plan;
    plan.format = format;
    plan.font = options.font;
    plan.label = options.label;
    Frame frame{};
    std::string& problem = planned.problem;
    std::string millimetres;
    problem = SizeProblem(format, options.width, options.height);
    if (problem.empty()) {
        Meaning meaning = PictureMeaning(text, options);
        plan.parts = meaning.parts;
        plan.code = meaning.parts.kind; // the symbology meant, whatever set was asked
        problem = meaning.problem;
    }
    PictureOptions sized = options; // with a label font no wider than the symbol
    if (problem.empty() && Logistic(plan.parts) && options.width == 0 && options.printWidth == 0 &&
        !SizedInMillimetres(options) && options.quietZone) {
        sized.moduleMm = StandardOf(BAR_GS1_128).moduleMm; // a logistic label's, unless sized otherwise
    }
    if (problem.empty()) {
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    if (problem.empty() && options.label && LowerLabel(plan.parts, frame, &sized.font)) {
        plan.font = sized.font;
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    const bool gs1Lines = problem.empty() && LabelTooLow(plan.parts, sized, frame);
    if (gs1Lines) { // the bars the whole layout, the label the tool's below them
        sized.label = false;
        problem = PlanFrame(format, plan.parts, sized, &frame, &millimetres);
    }
    if (problem.empty()) {
        problem = PrintProblem(format, options, frame.canvas);
    }
    if (problem.empty()) {
        problem = PrintDpiProblem(format, options, frame.canvas);
    }
    if (problem.empty() && !options.bearerFrame && plan.parts.kind != BAR_ITF14) {
        problem = "--bearer: for ITF-14 symbols";
    }
    if (problem.empty()) {
        problem = Place(sized, frame, &plan);
    }
    if (problem.empty() && gs1Lines) {
        problem = AddLinearLabel(&plan);
    }
    if (problem.empty()) {
        problem = WidthProblem(sized, plan);
    }
    plan.warning = frame.warning;
    if (problem.empty() && options.strict && !plan.warning.empty()) {
        problem = "--strict: " + plan.warning;
    }
    plan.rotate = options.rotate;
    if (problem.empty() && options.rotate != 0 && format == Format::Wmf) {
        problem = "--rotate: a placeable metafile's labels cannot be turned; BMP, PNG, SVG, PDF and EPS can";
    }
    plan.library = plan.library && options.rotate == 0;
    plan.note = SizeNote(plan, millimetres) + (plan.warning.empty() ? "" : "; " + plan.warning) +
                (options.rotate == 0 ? "" : "; turned " + std::to_string(options.rotate) + " degrees clockwise");
    return planned;
}
