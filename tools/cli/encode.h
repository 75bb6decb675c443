// Encoding a drawn picture as the bytes of its file: a table from format to encoder, and the
// encoders' back ends (PNG from the rows; SVG, PDF and EPS from the records).
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_ENCODE_H
#define LINORA_CLI_ENCODE_H

#include <string>

#include "plan.h"

// The file bytes of the plan's picture as DrawPlan drew it. BAR_OUT_OK, or BAR_OUT_NO_RESOURCE
// with note saying why the picture could not be made into its format.
int EncodePicture(const Plan& plan, const Bytes& drawn, Bytes* file, std::string* note);

// Bitmap rows as a 1-bit greyscale PNG with the same pixels and the resolution in pixels per
// metre; false when PNG is not available.
bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* png);

// A metafile's bits as SVG of width x height millimetres: one rect per bar in the metafile's own
// coordinates, labels as text with their font's face, size, rotation and alignment, and no
// control character; false for bits it cannot read.
bool SvgFromMetafile(const Bytes& records, double width, double height, std::string* svg);

// A metafile's bits as a PDF page, or an EPS file, of width x height millimetres, drawn by cairo;
// false for bits it cannot read or a build without cairo.
bool VectorFromMetafile(const Bytes& metafile, double width, double height, bool eps, Bytes* out);

#endif
