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

// What the text means with the options: with --digital-link the plain QR Code of its URI; checked
// in the picture's memory work (null: none).
Meaning PictureMeaning(const std::string& text, const PictureOptions& options, PictureWork* work = nullptr)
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
    return MeaningOf(meant, code, options.addOn, options.key, work);
}

// The parts the text means with the options, in plan, with the picture's memory in which its
// symbol is checked, planned and drawn; what is wrong with the sizes asked or the text, or "".
std::string PlanParts(Format format, const std::string& text, const PictureOptions& options,
                      std::shared_ptr<PictureWork> work, Plan* plan)
{
    std::string problem = SizeProblem(format, options.width, options.height);
    if (problem.empty()) {
        work = work != nullptr ? std::move(work) : NewPictureWork();
        Meaning meaning = PictureMeaning(text, options, work.get());
        plan->parts = meaning.parts;
        plan->parts.work = work;
        plan->code = meaning.parts.kind; // the symbology meant, whatever set was asked
        problem = meaning.problem;
    }
    return problem;
}

// The frame of the plan's parts, planned with sized: a logistic label's module unless sized
// otherwise, a label font no wider than the symbol, and without the library's label where a
// GS1-128 one would be too low to read (gs1Lines, the tool's lines below the bars). Returns what
// is wrong, or "".
std::string PlanFrames(const PictureOptions& options, Plan* plan, PictureOptions* sized, Frame* frame,
                       std::string* millimetres, bool* gs1Lines)
{
    const Format format = plan->format;
    if (Logistic(plan->parts) && options.width == 0 && options.printWidth == 0 &&
        !SizedInMillimetres(options) && options.quietZone) {
        sized->moduleMm = StandardOf(BAR_GS1_128).moduleMm;
    }
    std::string problem = PlanFrame(format, plan->parts, *sized, frame, millimetres);
    if (problem.empty() && options.label && LowerLabel(plan->parts, *frame, &sized->font)) {
        plan->font = sized->font;
        problem = PlanFrame(format, plan->parts, *sized, frame, millimetres);
    }
    *gs1Lines = problem.empty() && LabelTooLow(plan->parts, *sized, *frame);
    if (*gs1Lines) { // the bars the whole layout, the label the tool's below them
        sized->label = false;
        problem = PlanFrame(format, plan->parts, *sized, frame, millimetres);
    }
    return problem;
}

// What is wrong with the printed size, the resolution and the bearer bars asked, or "".
std::string PrintedProblem(const PictureOptions& options, const Plan& plan, const Frame& frame)
{
    std::string problem = PrintProblem(plan.format, options, frame.canvas);
    if (problem.empty()) {
        problem = PrintDpiProblem(plan.format, options, frame.canvas);
    }
    if (problem.empty() && !options.bearerFrame && plan.parts.kind != BAR_ITF14) {
        problem = "--bearer: for ITF-14 symbols";
    }
    return problem;
}

// The canvas with the symbols placed on it, and a GS1-128 label printed by the tool where gs1Lines
// says so. Returns what is wrong, or "".
std::string PlaceSymbols(const PictureOptions& sized, const Frame& frame, bool gs1Lines, Plan* plan)
{
    std::string problem = Place(sized, frame, plan);
    if (problem.empty() && gs1Lines) {
        problem = AddLinearLabel(plan);
    }
    if (problem.empty()) {
        problem = WidthProblem(sized, *plan);
    }
    return problem;
}

// The plan's warning, turn and note, and the problem found so far or what --strict and --rotate
// make of them.
std::string FinishPlan(const PictureOptions& options, const Frame& frame, const std::string& millimetres,
                       std::string problem, Plan* plan)
{
    plan->warning = frame.warning;
    if (problem.empty() && options.strict && !plan->warning.empty()) {
        problem = "--strict: " + plan->warning;
    }
    plan->rotate = options.rotate;
    plan->embedFonts = options.embedFonts;
    if (problem.empty() && options.rotate != 0 && plan->format == Format::Wmf) {
        problem = "--rotate: a placeable metafile's labels cannot be turned; BMP, PNG, SVG, PDF and EPS can";
    }
    plan->library = plan->library && options.rotate == 0;
    const std::string turned =
        options.rotate == 0 ? "" : "; turned " + std::to_string(options.rotate) + " degrees clockwise";
    plan->note = SizeNote(*plan, millimetres) + (plan->warning.empty() ? "" : "; " + plan->warning) + turned;
    return problem;
}

} // namespace

bool HasMagnification(int kind)
{
    return kind == BAR_ITF14 || kind == BAR_ISBN || kind == BAR_ISBN13 || kind == BAR_EAN13 ||
           kind == BAR_EAN8 || kind == BAR_UPC12 || kind == BAR_EAN5 || kind == BAR_EAN2;
}

int PictureKind(const std::string& text, const PictureOptions& options, PictureWork* work)
{
    const Meaning meaning = PictureMeaning(text, options, work);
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

Planned PlanPicture(Format format, const std::string& text, const PictureOptions& options,
                    std::shared_ptr<PictureWork> work)
{
    Planned planned;
    Plan& plan = planned.plan;
    plan.format = format;
    plan.font = options.font;
    plan.label = options.label;
    Frame frame{};
    std::string millimetres;
    PictureOptions sized = options; // with a label font no wider than the symbol
    bool gs1Lines = false;
    std::string problem = PlanParts(format, text, options, std::move(work), &plan);
    if (problem.empty()) {
        problem = PlanFrames(options, &plan, &sized, &frame, &millimetres, &gs1Lines);
    }
    if (problem.empty()) {
        problem = PrintedProblem(options, plan, frame);
    }
    if (problem.empty()) {
        problem = PlaceSymbols(sized, frame, gs1Lines, &plan);
    }
    planned.problem = FinishPlan(options, frame, millimetres, problem, &plan);
    return planned;
}
