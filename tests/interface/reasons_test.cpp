// SymbolRefusal and SymbolRefusalUtf8: each symbology's refusals in words, worked by hand from
// published example numbers; the buffer's cut; no reason exactly where Bar2Hdc draws the text.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "interface/interface.h"
#include "symbols/facts.h"

namespace {

std::string Reason(const char* text, int code)
{
    char reason[4096];
    const int length = SymbolRefusal(text, code, reason, sizeof reason);
    EXPECT_EQ(length, static_cast<int>(std::strlen(reason)));
    return reason;
}

struct ReasonCase {
    int code;
    const char* text;
    const char* reason;
};

// Check digits from GS1's and ISBN's published examples: EAN-13 4006381333931, EAN-8 96385074,
// ITF-14 15400141288763, ISBN 3-16-148410-X, ISBN-13 978-3-16-148410-0, (01)09501101530003.
constexpr ReasonCase CASES[] = {
  // clang-format off
    /* 0*/ {2,     "4006381333932",   "EAN-13 4006381333932: check digit 2, expected 1"},
    /* 1*/ {2,     "40063813339x1",   "EAN-13 takes digits only; 'x' at character 12 is not one"},
    /* 2*/ {2,     "12345",           "EAN-13 takes 13 digits, or 12 without the check digit; the text has 5"},
    /* 3*/ {4,     "96385075",        "EAN-8 96385075: check digit 5, expected 4"},
    /* 4*/ {8,     "036000291452",    "UPC-A takes 11 digits, to which the library adds the check digit; the text has 12"},
    /* 5*/ {8,     "0360002914x",     "UPC-A takes digits only; 'x' at character 11 is not one"},
    /* 6*/ {16,    "1234",            "EAN-5 takes 5 digits; the text has 4"},
    /* 7*/ {32,    "1a",              "EAN-2 takes digits only; 'a' at character 2 is not one"},
    /* 8*/ {64,    "123",             "Interleaved 2 of 5 takes digits in pairs; the text has 3"},
    /* 9*/ {64,    "12 4",            "Interleaved 2 of 5 takes digits only; ' ' at character 3 is not one"},
    /*10*/ {128,   "A4015xB",         "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D; 'x' at character 6 is none of the digits and - $ : / . +"},
    /*11*/ {128,   "X123B",           "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D; 'X' at character 1 is no start letter"},
    /*12*/ {128,   "A12bB",           "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D; 'b' at character 4 is none of the digits and - $ : / . +"},
    /*13*/ {128,   "A123",            "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D; '3' at character 4 is no stop letter"},
    /*14*/ {128,   "AB",              "Codabar takes a start letter A to D, digits and - $ : / . +, and a stop letter A to D; the text has 2 characters, and a symbol at least 3"},
    /*15*/ {128,   "A123456789012345678B", "Codabar: 20 characters, and the library takes at most 18 (the stop letter ends the 18 BarCodeTyp judges)"},
    /*16*/ {256,   "CODE-39a",        "'a' at character 8 is no Code 39 character (digits, upper-case letters, space and - . $ / + %)"},
    /*17*/ {512,   "",                "the text is empty"},
    /*18*/ {1,     "3-16-148410-0",   "ISBN 3161484100: check character 0, expected X"},
    /*19*/ {1,     "3-16-148410-x",   "ISBN 316148410x: check character x, expected X"},
    /*20*/ {1,     "316148410",       "an ISBN has ten characters (the last may be X), hyphens allowed between them; the text has 9 besides its hyphens"},
    /*21*/ {1,     "3-16-A48410-X",   "an ISBN has ten characters (the last may be X), hyphens allowed between them; 'A' at character 6 is not a digit, which the first nine are"},
    /*22*/ {1,     "0-3-0-6-4-0-6-1-5-2", "ISBN: BarCodeTyp judges the text's first 18 characters, and refuses them"},
    /*23*/ {1,     "3-16-148410-X-----------", "ISBN: 24 characters, and the symbol's heading holds at most 22"},
    /*24*/ {2048,  "15400141288764",  "ITF-14 15400141288764: check digit 4, expected 3"},
    /*25*/ {2048,  "1540014128876",   "ITF-14 takes 14 digits; the text has 13"},
    /*26*/ {4096,  "978-3-16-148410-1", "ISBN-13 9783161484101: check digit 1, expected 0"},
    /*27*/ {4096,  "123-4567890123",  "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them; its digits begin 123"},
    /*28*/ {4096,  "978-3-16-14841x-0", "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them; 'x' at character 15 is neither a digit nor a hyphen"},
    /*29*/ {4096,  "978-3-16-148410-", "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them; the hyphen at character 16 is not between digits"},
    /*30*/ {4096,  "978316148410",    "an ISBN-13 has 13 digits beginning 978 or 979, hyphens allowed between them; the text has 12 digits"},
    /*31*/ {4096,  "978-3-16-148410-0-0-0", "ISBN-13: 21 characters, and the library takes at most 18"},
    /*32*/ {1024,  "(01)09501101530004", "(01) 09501101530004 at character 18: check digit 4, expected 3"},
    /*33*/ {1024,  "(9999)1",         "(9999) at character 1: GS1 has no such AI"},
    /*34*/ {1024,  "(01)09501101530003(10)AB\xE9", "(10) AB\xE9 at character 25: the byte 0xE9 is not among GS1's 82 characters (letters, digits and ! \" % & ' ( ) * + , - . / : ; < = > ? _)"},
    /*35*/ {1024,  "(21)ABC",         "(21) ABC at character 1: (21) goes with (01) or (03) or (8006) in the same message"},
    /*36*/ {1024,  "(01)09501101530003(01)09501101530010", "(01) 09501101530010 at character 19: (01) is given before with another value ((01) 09501101530003); an AI has one value in a message"},
    /*37*/ {1024,  "(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJKLMNOPQRST(01)09501101530003", "GS1-128 holds at most 48 data characters (the AIs, their data and a separator after each field of variable length but the last); these element strings have 62"},
    /*38*/ {1024,  "(1)23",           "element string 1 at character 1: an AI is 2 to 4 digits in parentheses"},
    /*39*/ {32768, "09501101530003",  "GS1 QR Code takes element strings, each AI in parentheses before its data, as (01)09501101530003(10)ABC123 (a \"(\" in data is written \\()"},
    /*40*/ {65536, "(01)0950110153000", "(01) 0950110153000 at character 1: 13 characters, and the AI takes N14"},
    /*41*/ {65536, "(01)09501101530003(17)261332", "(17) 261332 at character 23: no such date (YYMMDD, DD 00 for a whole month)"},
    /*42*/ {0,     "abc",             "no symbology of code 0 takes the text"},
    /*43*/ {-1,    "abc",             "no symbology of code -1 takes the text"},
    /*44*/ {3,     "4006381333931",   "code 3 is a set of symbologies, and EAN-13 of them takes the text"},
    /*45*/ {131072, "abc",            "no symbology of code 131072 takes the text"},
    /*46*/ {8192,  "",                "the text is empty"},
  // clang-format on
};

TEST(SymbolRefusal, NamesTheFaultAndWhereItIs)
{
    for (const ReasonCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - CASES));
        EXPECT_EQ(Reason(c.text, c.code), c.reason);
    }
}

TEST(SymbolRefusal, GivesNoReasonForWhatBar2HdcDraws)
{
    struct Drawn {
        int code;
        const char* text;
    };

    constexpr Drawn drawn[] = {
  // clang-format off
        {2,     "4006381333931"},      {2,    "400638133393"},      {4,     "96385074"},
        {8,     "03600029145"},        {1,    "3-16-148410-X"},     {128,   "A40156B"},
        {256,   ""},                   {2048, "15400141288763"},    {4096,  "978-3-16-148410-0"},
        {1024,  "(01)09501101530003"}, {32768, "(01)09501101530003"}, {16384, "x"},
  // clang-format on
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.text);
        char reason[8] = "#######";
        EXPECT_EQ(SymbolRefusal(d.text, d.code, reason, sizeof reason), 0);
        EXPECT_STREQ(reason, "");
    }
}

// Texts beyond the table: too long for the copy, and too long for the largest 2D symbols at what
// Bar2Hdc draws (ISO/IEC 18004 table 7: 5596 digits at 40-M; ISO/IEC 16022 table 7: 1558
// codewords, two digits each, at 144 x 144).
TEST(SymbolRefusal, SaysWhenATextIsTooLong)
{
    const std::string ones70(70, '1'), letters70(70, 'A');
    EXPECT_EQ(Reason(ones70.c_str(), BAR_2OF5),
              "Interleaved 2 of 5: 70 characters, and a symbol holds at most 69");
    EXPECT_EQ(Reason(letters70.c_str(), BAR_3OF9), "Code 39: 70 characters, and a symbol holds at most 69");
    EXPECT_EQ(Reason(letters70.c_str(), BAR_CODE128),
              "Code 128: 70 characters, and a symbol holds at most 69");
    EXPECT_EQ(Reason(std::string(5596, '7').c_str(), BAR_QR), "");
    EXPECT_EQ(Reason(std::string(5597, '7').c_str(), BAR_QR),
              "QR Code: the text does not fit version 40 at error correction M");
    EXPECT_EQ(Reason(std::string(3116, '7').c_str(), BAR_DATAMATRIX), "");
    EXPECT_EQ(Reason(std::string(3117, '7').c_str(), BAR_DATAMATRIX),
              "Data Matrix: the text does not fit 144 x 144, the largest symbol");
    EXPECT_EQ(Reason(nullptr, BAR_EAN13), "there is no text");
}

// The reason cut at every size round its length: always terminated, never written beyond size,
// the whole length returned.
TEST(SymbolRefusal, CutsTheReasonToTheBuffer)
{
    const std::string whole = "EAN-13 4006381333932: check digit 2, expected 1";
    const int length = static_cast<int>(whole.size());
    EXPECT_EQ(SymbolRefusal("4006381333932", BAR_EAN13, nullptr, 100), length);
    for (int size = 0; size <= length + 2; ++size) {
        SCOPED_TRACE(size);
        std::vector<char> buffer(static_cast<size_t>(length) + 8, '#');
        EXPECT_EQ(SymbolRefusal("4006381333932", BAR_EAN13, buffer.data(), size), length);
        if (size > 0) {
            EXPECT_EQ(std::string(buffer.data()), whole.substr(0, static_cast<size_t>(size - 1)));
        }
        for (size_t k = static_cast<size_t>(size); k < buffer.size(); ++k) {
            ASSERT_EQ(buffer[k], '#') << k;
        }
    }
}

// UTF-8: the data's e acute (0xE9) as C3 A9, and a cut that would split it leaves it out whole.
TEST(SymbolRefusalUtf8, WritesWholeUtf8Characters)
{
    const char* text = "(10)AB\xE9";
    const std::string whole =
        "(10) AB\xC3\xA9 at character 7: the byte 0xE9 is not among GS1's 82 characters "
        "(letters, digits and ! \" % & ' ( ) * + , - . / : ; < = > ? _)";
    char reason[200];
    EXPECT_EQ(SymbolRefusalUtf8(text, BAR_GS1_128, reason, sizeof reason), static_cast<int>(whole.size()));
    EXPECT_EQ(std::string(reason), whole);
    EXPECT_EQ(SymbolRefusal(text, BAR_GS1_128, nullptr, 0) + 1, static_cast<int>(whole.size()));
    for (int size : {8, 9}) { // room for "(10) AB" and one byte of the two
        std::memset(reason, '#', sizeof reason);
        EXPECT_EQ(SymbolRefusalUtf8(text, BAR_GS1_128, reason, size), static_cast<int>(whole.size()));
        EXPECT_STREQ(reason, "(10) AB");
    }
    EXPECT_EQ(SymbolRefusalUtf8(text, BAR_GS1_128, reason, 10), static_cast<int>(whole.size()));
    EXPECT_STREQ(reason, "(10) AB\xC3\xA9");
    EXPECT_EQ(SymbolRefusalUtf8("4006381333931", BAR_EAN13, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "");
}

// Every code the texts may be given with: the single codes, sets, none, unknown bits.
constexpr int CODES[] = {1,   2,    4,    8,    16,   32,      64,          128,    256,
                         512, 1024, 2048, 4096, 8192, 16384,   32768,       65536,  0,
                         -1,  3,    -2,   6,    768,  0x30000, 2 | 0x20000, 131072, 1536};

// A reason exactly where SymbolTakes refuses, over the table's texts and random ones made of
// pieces of every symbology's texts.
TEST(SymbolRefusal, RefusesExactlyWhatSymbolTakesRefuses)
{
    std::vector<std::string> texts;
    for (const ReasonCase& c : CASES) {
        texts.push_back(c.text);
    }
    const char* const pieces[] = {"(01)",
                                  "(10)",
                                  "(17)",
                                  "(21)",
                                  "(00)",
                                  "0",
                                  "1",
                                  "9",
                                  "978",
                                  "A",
                                  "a",
                                  "B",
                                  "-",
                                  "x",
                                  "X",
                                  "\\(",
                                  "(",
                                  ")",
                                  "\xE9",
                                  " ",
                                  "+",
                                  "$",
                                  "4006381333931",
                                  "09501101530003"};
    std::mt19937 random(1252);
    for (int k = 0; k < 1500; ++k) {
        std::string text;
        for (int n = static_cast<int>(random() % 9); n > 0; --n) {
            text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (int code : CODES) {
            char reason[16];
            const int length = SymbolRefusal(text.c_str(), code, reason, sizeof reason);
            ASSERT_EQ(length == 0, SymbolTakes(code, text.c_str())) << code << " \"" << text << "\"";
            ASSERT_EQ(std::strlen(reason), static_cast<size_t>(length < 15 ? length : 15));
        }
    }
}

} // namespace
