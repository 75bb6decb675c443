// What the tool's own EPS and PDF writers share: the standard PostScript face a label's face
// matches, its metrics, and numbers and strings appended to a file's bytes as both languages
// write them.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PAGE_WRITER_H
#define LINORA_CLI_PAGE_WRITER_H

#include <string>

#include "formats/format.h"
#include "formats/player.h"
#include "formats/text_bytes.h"

// A face's metrics at an em of 1, as cairo measures the face fontconfig draws it in: how far it
// reaches above and below the baseline, and each code page 1252 byte's advance.
struct FaceMetrics {
    double ascent, descent;
    double advance[256];
};

// What the writers print a label's font as: the standard face named in its place, from the family
// fontconfig draws it in ("Liberation Mono" is Courier), or null where the family has no
// metric-compatible standard face, which is then embedded; and the metrics of that family.
struct LabelFace {
    const char* standard;
    FaceMetrics metrics;
};

// The face of a label font, found once a thread for each face, weight and slant.
const LabelFace& FaceOf(const LabelFont& font);

// How far the label's text advances at an em of 1.
double AdvanceOf(const FaceMetrics& metrics, const std::string& cp1252);

// The shortest decimal that reads back as value, an integer without a point.
void PutNumber(TextBytes* out, double value);

// cp1252 as a PostScript or PDF literal string, parentheses included: ( ) and \ escaped, and
// every byte outside printable ASCII as its octal escape, so that the file stays 7-bit.
void PutString(TextBytes* out, const std::string& cp1252);

// The page a picture is placed on: the picture's size in points and its clockwise turn.
struct PageFrame {
    double width, height; // the picture before it is turned
    int rotate;           // 0, 90, 180 or 270
    double pageWidth, pageHeight;
};

// The page of a picture of widthMm x heightMm turned clockwise by rotate degrees.
PageFrame FrameOf(double widthMm, double heightMm, int rotate);

// The transformation from the window's logical units to the page's points (origin at the bottom
// left, y up): the window fills the picture, turned, as cairo's route places it. a b c d e f as
// both languages' cm operator takes them.
void WindowMatrix(const PageFrame& frame, const Window& window, double matrix[6]);

// The six numbers of a matrix, each followed by a space.
void PutMatrix(TextBytes* out, const double matrix[6]);

// Cosine and sine of a turn of tenths of degrees, exact at whole quarters.
void Turned(int tenths, double* cosine, double* sine);

#endif
