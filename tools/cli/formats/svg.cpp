// SVG output: the records of the library's metafile played as SVG elements.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/encode.h"
#include "formats/player.h"
#include "request/text.h"

namespace {

std::string Escaped(const std::string& cp1252)
{
    std::string out;
    std::string utf8 = Utf8FromCp1252(cp1252.c_str());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        auto byte = static_cast<unsigned char>(c);
        // XML takes no C0 controls, and C1 controls (U+0080-U+009F) only as references: both
        // are left out.
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            ++i;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The SVG back end: one rect a bar, one text element a label.
class SvgSink final : public PictureSink {
  public:
    void SetWindow(const Window&) override {}

    void Bar(int x, int y, int width, int height) override
    {
        char rect[96]; // one element a bar: formatted in place, with no string made on the way
        int length = std::snprintf(
            rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", x, y, width, height);
        body.append(rect, static_cast<size_t>(length));
    }

    void Label(int x, int y, const std::string& chars, const LabelFont& f, unsigned int align) override
    {
        LabelAlignment at = AlignmentOf(align);
        const char* anchor = at.horizontal == 0 ? "middle" : at.horizontal > 0 ? "end" : "start";
        // The baseline itself: viewers such as librsvg ignore dominant-baseline, which would put
        // a label hung from its top over what lies above it.
        const double baseline = at.vertical == 0 ? y : at.vertical > 0 ? y - f.Descent() : y + f.Ascent();
        char head[400];
        std::snprintf(head, sizeof head,
                      "<text x=\"%d\" y=\"%.1f\" font-family=\"%s\" font-size=\"%.1f\" font-weight=\"%d\" "
                      "text-anchor=\"%s\" xml:space=\"preserve\"",
                      x, baseline, Escaped(f.face).c_str(), f.Em(), f.weight, anchor);
        body += head;
        if (f.escapement != 0) {
            body += " transform=\"rotate(" + std::to_string(-f.escapement / 10.0) + " " + std::to_string(x) +
                    " " + std::to_string(y) + ")\"";
        }
        body += ">" + Escaped(chars) + "</text>\n";
    }

    std::string body;
};

} // namespace

bool SvgFromMetafile(const Bytes& metafile, double width, double height, std::string* svg, int rotate)
{
    SvgSink sink;
    Window w;
    if (!PlayMetafile(metafile, &sink, &w)) {
        return false;
    }
    // The picture's physical size: hundredths of a millimetre where that is exact, else finer.
    auto millimetres = [](double mm) {
        double hundredths = mm * 100;
        char text[40];
        std::snprintf(text, sizeof text,
                      std::fabs(hundredths - std::round(hundredths)) < 1e-6 ? "%.2fmm" : "%.4fmm", mm);
        return std::string(text);
    };
    // Turned, the window's picture is moved to the origin, turned and moved back onto the page,
    // whose box is then the turned window's.
    const Turn turn = TurnOf(rotate, w.extX, w.extY);
    char box[96], turning[128] = "";
    std::snprintf(box, sizeof box, "%d %d %d %d", rotate == 0 ? w.orgX : 0, rotate == 0 ? w.orgY : 0,
                  turn.swapped ? w.extY : w.extX, turn.swapped ? w.extX : w.extY);
    if (rotate != 0) {
        std::snprintf(turning, sizeof turning, "<g transform=\"translate(%g %g) rotate(%d) translate(%d %d)\">\n",
                      turn.dx, turn.dy, rotate, -w.orgX, -w.orgY);
    }
    char head[512];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%s\" height=\"%s\" viewBox=\"%s\">\n%s"
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"white\"/>\n<g fill=\"black\">\n",
                  millimetres(turn.swapped ? height : width).c_str(),
                  millimetres(turn.swapped ? width : height).c_str(), box, turning, w.orgX, w.orgY, w.extX, w.extY);
    *svg = head + sink.body + "</g>\n" + (rotate != 0 ? "</g>\n" : "") + "</svg>\n";
    return true;
}
