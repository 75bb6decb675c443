// BarCodeName and BarCodeTyp: names, single codes, sets and the 18-character working copy.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/null_calls.h"

namespace {

struct NameCase {
    int code;
    const char* expected;
};

constexpr NameCase NAME_CASES[] = {
  // clang-format off
    /* 0*/ {256, "3 aus 9"             },
    /* 1*/ {64,  "2 aus 5"             },
    /* 2*/ {4,   "EAN 8"               },
    /* 3*/ {2,   "EAN 13"              },
    /* 4*/ {8,   "UPC 12"              },
    /* 5*/ {1,   "ISBN"                },
    /* 6*/ {16,  "EAN5 Zusatz zu EAN13"},
    /* 7*/ {32,  "EAN2 Zusatz zu EAN13"},
    /* 8*/ {128, "Codabar"             },
    /* 9*/ {0,   "Ung\xFCltig"         },
    /*10*/ {3,   "Ung\xFCltig"         },
    /*11*/ {512, "Code 128"            },
    /*12*/ {-1,  "Ung\xFCltig"         },
    /*13*/ {0x20000, "Ung\xFCltig"     },
    /*14*/ {16384, "Data Matrix"       },
    /*15*/ {65536, "GS1 DataMatrix"    },
  // clang-format on
};

TEST(BarCodeName, NamesTheSingleCodesAndNothingElse)
{
    std::vector<const char*> names;
    for (const NameCase& c : NAME_CASES) {
        SCOPED_TRACE(&c - NAME_CASES);
        names.push_back(BarCodeName(c.code));
        EXPECT_EQ(std::string(names.back()), c.expected);
    }
    // Every pointer stays valid and keeps its text after the other calls: no buffer is shared
    // or reused between them.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(std::string(names[i]), NAME_CASES[i].expected) << "row " << i << " after all calls";
    }
}

struct TypCase {
    const char* text;
    int code;
    int expected;
};

const TypCase TYP_CASES[] = {
  // clang-format off
    /* 0*/ {"", 256, 256},                  // the empty text is Code 39 only
    /* 1*/ {"", -1, 256},
    /* 2*/ {"", 64, 0},
    /* 3*/ {"12", -1, 32},
    /* 4*/ {"1234", -1, 64},
    /* 5*/ {"12345", -1, 16},
    /* 6*/ {"1234567", -1, 4},
    /* 7*/ {"12345678901", -1, 8},
    /* 8*/ {"123456789012", -1, 2},
    /* 9*/ {"12345670", -1, 4},             // ends in its EAN-8 check digit
    /*10*/ {"12345671", -1, 64},            // does not: falls to 2 of 5
    /*11*/ {"1234567", 2, 0},               // fewer than 9 characters
    /*12*/ {"1234567", 64, 0},              // odd length
    /*13*/ {"12345", 512, 512},             // only bits above 256: the symbologies beyond the nine
    /*14*/ {"12345678901", 10, 8},          // set of EAN-13 and UPC-A
    /*15*/ {"123456789012", 10, 2},
    /*16*/ {"12345678901234567890", 2, 0},  // working copy of 18 is no EAN length
    /*17*/ {"1234567890123456789X", 64, 0}, // the digit test reads the whole text
    /*18*/ {"3-16-148410-X", -1, 1},        // ISBN comes first
    /*19*/ {"0306406152", -1, 1},           // ISBN before 2 of 5
    /*20*/ {"0306406152", 64 | 2, 64},
    /*21*/ {"A1B", -1, 128},
    /*22*/ {"A1B", 256, 256},               // also plain Code 39
    /*23*/ {"CODE 39", -1, 256},
    /*24*/ {"code39", -1, 0},
    /*25*/ {"4006381333931", 2, 2},
    /*26*/ {"4006381333932", 2, 0},
    /*27*/ {"12345", 16 | 512, 16},         // higher bits are ignored in a set
    /*28*/ {"12", 8, 0},
    /*29*/ {"1234567", 4, 4},
    /*30*/ {"123456789", 4, 0},
    /*31*/ {"12", 0x7FFFFFFF, 32},
    /*32*/ {"12", INT32_MIN, 0},            // a set with no symbology bit
  // clang-format on
};

TEST(BarCodeTyp, FindsTheFirstAcceptingCode)
{
    for (const TypCase& c : TYP_CASES) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - TYP_CASES) << " \"" << c.text << "\"");
        EXPECT_EQ(BarCodeTyp(c.text, c.code), c.expected);
    }
}

TEST(BarCodeTyp, CodeZeroAcceptsNothing)
{
    for (const char* text : {"", "12", "4006381333931", "A1B", "CODE"}) {
        EXPECT_EQ(BarCodeTyp(text, 0), 0) << text;
    }
}

TEST(BarCodeTyp, JudgesCode39ByTheFirst18Characters)
{
    std::string valid18 = "ABCDEFGHIJKLMNOPQR";
    EXPECT_EQ(BarCodeTyp((valid18 + "lower*case").c_str(), 256), 256);
    std::string hundred = valid18 + std::string(82, '#');
    EXPECT_EQ(BarCodeTyp(hundred.c_str(), 256), 256);
    EXPECT_EQ(BarCodeTyp("ABCDEFGHIJKLMNOPQr", 256), 0);
}

TEST(BarCodeTyp, LeavesTheCallersTextAlone)
{
    char text[] = "123456789012345678901234";
    EXPECT_EQ(BarCodeTyp(text, -1), 64);
    EXPECT_STREQ(text, "123456789012345678901234");
}

// The library linked in, as a C or C++ program calls it.
TEST(Exports, RefuseEveryNull)
{
    probe::ExpectNullsRefused(
        {BarToWmf, BarToBmp, BarCodeTyp, BarIsbnFromEan, BarEanFromIsbn, Bar2Hdc, BarToClipboard});
}

} // namespace
