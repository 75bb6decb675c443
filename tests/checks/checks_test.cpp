// Text checks and check characters against published example numbers and hand-worked sums.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

#include "checks/checks.h"

namespace {

struct TextCase {
    const char* text;
    int expected;
};

// Runs a 1/0 check over a table, naming the failing row and text.
template <size_t N> void ExpectTable(int (*check)(const char*), const TextCase (&cases)[N])
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases) << " \"" << c.text << "\"");
        EXPECT_EQ(check(c.text), c.expected);
    }
}

constexpr TextCase ALL_DIGITS_CASES[] = {
  // clang-format off
    /* 0*/ {"",           1},
    /* 1*/ {"0123456789", 1},
    /* 2*/ {"12a",        0},
    /* 3*/ {"12\xB9",     0}, // a byte from 0x80 up is not a digit (superscript one)
    /* 4*/ {" 12",        0},
    /* 5*/ {"/:",         0}, // the neighbours of "0" and "9"
  // clang-format on
};

TEST(AllDigits, AcceptsOnlyDigitsUpToTheTerminator)
{
    ExpectTable(AllDigits, ALL_DIGITS_CASES);
}

constexpr TextCase EAN13_CHECK_CASES[] = {
  // clang-format off
    /* 0*/ {"123456789012", 8 }, // sum 92
    /* 1*/ {"000000000000", 0 },
    /* 2*/ {"400638133393", 1 }, // published example 4006381333931
    /* 3*/ {"978316148410", 0 }, // sum 100: a multiple of 10 gives 0, never 10
    /* 4*/ {"            ", 14}, // twelve spaces: sum -96 - 288 = -384, r = -4
    /* 5*/ {"995 0       ", 17}, // sum (9 + 5 + 0 - 48) + 3 x (9 - 80) = -247, r = -7
  // clang-format on
};

TEST(Ean13CheckDigit, IsTenMinusTheRemainder)
{
    ExpectTable(Ean13CheckDigit, EAN13_CHECK_CASES);
}

constexpr TextCase EAN8_CHECK_CASES[] = {
  // clang-format off
    /* 0*/ {"1234567", 0}, // sum 60
    /* 1*/ {"9638507", 4}, // sum 86
    /* 2*/ {"5512345", 7}, // published example 55123457
  // clang-format on
};

TEST(Ean8CheckDigit, WeightsEvenPositionsThree)
{
    ExpectTable(Ean8CheckDigit, EAN8_CHECK_CASES);
}

constexpr TextCase EAN_TEXT_CASES[] = {
  // clang-format off
    /* 0*/ {"1234567890128",  1},
    /* 1*/ {"123456789012",   1},
    /* 2*/ {"1234567890120",  0}, // wrong check digit
    /* 3*/ {"12345670",       1},
    /* 4*/ {"1234567",        1},
    /* 5*/ {"12345671",       0},
    /* 6*/ {"123456789",      0},
    /* 7*/ {"1234567890",     0},
    /* 8*/ {"12345678901",    0},
    /* 9*/ {"",               0},
    /*10*/ {"123456a",        0},
    /*11*/ {"12345678901 ",   0},
    /*12*/ {"12345678901284", 0}, // 14 digits
  // clang-format on
};

TEST(EanTextValid, JudgesByLengthAndCheckDigit)
{
    ExpectTable(EanTextValid, EAN_TEXT_CASES);
}

struct IsbnCheckCase {
    const char* text;
    char expected;
};

constexpr IsbnCheckCase ISBN_CHECK_CASES[] = {
  // clang-format off
    /* 0*/ {"030640615",                            '2' },
    /* 1*/ {"316148410",                            'X' },
    /* 2*/ {"000000000",                            '0' },
    /* 3*/ {"000000001",                            '9' }, // S = 2, r = 2, v = 9
    /* 4*/ {"0 0000000",                            '\0'}, // space: S = -16 x 9 < 0
    /* 5*/ {"\xFF"
     "00000000",                        '\0'}, // 0xFF counts -49: S = -490
    /* 6*/ {"\x80\x80\x80\x80\x80\x80\x80\x80\x80", '\0'}, // the most negative sum
  // clang-format on
};

TEST(IsbnCheckChar, WeightsTenDownToTwo)
{
    for (const IsbnCheckCase& c : ISBN_CHECK_CASES) {
        SCOPED_TRACE(&c - ISBN_CHECK_CASES);
        EXPECT_EQ(IsbnCheckChar(c.text), c.expected);
    }
}

constexpr TextCase ISBN_TEXT_CASES[] = {
  // clang-format off
    /* 0*/ {"0-306-40615-2",                    1},
    /* 1*/ {"0306406152",                       1},
    /* 2*/ {"--0306406152-",                    1},
    /* 3*/ {"3-16-148410-X",                    1},
    /* 4*/ {"3-16-148410-x",                    0}, // only an upper-case X
    /* 5*/ {"0 306 40615 2",                    0}, // spaces count as characters
    /* 6*/ {"0-306-40615-3",                    0},
    /* 7*/ {"030640615",                        0},
    /* 8*/ {"03064061522",                      0},
    /* 9*/ {"0306406152-0306406152-0306406152", 0}, // long texts never overrun the copy
    /*10*/ {"0 00000000",                       0}, // negative sum: no check character matches
    /*11*/ {"\xFF"
     "000000000",                   0},
    /*12*/ {"",                                 0},
    /*13*/ {"----------",                       0},
  // clang-format on
};

TEST(IsbnTextValid, SkipsHyphensAndComparesTheCheckCharacter)
{
    ExpectTable(IsbnTextValid, ISBN_TEXT_CASES);
}

TEST(Code39TextValid, AcceptsTheCode39SetUpTo70Characters)
{
    // clang-format off
    const TextCase fixed[] = {
    /* 0*/ {"-. $/+%",                              1},
    /* 1*/ {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1},
    /* 2*/ {"",                                     1},
    /* 3*/ {"ABCa",                                 0},
    /* 4*/ {"*A*",                                  0},
    };
    // clang-format on
    ExpectTable(Code39TextValid, fixed);

    std::string max(70, 'A');
    EXPECT_EQ(Code39TextValid(max.c_str()), 1);
    EXPECT_EQ(Code39TextValid((max + "A").c_str()), 0);

    // Every code outside the set, the rejected punctuation and every byte from 0x80 up.
    for (int code = 1; code < 256; ++code) {
        char text[3] = {'A', static_cast<char>(code), '\0'};
        bool member = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                      std::string("-. $/+%").find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(Code39TextValid(text), member ? 1 : 0) << "code " << code;
    }
}

constexpr TextCase CODABAR_CASES[] = {
  // clang-format off
    /* 0*/ {"A1B",                1},
    /* 1*/ {"a1b",                1},
    /* 2*/ {"A1b",                1},
    /* 3*/ {"A-$:/.+B",           1},
    /* 4*/ {"A1234567890123456B", 1},
    /* 5*/ {"D0d",                1},
    /* 6*/ {"AB",                 0}, // too short
    /* 7*/ {"1A1",                0}, // no start letter
    /* 8*/ {"A1E",                0}, // E is no stop letter
    /* 9*/ {"A1A1A",              0}, // a start/stop letter inside
    /*10*/ {"A1#B",               0}, // outside the set
    /*11*/ {"A\xC1"
     "B",             0},
    /*12*/ {"AdB",                0}, // lower-case letters count as start/stop letters too
  // clang-format on
};

TEST(CodabarTextValid, NeedsStartAndStopLettersAtTheEndsOnly)
{
    ExpectTable(CodabarTextValid, CODABAR_CASES);
}

} // namespace
