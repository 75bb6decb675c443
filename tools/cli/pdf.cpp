// PDF and EPS output: the records of the library's metafile played onto a cairo surface, bars as
// filled rectangles and labels as text in their face, which cairo embeds.
// SPDX-License-Identifier: Apache-2.0
#include "encode.h"
#include "player.h"
#include "text.h"

#if defined(LINORA_HAVE_CAIRO)
#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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
    CairoSink(cairo_t* cr, double pageWidth, double pageHeight)
        : cr_(cr), pageWidth_(pageWidth), pageHeight_(pageHeight)
    {}

    void SetWindow(const Window& w) override
    {
        Fill();
        // The window fills the page, as the metafile's placeable frame says.
        cairo_identity_matrix(cr_);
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

bool VectorFromMetafile(const Bytes& metafile, double widthMm, double heightMm, bool eps, Bytes* out)
{
    out->clear();
    double width = Points(widthMm), height = Points(heightMm);
    cairo_surface_t* surface = eps ? cairo_ps_surface_create_for_stream(Append, out, width, height)
                                   : cairo_pdf_surface_create_for_stream(Append, out, width, height);
    if (eps) {
        cairo_ps_surface_set_eps(surface, 1);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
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
    return played && drawn && written && (!eps || AddHiResBoundingBox(width, height, out));
}

#else

bool VectorFromMetafile(const Bytes&, double, double, bool, Bytes*)
{
    return false;
}

#endif
