// linora sheet: the labels of a list laid out on sheets of a maker's template or a custom grid, or
// one a page on a roll, as PDF, PNG or ZPL II.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_SHEET_H
#define LINORA_CLI_SHEET_H

#include <string>

#include "request/options.h"

// A sheet of labels in millimetres: the page, a label, columns x rows, the top and left margins to
// the first label, the pitch from one label's edge to the next's across and down, the corner
// radius (0 square).
struct SheetGeometry {
    double pageWidth = 0, pageHeight = 0, labelWidth = 0, labelHeight = 0;
    int columns = 0, rows = 0;
    double top = 0, left = 0, pitchX = 0, pitchY = 0, radius = 0;
};

// A maker's sheet by its product number.
struct SheetTemplate {
    const char* name;
    SheetGeometry geometry;
};

extern const SheetTemplate SheetTemplates[];
extern const size_t SheetTemplateCount;

// What the user asked of a sheet command.
struct SheetRequest {
    std::string list, output, templateName, grid, label, margins, gap, page = "a4", roll, layout, preview;
    int skip = 0, dpi = 0;
    bool landscape = false, fit = false;
    PictureOptions options;
};

// The geometry the request names: a template, a grid (--grid, --label, --margins, --gap, --page)
// or a roll (--roll, --landscape: one label a page). "" or what is wrong.
std::string GeometryOf(const SheetRequest& request, SheetGeometry* geometry);

// A size WxH in millimetres, or in inches after "in" ("4x6in", "100x150", "57x32mm"); false for
// none, or a side not above 0 and below 1000 mm.
bool ParseLabelSize(const std::string& text, double* width, double* height);

// The template names, for help texts.
std::string TemplateNames();

// Runs the command; returns its exit code (0, 1 when a line was refused or the file not written,
// 2 for a usage error).
int RunSheet(const SheetRequest& request);

#endif
