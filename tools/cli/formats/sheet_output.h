// The pages of labels as files: a PDF drawn by cairo with vector symbols, or a raster at a
// printer's resolution written as PNG or as ZPL II graphic fields.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_SHEET_OUTPUT_H
#define LINORA_CLI_SHEET_OUTPUT_H

#include <memory>
#include <string>

#include "plan/plan.h"

// A line of text on a page: its box in millimetres from the page's top left, its UTF-8 text, face,
// size in points, alignment in the box (-1 left, 0 centre, 1 right) and weight.
struct PlacedText {
    double x, y, width, height;
    std::string text, face;
    double pt;
    int align;
    bool bold;
};

// Pages of labels: symbols planned in its format, placed and drawn at their size exactly.
class SheetSink {
  public:
    virtual ~SheetSink() = default;
    // The format a symbol is planned in for it (PDF: vectors; PNG: whole dots at Dpi()).
    virtual Format PlanFormat() const = 0;
    virtual int Dpi() const = 0;
    // Begins the next page; false when no more can be held.
    virtual bool Page() = 0;
    // The plan's drawn picture with its canvas's top left at (x, y) mm on the page.
    virtual bool Symbol(const Plan& plan, const Bytes& drawn, double x, double y) = 0;
    virtual bool Text(const PlacedText& text) = 0;
    // The file of the pages drawn; "" or why there is none.
    virtual std::string Finish(Bytes* file) = 0;
};

// A PDF of pages of width x height mm, one cairo surface for the file (each face embedded once);
// null in a build without cairo.
std::unique_ptr<SheetSink> PdfSheet(double widthMm, double heightMm);

// Pages of width x height mm rastered at dpi in whole dots: a PNG of the pages one below the
// other, or ZPL II with each page one label of one graphic field.
std::unique_ptr<SheetSink> RasterSheet(double widthMm, double heightMm, int dpi, bool zpl);

// How wide text is set in face at pt points, in millimetres: measured by cairo where the build has
// it, by GDI on Windows, else reckoned at 0.6 of the size a character.
double TextWidthMm(const std::string& utf8, const std::string& face, bool bold, double pt);

// Millimetres a point.
constexpr double MmPerPoint = 25.4 / 72;

#endif
