// Bar width reduction: the rectangle records of a metafile's bits moved in at their outer edges,
// so that every picture drawn from the records has the narrower bars.
#include <algorithm>
#include <tuple>
#include <vector>

#include "cli.h"
#include "output/output.h"
#include "platform/metafile_records.h"

namespace {

// A bar as its record holds it, seen along the axis that is narrowed: low and high edges across
// it, start and end along it, and which parameter words hold the two edges.
struct Edge {
    size_t record;
    int low, high, start, end;
    size_t lowWord, highWord;
};

// A signed 16-bit coordinate stored back into the record's word at byte at.
void Put(Bytes* bits, size_t at, int value)
{
    PutWord(bits->data(), static_cast<int>(at), static_cast<unsigned int>(value) & 0xFFFFu);
}

} // namespace

bool ReduceBars(Bytes* metafile, int reduction, bool turned)
{
    bool malformed = false;
    std::vector<wmf::Record> records = wmf::ReadRecords(metafile->data(), metafile->size(), &malformed);
    if (metafile->size() < wmf::HeaderBytes || malformed) {
        return false;
    }
    // A rectangle's words: bottom, right, top, left.
    const size_t lowWord = turned ? 2 : 3, highWord = turned ? 0 : 1;
    std::vector<Edge> bars;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<uint16_t>& p = records[i].params;
        if (records[i].function != wmf::MetaRectangle || p.size() < 4) {
            continue;
        }
        int a = wmf::Signed(p[lowWord]), b = wmf::Signed(p[highWord]);
        int c = wmf::Signed(p[turned ? 3 : 2]), d = wmf::Signed(p[turned ? 1 : 0]);
        bool swapped = a > b;
        bars.push_back(Edge{i, std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d),
                            swapped ? highWord : lowWord, swapped ? lowWord : highWord});
    }
    // Touching bars of the same length are one bar (the library draws some wide bars a module
    // at a time): only a run's outer edges move.
    std::sort(bars.begin(), bars.end(), [](const Edge& x, const Edge& y) {
        return std::tie(x.start, x.end, x.low) < std::tie(y.start, y.end, y.low);
    });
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
                size_t words = records[bar.record].at + 6;
                Put(metafile, words + 2 * bar.lowWord, std::clamp(bar.low, low, high));
                Put(metafile, words + 2 * bar.highWord, std::clamp(bar.high, low, high));
            }
        }
        first = last + 1;
    }
    return true;
}
