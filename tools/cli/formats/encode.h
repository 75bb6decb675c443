// Encoding a drawn picture as the bytes of its file: a table from format to encoder, and the
// encoders' back ends (PNG from the rows; SVG, PDF and EPS from the records).
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_ENCODE_H
#define LINORA_CLI_ENCODE_H

#include <string>

#include "plan/plan.h"

// Where a picture of width x height, turned clockwise by rotate degrees (0, 90, 180 or 270) about
// its top left corner, is moved so that it stands on the page again, and whether its sides swap.
struct Turn {
    double dx, dy;
    bool swapped;
};

constexpr Turn TurnOf(int rotate, double width, double height)
{
    return rotate == 90    ? Turn{height, 0, true}
           : rotate == 180 ? Turn{width, height, false}
           : rotate == 270 ? Turn{0, width, true}
                           : Turn{0, 0, false};
}

// The bytes a row of a 1-bit bitmap of width pixels takes: whole 32-bit words, as GDI keeps them.
inline size_t RowBytes(int width)
{
    return (static_cast<size_t>(width) + 31) / 32 * 4;
}

// Bitmap rows as DrawPlan gives them (bottom-up, 32-bit aligned) turned clockwise by rotate degrees;
// the sides swap for 90 and 270.
Bytes TurnedRows(const Bytes& rows, int width, int height, int rotate);

// The file bytes of the plan's picture as DrawPlan drew it, turned as the plan says. BAR_OUT_OK, or
// BAR_OUT_NO_RESOURCE with note saying why the picture could not be made into its format.
int EncodePicture(const Plan& plan, const Bytes& drawn, Bytes* file, std::string* note);

// Bitmap rows as a 1-bit greyscale PNG with the same pixels and the resolution in pixels per
// metre; false when PNG is not available.
bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* png);

// value appended to out as printf's %.Nf writes it, N being precision: the exact binary value
// rounded half to even, worked out in integers where they hold it.
void PutFixed(Bytes* out, double value, int precision);

// A metafile's bits as SVG of width x height millimetres (turned clockwise by rotate degrees): one rect per
// bar in the metafile's own coordinates, labels as text with their font's face, size, rotation and alignment,
// and no control character, written into svg; false for bits it cannot read.
bool SvgFromMetafile(const Bytes& records, double width, double height, Bytes* svg, int rotate = 0);

// A metafile's bits as a PDF page, or an EPS file, of width x height millimetres (turned clockwise
// by rotate degrees), drawn by cairo;
// false for bits it cannot read or a build without cairo.
bool VectorFromMetafile(const Bytes& metafile, double width, double height, bool eps, Bytes* out,
                        int rotate = 0);

// What the tool's own EPS and PDF writer made of a picture: the file, nothing since a label's face
// has no standard face to name (cairo then embeds it), or nothing since the bits cannot be read.
enum class PageResult { Written, NeedsFace, Unreadable };

// A metafile's bits as an EPS file, or a one-page PDF, of width x height millimetres (turned
// clockwise by rotate degrees), written directly: bars as one filled path of rectangles in the
// window's whole units, labels in the standard face their face matches, named and not embedded.
PageResult PageFromMetafile(const Bytes& metafile, double width, double height, bool eps, Bytes* out,
                            int rotate = 0);

#endif
