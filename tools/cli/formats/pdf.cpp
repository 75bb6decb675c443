// PDF and EPS output: the records of the library's metafile played onto a cairo surface, bars as
// filled rectangles and labels as text in their face, which cairo embeds; and the pages of a
// sheet of labels on one PDF surface.
// SPDX-License-Identifier: Apache-2.0
#include "formats/encode.h"
#include "formats/player.h"
#include "formats/sheet_output.h"
#include "request/text.h"

#if defined(LINORA_HAVE_CAIRO)
#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/family.h"

namespace {

// Points (1/72 inch) of millimetres.
double Points(double mm)
{
    return mm * 72.0 / 25.4;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

class CairoSink final : public PictureSink {
  public:
    // The picture fills pageWidth x pageHeight from the context's origin as it is now.
    CairoSink(cairo_t* cr, double pageWidth, double pageHeight)
        : cr_(cr), pageWidth_(pageWidth), pageHeight_(pageHeight)
    {
        cairo_get_matrix(cr_, &base_);
    }

    void SetWindow(const Window& w) override
    {
        Fill();
        // The window fills the page, as the metafile's placeable frame says.
        cairo_set_matrix(cr_, &base_);
        cairo_scale(cr_, pageWidth_ / std::max(1, w.extX), pageHeight_ / std::max(1, w.extY));
        cairo_translate(cr_, -w.orgX, -w.orgY);
    }

    // Bars are gathered into one path and filled at once: a wide bar the library draws as
    // several touching ones then has no light seams where a renderer smooths each edge.
    void Bar(int x, int y, int width, int height) override
    {
        cairo_rectangle(cr_, x, y, width, height);
    }

    void Fill()
    {
        cairo_fill(cr_);
    }

    void Label(int x, int y, const std::string& text, const LabelFont& f, unsigned int align) override
    {
        Fill();
        std::string utf8 = Utf8FromCp1252(text.c_str());
        cairo_save(cr_);
        cairo_select_font_face(cr_, Family(f).c_str(), CAIRO_FONT_SLANT_NORMAL,
                               f.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, f.Em());
        cairo_translate(cr_, x, y);
        cairo_rotate(cr_, -f.escapement / 10.0 * M_PI / 180.0);
        cairo_text_extents_t text_extents;
        cairo_font_extents_t font_extents;
        cairo_text_extents(cr_, utf8.c_str(), &text_extents);
        cairo_font_extents(cr_, &font_extents);
        LabelAlignment at = AlignmentOf(align);
        double dx = at.horizontal == 0  ? -text_extents.x_advance / 2
                    : at.horizontal > 0 ? -text_extents.x_advance
                                        : 0;
        double dy = at.vertical == 0 ? 0 : at.vertical > 0 ? -font_extents.descent : font_extents.ascent;
        cairo_move_to(cr_, dx, dy);
        cairo_show_text(cr_, utf8.c_str());
        cairo_restore(cr_);
    }

  private:
    // The family the bitmaps and metafile players draw this face in, fallback included, so that
    // every format shows the same face; remembered for the picture's next labels.
    const std::string& Family(const LabelFont& f)
    {
        if (f.face != face_ || f.weight != weight_) {
            face_ = f.face;
            weight_ = f.weight;
            family_ = gdi::FamilyFor(f.record);
            if (family_.empty()) {
                family_ = "monospace";
            }
        }
        return family_;
    }

    cairo_t* cr_;
    double pageWidth_, pageHeight_;
    cairo_matrix_t base_;
    std::string face_, family_;
    int weight_ = -1;
};

// cairo's EPS bounds the page in whole points, rounded out: the exact size follows it as
// %%HiResBoundingBox, which placing programs read first. false when there is no bounding box.
bool AddHiResBoundingBox(double width, double height, Bytes* eps)
{
    const std::string box = "%%BoundingBox:";
    auto at = std::search(eps->begin(), eps->end(), box.begin(), box.end());
    auto end = std::find(at, eps->end(), '\n');
    if (end == eps->end()) {
        return false;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n", width, height);
    eps->insert(end + 1, line, line + std::strlen(line));
    return true;
}

} // namespace

bool VectorFromMetafile(const Bytes& metafile, double widthMm, double heightMm, bool eps, Bytes* out, int rotate)
{
    out->clear();
    double width = Points(widthMm), height = Points(heightMm);
    const Turn turn = TurnOf(rotate, width, height);
    const double pageWidth = turn.swapped ? height : width, pageHeight = turn.swapped ? width : height;
    cairo_surface_t* surface = eps ? cairo_ps_surface_create_for_stream(Append, out, pageWidth, pageHeight)
                                   : cairo_pdf_surface_create_for_stream(Append, out, pageWidth, pageHeight);
    if (eps) {
        cairo_ps_surface_set_eps(surface, 1);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_translate(cr, turn.dx, turn.dy);
    cairo_rotate(cr, rotate * M_PI / 180);
    CairoSink sink(cr, width, height);
    Window window;
    bool played = PlayMetafile(metafile, &sink, &window);
    sink.Fill();
    // A failed drawing call (a face cairo could not use, no memory) leaves the context in an
    // error state that draws nothing more: the picture is not the one asked for.
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return played && drawn && written && (!eps || AddHiResBoundingBox(pageWidth, pageHeight, out));
}

namespace {

// The face of a text box as the label fonts are resolved, so that PDF and raster show one face.
// Each face is made once a thread and held for its next texts: selecting a face by name asks
// fontconfig every time, and a sheet asks for the same few again and again.
void SelectFace(cairo_t* cr, const std::string& face, bool bold, double pt)
{
    thread_local std::map<std::pair<std::string, bool>, cairo_font_face_t*> made;
    cairo_font_face_t*& chosen = made[{face, bold}];
    if (chosen == nullptr) {
        LOGFONTA font = DefaultLabelFont;
        std::string cp1252;
        Cp1252FromUtf8(face, &cp1252);
        std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", cp1252.c_str());
        font.lfWeight = bold ? 700 : 400;
        const std::string family = gdi::FamilyFor(font);
        chosen = cairo_toy_font_face_create(family.empty() ? face.c_str() : family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    cairo_set_font_face(cr, chosen);
    cairo_set_font_size(cr, Points(pt * MmPerPoint));
}

// Pages of labels on one PDF surface, drawn in points from the page's top left.
class PdfSink final : public SheetSink {
  public:
    PdfSink(double widthMm, double heightMm)
    {
        surface_ = cairo_pdf_surface_create_for_stream(Append, &out_, Points(widthMm), Points(heightMm));
        cr_ = cairo_create(surface_);
    }

    ~PdfSink() override
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    Format PlanFormat() const override
    {
        return Format::Pdf;
    }

    int Dpi() const override
    {
        return 0;
    }

    bool Page() override
    {
        if (pages_++ > 0) {
            cairo_show_page(cr_);
        }
        cairo_set_source_rgb(cr_, 0, 0, 0);
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    }

    bool Symbol(const Plan& plan, const Bytes& drawn, double x, double y) override
    {
        const Canvas& c = plan.canvas;
        const double width = Points(c.width * c.unitMm), height = Points(c.height * c.unitMm);
        const Turn turn = TurnOf(plan.rotate, width, height);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_translate(cr_, Points(x) + turn.dx, Points(y) + turn.dy);
        cairo_rotate(cr_, plan.rotate * M_PI / 180);
        CairoSink sink(cr_, width, height);
        Window window;
        bool played = PlayMetafile(drawn, &sink, &window);
        sink.Fill();
        cairo_restore(cr_);
        return played && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    }

    bool Text(const PlacedText& t) override
    {
        cairo_save(cr_);
        SelectFace(cr_, t.face, t.bold, t.pt);
        cairo_text_extents_t extents;
        cairo_font_extents_t font;
        cairo_text_extents(cr_, t.text.c_str(), &extents);
        cairo_font_extents(cr_, &font);
        const double free = Points(t.width) - extents.x_advance;
        const double dx = t.align < 0 ? 0 : t.align == 0 ? free / 2 : free;
        cairo_move_to(cr_, Points(t.x) + dx, Points(t.y) + font.ascent);
        cairo_show_text(cr_, t.text.c_str());
        cairo_restore(cr_);
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    }

    std::string Finish(Bytes* file) override
    {
        const bool drawn = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
        cairo_surface_finish(surface_);
        const bool written = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        file->swap(out_);
        return drawn && written ? "" : "cairo could not write the pages";
    }

  private:
    Bytes out_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int pages_ = 0;
};

} // namespace

std::unique_ptr<SheetSink> PdfSheet(double widthMm, double heightMm)
{
    return std::unique_ptr<SheetSink>(new PdfSink(widthMm, heightMm));
}

double TextWidthMm(const std::string& utf8, const std::string& face, bool bold, double pt)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
    cairo_t* cr = cairo_create(surface);
    SelectFace(cr, face, bold, pt);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return extents.x_advance * MmPerInch / 72;
}

#else

bool VectorFromMetafile(const Bytes&, double, double, bool, Bytes*, int)
{
    return false;
}

std::unique_ptr<SheetSink> PdfSheet(double, double)
{
    return nullptr;
}

#if defined(_WIN32)

// Windows measures the text as its GDI draws it: the face at an em of 1000 units, scaled.
double TextWidthMm(const std::string& utf8, const std::string& face, bool bold, double pt)
{
    std::string text, name;
    LOGFONTA font = DefaultLabelFont;
    if (!Cp1252FromUtf8(utf8, &text) || !Cp1252FromUtf8(face, &name)) {
        return 1e9; // no width it fits in
    }
    std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", name.c_str());
    font.lfHeight = -1000;
    font.lfWeight = bold ? 700 : 400;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT made = dc != nullptr ? CreateFontIndirectA(&font) : nullptr;
    HGDIOBJ old = made != nullptr ? SelectObject(dc, made) : nullptr;
    SIZE extent = {};
    const BOOL measured = old != nullptr && GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (old != nullptr) {
        SelectObject(dc, old);
    }
    if (made != nullptr) {
        DeleteObject(made);
    }
    if (dc != nullptr) {
        DeleteDC(dc);
    }
    return measured ? extent.cx / 1000.0 * pt * MmPerPoint : 1e9;
}

#else

// Without cairo or GDI to measure it, a character is reckoned at 0.6 of the size, as wide as the
// widest faces set it.
double TextWidthMm(const std::string& utf8, const std::string&, bool, double pt)
{
    size_t characters = 0;
    for (char c : utf8) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return static_cast<double>(characters) * 0.6 * pt * MmPerPoint;
}

#endif

#endif
