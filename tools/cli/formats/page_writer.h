// What the tool's own EPS and PDF writers share: the standard PostScript face a label's face
// matches, its metrics, and numbers and strings appended to a file's bytes as both languages
// write them.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PAGE_WRITER_H
#define LINORA_CLI_PAGE_WRITER_H

#include <string>

#include "formats/format.h"
#include "formats/player.h"

// The standard face a label is printed in by name, from the family fontconfig draws its face in
// ("Liberation Mono" is Courier); null where the family has no metric-compatible standard face,
// which then is embedded.
const char* StandardFaceFor(const LabelFont& font);

// A face's metrics at an em of 1, as cairo measures the face fontconfig draws it in: how far it
// reaches above and below the baseline, and each code page 1252 byte's advance.
struct FaceMetrics {
    double ascent, descent;
    double advance[256];
};

// The metrics of the face a label font is drawn in, made once a thread for each face.
const FaceMetrics& MetricsOf(const LabelFont& font);

// How far the label's text advances at an em of 1.
double AdvanceOf(const FaceMetrics& metrics, const std::string& cp1252);

void Put(Bytes* out, const char* text);

void PutInt(Bytes* out, long long value);

// The shortest decimal that reads back as value, an integer without a point.
void PutNumber(Bytes* out, double value);

// cp1252 as a PostScript or PDF literal string, parentheses included: ( ) and \ escaped, and
// every byte outside printable ASCII as its octal escape, so that the file stays 7-bit.
void PutString(Bytes* out, const std::string& cp1252);

#endif

// The page a picture is placed on: the picture's size in points and its clockwise turn.
struct PageFrame {
    double width, height; // the picture before it is turned
    int rotate;           // 0, 90, 180 or 270
    double pageWidth, pageHeight;
};

PageFrame FrameOf(double widthMm, double heightMm, int rotate);

// The transformation from the window's logical units to the page's points (origin at the bottom
// left, y up): the window fills the picture, turned, as cairo's route places it. a b c d e f as
// both languages' cm operator takes them.
void WindowMatrix(const PageFrame& frame, const Window& window, double matrix[6]);

// The six numbers of a matrix, each followed by a space.
void PutMatrix(Bytes* out, const double matrix[6]);

// Cosine and sine of a turn of tenths of degrees, exact at whole quarters.
void Turned(int tenths, double* cosine, double* sine);
