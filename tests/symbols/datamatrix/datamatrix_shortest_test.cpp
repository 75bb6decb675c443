// Data Matrix encodation in the fewest codewords against annex P's look-ahead: never more codewords
// over random texts of every kind, read back by zxing-cpp; texts it encodes shorter; each mode where
// a text needs it, codeword for codeword; the look-ahead's EDIFACT end; what no symbol holds.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "support/reader.h"
#include "symbols/datamatrix/datamatrix.h"

namespace {

// What the encoder works in, for every test here: too large for a test's stack frame.
DmScratch* Scratch()
{
    static DmScratch scratch;
    return &scratch;
}

// A text as Data Matrix characters, "\x01" standing for FNC1 (no text here needs SOH).
std::vector<uint16_t> Characters(const std::string& text)
{
    std::vector<uint16_t> characters;
    for (char c : text) {
        characters.push_back(c == '\x01' ? DmFnc1Character : static_cast<unsigned char>(c));
    }
    return characters;
}

std::vector<uint8_t> Shortest(const std::string& text, DmShape shape)
{
    const std::vector<uint16_t> characters = Characters(text);
    uint8_t codewords[DmMostCodewords];
    const int n = DmCodewords(characters.data(), static_cast<int>(characters.size()), shape, Scratch(),
                              codewords, DmMostCodewords);
    return n < 0 ? std::vector<uint8_t>{} : std::vector<uint8_t>(codewords, codewords + n);
}

std::string Joined(const std::vector<uint8_t>& codewords)
{
    std::string joined;
    for (uint8_t c : codewords) {
        joined += (joined.empty() ? "" : " ") + std::to_string(c);
    }
    return joined;
}

int LookAheadCount(const std::string& text, DmShape shape)
{
    const std::vector<uint16_t> characters = Characters(text);
    uint8_t codewords[DmMostCodewords];
    return DmLookAheadCodewords(characters.data(), static_cast<int>(characters.size()), shape, Scratch(),
                                codewords, DmMostCodewords);
}

// A random text of one kind: each mode's own characters, digits, Latin-1 letters, any byte, every
// printable character, runs of the kinds before with FNC1 between some, or GS1-like fields of
// printable kinds (FNC1 first and between them). Its length is at most what the largest symbol of
// shape holds in its best mode.
struct Kind {
    std::string alphabet;      // empty: any byte
    int characters, codewords; // at best, characters a codeword
};

std::string RandomText(std::mt19937& random, int kind, DmShape shape)
{
    const std::string printable = [] {
        std::string all;
        for (char c = ' '; c <= '~'; ++c) {
            all += c;
        }
        return all;
    }();
    const Kind kinds[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",            3, 2}, // C40
        {"abcdefghijklmnopqrstuvwxyz0123456789 ",            3, 2}, // Text
        {"ABC012*>\r ",                                      3, 2}, // X12
        {"ABC@[\\]^_=+-.,/:;?!12",                           4, 3}, // EDIFACT
        {"0123456789",                                       2, 1}, // ASCII digit pairs
        {"\xC0\xC4\xC9\xD6\xDC\xDF\xE0\xE4\xE9\xF6\xFC\xFF", 1, 1}, // Latin-1
        {"",                                                 1, 1}, // any byte
        {printable,                                          1, 1}, // all of ASCII's printable
    };
    constexpr int Kinds = sizeof(kinds) / sizeof(kinds[0]);
    const int most = shape == DmRectangle ? 49 : 1558; // 16 x 48, 144 x 144
    constexpr int Printable[] = {0, 1, 2, 3, 4, 7};
    const bool gs1 = kind == Kinds + 1;
    const int runs = kind < Kinds ? 1 : 1 + static_cast<int>(random() % 12);
    std::string text = gs1 ? "\x01" : "";
    for (int run = 0; run < runs; ++run) {
        const int pick = gs1 ? Printable[random() % 6] : static_cast<int>(random() % Kinds);
        const Kind& k = kinds[kind < Kinds ? kind : pick];
        const int longest = kind < Kinds ? most * k.characters / k.codewords : 1 + most / runs;
        const int length = 1 + static_cast<int>(random() % (1 + random() % static_cast<unsigned>(longest)));
        for (int i = 0; i < length && static_cast<int>(text.size()) < 3116; ++i) {
            const char c = k.alphabet.empty() ? static_cast<char>(random() % 256)
                                              : k.alphabet[random() % k.alphabet.size()];
            text += c == '\x01' ? '\x02' : c;
        }
        if (run + 1 < runs && (gs1 || random() % 3 == 0)) {
            text += '\x01';
        }
    }
    return text;
}

std::vector<std::string> Rows(const DmSymbol& symbol)
{
    return probe::ModulePixels(symbol.modules, symbol.size->rows, symbol.size->columns, 3);
}

// 10 000 random texts of ten kinds in every shape: never more codewords than the look-ahead, and
// every 23rd drawn and read back by zxing-cpp byte for byte, FNC1 as GS, the GS1 texts after their
// identifier ]d2. An FNC1 second or third, which zxing-cpp takes for FNC1 in second position (an
// application indicator after a letter or two digits, not data), is checked by the count alone.
TEST(DataMatrixShortest, RandomTextsNeverLongerThanTheLookAheadAndReadBack)
{
    static DmSymbol symbol;
    std::mt19937 random(16022);
    int shorter = 0;
    for (int round = 0; round < 10000; ++round) {
        const int kind = round % 10;
        const DmShape shape = static_cast<DmShape>(round / 10 % 3);
        const std::string text = RandomText(random, kind, shape);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << text.size() << " characters");
        const int lookAhead = LookAheadCount(text, shape);
        const std::vector<uint8_t> codewords = Shortest(text, shape);
        const int count = codewords.empty() ? -1 : static_cast<int>(codewords.size());
        if (lookAhead >= 0) {
            ASSERT_GE(count, 0);
            ASSERT_LE(count, lookAhead);
        }
        shorter += lookAhead < 0 ? count >= 0 : count < lookAhead;
        if (round % 23 != 0 || count < 0 || text.find('\x01', 1) < 3) {
            continue;
        }
        ASSERT_EQ(DmSymbolOf(codewords.data(), count, shape, Scratch(), &symbol), 1);
        const bool gs1 = text[0] == '\x01';
        std::string read = gs1 ? "]d2" + text.substr(1) : text;
        for (char& c : read) {
            c = c == '\x01' ? '\x1D' : c;
        }
        EXPECT_EQ(gs1 ? probe::ReadBarcode(Rows(symbol), "DataMatrix", 6)
                      : probe::ReadBarcodeBytes(Rows(symbol), "DataMatrix", 6),
                  read);
    }
    RecordProperty("shorter", shorter);
}

// Texts the look-ahead encodes in more codewords, one for each mode the fewest take.
struct ShorterCase {
    const char* text;
    DmShape shape;
    int lookAhead, shortest;
};

// clang-format off
constexpr ShorterCase SHORTER[] = {
    // EDIFACT " *1*" "C>  " after its latch: 7, one codeword left of 14 x 14, the return to ASCII unsaid;
    // X12 and EDIFACT tie in the look-ahead, which then takes C40, and C40 gives back the last two
    // spaces after the unlatch: 1 + 6 + 1 + 2.
    /* 0*/ {" *1*C>  ", DmSquare, 10, 7},
    // "BB", Text's latch, "1bb" "1bb", "A" in ASCII without the unlatch as one codeword is left of 14 x 14;
    // the look-ahead stays in ASCII.
    /* 1*/ {"BB1bb1bbA", DmAnyShape, 9, 8},
    // ASCII, a codeword each; the look-ahead's C40 takes three triplets, the unlatch and "B".
    /* 2*/ {"AA1*1B>B", DmRectangle, 9, 8},
    // Base 256: the latch, the length field and 6 bytes, "A" in ASCII; the look-ahead's ASCII "\xE9" "A"
    // take 3 and its Base 256 the other 7 (the latch, the length field, 5 bytes).
    /* 3*/ {"\xE9" "AA2\xE9\xE9" "A", DmAnyShape, 10, 9},
    // "@1" in ASCII, X12 "  *" "*\r\r" after its latch, " " in ASCII without the unlatch; the look-ahead's
    // X12 begins at "1" and ends with the unlatch and "\r ".
    /* 4*/ {"@1  **\r\r ", DmSquare, 9, 8},
    // "A" in ASCII, then C40 "BCD" "EFG" "HIJ" and the upper shift's 1, 30, "D" fill 8 x 32; the look-ahead's
    // C40 from "A" leaves "J" and the upper shift to ASCII after the unlatch.
    /* 5*/ {"ABCDEFGHIJ\xC4", DmRectangle, 11, 10},
};

// clang-format on

TEST(DataMatrixShortest, TextsTheLookAheadEncodesLonger)
{
    for (const ShorterCase& row : SHORTER) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(LookAheadCount(row.text, row.shape), row.lookAhead);
        EXPECT_EQ(static_cast<int>(Shortest(row.text, row.shape).size()), row.shortest);
    }
}

// Each mode where a text needs it, and where it switches: codewords worked out by hand from ISO/IEC
// 16022 5.2 (C40, Text and X12 triplets 1600 v1 + 40 v2 + v3 + 1 in two codewords; Base 256 bytes
// randomised by 149 p mod 255 + 1 at position p).
struct ModeCase {
    const char* text;
    DmShape shape;
    const char* codewords;
};

// clang-format off
constexpr ModeCase MODES[] = {
    // "12" a pair (130 + 12), C40's latch, ABC (14 15 16) DEF GHI filling 14 x 14: no unlatch.
    /* 0*/ {"12ABCDEFGHI", DmSquare, "142 230 89 233 109 36 128 95"},
    // Text's latch; a (14) and B as Shift 3 (2) and 2, "cde" "fgh" "ijk"; the unlatch and "l" in ASCII.
    /* 1*/ {"aBcdefghijkl", DmSquare, "239 87 211 102 187 121 246 141 49 254 109"},
    // X12's latch, "ABC" "*DE" (1 17 18) "F>G" (19 2 20) "HI\r" (21 22 0); the unlatch and "JK" in ASCII.
    /* 2*/ {"ABC*DEF>GHI\rJK", DmSquare, "238 89 233 8 251 119 37 134 177 254 75 76"},
    // EDIFACT's latch, "[\]^" (27 28 29 30) three times in three codewords each, the unlatch 31 alone
    // (011111 00), "abcd" in ASCII.
    /* 3*/ {"[\\]^[\\]^[\\]^abcd", DmSquare, "240 109 199 94 109 199 94 109 199 94 124 98 99 100 101"},
    // Two pairs, Base 256's latch at position 3, its length 6 + 87 at 4, the bytes from 5 on (0xE9 + 236
    // - 256, ...), two pairs again.
    /* 4*/ {"1234\xE9\xE8\xE7\xE6\xE5\xE4" "5678", DmSquare, "142 164 231 93 213 106 255 147 40 188 186 208"},
    // FNC1 inside C40 as Shift 2 and 27: "ABC" "DEF", FNC1 and G (1 27 20), "HIJ"; the unlatch and "K".
    /* 5*/ {"ABCDEF\x01GHIJK", DmSquare, "230 89 233 109 36 10 141 134 200 254 76"},
    // GS1: FNC1 first as the codeword 232, digit pairs, FNC1 between the fields, "ABC" in ASCII.
    /* 6*/ {"\x01" "0112345678901231\x01" "10ABC", DmSquare,
            "232 131 142 164 186 208 220 142 161 232 140 66 67 68"},
};

// clang-format on

TEST(DataMatrixShortest, EachModeWhereATextNeedsIt)
{
    for (const ModeCase& row : MODES) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Joined(Shortest(row.text, row.shape)), row.codewords);
    }
}

// Digits and FNC1 alone, all in ASCII in every shape: pairs from the left, an odd digit alone as
// its value + 1, FNC1 as 232, whatever the symbol's end leaves room for.
// clang-format off
constexpr ModeCase DIGITS[] = {
    {"1", DmSquare, "50"},
    {"123", DmRectangle, "142 52"},
    {"1234567", DmAnyShape, "142 164 186 56"},
    {"1\x01" "23", DmSquare, "50 232 153"},
    {"\x01\x01", DmRectangle, "232 232"},
    {"\x01" "9\x01" "9", DmAnyShape, "232 58 232 58"},
};
// clang-format on

TEST(DataMatrixShortest, DigitsAndFnc1AloneAllInAscii)
{
    for (const ModeCase& row : DIGITS) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Joined(Shortest(row.text, row.shape)), row.codewords);
    }
    // The largest symbol filled with pairs, and past it no codewords.
    EXPECT_EQ(Shortest(std::string(2 * DmMostData, '7'), DmSquare).size(), size_t{DmMostData});
    EXPECT_TRUE(Shortest(std::string(2 * DmMostData + 2, '7'), DmSquare).empty());
}

// Texts that two encodations take in as few codewords, and the one kept: the first way to reach a
// count at each character wins. Codeword for codeword; the Base 256 runs of more than 250 bytes by
// their count, their first codewords and an FNV-1a hash of them all.
struct TieCase {
    std::string text;
    DmShape shape;
    int count;
    const char* first; // the first codewords, at most ten
    uint32_t hash;
};

uint32_t Fnv1a(const std::vector<uint8_t>& codewords)
{
    uint32_t hash = 2166136261u;
    for (uint8_t c : codewords) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

TEST(DataMatrixShortest, OnATieTheFirstWayKept)
{
    // clang-format off
    const TieCase ties[] = {
        // The upper shift twice in ASCII, not Base 256's latch, length and two bytes.
        {"\xC4\xC4 ", DmSquare, 5, "235 69 235 69 33", 0x46b1f4ccu},
        // The same with more characters after them.
        {"\xC4\xC4" "111", DmSquare, 6, "235 69 235 69 141 50", 0x3f4016feu},
        // Three spaces in ASCII, not X12's latch and triplet filling 10 x 10.
        {"   ", DmSquare, 3, "33 33 33", 0x2d53a722u},
        // Text's three triplets, the unlatch and "1" alone, not ASCII's nine with the last pair.
        {"a1a  a  11", DmRectangle, 9, "239 88 87 19 71 19 62 254 50", 0x1de69358u},
        // C40's latch before X12's for triplets both hold.
        {"AA1BBABAB12", DmSquare, 9, "230 89 182 96 39 96 0 254 142", 0xd957c1b3u},
        // A run of Base 256 going on with its two-byte length field, not a new one latched.
        {std::string(248, '\xE9') + "07" + std::string(9, '\xE9'), DmSquare, 262,
         "231 38 202 64 213 107 1 150 44 193", 0xef9eb507u},
        // A new run on a tie with a run of 249 bytes going on, its length field still one byte.
        {std::string(245, '\xE9') + "9456" + std::string(9, '\xE9'), DmSquare, 260,
         "231 33 170 64 213 107 1 150 44 193", 0x0a54b678u},
        // The later start of a Base 256 run, its run shorter.
        {"1" + std::string(251, '\xE9'), DmSquare, 255, "50 231 187 88 213 107 1 150 44 193", 0xb4081374u},
    };
    // clang-format on
    for (const TieCase& row : ties) {
        SCOPED_TRACE(testing::Message()
                     << row.text.size() << " characters from " << static_cast<int>(row.text[0]));
        const std::vector<uint8_t> codewords = Shortest(row.text, row.shape);
        ASSERT_EQ(static_cast<int>(codewords.size()), row.count);
        EXPECT_EQ(
            Joined(std::vector<uint8_t>(codewords.begin(), codewords.begin() + std::min(row.count, 10))),
            row.first);
        EXPECT_EQ(Fnv1a(codewords), row.hash);
    }
}

// The look-ahead's EDIFACT ends on a quadruple with two codewords left of 12 x 26 and two characters
// to come, which take three in ASCII: it writes the unlatch (31 alone, 011111 00), since in the larger
// symbol they need the reader would stay in EDIFACT. ">A!a" in ASCII, EDIFACT "@A*1" (0 1 42 49)
// "*1*!" ">>>@", then the upper shift and 0xE9 - 127, "1".
TEST(DataMatrixShortest, LookAheadUnlatchesEdifactBeforeWhatOverflowsTheSymbol)
{
    static DmSymbol symbol;
    const std::string text = ">A!a@A*1*1*!>>>@\xE9"
                             "1";
    const std::vector<uint16_t> characters = Characters(text);
    uint8_t codewords[DmMostCodewords];
    const int n = DmLookAheadCodewords(characters.data(), static_cast<int>(characters.size()), DmAnyShape,
                                       Scratch(), codewords, DmMostCodewords);
    ASSERT_EQ(Joined(std::vector<uint8_t>(codewords, codewords + std::max(n, 0))),
              "63 66 34 98 240 0 26 177 171 26 161 251 239 128 124 235 106 50");
    ASSERT_EQ(DmSymbolOf(codewords, n, DmAnyShape, Scratch(), &symbol), 1);
    EXPECT_EQ(probe::ReadBarcodeBytes(Rows(symbol), "DataMatrix", 6), text);
}

// No characters, a character above FNC1, or more characters than two digits a codeword in 144 x 144.
TEST(DataMatrixShortest, NoCodewordsForWhatNoSymbolHolds)
{
    uint16_t text[3117] = {'1', 257};
    uint8_t codewords[DmMostCodewords];
    EXPECT_EQ(DmCodewords(text, 0, DmSquare, Scratch(), codewords, DmMostCodewords), -1);
    EXPECT_EQ(DmCodewords(text, 2, DmSquare, Scratch(), codewords, DmMostCodewords), -1);
    for (uint16_t& c : text) {
        c = '7';
    }
    EXPECT_EQ(DmCodewords(text, 3116, DmSquare, Scratch(), codewords, DmMostCodewords), 1558);
    EXPECT_EQ(DmCodewords(text, 3117, DmSquare, Scratch(), codewords, DmMostCodewords), -1);
    EXPECT_EQ(DmCodewords(text, 3116, DmSquare, Scratch(), codewords, 1557), -1) << "more than most";
}

} // namespace
