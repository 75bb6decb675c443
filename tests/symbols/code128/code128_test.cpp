// Code 128: symbol character values worked by hand, the encoder against an exhaustive search and a
// decoder of its own, the drawn pixels, and the code rule that brings it in.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"
#include "symbols/code128/code128.h"

namespace {

std::vector<int> ValuesOf(const std::string& text)
{
    int values[Code128MostValues];
    Code128Plan plan;
    int count = Code128Values(text.c_str(), &plan, values);
    return std::vector<int>(values, values + count);
}

constexpr int Fnc1 = Code128Fnc1Character;

std::vector<int> ValuesOf(const std::vector<uint16_t>& characters)
{
    int values[Code128MostValues];
    Code128Plan plan;
    int count = Code128ValuesOf(characters.data(), static_cast<int>(characters.size()), &plan, values);
    return std::vector<int>(values, values + count);
}

// The values with their check character: the start's value plus each value times its position,
// mod 103.
std::vector<int> WithCheck(std::vector<int> values)
{
    int sum = values[0];
    for (size_t k = 1; k < values.size(); ++k) {
        sum += static_cast<int>(k) * values[k];
    }
    values.push_back(sum % 103);
    return values;
}

// Worked by hand from ISO/IEC 15417 table 1.
TEST(Code128, ValuesByHand)
{
    const struct {
        const char* text;
        std::vector<int> values; // without the check character
    } cases[] = {
        {"A",          {104, 33}            }, // start B, 'A'
        {"001190",     {105, 0, 11, 90}     }, // start C, three pairs
        {"a\tb",       {104, 65, 98, 73, 66}}, // B; SHIFT to A for the tab (9 + 64)
        {"\xE9",       {104, 100, 73}       }, // B; FNC4 and 'i' for 0xE9
        {"X1234",      {104, 56, 99, 12, 34}}, // B 'X', CODE C, two pairs
        {"12345",      {104, 17, 99, 23, 45}}, // B '1', CODE C, two pairs: as short as C 12 34, CODE B, '5'
        {"\t\x01"
         "a", {103, 73, 65, 98, 65}}, // A for the controls, SHIFT to B for 'a'
        {"a\x95"
         "b", {104, 65, 100, 98, 85, 66}}, // B; FNC4, SHIFT and A's NAK (21 + 64) for the bullet 0x95
        // Close cases, most of them encodings of equal length where the order of preference decides:
        // the start B before C, SHIFT and single FNC4s before latches of the same cost.
        {"1234567",    {104, 17, 99, 23, 45, 67}          }, // B '1', then three pairs
        {"AB1234",     {104, 33, 34, 99, 12, 34}          }, // CODE C for two pairs at the end
        {"\xE9\xE9\xE9\xE9", {104, 100, 100, 73, 73, 73, 73}}, // FNC4 FNC4 latches the four
        {"\xE9\xE9"
         "a\xE9", {104, 100, 73, 100, 73, 65, 100, 73}}, // singles: as short as a latch and one for 'a'
        {"a\t\tb",     {104, 65, 98, 73, 98, 73, 66}      }, // two SHIFTs as short as CODE A and back
        {"\t\tab",     {103, 73, 73, 100, 65, 66}         }, // start A for the tabs, CODE B
        {"12a34",      {104, 17, 18, 65, 19, 20}          }, // pairs worth no latch either side of 'a'
    };

    for (const auto& c : cases) {
        EXPECT_EQ(ValuesOf(c.text), WithCheck(c.values)) << c.text;
    }
    EXPECT_EQ(ValuesOf("A"), (std::vector<int>{104, 33, 34}));
    EXPECT_TRUE(ValuesOf("").empty());
    EXPECT_TRUE(ValuesOf(std::string(70, 'A')).empty());
    EXPECT_EQ(ValuesOf(std::string(69, 'A')).size(), 71u);
}

// The characters a decoder reads from data values (after the start): code sets, SHIFT, CODE
// A/B/C, FNC4 alone for the next character and twice for a latch, FNC1 in any set.
std::vector<int> Decode(const std::vector<int>& values)
{
    int set = values[0] - Code128StartA; // 0 A, 1 B, 2 C
    bool latched = false, single = false, shifted = false;
    int pendingFnc4 = 0;
    std::vector<int> text;
    for (size_t k = 1; k + 1 < values.size(); ++k) {
        const int v = values[k], in = shifted ? 1 - set : set;
        shifted = false;
        if (v == 102) {
            text.push_back(Fnc1);
            continue;
        }
        if (set == 2 && in == 2) {
            if (v < 100) {
                text.push_back('0' + v / 10);
                text.push_back('0' + v % 10);
            } else {
                set = v == 101 ? 0 : v == 100 ? 1 : set;
            }
            continue;
        }
        const bool fnc4 = (in == 0 && v == 101) || (in == 1 && v == 100);
        if (fnc4) {
            pendingFnc4 = k + 1 < values.size() - 1 && values[k + 1] == v && !single ? 1 : 0;
            if (pendingFnc4 == 1) {
                latched = !latched;
                ++k;
            } else {
                single = true;
            }
            continue;
        }
        if (v == 98) {
            shifted = true;
            continue;
        }
        if (v == 99 || (in == 0 && v == 100) || (in == 1 && v == 101)) {
            set = v == 99 ? 2 : v == 100 ? 1 : 0;
            continue;
        }
        int base = in == 0 ? (v < 64 ? v + 32 : v - 64) : v + 32;
        bool high = latched != single;
        single = false;
        text.push_back(base + (high ? 128 : 0));
    }
    return text;
}

// The fewest data values of any encoding by the same moves: a breadth-first search over the
// positions and states (set, latch), every move tried, the cheapest arrival kept.
int Shortest(const std::vector<uint16_t>& text)
{
    const size_t n = text.size();
    constexpr int Far = 1 << 20;
    std::vector<int> cost((n + 1) * 6, Far);
    auto at = [](size_t i, int set, int latched) { return i * 6 + static_cast<size_t>(set * 2 + latched); };
    for (int set = 0; set < 3; ++set) {
        cost[at(0, set, 0)] = 0;
    }
    auto inSet = [](int set, int base) { return set == 0 ? base < 96 : base >= 32; };
    for (bool changed = true; changed;) { // relax every move until nothing improves
        changed = false;
        auto relax = [&](size_t to, int value) {
            if (value < cost[to]) {
                cost[to] = value;
                changed = true;
            }
        };
        for (size_t i = 0; i <= n; ++i) {
            for (int set = 0; set < 3; ++set) {
                for (int latched = 0; latched < 2; ++latched) {
                    const int here = cost[at(i, set, latched)];
                    if (here == Far) {
                        continue;
                    }
                    for (int to = 0; to < 3; ++to) {
                        relax(at(i, to, latched), here + (to == set ? 0 : 1));
                    }
                    if (set != 2) {
                        relax(at(i, set, 1 - latched), here + 2);
                    }
                    if (i == n) {
                        continue;
                    }
                    const int byte = text[i];
                    const int base = byte & 0x7F, fnc4 = (byte >= 128) != (latched != 0) ? 1 : 0;
                    if (byte == Fnc1) {
                        relax(at(i + 1, set, latched), here + 1);
                        continue;
                    }
                    if (set == 2 && i + 1 < n && isdigit(byte) && isdigit(text[i + 1])) {
                        relax(at(i + 2, set, latched), here + 1);
                    }
                    if (set != 2 && inSet(set, base)) {
                        relax(at(i + 1, set, latched), here + 1 + fnc4);
                    }
                    if (set != 2 && inSet(1 - set, base)) {
                        relax(at(i + 1, set, latched), here + 2 + fnc4);
                    }
                }
            }
        }
    }
    return *std::min_element(cost.begin() + static_cast<std::ptrdiff_t>(n * 6), cost.end());
}

TEST(Code128, ShortestAndReadBackOnRandomTexts)
{
    std::mt19937 random(128);
    const std::string bytes = std::string("0123456789AZaz !~") + "\t\x01\x1F\x7F" + "\xE9\xC4\xFF\x80\xA0";
    std::vector<uint16_t> alphabet;
    for (char c : bytes) {
        alphabet.push_back(static_cast<unsigned char>(c));
    }
    alphabet.push_back(Fnc1); // GS1-128's FNC1, first and between digits above all
    for (int round = 0; round < 10000; ++round) {
        std::vector<uint16_t> text;
        size_t length = 1 + random() % 7;
        for (size_t i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        std::vector<int> values = ValuesOf(text);
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(Decode(values), std::vector<int>(text.begin(), text.end())) << "round " << round;
        EXPECT_EQ(static_cast<int>(values.size()) - 2, Shortest(text)) << "round " << round;
    }
}

// Drawn on 1000 pixels: "A" is start B, 'A', the check and the stop, 46 modules of 21 pixels,
// from the left edge; the bars end above the label, which is centred under them.
TEST(Code128, DrawsItsPatternsFromTheLeftEdge)
{
    probe::Canvas canvas = probe::NewCanvas(1000, 200);
    RECT rect = {0, 0, 1000, 200};
    ASSERT_EQ(Bar2Hdc(canvas.dc, "A", &rect, BAR_NO_LABEL, BAR_CODE128), 1);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    // The patterns of 104, 33 and 34, and the stop.
    std::string modules;
    bool bar = true;
    for (const char* widths : {"211214", "111323", "131123", "2331112"}) {
        for (const char* w = widths; *w != '\0'; ++w, bar = !bar) {
            modules += std::string(static_cast<size_t>(*w - '0'), bar ? '1' : '0');
        }
        bar = true;
    }
    EXPECT_EQ(probe::RowRuns(pixels, 100), probe::ModuleRuns(modules, 0, 21));
    EXPECT_EQ(probe::RowRuns(pixels, 199), probe::ModuleRuns(modules, 0, 21));
}

// A positive code with none of the nine's bits names the symbologies beyond them; any other code
// means what it always has.
TEST(Code128, TheCodeRule)
{
    const struct {
        const char* text;
        int code;
        int kind;
    } cases[] = {
        {"hello", BAR_CODE128,            BAR_CODE128},
        {"hello", -1,                     0          },
        {"HELLO", -1,                     BAR_3OF9   },
        {"HELLO", BAR_CODE128 | BAR_3OF9, BAR_3OF9   },
        {"hello", BAR_CODE128 | BAR_3OF9, 0          },
        {"hello", -512,                   0          },
        {"1234",  0x10000 | 64,           BAR_2OF5   },
        {"hello", 0x10000 | BAR_CODE128,  BAR_CODE128},
        {"hello", BAR_GS1_128,            0          },
        {"",      BAR_CODE128,            0          },
        {"1234",  768,                    BAR_3OF9   },
    };

    for (const auto& c : cases) {
        EXPECT_EQ(BarCodeTyp(c.text, c.code), c.kind) << c.text << " as " << c.code;
    }
    EXPECT_STREQ(BarCodeName(BAR_CODE128), "Code 128");
    EXPECT_STREQ(BarCodeName(BAR_CODE128 | BAR_GS1_128), "Ung\xFCltig");
}

} // namespace
