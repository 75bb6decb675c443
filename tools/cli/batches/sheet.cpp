// linora sheet: the makers' sheets, the geometry asked for, and each line of a list planned into
// its label (the symbol by the tool's own planner, the texts fitted to their boxes) and placed in
// the next free place, a refused line leaving none empty.
// SPDX-License-Identifier: Apache-2.0
#include "batches/sheet.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "batches/layout.h"
#include "draw/draw.h"
#include "formats/encode.h"
#include "formats/sheet_output.h"
#include "plan/plan.h"
#include "request/element_strings.h"
#include "request/list.h"
#include "request/meaning.h"
#include "request/names.h"
#include "request/text.h"
#include "symbols/facts.h"
#include "write/write.h"

namespace {

constexpr double In = 25.4; // millimetres an inch
constexpr double A4Width = 210, A4Height = 297, LetterWidth = 8.5 * In, LetterHeight = 11 * In;

} // namespace

// The makers' sheets in millimetres: page, label, columns x rows, top and left margins, pitch
// across and down, corner radius. L7160 and L7651: the figures of Avery's templates as label
// software lists them (L7160: top 15.15, side 7.2, gap 2.5; L7651: top 10.7, side 4.65, gap 2.5).
// L7163 (99.1 x 38.1 mm, 2 x 7), Zweckform 3474 (70 x 37 mm, 3 x 8), 3475 and 3490 (70 x 36 mm,
// 3 x 8) and 3659 (97 x 42.3 mm, 2 x 6): the label sizes and counts as the makers name them, the
// margins those of the grid centred on A4 (L7163 with the L series' 2.5 mm gap, the Zweckform
// sheets edge to edge). Avery 5160, 5163 and 5167 (Letter): Avery's figures in inches as the
// paper-size tables of CPAN give them (5160: 2.625 x 1 in, 3 x 10, top 0.5, side 0.1875; 5163: 4 x 2 in,
// 2 x 5, top 0.5, side 0.17; 5167: 1.75 x 0.5 in, 4 x 20, top 0.5, side 0.3), the pitch across the
// label and the equal gaps that fill the rest of the width. No corner radius is given for them.
// clang-format off
const SheetTemplate SheetTemplates[] = {
    {"L7160", {A4Width, A4Height, 63.5, 38.1, 3, 7, 15.15, 7.2, 66.0, 38.1, 0}},
    {"L7163", {A4Width, A4Height, 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6, 38.1, 0}},
    {"L7651", {A4Width, A4Height, 38.1, 21.2, 5, 13, 10.7, 4.65, 40.6, 21.2, 0}},
    {"3474",  {A4Width, A4Height, 70, 37, 3, 8, 0.5, 0, 70, 37, 0}},
    {"3475",  {A4Width, A4Height, 70, 36, 3, 8, 4.5, 0, 70, 36, 0}},
    {"3490",  {A4Width, A4Height, 70, 36, 3, 8, 4.5, 0, 70, 36, 0}},
    {"3659",  {A4Width, A4Height, 97, 42.3, 2, 6, 21.6, 8, 97, 42.3, 0}},
    {"5160",  {LetterWidth, LetterHeight, 2.625 * In, 1 * In, 3, 10, 0.5 * In, 0.1875 * In, 2.75 * In, 1 * In, 0}},
    {"5163",  {LetterWidth, LetterHeight, 4 * In, 2 * In, 2, 5, 0.5 * In, 0.17 * In, 4.16 * In, 2 * In, 0}},
    {"5167",  {LetterWidth, LetterHeight, 1.75 * In, 0.5 * In, 4, 20, 0.5 * In, 0.3 * In, 2.05 * In, 0.5 * In, 0}},
};
// clang-format on
const size_t SheetTemplateCount = sizeof SheetTemplates / sizeof SheetTemplates[0];

namespace {

// Two numbers AxB, each from least to below 1000 (millimetres).
bool ParsePair(const std::string& text, double least, double* a, double* b)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || text.find_first_of("xX", x + 1) != std::string::npos) {
        return false;
    }
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    double* values[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        errno = 0;
        *values[i] = std::strtod(parts[i].c_str(), &end);
        if (parts[i].empty() || errno != 0 || *end != '\0' || parts[i].find_first_of("pPnN") != std::string::npos ||
            !(*values[i] >= least) || *values[i] >= 1000) {
            return false;
        }
    }
    return true;
}

// The whole numbers CxR of a grid, from 1 to 100 each.
bool ParseGrid(const std::string& text, int* columns, int* rows)
{
    double c = 0, r = 0;
    if (!ParsePair(text, 1, &c, &r) || c != std::floor(c) || r != std::floor(r) || c > 100 || r > 100) {
        return false;
    }
    *columns = static_cast<int>(c);
    *rows = static_cast<int>(r);
    return true;
}

const SheetTemplate* TemplateNamed(const std::string& name)
{
    for (size_t i = 0; i < SheetTemplateCount; ++i) {
        if (Lowercase(name) == Lowercase(SheetTemplates[i].name)) {
            return &SheetTemplates[i];
        }
    }
    return nullptr;
}

// A grid of the user's: labels, margins (centred when not given) and gaps on A4 or Letter.
std::string GridGeometry(const SheetRequest& r, SheetGeometry* g)
{
    const std::string page = Lowercase(r.page);
    if (page != "a4" && page != "letter") {
        return "--page: a4 or letter";
    }
    g->pageWidth = page == "a4" ? A4Width : LetterWidth;
    g->pageHeight = page == "a4" ? A4Height : LetterHeight;
    double gapX = 0, gapY = 0;
    if (!ParseGrid(r.grid, &g->columns, &g->rows) || !ParseLabelSize(r.label, &g->labelWidth, &g->labelHeight)) {
        return "--grid COLUMNSxROWS (whole numbers 1 to 100) takes --label WxH (millimetres)";
    }
    if (!r.gap.empty() && !ParsePair(r.gap, 0, &gapX, &gapY)) {
        return "--gap: HxV in millimetres, the gaps across and down";
    }
    g->pitchX = g->labelWidth + gapX;
    g->pitchY = g->labelHeight + gapY;
    const double across = g->pitchX * (g->columns - 1) + g->labelWidth;
    const double down = g->pitchY * (g->rows - 1) + g->labelHeight;
    g->top = (g->pageHeight - down) / 2;
    g->left = (g->pageWidth - across) / 2;
    if (!r.margins.empty() && !ParsePair(r.margins, 0, &g->top, &g->left)) {
        return "--margins: TOPxLEFT in millimetres, to the first label's top left corner";
    }
    if (g->top < -1e-9 || g->left < -1e-9 || g->left + across > g->pageWidth + 1e-9 ||
        g->top + down > g->pageHeight + 1e-9) {
        char words[160];
        std::snprintf(words, sizeof words, "the grid of %.2f x %.2f mm with its margins does not fit the %s page",
                      across, down, page == "a4" ? "A4" : "Letter");
        return words;
    }
    return "";
}

} // namespace

bool ParseLabelSize(const std::string& text, double* width, double* height)
{
    const bool inches = text.size() > 2 && Lowercase(text.substr(text.size() - 2)) == "in";
    const bool mm = text.size() > 2 && Lowercase(text.substr(text.size() - 2)) == "mm";
    if (!ParsePair(inches || mm ? text.substr(0, text.size() - 2) : text, 0, width, height) || *width <= 0 ||
        *height <= 0) {
        return false;
    }
    *width *= inches ? In : 1;
    *height *= inches ? In : 1;
    return *width < 1000 && *height < 1000;
}

std::string TemplateNames()
{
    std::string names;
    for (size_t i = 0; i < SheetTemplateCount; ++i) {
        names += (i == 0 ? "" : ", ") + std::string(SheetTemplates[i].name);
    }
    return names;
}

std::string GeometryOf(const SheetRequest& r, SheetGeometry* g)
{
    const int given = (!r.templateName.empty() ? 1 : 0) + (!r.grid.empty() ? 1 : 0) + (!r.roll.empty() ? 1 : 0);
    if (given != 1) {
        return "give one of --template NAME, --grid CxR with --label WxH, or --roll WxH";
    }
    if ((!r.label.empty() || !r.margins.empty() || !r.gap.empty()) && r.grid.empty()) {
        return "--label, --margins and --gap go with --grid";
    }
    if (r.landscape && r.roll.empty()) {
        return "--landscape turns a roll's label; a sheet's labels stand as the template has them";
    }
    if (!r.templateName.empty()) {
        const SheetTemplate* t = TemplateNamed(r.templateName);
        if (t == nullptr) {
            return "--template: no template " + Quoted(r.templateName) + " (" + TemplateNames() + ")";
        }
        *g = t->geometry;
        return "";
    }
    if (!r.grid.empty()) {
        return GridGeometry(r, g);
    }
    if (!ParseLabelSize(r.roll, &g->labelWidth, &g->labelHeight)) {
        return "--roll: WxH in millimetres or with mm or in after it (4x6in, 100x150, 57x32mm)";
    }
    if (r.landscape == (g->labelHeight > g->labelWidth)) {
        std::swap(g->labelWidth, g->labelHeight);
    }
    *g = SheetGeometry{g->labelWidth, g->labelHeight, g->labelWidth, g->labelHeight, 1, 1, 0, 0,
                       g->labelWidth, g->labelHeight, 0};
    return "";
}

namespace {

// A box of a layout on a label of width x height: a width of 0 reaches the label's right edge less
// the box's left margin, a height of 0 the label's bottom edge.
LabelBox Resolved(LabelBox box, double width, double height)
{
    box.width = box.width > 0 ? box.width : std::max(0.0, width - 2 * box.x);
    box.height = box.height > 0 ? box.height : std::max(0.0, height - box.y);
    return box;
}

// The data of each AI in a symbol's text: element strings read as GS1 writes them, or a bare
// number under the AI its code word stands for (sscc: 00).
std::map<std::string, std::string> AiData(const std::string& text, const std::string& key)
{
    std::map<std::string, std::string> data;
    if (!LooksLikeElementStrings(text)) {
        if (!key.empty()) {
            data[key] = text;
        }
        return data;
    }
    for (size_t at = 0; at < text.size() && text[at] == '(';) {
        const size_t close = text.find(')', at);
        const size_t next = close == std::string::npos ? close : text.find('(', close);
        if (close == std::string::npos) {
            break;
        }
        data[text.substr(at + 1, close - at - 1)] =
            text.substr(close + 1, (next == std::string::npos ? text.size() : next) - close - 1);
        at = next == std::string::npos ? text.size() : next;
    }
    return data;
}

// An AI's data as a label prints it: a date YYMMDD (AIs 11 to 17) as YYYY-MM-DD (a day 00: the
// month's end, written YYYY-MM).
std::string AiShown(const std::string& ai, const std::string& data)
{
    if (ai.size() == 2 && ai[0] == '1' && ai[1] >= '1' && ai[1] <= '7' && data.size() == 6 && AllDigits(data)) {
        return "20" + data.substr(0, 2) + "-" + data.substr(2, 2) + (data.substr(4) == "00" ? "" : "-" + data.substr(4));
    }
    return data;
}

// A text box's pattern with each {ai:NN} replaced by its data; false when the symbol has no such
// AI, and the box is left out.
bool FillAis(const std::map<std::string, std::string>& ais, std::string* pattern)
{
    for (size_t at = pattern->find("{ai:"); at != std::string::npos; at = pattern->find("{ai:", at)) {
        const size_t end = pattern->find('}', at);
        if (end == std::string::npos) {
            return true; // ExpandTemplate says what is wrong
        }
        const std::string ai = pattern->substr(at + 4, end - at - 4);
        auto found = ais.find(ai);
        if (found == ais.end()) {
            return false;
        }
        const std::string shown = AiShown(ai, found->second);
        pattern->replace(at, end - at + 1, shown);
        at += shown.size();
    }
    return true;
}

// A label's line of text at the largest size from its own down to its least that fits its box;
// "" or why it fits at none.
std::string FitText(const TextBox& t, const LabelBox& box, const std::string& text, PlacedText* placed)
{
    const double least = t.leastPt > 0 ? t.leastPt : t.pt;
    for (double pt = t.pt; pt >= least - 1e-9; pt -= 0.5) {
        if (pt * MmPerPoint <= box.height + 1e-9 && TextWidthMm(text, t.face, t.bold, pt) <= box.width + 1e-9) {
            *placed = PlacedText{box.x, box.y, box.width, box.height, text, t.face, pt, t.align, t.bold};
            return "";
        }
    }
    char words[120];
    std::snprintf(words, sizeof words, "\" does not fit its box of %.1f x %.1f mm at %g pt", box.width, box.height,
                  least);
    return "the text \"" + text + words;
}

// The picture options of a line's symbol: the line's code over the layout's over the options';
// the layout's sizes, or else the symbology's 100 % (a module of 0.33 mm, 0.5 mm for 2D symbols, a
// logistic unit's GS1-128 as the planner sizes it) where the options size it neither in
// millimetres nor in units; labelled as the layout says. The text is read in the picture's work.
std::string SymbolOptions(const Job& job, const LabelLayout& layout, PictureWork* work, PictureOptions* o)
{
    const std::string code = !job.code.empty() ? job.code : layout.code;
    if (!code.empty() && !ParseCode(code, &o->code, &o->key, &o->digitalLink)) {
        return "unknown code " + Quoted(code) + " (" + CodeWordList() + ")";
    }
    o->label = o->label && layout.label;
    if (o->moduleMm > 0 || o->heightMm > 0 || o->magnification > 0 || o->width > 0) {
        return "";
    }
    o->moduleMm = layout.moduleMm;
    o->heightMm = layout.heightMm;
    o->magnification = layout.magnification;
    std::string text;
    Cp1252FromUtf8(job.text, &text);
    const int kind = MeaningOf(text, o->code, o->addOn, o->key, work).parts.kind;
    const bool retail = kind == BAR_EAN13 || kind == BAR_EAN8 || kind == BAR_UPC12 || kind == BAR_ISBN ||
                        kind == BAR_ISBN13 || kind == BAR_ITF14;
    // A logistic unit's GS1-128 (an SSCC, or AI 02) takes the logistic size the planner gives it.
    const bool logistic = kind == BAR_GS1_128 && (o->key == "00" || text.find("(00)") != std::string::npos ||
                                                  text.find("(02)") != std::string::npos);
    if (o->magnification == 0 && o->moduleMm == 0 && kind != 0 && !logistic) {
        if (retail) {
            o->magnification = 100;
        } else {
            o->moduleMm = SymbolIs2D(kind) ? 0.5 : 0.33;
        }
    }
    if (!retail && o->magnification > 0) {
        o->magnification = 0; // a layout's 100 % of retail symbols, for a line of another symbology
    }
    return "";
}

// A label planned: its symbol's plan and drawing, where its canvas goes, and its lines of text.
struct LabelPlan {
    Plan plan;
    Bytes drawn;
    std::string key; // the AI a bare number stands for under the line's code
    double symbolX = 0, symbolY = 0;
    std::vector<PlacedText> texts;
};

// A planned symbol's size on the page in millimetres, turned as it is drawn.
void SymbolSize(const Plan& plan, const SheetSink& sink, double* width, double* height)
{
    const Canvas& c = plan.canvas;
    const double unit = sink.Dpi() > 0 ? MmPerInch / sink.Dpi() : c.unitMm;
    const bool turned = TurnOf(plan.rotate, 0, 0).swapped;
    *width = (turned ? c.height : c.width) * unit;
    *height = (turned ? c.width : c.height) * unit;
}

// The options of a symbol too large for its box made smaller by scale, as --fit asks: a
// magnification to the whole percent below, else the module as drawn and the bars in proportion.
void Shrink(const Plan& plan, const SheetSink& sink, double scale, PictureOptions* o)
{
    if (o->magnification > 0) {
        o->magnification = static_cast<int>(std::floor(o->magnification * scale));
        return;
    }
    const double unit = sink.Dpi() > 0 ? MmPerInch / sink.Dpi() : plan.canvas.unitMm;
    const double units = plan.module * SymbolUnitsPerModule(plan.parts.kind);
    // A bitmap's module is whole dots: the fewer dots, or it would round back to as many; the bars
    // shrink as the module did.
    const double smaller = sink.Dpi() > 0 ? std::max(1.0, std::floor(units * scale)) : units * scale;
    o->moduleMm = smaller * unit;
    // Bars asked no taller than the whole symbol was, scaled: its label's share comes off on the
    // next try.
    const RECT& s = plan.symbol;
    o->heightMm = (o->heightMm > 0 ? o->heightMm : std::abs(s.bottom - s.top) * unit) * smaller / units;
}

// The symbol of a line planned and drawn for sink, centred in its box on the label; "" or why the
// line is refused: a symbol larger than its box among them, unless the layout fits it, when it is
// planned smaller until it fits (a few times, since a size rounds to its grain).
std::string PlanSymbol(const Job& job, const LabelLayout& layout, const PictureOptions& defaults,
                       const SheetGeometry& g, const SheetSink& sink, LabelPlan* out)
{
    PictureOptions options = defaults;
    options.dpi = sink.Dpi();
    // The symbol is checked and encoded once, for the layout's sizes and for every attempt.
    const std::shared_ptr<PictureWork> work = NewPictureWork();
    std::string problem = SymbolOptions(job, layout, work.get(), &options), text;
    if (!problem.empty() || !Cp1252FromUtf8(job.text, &text)) {
        return problem.empty() ? "the text has a character that code page 1252 does not have" : problem;
    }
    out->key = options.key;
    const LabelBox box = Resolved(layout.symbol, g.labelWidth, g.labelHeight);
    double width = 0, height = 0;
    for (int attempt = 0;; ++attempt) {
        Planned planned = PlanPicture(sink.PlanFormat(), text, options, work);
        if (!planned.problem.empty()) {
            return (attempt > 0 ? "made smaller to fit its box: " : "") + Utf8FromCp1252(planned.problem.c_str());
        }
        out->plan = planned.plan;
        SymbolSize(out->plan, sink, &width, &height);
        if (width <= box.width + 1e-6 && height <= box.height + 1e-6) {
            break;
        }
        if (!layout.fit || attempt == 4) {
            char words[200];
            std::snprintf(words, sizeof words, "the symbol is %.2f x %.2f mm at its %s, and its box on the label %.2f x %.2f mm",
                          width, height, attempt > 0 ? "least size tried" : "size", box.width, box.height);
            return words;
        }
        Shrink(out->plan, sink, std::min(box.width / width, box.height / height) * (1 - 0.01 * attempt), &options);
    }
    out->symbolX = box.x + (box.width - width) / 2;
    out->symbolY = box.y + (box.height - height) / 2;
    return DrawPlan(out->plan, &out->drawn) == BAR_OUT_OK ? "" : "the symbol could not be drawn";
}

// The line's label, placed from its top left corner: its symbol, then each text box filled and
// fitted (a box whose AI the symbol does not have is left out).
std::string PlanLabel(const Record& record, const LabelLayout& layout, const PictureOptions& defaults,
                      const SheetGeometry& g, const SheetSink& sink, LabelPlan* out)
{
    std::string problem = PlanSymbol(record.job, layout, defaults, g, sink, out);
    const std::map<std::string, std::string> ais = AiData(record.job.text, out->key);
    for (size_t i = 0; i < layout.texts.size() && problem.empty(); ++i) {
        const TextBox& t = layout.texts[i];
        std::string pattern = t.pattern;
        if (!FillAis(ais, &pattern)) {
            continue;
        }
        const std::string text = ExpandTemplate(pattern, record.job, record.line, &problem);
        std::string cp1252;
        if (problem.empty() && sink.PlanFormat() != Format::Pdf && !Cp1252FromUtf8(text, &cp1252)) {
            problem = "the text \"" + text + "\" has a character that code page 1252 does not have, which a "
                      "raster's text is drawn in (PDF draws it)";
        }
        if (problem.empty() && !text.empty()) {
            out->texts.emplace_back();
            problem = FitText(t, Resolved(t.box, g.labelWidth, g.labelHeight), text, &out->texts.back());
        }
    }
    return problem;
}

// A planned label drawn with its top left corner at (x, y) mm on the sink's page.
bool DrawLabel(const LabelPlan& label, double x, double y, SheetSink* sink)
{
    bool drawn = sink->Symbol(label.plan, label.drawn, x + label.symbolX, y + label.symbolY);
    for (PlacedText text : label.texts) {
        text.x += x;
        text.y += y;
        drawn = sink->Text(text) && drawn;
    }
    return drawn;
}

// The sink of an output file by its name's ending: .pdf, .png or .zpl; null with the reason.
std::unique_ptr<SheetSink> SinkFor(const std::string& path, const SheetRequest& r, const SheetGeometry& g,
                                   std::string* problem)
{
    const std::string lower = Lowercase(path);
    auto ends = [&](const char* end) {
        return lower.size() >= std::strlen(end) && lower.compare(lower.size() - std::strlen(end), std::string::npos, end) == 0;
    };
    if (ends(".pdf")) {
        std::unique_ptr<SheetSink> pdf = PdfSheet(g.pageWidth, g.pageHeight);
        *problem = pdf ? "" : BuildLacks(Format::Pdf) + "; sheets are written as PNG or ZPL";
        return pdf;
    }
    if (ends(".zpl") && r.roll.empty()) {
        *problem = "-o: ZPL prints on a roll (--roll); write a sheet as PDF or PNG";
        return nullptr;
    }
    if (ends(".zpl") && r.dpi != 0 && r.dpi != 203 && r.dpi != 300 && r.dpi != 600) {
        *problem = "--dpi: a ZPL printer prints at 203, 300 or 600 dpi";
        return nullptr;
    }
    if (ends(".png") || ends(".zpl")) {
        const int dpi = r.dpi != 0 ? r.dpi : ends(".zpl") ? 203 : DefaultDpi;
        return RasterSheet(g.pageWidth, g.pageHeight, dpi, ends(".zpl"));
    }
    *problem = "-o: a file ending in .pdf, .png or .zpl";
    return nullptr;
}

// Whether path names the open list's own file listPath: by another name or a link too where the
// system says which file a name is, by the same name on Windows.
bool SameFile(std::FILE* list, const std::string& listPath, const std::string& path)
{
#if defined(_WIN32)
    (void)list;
    return !path.empty() && Lowercase(path) == Lowercase(listPath);
#else
    (void)listPath;
    struct stat a = {}, b = {};
    return !path.empty() && fstat(fileno(list), &a) == 0 && S_ISREG(a.st_mode) && ::stat(path.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}

// How far a sheet has come: the labels placed (after those skipped), the lines refused.
struct Progress {
    size_t placed = 0, refused = 0, pages = 0;
};

// Where the next label goes, and the page begun for it when it is the first of its page.
bool NextPlace(const SheetGeometry& g, int skip, SheetSink* sink, SheetSink* preview, Progress* p, double* x,
               double* y)
{
    const size_t perPage = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    const size_t slot = static_cast<size_t>(skip) + p->placed;
    if (p->placed == 0 || slot % perPage == 0) {
        ++p->pages;
        if (!sink->Page() || (preview != nullptr && p->pages == 1 && !preview->Page())) {
            return false;
        }
    }
    *x = g.left + static_cast<double>(slot % static_cast<size_t>(g.columns)) * g.pitchX;
    *y = g.top + static_cast<double>(slot % perPage / static_cast<size_t>(g.columns)) * g.pitchY;
    return true;
}

// One record: refused with its report, or placed in the next place (and on the preview's first
// page). false when the pages can take no more.
bool RunRecord(const Record& record, const SheetRequest& r, const LabelLayout& layout, const SheetGeometry& g,
               SheetSink* sink, SheetSink* preview, Progress* p)
{
    LabelPlan label;
    std::string problem =
        record.problem.empty() ? PlanLabel(record, layout, r.options, g, *sink, &label) : record.problem;
    if (!problem.empty()) {
        ++p->refused;
        std::fprintf(stderr, "line %zu: text \"%s\": %s\n", record.line, Quoted(record.job.text).c_str(),
                     Escaped(problem).c_str());
        return true;
    }
    double x = 0, y = 0;
    if (!NextPlace(g, r.skip, sink, preview, p, &x, &y)) {
        return false;
    }
    bool drawn = DrawLabel(label, x, y, sink);
    if (preview != nullptr && p->pages == 1) {
        LabelPlan shown;
        drawn = PlanLabel(record, layout, r.options, g, *preview, &shown).empty() && DrawLabel(shown, x, y, preview) &&
                drawn;
    }
    ++p->placed;
    p->refused += drawn ? 0 : 1;
    if (!drawn) {
        std::fprintf(stderr, "line %zu: the label could not be drawn\n", record.line);
    }
    return true;
}

// Writes a finished sink's file; false with its report.
bool WriteSink(SheetSink* sink, const std::string& path)
{
    Bytes file;
    std::string problem = sink->Finish(&file);
    Written written = problem.empty() ? WriteBytes(file, path) : Written{BAR_OUT_NO_RESOURCE, problem};
    if (written.result != BAR_OUT_OK) {
        std::fprintf(stderr, "sheet: %s: not written: %s\n", Quoted(path).c_str(), written.reason.c_str());
        return false;
    }
    return true;
}

// Reads the list through and places its labels; returns the exit code.
int PlaceAll(std::FILE* in, const SheetRequest& r, const LabelLayout& layout, const SheetGeometry& g,
             SheetSink* sink, SheetSink* preview)
{
    ListReader reader(in, &Interrupted);
    Record record;
    Progress p;
    bool room = true;
    while (room && Interrupted == 0 && reader.Next(&record)) {
        room = record.blank || RunRecord(record, r, layout, g, sink, preview, &p);
    }
    if (!reader.Stopped().empty()) {
        ++p.refused;
        std::fprintf(stderr, "sheet: %s: %s; the rest is not read\n", Quoted(r.list).c_str(), reader.Stopped().c_str());
    }
    if (Interrupted != 0 || p.placed == 0) {
        // A part of the labels is not written: printed, it would pass for the whole list.
        std::fprintf(stderr, "sheet: %s; nothing written\n", Interrupted != 0 ? "interrupted" : "no label to print");
        return Interrupted != 0 ? 130 : 1;
    }
    bool written = WriteSink(sink, r.output);
    written = (preview == nullptr || WriteSink(preview, r.preview)) && written;
    const std::string on = !r.roll.empty() ? "the roll" : std::to_string(p.pages) + (p.pages == 1 ? " sheet" : " sheets");
    std::fprintf(IsStandardOutput(r.output) ? stderr : stdout, "sheet: %zu label%s on %s, %zu refused%s\n",
                 p.placed, p.placed == 1 ? "" : "s", on.c_str(), p.refused, room ? "" : ", the rest left out");
    return written && room && p.refused == 0 ? 0 : 1;
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "linora: %s; see 'linora sheet --help'\n", problem.c_str());
    return 2;
}

} // namespace

int RunSheet(const SheetRequest& r)
{
    SheetGeometry g;
    LabelLayout layout;
    std::string problem = GeometryOf(r, &g);
    if (problem.empty() && !r.layout.empty()) {
        problem = LoadLayout(r.layout, &layout);
    }
    layout.fit = layout.fit || r.fit;
    if (problem.empty() && r.skip > 0 && !r.roll.empty()) {
        problem = "--skip: for sheets; a roll's next label is the first";
    } else if (problem.empty() && r.skip >= g.columns * g.rows) {
        problem = "--skip: a sheet has " + std::to_string(g.columns * g.rows) + " labels, and at least one is left";
    }
    std::unique_ptr<SheetSink> sink = problem.empty() ? SinkFor(r.output, r, g, &problem) : nullptr;
    std::unique_ptr<SheetSink> preview;
    if (problem.empty() && !r.preview.empty()) {
        preview = Lowercase(r.preview).size() > 4 && Lowercase(r.preview).substr(r.preview.size() - 4) == ".png"
                      ? RasterSheet(g.pageWidth, g.pageHeight, 150, false)
                      : nullptr;
        problem = preview ? "" : "--preview: a file ending in .png";
    }
    if (!problem.empty()) {
        return Usage(problem);
    }
    std::FILE* in = OpenList(r.list, &problem);
    if (in != nullptr && (SameFile(in, r.list, r.output) || SameFile(in, r.list, r.preview))) {
        return Usage("-o and --preview name the list itself, which they would overwrite");
    }
    if (in == nullptr) {
        std::fprintf(stderr, "sheet: cannot read %s: %s\n", Quoted(r.list).c_str(), problem.c_str());
        return 1;
    }
    CatchInterrupts();
    int exit = PlaceAll(in, r, layout, g, sink.get(), preview.get());
    if (in != stdin) {
        std::fclose(in);
    }
    return exit;
}
