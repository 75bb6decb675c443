// The plan of one picture: everything drawing, encoding and writing it need, worked out once from
// the text and the options, or the usage problem that stops it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PLAN_H
#define LINORA_CLI_PLAN_H

#include <memory>
#include <string>
#include <vector>

#include "formats/format.h"
#include "request/meaning.h"
#include "request/options.h"

// The picture's canvas in pixels or metafile units; the printed size of a bitmap's canvas in
// hundredths of a millimetre, and the printer's dots per inch where those say it (0 where the
// printed size was asked for); the size of a unit in millimetres.
struct Canvas {
    int width = 0, height = 0;
    int printWidth = 0, printHeight = 0, dpi = 0;
    double unitMm = 0;
};

// The label the tool prints itself below a 2D symbol, a line at a time: each line centred on x,
// the first one's top at top and each next one pitch below it, its characters em units tall;
// no text where the library prints the label.
struct LabelLinesPlan {
    std::vector<std::string> text;
    int x = 0, top = 0, pitch = 0, em = 0;
};

struct Plan {
    Format format = Format::Bmp;
    int code = 0; // the one symbology the text is drawn in
    Parts parts;
    LOGFONTA font = DefaultLabelFont;
    bool label = true;
    Canvas canvas;
    RECT symbol = {};         // the main symbol's rectangle on the canvas
    RECT addOn = {};          // the add-on's, when there is one
    int addOnLabel = 0;       // the height of the main symbol's digits, which the add-on's match
    int module = 0;           // the main symbol's module in canvas units, at least 1
    int reduction = 0;        // canvas units every bar is narrowed by in all
    bool openBearers = false; // ITF-14's bearer bars above and below only
    SymbolChoices choices = LibraryChoices; // QR's error correction, Data Matrix's shape
    bool library = false;     // drawn over the whole picture as Bar2Hdc draws it, and written as BarToBmp or
                              // BarToWmf write theirs
    std::string note;         // what the user is told of the picture: its size and module
    std::string warning;      // a size outside GS1's range for the application, "" for none
    LabelLinesPlan lines;     // the label printed by the tool, the symbol drawn without one
    int rotate = 0;           // degrees the picture is turned clockwise when it is encoded
    bool embedFonts = false;  // PDF and EPS: the label's face embedded, not a standard face named

    // The label font as the library takes it: the font, or BAR_NO_LABEL.
    const LOGFONTA* Font() const
    {
        return label ? &font : BAR_NO_LABEL;
    }
};

// A plan, or what is wrong with the options for the picture ("" when nothing is).
struct Planned {
    Plan plan;
    std::string problem;
};

// The plan of the picture of text (code page 1252) in format with options. Every usage problem is
// found here: a text that means no symbol (meaning.h), sizes the format cannot take, a picture too
// small for a bar of one pixel or unit, a misplaced add-on or magnification, a magnification
// outside GS1's range for the symbology, --print and --dpi that disagree, bars that do not fit, a
// bar reduction beyond a third of the module, a picture too large with its quiet zones, and with
// --strict a size outside GS1's for the symbol's application (else the plan's warning). The
// symbol is checked, planned and drawn in work, the picture's memory, made for it where null: a
// caller that asks of the same text again (a batch line's kind, a sheet's smaller attempts) passes
// one, so that its symbol is encoded once.
Planned PlanPicture(Format format, const std::string& text, const PictureOptions& options,
                    std::shared_ptr<PictureWork> work = nullptr);

// The symbology the picture of text (code page 1252) with options is drawn in (the QR Code of a
// GS1 Digital Link URI for --digital-link), or BAR_INVALID where the text means none.
// The text is checked in work where given (see PlanPicture).
int PictureKind(const std::string& text, const PictureOptions& options, PictureWork* work = nullptr);

// Whether GS1 gives the symbology its sizes by magnification: EAN, UPC, ISBN and ITF-14.
bool HasMagnification(int kind);

// The options with what the symbology kind does not take set back to the defaults: a
// magnification but for EAN, UPC, ISBN and ITF-14; bar heights and a bar reduction for a 2D
// symbol; error correction but for a QR Code, a shape but for a Data Matrix, open bearers but for
// ITF-14. A batch's options are each line's where its symbology takes them.
PictureOptions OptionsTaken(int kind, const PictureOptions& options);

// What a format cannot take of a picture's sides; "" when it takes them.
std::string SizeProblem(Format format, int width, int height);

#endif
