// Sample symbols of every symbology, with what zxing-cpp and zbar read from them and their size
// on the library's grid: one table that the tool's, the files' and the readers' tests draw from.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_SAMPLES_H
#define LINORA_TESTS_SAMPLES_H

#include <initializer_list>
#include <vector>

namespace probe {

// The tests that draw a sample: the tool's pictures (one sample of each symbology it draws, the
// add-ons too), the library's files (one of each symbology read alone) and memory bitmaps (texts
// that reach across each alphabet and its check digit).
enum SampleSet : unsigned { ToolSamples = 1u << 0, FileSamples = 1u << 1, CanvasSamples = 1u << 2 };

struct Sample {
    const char* word;        // the tool's --code word
    int code;                // the library's BAR_ code
    const char* text;        // as written to the library and the tool
    const char* zxingFormat; // "" where zxing-cpp reads no such symbol alone (the add-ons)
    const char* zxing;       // what zxing-cpp reads, Codabar with its start and stop letters
    const char* zbar;        // what zbar reads, as "TYPE:data"
    int units;               // across the library's grid, worked out by hand
    int left, right;         // the standard's light margins, in the same units
    unsigned sets;           // SampleSet bits
};

// The samples in set, in table order; only those of the given BAR_ codes when codes are named.
std::vector<Sample> SamplesIn(unsigned set, std::initializer_list<int> codes = {});

// Whether zxing-cpp and zbar read the sample's symbol standing alone.
bool ReadAlone(const Sample& sample);

} // namespace probe

#endif
