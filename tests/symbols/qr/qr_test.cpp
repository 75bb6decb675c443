// QR Code: ISO/IEC 18004's worked example, the penalty rules on small matrices worked by hand, the
// capacities of its table 7, the segments against an exhaustive search, and the drawing.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "linora.h"
#include "support/characters.h"
#include "support/gdi_probe.h"
#include "symbols/facts.h"
#include "symbols/qr/qr.h"

namespace {

// What the encoder works in, for every test here: too large for a test's stack frame.
QrScratch* Scratch()
{
    static QrScratch scratch;
    return &scratch;
}

// The data codewords of a text at version and level as QrEncode pads them.
std::vector<int> DataCodewords(const std::string& text, int version, QrLevel level)
{
    std::vector<uint16_t> characters = probe::Characters(text);
    static QrPath path;
    uint8_t data[QrMostDataCodewords] = {};
    const int capacity = QrDataCodewords(version, level);
    const int bits = QrSegmentBits(characters.data(), static_cast<int>(characters.size()), version, false,
                                   false, &path, data, capacity * 8);
    EXPECT_GT(bits, 0);
    std::vector<int> codewords(data, data + (bits + 4 + 7) / 8);
    for (int k = 0; static_cast<int>(codewords.size()) < capacity; ++k) {
        codewords.push_back(k % 2 == 0 ? 0xEC : 0x11);
    }
    return codewords;
}

// ISO/IEC 18004 annex I: "01234567" at 1-M is 0001 (numeric), 0000001000 (8), 0000001100 (012),
// 0101011001 (345), 1000011 (67), the terminator 0000 and zeros to the byte, then the pad
// codewords; its error correction codewords as the annex gives them.
TEST(Qr, WorkedExampleCodewords)
{
    const std::vector<int> data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                   0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    EXPECT_EQ(DataCodewords("01234567", 1, QrLevelM), data);
    uint8_t bytes[16], ecc[10];
    std::copy(data.begin(), data.end(), bytes);
    QrErrorCorrection(bytes, 16, 10, ecc);
    EXPECT_EQ(std::vector<int>(ecc, ecc + 10),
              (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
    std::vector<uint16_t> characters = probe::Characters("01234567");
    QrSymbol symbol;
    ASSERT_EQ(QrEncode(characters.data(), 8, false, false, QrLevelM, Scratch(), &symbol), 1);
    EXPECT_EQ(symbol.version, 1);
    EXPECT_EQ(symbol.mask, 2) << "the annex's mask 010";
}

// A symbol of side modules from rows of '#' (dark) and '.'.
QrSymbol SymbolOf(const std::vector<std::string>& rows)
{
    QrSymbol symbol{};
    symbol.side = static_cast<int>(rows.size());
    for (int r = 0; r < symbol.side; ++r) {
        for (int c = 0; c < symbol.side; ++c) {
            symbol.modules[r * symbol.side + c] = rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
        }
    }
    return symbol;
}

// Each rule on its own (ISO/IEC 18004 7.8.3.1), on matrices worked by hand.
TEST(Qr, PenaltyRulesOneByOne)
{
    // clang-format off
    const struct {
        std::vector<std::string> rows;
        int rule, penalty;
        const char* why;
    } cases[] = {
        // Rule 1: a run of five or more of one colour in a row or a column is 3, and 1 more for
        // each module beyond five.
        {{"#####", ".#.#.", "#.#.#", ".#.#.", "#.#.#"}, 1, 3, "one row of five"},
        {{"######", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#"}, 1, 4, "a run of six"},
        {{"#.#.", ".#.#", "#.#.", ".#.#"}, 1, 0, "no run of five"},
        {{".....", ".....", ".....", ".....", "....."}, 1, 30, "five rows and five columns"},
        // Rule 2: 3 for every 2 x 2 block of one colour, overlapping ones each.
        {{"##.", "##.", "..#"}, 2, 3, "one dark block"},
        {{"###", "###", "#.#"}, 2, 6, "two overlapping"},
        {{".....", ".....", ".....", ".....", "....."}, 2, 48, "sixteen light blocks"},
        // Rule 3: dark, light, three dark, light, dark with four light modules on one side; the
        // surround beyond the symbol is light.
        {{".......", ".......", ".......", "#.###.#", ".......", ".......", "......."}, 3, 40,
         "at the edges of a row: the surround is light"},
        {{"...........", "#.###.#...#"}, 3, 40, "the surround before it, at the left edge"},
        {{"...........", "#...#.###.#"}, 3, 40, "the surround after it, at the right edge"},
        {{"...............", "#...#.###.#...#"}, 3, 0, "three light modules each side inside the symbol"},
        {{"...............", "#...#.###.#...."}, 3, 40, "four light after it"},
        {{"...............", "....#.###.#...#"}, 3, 40, "four light before it"},
        {{"..............#", "#...#.###.#..#."}, 3, 0, "a light module short on both sides"},
        // Rule 4: 10 for each whole 5 % of dark modules away from half.
        {{"##########", "##########", "##########", "##########", "##########", "#####.....", "..........",
          "..........", "..........", ".........."}, 4, 10, "55 of 100 dark"},
        {{"##########", "##########", "##########", "##########", "##########", "####......", "..........",
          "..........", "..........", ".........."}, 4, 0, "54 of 100"},
        {{"##########", "##########", "##########", "##########", "#####.....", "..........", "..........",
          "..........", "..........", ".........."}, 4, 10, "45 of 100"},
        {{"##########", "##########", "##########", "##########", "######....", "..........", "..........",
          "..........", "..........", ".........."}, 4, 0, "46 of 100"},
        {{".....", ".....", ".....", ".....", "....."}, 4, 100, "none dark"},
    };

    // clang-format on
    for (const auto& c : cases) {
        std::vector<std::string> rows = c.rows;
        while (rows.size() < rows[0].size()) { // pad short sketches with light rows below
            rows.push_back(std::string(rows[0].size(), '.'));
        }
        QrSymbol symbol = SymbolOf(rows);
        EXPECT_EQ(QrPenalty(symbol, c.rule, &Scratch()->lines), c.penalty) << c.why;
    }
}

// ISO/IEC 18004 table 7: the most characters of one mode each version and level holds; one more
// takes the next version (or none after 40).
TEST(Qr, CapacitiesOfTable7)
{
    // clang-format off
    const struct {
        int version;
        QrLevel level;
        int numeric, alphanumeric, bytes;
    } cases[] = {
        {1,  QrLevelL, 41,   25,   17  },
        {1,  QrLevelM, 34,   20,   14  },
        {1,  QrLevelQ, 27,   16,   11  },
        {1,  QrLevelH, 17,   10,   7   },
        {2,  QrLevelM, 63,   38,   26  },
        {7,  QrLevelL, 370,  224,  154 },
        {9,  QrLevelL, 552,  335,  230 },
        {10, QrLevelL, 652,  395,  271 },
        {40, QrLevelL, 7089, 4296, 2953},
        {40, QrLevelM, 5596, 3391, 2331},
        {40, QrLevelQ, 3993, 2420, 1663},
        {40, QrLevelH, 3057, 1852, 1273},
    };

    // clang-format on
    for (const auto& c : cases) {
        for (const auto& [fill, most] : {
                 std::pair<char, int>{'7', c.numeric     },
                  {'A', c.alphanumeric},
                  {'a', c.bytes       }
        }) {
            SCOPED_TRACE(testing::Message() << c.version << "-"
                                            << "LMQH"[c.level] << " " << fill << " x " << most);
            std::vector<uint16_t> text(static_cast<size_t>(most) + 1, static_cast<uint16_t>(fill));
            static QrSymbol symbol;
            ASSERT_EQ(QrEncode(text.data(), most, false, false, c.level, Scratch(), &symbol), 1);
            EXPECT_EQ(symbol.version, c.version);
            const int next = QrEncode(text.data(), most + 1, false, false, c.level, Scratch(), &symbol);
            EXPECT_EQ(next == 1 ? symbol.version : 0, c.version < 40 ? c.version + 1 : 0);
        }
    }
}

// The bits of a segmentation given as one mode a character: a segment for each run of one mode.
int BitsOf(const std::vector<uint16_t>& text, const std::vector<int>& modes)
{
    const int countBits[3] = {10, 9, 8}; // versions 1 to 9
    int bits = 0;
    for (size_t first = 0; first < text.size();) {
        size_t last = first;
        while (last < text.size() && modes[last] == modes[first]) {
            ++last;
        }
        const int n = static_cast<int>(last - first), mode = modes[first];
        bits += 4 + countBits[mode] +
                (mode == 0   ? 10 * (n / 3) + (n % 3 == 0   ? 0
                                               : n % 3 == 1 ? 4
                                                            : 7)
                 : mode == 1 ? 11 * (n / 2) + 6 * (n % 2)
                             : 8 * n);
        first = last;
    }
    return bits;
}

// The fewest bits of any segmentation, every mode tried for every character.
int Exhaustive(const std::vector<uint16_t>& text)
{
    const std::string alphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    int best = 1 << 30;
    std::vector<int> modes(text.size());
    int combinations = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        combinations *= 3;
    }
    for (int k = 0; k < combinations; ++k) {
        bool possible = true;
        for (size_t i = 0, rest = static_cast<size_t>(k); i < text.size(); ++i, rest /= 3) {
            modes[i] = static_cast<int>(rest % 3);
            possible = possible && (modes[i] != 0 || (text[i] >= '0' && text[i] <= '9')) &&
                       (modes[i] != 1 || alphanumeric.find(static_cast<char>(text[i])) != std::string::npos);
        }
        best = possible ? std::min(best, BitsOf(text, modes)) : best;
    }
    return best;
}

TEST(Qr, SegmentsAreTheShortestOnRandomTexts)
{
    std::mt19937 random(18004);
    const std::string alphabet = "0123456789ABCZ $%:a~";
    static QrPath path;
    uint8_t data[QrMostDataCodewords];
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint16_t> text(1 + random() % 9);
        for (uint16_t& c : text) {
            c = static_cast<uint16_t>(alphabet[random() % alphabet.size()]);
        }
        const int bits = QrSegmentBits(text.data(), static_cast<int>(text.size()), 1, false, false, &path,
                                       data, sizeof data * 8);
        ASSERT_EQ(bits, Exhaustive(text)) << "round " << round;
    }
}

// Drawn in a tall rectangle: never turned, whole pixels a module (the largest that fits the
// width), at the top centre, the text below it beyond the quiet zone.
TEST(Qr, DrawnAtTheTopCentreInWholePixels)
{
    const int before = probe::LiveGdiObjects();
    probe::Canvas canvas = probe::NewCanvas(100, 300);
    RECT rect = {0, 0, 100, 300};
    ASSERT_EQ(Bar2Hdc(canvas.dc, "01234567", &rect, nullptr, BAR_QR), 1);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    // 21 modules of 4 pixels, 84 across, 8 light each side; the finder's top row is 7 modules.
    EXPECT_EQ(probe::RowRuns(pixels, 0).substr(0, 5), "8-36 ");
    EXPECT_EQ(probe::ColumnRuns(pixels, 8).substr(0, 5), "0-28 ");
    EXPECT_EQ(probe::RowRuns(pixels, 83).substr(0, 2), "8-") << "the symbol's last row";
    EXPECT_EQ(probe::RowRuns(pixels, 84 + 15), "") << "the quiet zone of 4 modules before the label";
    EXPECT_TRUE(probe::InkInRows(pixels, 100, 100 + 38)) << "the label, 8/64 of 300 high";
    EXPECT_EQ(probe::RowRuns(pixels, 200), "") << "nothing far below the label";
    EXPECT_EQ(probe::LiveGdiObjects(), before);
}

// The mask chosen is the one whose whole symbol has the lowest penalty, the lower on a tie.
TEST(Qr, TheMaskOfTheLowestPenalty)
{
    static QrSymbol symbol;
    for (const std::string& text :
         {std::string("01234567"), std::string("HELLO WORLD"), std::string(300, 'x'),
          std::string("https://example.com/01/09501101530003")}) {
        std::vector<uint16_t> characters = probe::Characters(text);
        const int n = static_cast<int>(characters.size());
        int best = 0, lowest = 1 << 30;
        for (int mask = 0; mask < 8; ++mask) {
            ASSERT_EQ(
                QrEncodeWithMask(characters.data(), n, false, false, QrLevelQ, mask, Scratch(), &symbol), 1);
            const int penalty = QrPenalty(symbol, 0, &Scratch()->lines);
            best = penalty < lowest ? mask : best;
            lowest = penalty < lowest ? penalty : lowest;
        }
        ASSERT_EQ(QrEncode(characters.data(), n, false, false, QrLevelQ, Scratch(), &symbol), 1);
        EXPECT_EQ(symbol.mask, best) << text;
    }
}

// A text of n characters of an alphabet from a seed, the same on every platform.
std::vector<uint16_t> SeededText(unsigned seed, int n, const std::string& alphabet)
{
    std::vector<uint16_t> text;
    for (unsigned x = seed; static_cast<int>(text.size()) < n;) {
        x = x * 1103515245u + 12345u;
        text.push_back(static_cast<uint16_t>(alphabet[(x >> 16) % alphabet.size()]));
    }
    return text;
}

// Symbols where two masks share the lowest penalty, one or four masks a side at a time and rows
// of one, two and three words: the lower mask is chosen, and the mask pinned here stays chosen.
TEST(Qr, TheLowerMaskOnATie)
{
    const std::string digits = "0123456789", upper = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";

    // clang-format off
    const struct {
        unsigned seed;
        int n;
        const std::string& alphabet;
        QrLevel level;
        int version, mask, tied;
    } cases[] = {
        {6,    15,   upper,  QrLevelQ, 1,  1, 7},
        {52,   2,    upper,  QrLevelL, 1,  4, 7},
        {213,  37,   digits, QrLevelM, 2,  3, 6},
        {75,   45,   digits, QrLevelH, 3,  2, 5}, // the largest side of four masks at once
        {317,  43,   lower,  QrLevelM, 4,  2, 4}, // the smallest of two at once
        {512,  58,   lower,  QrLevelL, 4,  2, 7},
        {2168, 302,  lower,  QrLevelL, 11, 2, 6}, // the largest of two at once
        {420,  340,  lower,  QrLevelL, 12, 2, 6}, // rows of two words
        {1678, 1100, lower,  QrLevelH, 38, 2, 5}, // rows of three words
    };

    // clang-format on
    static QrSymbol symbol;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " version " << c.version);
        const std::vector<uint16_t> text = SeededText(c.seed, c.n, c.alphabet);
        int penalties[8];
        for (int mask = 0; mask < 8; ++mask) {
            ASSERT_EQ(QrEncodeWithMask(text.data(), c.n, false, false, c.level, mask, Scratch(), &symbol), 1);
            penalties[mask] = QrPenalty(symbol, 0, &Scratch()->lines);
        }
        EXPECT_EQ(penalties[c.mask], penalties[c.tied]);
        EXPECT_EQ(*std::min_element(penalties, penalties + 8), penalties[c.mask]);
        ASSERT_EQ(QrEncode(text.data(), c.n, false, false, c.level, Scratch(), &symbol), 1);
        EXPECT_EQ(symbol.version, c.version);
        EXPECT_EQ(symbol.mask, c.mask);
    }
    // GS1 QR, FNC1 between its element strings: masks 0 and 7 tie at 3-H.
    std::vector<uint16_t> gs1 = probe::Characters("01095011015300031026");
    gs1.push_back(QrFnc1Character);
    for (const uint16_t c : probe::Characters("21A26")) {
        gs1.push_back(c);
    }
    const int n = static_cast<int>(gs1.size());
    int penalties[8];
    for (int mask = 0; mask < 8; ++mask) {
        ASSERT_EQ(QrEncodeWithMask(gs1.data(), n, false, true, QrLevelH, mask, Scratch(), &symbol), 1);
        penalties[mask] = QrPenalty(symbol, 0, &Scratch()->lines);
    }
    EXPECT_EQ(penalties[0], penalties[7]);
    ASSERT_EQ(QrEncode(gs1.data(), n, false, true, QrLevelH, Scratch(), &symbol), 1);
    EXPECT_EQ(symbol.version, 3);
    EXPECT_EQ(symbol.mask, 0);
}

TEST(Qr, TheCodeRule)
{
    EXPECT_EQ(BarCodeTyp("hello", BAR_QR), BAR_QR);
    EXPECT_EQ(BarCodeTyp("hello", BAR_QR | BAR_CODE128), BAR_CODE128);
    EXPECT_EQ(BarCodeTyp("hello", BAR_QR | BAR_3OF9), 0) << "the nine's rule";
    EXPECT_EQ(BarCodeTyp("(01)09501101530003", BAR_GS1_QR), BAR_GS1_QR);
    EXPECT_EQ(BarCodeTyp("hello", BAR_GS1_QR), 0);
    EXPECT_EQ(BarCodeTyp(std::string(5596, '1').c_str(), BAR_QR), BAR_QR)
        << "40-M's digits: the library draws M";
    EXPECT_EQ(BarCodeTyp(std::string(5597, '1').c_str(), BAR_QR), 0);
    EXPECT_EQ(BarCodeTyp(std::string(2331, 'a').c_str(), BAR_QR), BAR_QR) << "40-M's bytes";
    EXPECT_EQ(BarCodeTyp(std::string(2332, 'a').c_str(), BAR_QR), 0);
    EXPECT_EQ(BarCodeTyp("", BAR_QR), 0);
    EXPECT_STREQ(BarCodeName(BAR_QR), "QR-Code");
    EXPECT_STREQ(BarCodeName(BAR_GS1_QR), "GS1 QR-Code");
}

} // namespace
