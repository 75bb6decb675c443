// The one record player of the tool's vector formats: a metafile's records played onto a sink,
// which each format implements (SVG, and PDF and EPS through cairo).
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PLAYER_H
#define LINORA_CLI_PLAYER_H

#include "platform/win32.h"

#include <string>

#include "formats/format.h"

// A label's font as the metafile records it: the whole record, and what the vector formats take
// of it.
struct LabelFont {
    LOGFONTA record = {16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "monospace"};
    int height = 16; // logical units: above 0 the cell height, below 0 the character height
    int escapement = 0;
    int weight = 400;
    std::string face = "monospace";

    // The em, by which SVG and cairo size a font: GDI's positive heights are cells, about 1.13 em
    // for Courier faces.
    double Em() const
    {
        return height < 0 ? -height : height * 0.88;
    }

    // How far the Courier faces reach above and below their baseline, in the same units: 0.833
    // and 0.300 em (their cell is 1.133 em).
    double Ascent() const
    {
        return Em() * 0.833;
    }
    double Descent() const
    {
        return Em() * 0.300;
    }
};

// Where a label stands against its point, from GDI's text alignment flags.
struct LabelAlignment {
    int horizontal; // -1 the point at its start, 0 at its centre, 1 at its end
    int vertical;   // -1 the point at its top, 0 on its baseline, 1 at its bottom
};

constexpr LabelAlignment AlignmentOf(unsigned int align)
{
    return LabelAlignment{(align & TA_CENTER) == TA_CENTER ? 0
                          : (align & TA_RIGHT) != 0        ? 1
                                                           : -1,
                          (align & TA_BASELINE) == TA_BASELINE ? 0
                          : (align & TA_BOTTOM) != 0           ? 1
                                                               : -1};
}

// The window the records draw in: origin and extent in logical units.
struct Window {
    int orgX = 0, orgY = 0, extX = 1, extY = 1;
};

class PictureSink {
  public:
    virtual ~PictureSink() = default;
    // The window changed; bars and labels that follow are in its units.
    virtual void SetWindow(const Window& window) = 0;
    // A filled bar: its left, top, width and height.
    virtual void Bar(int x, int y, int width, int height) = 0;
    // A label of code page 1252 text at (x, y) with GDI's text alignment flags.
    virtual void Label(int x, int y, const std::string& text, const LabelFont& font, unsigned int align) = 0;
};

// Plays the records of a metafile's bits (its 18-byte header, then the records) onto sink; false
// for bits it cannot read. window receives the window the records set last.
bool PlayMetafile(const Bytes& metafile, PictureSink* sink, Window* window);

#endif
