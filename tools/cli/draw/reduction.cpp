// The records of a drawn metafile changed for the print: bars narrowed for ink that spreads (their
// outer edges moved in), ITF-14's end bearers left out, and bars ending at the canvas's top.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <tuple>
#include <vector>

#include "draw/draw.h"
#include "platform/metafile_records.h"

namespace {

// A bar as its record holds it, seen along the axis that is narrowed: low and high edges across
// it, start and end along it, and which parameter words hold the two edges.
struct Edge {
    size_t at; // the record's first byte
    int low, high, start, end;
    size_t lowWord, highWord;
};

// Whether the metafile's records can be walked and changed in place: a header, and every record's
// size within the bytes. Checked before any word changes, so that a malformed one stays as it was.
bool Walkable(const Bytes& metafile)
{
    return metafile.size() >= wmf::HeaderBytes && wmf::RecordsFit(metafile.data(), metafile.size());
}

// Hands each rectangle record's corners (as recorded) and first byte to visit, walking the bytes
// in place rather than copying the records out.
template <typename Visit> void VisitRectangles(const Bytes& metafile, Visit visit)
{
    wmf::VisitRecords(metafile.data(), metafile.size(), [&visit](const wmf::Record& record) {
        RECT r;
        if (wmf::ReadRectangle(record, &r)) {
            visit(r, record.at);
        }
    });
}

// The bars of the records, each as its edges along the axis that is narrowed (x, or y for a turned
// symbol), sorted so that touching bars of the same length follow each other.
std::vector<Edge> EdgesOf(const Bytes& metafile, bool turned)
{
    const size_t lowWord = turned ? wmf::RectTop : wmf::RectLeft,
                 highWord = turned ? wmf::RectBottom : wmf::RectRight;
    std::vector<Edge> bars;
    VisitRectangles(metafile, [&](const RECT& r, size_t at) {
        int a = turned ? r.top : r.left, b = turned ? r.bottom : r.right;
        int c = turned ? r.left : r.top, d = turned ? r.right : r.bottom;
        bool swapped = a > b;
        bars.push_back(Edge{at, std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d),
                            swapped ? highWord : lowWord, swapped ? lowWord : highWord});
    });
    std::sort(bars.begin(), bars.end(), [](const Edge& x, const Edge& y) {
        return std::tie(x.start, x.end, x.low) < std::tie(y.start, y.end, y.low);
    });
    return bars;
}

} // namespace

bool ReduceBars(Bytes* metafile, int reduction, bool turned)
{
    if (!Walkable(*metafile)) {
        return false;
    }
    // Touching bars of the same length are one bar (the library draws some wide bars a module
    // at a time): only a run's outer edges move.
    std::vector<Edge> bars = EdgesOf(*metafile, turned);
    for (size_t first = 0; first < bars.size();) {
        size_t last = first;
        while (last + 1 < bars.size() && bars[last + 1].start == bars[first].start &&
               bars[last + 1].end == bars[first].end && bars[last + 1].low == bars[last].high) {
            ++last;
        }
        int width = bars[last].high - bars[first].low;
        int cut = std::min(reduction, width - 1);
        if (cut > 0) {
            int low = bars[first].low + cut / 2, high = bars[last].high - (cut - cut / 2);
            for (size_t k = first; k <= last; ++k) {
                const Edge& bar = bars[k];
                wmf::PutParam(metafile->data(), bar.at, bar.lowWord, std::clamp(bar.low, low, high));
                wmf::PutParam(metafile->data(), bar.at, bar.highWord, std::clamp(bar.high, low, high));
            }
        }
        first = last + 1;
    }
    return true;
}

bool OpenBearers(Bytes* metafile)
{
    if (!Walkable(*metafile)) {
        return false;
    }
    // The painter draws its frame first: the bar above, the bar below, then the two ends.
    int rectangle = 0;
    VisitRectangles(*metafile, [&](const RECT& r, size_t at) {
        if (++rectangle == 3 || rectangle == 4) {
            wmf::PutParam(metafile->data(), at, wmf::RectRight, r.left);
            wmf::PutParam(metafile->data(), at, wmf::RectBottom, r.top);
        }
    });
    return rectangle >= 4;
}

bool TrimBarTops(Bytes* metafile)
{
    if (!Walkable(*metafile)) {
        return false;
    }
    VisitRectangles(*metafile, [metafile](const RECT& r, size_t at) {
        wmf::PutParam(metafile->data(), at, r.top < r.bottom ? wmf::RectTop : wmf::RectBottom,
                std::max(0, static_cast<int>(std::min(r.top, r.bottom))));
    });
    return true;
}
