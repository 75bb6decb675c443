// MulDiv and the string calls, checked on our layer and, under Wine, against the real functions.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct MulDivCase {
    int number, numerator, denominator, expected;
};

constexpr MulDivCase MULDIV_CASES[] = {
  // clang-format off
    /* 0*/ {8, 1850, 64, 231},                  // 231.25
    /* 1*/ {8, 100, 64, 13},                    // 12.5 rounds up
    /* 2*/ {8, 3, 64, 0},                       // 0.375
    /* 3*/ {8, 4, 64, 1},                       // 0.5 rounds away from zero
    /* 4*/ {-8, 4, 64, -1},                     // -0.5 likewise
    /* 5*/ {8, -4, 64, -1},
    /* 6*/ {-16, 200, 64, -50},
    /* 7*/ {7, 1, 2, 4},                        // 3.5
    /* 8*/ {-7, 1, 2, -4},
    /* 9*/ {5, 2, -4, -3},                      // negative divisor: -2.5
    /*10*/ {-5, 2, -4, 3},
    /*11*/ {2, 1, 3, 1},                        // 0.667
    /*12*/ {1, 1, 3, 0},                        // 0.333
    /*13*/ {0, 5, 3, 0},
    /*14*/ {1, 1, 0, -1},                       // zero divisor
    /*15*/ {INT_MAX, 2, 2, INT_MAX},            // the product needs 64 bits
    /*16*/ {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    /*17*/ {INT_MAX, 2, 1, -1},                 // result does not fit
    /*18*/ {-INT_MAX, 2, 1, -1},
    /*19*/ {-INT_MAX, 1, 1, -INT_MAX},
    /*20*/ {INT_MIN, 1, -1, -1},
  // clang-format on
};

TEST(MulDiv, RoundsHalvesAwayFromZeroWithA64BitProduct)
{
    for (const MulDivCase& c : MULDIV_CASES) {
        SCOPED_TRACE(&c - MULDIV_CASES);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

struct CopynCase {
    const char* source;
    int count;
    const char* expected;
};

constexpr CopynCase COPYN_CASES[] = {
  // clang-format off
    /* 0*/ {"abc",    70, "abc"},
    /* 1*/ {"abc",    4,  "abc"}, // exactly room for the terminator
    /* 2*/ {"abc",    3,  "ab" }, // cut, still terminated
    /* 3*/ {"abcdef", 1,  ""   },
    /* 4*/ {"",       5,  ""   },
  // clang-format on
};

TEST(Lstrcpyn, CopiesAtMostCountMinusOneAndTerminates)
{
    for (const CopynCase& c : COPYN_CASES) {
        SCOPED_TRACE(&c - COPYN_CASES);
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(lstrcpynA(buffer, c.source, c.count), buffer);
        EXPECT_STREQ(buffer, c.expected);
        size_t used = std::strlen(c.expected) + 1;
        EXPECT_EQ(buffer[used], 'x') << "wrote past the terminator";
    }
}

TEST(Lstrlen, CountsBytesAndTakesNull)
{
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA("Ung\xFCltig"), 8);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST(Lstrcpy, CopiesWithTerminator)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(lstrcpyA(buffer, "978"), buffer);
    EXPECT_STREQ(buffer, "978");
    EXPECT_EQ(buffer[4], 'x');
}

struct FormatCase {
    int (*format)(char* out);
    const char* expected;
};

const FormatCase FORMAT_CASES[] = {
  // clang-format off
    /* 0*/ {[](char* out) { return wsprintfA(out, "%c-%6.6s-%2.2s-%c", '3', "161484100", "10", 'X'); }, "3-161484-10-X"},
    /* 1*/ {[](char* out) { return wsprintfA(out, "978%9.9s ", "316148410X"); },      "978316148410 "     },
    /* 2*/ {[](char* out) { return wsprintfA(out, "978%9.9s ", "0123"); },            "978     0123 "     }, // right-aligned
    /* 3*/ {[](char* out) { return wsprintfA(out, "%6.6s|%2.2s", "", "7"); },         "      | 7"         },
    /* 4*/ {[](char* out) { return wsprintfA(out, "ISBN %s", "3-16-148410-X"); },     "ISBN 3-16-148410-X"},
    /* 5*/ {[](char* out) { return wsprintfA(out, "%s", "Ung\xFCltig"); },            "Ung\xFCltig"       },
    /* 6*/ {[](char* out) { return wsprintfA(out, "%c", 0xFC); },                     "\xFC"              },
    /* 7*/ {[](char* out) { return wsprintfA(out, "100%%"); },                        "100%"              },
  // clang-format on
};

TEST(Wsprintf, FormatsTheConversionsTheLibraryUses)
{
    for (const FormatCase& c : FORMAT_CASES) {
        SCOPED_TRACE(&c - FORMAT_CASES);
        char buffer[64];
        int written = c.format(buffer);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.expected)));
    }
}

} // namespace
