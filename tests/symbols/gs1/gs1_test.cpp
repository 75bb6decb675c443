// GS1 element strings as GS1's Barcode Syntax Engine checks them: AIs, lengths, sets, check
// digits and dates against GS1's published examples and digits worked by hand; each content rule
// of the dictionary on GS1's own examples and the code lists' published codes; an AI given twice,
// the pairs GS1 requires and excludes; GS1-128's characters and its limit; the table made from
// GS1's dictionary.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "symbols/code128/code128.h"
#include "symbols/gs1/gs1.h"

namespace {

// The message's data as a reader would pass it on: AIs and data, '|' for each separator.
std::string Transmitted(const Gs1Message& message)
{
    std::string data;
    for (int k = 0; k < message.count; ++k) {
        const Gs1Element& element = message.elements[k];
        data +=
            element.ai->ai + std::string(message.data + element.value, static_cast<size_t>(element.length));
        data += Gs1NeedsSeparator(message, k) ? "|" : "";
    }
    return data;
}

struct ReadCase {
    const char* text;
    Gs1Problem problem;
    int element, at; // where the problem lies: the element string, the offset in its data
    int textAt;      // and in the text
    char expected;   // the right check digit
    const char* transmitted;
};

// clang-format off
constexpr ReadCase CASES[] = {
    /* 0*/ {"(01)09501101530003(17)261231(10)ABC123", Gs1Fine, 0, 0, 0, 0, "01095011015300031726123110ABC123"}, // GS1's example: 01 and 17 predefined, 10 last
    /* 1*/ {"(01)09501101530003(10)ABC123(17)261231", Gs1Fine, 0, 0, 0, 0, "010950110153000310ABC123|17261231"}, // a separator after the lot
    /* 2*/ {"(00)340123450000000017",       Gs1Fine,          0, 0,  0,  0,   "00340123450000000017"}, // SSCC: weighted sum 43, check 7
    /* 3*/ {"(00)340123450000000018",       Gs1BadCheckDigit, 0, 17, 21, '7', ""},
    /* 4*/ {"(00)34012345000000001",        Gs1TooShort,      0, 17, 21, 0,   ""},                    // no check digit is computed
    /* 5*/ {"(01)0950110153000",            Gs1TooShort,      0, 13, 17, 0,   ""},
    /* 6*/ {"(01)4006381333931",            Gs1TooShort,      0, 13, 17, 0,   ""},                    // a GTIN-13 is no GTIN-14
    /* 7*/ {"(01)09501101530004",           Gs1BadCheckDigit, 0, 13, 17, '3', ""},
    /* 8*/ {"(01)09501101530003(17)261331(10)A", Gs1BadDate,  1, 0,  22, 0,   ""},                    // month 13, the field not the last
    /* 9*/ {"(01)09501101530003(17)260200", Gs1Fine,          0, 0,  0,  0,   "010950110153000317260200"}, // day 00: the whole month
    /*10*/ {"(7006)260200",                 Gs1BadDate,       0, 0,  6,  0,   ""},                    // a freezing date has its day
    /*11*/ {"(17)250229",                   Gs1BadDate,       0, 0,  4,  0,   ""},
    /*12*/ {"(01)09501101530003(17)240229", Gs1Fine,          0, 0,  0,  0,   "010950110153000317240229"},
    /*13*/ {"(10)",                         Gs1TooShort,      0, 0,  4,  0,   ""},
    /*14*/ {"(10)ABCDEFGHIJKLMNOPQRSTU",    Gs1TooLong,       0, 20, 24, 0,   ""},                    // 21 of at most 20
    /*15*/ {"(10)AB~C",                     Gs1BadCharacter,  0, 2,  6,  0,   ""},                    // '~' is not among GS1's 82
    /*16*/ {"(01)09501101530003(10)A\xE9",  Gs1BadCharacter,  1, 1,  23, 0,   ""},
    /*17*/ {"(01)09501101530003(10)A\\(B\xE9", Gs1BadCharacter, 1, 3, 26, 0, ""},                     // the escape counted in the text
    /*18*/ {"01)09501101530003",            Gs1NoAi,          0, 0,  0,  0,   ""},
    /*19*/ {"(1)2",                         Gs1BadAi,         0, 0,  0,  0,   ""},
    /*20*/ {"(01234)5",                     Gs1BadAi,         0, 0,  0,  0,   ""},
    /*21*/ {"(23)12",                       Gs1UnknownAi,     0, 0,  0,  0,   ""},
    /*22*/ {"(01)09501101530003(",          Gs1BadAi,         1, 0,  18, 0,   ""},
    /*23*/ {"(253)4012345000009ABC",        Gs1Fine,          0, 0,  0,  0,   "2534012345000009ABC"}, // GDTI: check 9 of the weighted sum 31, a serial
    /*24*/ {"(253)401234500000",            Gs1TooShort,      0, 12, 17, 0,   ""},
    /*25*/ {"(01)09501101530003(10)A\\(B(21)1", Gs1Fine,      0, 0,  0,  0,   "010950110153000310A(B|211"}, // an escaped parenthesis is data
    /*26*/ {"(01)09501101530003(3103)000123(20)07", Gs1Fine,  0, 0,  0,  0,   "0109501101530003310300012320" "07"},
    /*27*/ {"(00)340123450000000017(8030)AZaz09-_", Gs1Fine,  0, 0,  0,  0,   "003401234500000000178030AZaz09-_"}, // base64url
    /*28*/ {"(8030)ABC:123",                Gs1BadCharacter,  0, 3,  9,  0,   ""},
    /*29*/ {"(8030)AB=C",                   Gs1BadCharacter,  0, 2,  8,  0,   ""},                    // padding only at the end
    /*30*/ {"(8030)123=",                   Gs1BadPadding,    0, 3,  9,  0,   ""},                    // four is no whole group of three
    /*31*/ {"(8030)AB=(00)340123450000000017", Gs1Fine,       0, 0,  0,  0,   "8030AB=|00340123450000000017"},
    /*32*/ {"(8030)A===",                   Gs1BadPadding,    0, 1,  7,  0,   ""},                    // three pads
    /*33*/ {"(8010)0123AB#-/12(8011)1",     Gs1Fine,          0, 0,  0,  0,   "80100123AB#-/12|80111"}, // GS1's 39 characters
    /*34*/ {"(8010)ab",                     Gs1BadCharacter,  0, 0,  6,  0,   ""},
};

// clang-format on

TEST(Gs1, ReadsAndChecksElementStrings)
{
    for (const ReadCase& c : CASES) {
        SCOPED_TRACE(c.text);
        Gs1Message message;
        Gs1Reading reading;
        ASSERT_EQ(Gs1Read(c.text, &message, &reading), c.problem);
        EXPECT_EQ(reading.problem, c.problem);
        if (c.problem == Gs1Fine) {
            EXPECT_EQ(Transmitted(message), c.transmitted);
            continue;
        }
        EXPECT_EQ(reading.element, c.element);
        if (c.problem != Gs1NoAi && c.problem != Gs1BadAi && c.problem != Gs1UnknownAi) {
            EXPECT_EQ(reading.at, c.at);
        }
        EXPECT_EQ(reading.textAt, c.textAt);
        EXPECT_EQ(reading.expected, c.expected);
    }
}

struct ContentCase {
    const char* text;
    Gs1Check check; // the rule refusing it, Gs1CheckNone for a message GS1 accepts
    int at;         // the offset in the element string's data where the fault lies
};

// Every content rule of the dictionary through an AI that has it: GS1's own examples, ISO's
// published codes, and one fault of each kind.
// clang-format off
constexpr ContentCase CONTENT[] = {
    /* 0*/ {"(8013)1987654Ad4X4bL5ttr2310c2K",   Gs1CheckNone,               0 }, // GS1's GMN example, check pair 2K
    /* 1*/ {"(8013)1987654Ad4X4bL5ttr2310c2J",   Gs1CheckSumAlpha,           23},
    /* 2*/ {"(8013)A",                           Gs1CheckSumAlpha,           0 }, // no room for the pair
    /* 3*/ {"(401)123",                          Gs1CheckCompanyPrefix,      0 }, // shorter than a GS1 Company Prefix
    /* 4*/ {"(7023)12A4",                        Gs1CheckCompanyPrefix,      2 },
    /* 5*/ {"(8006)095011015300030102",          Gs1CheckNone,               0 }, // piece 1 of 2
    /* 6*/ {"(8006)095011015300030003",          Gs1CheckPieceOfTotal,       14}, // piece 0
    /* 7*/ {"(8006)095011015300030302",          Gs1CheckPieceOfTotal,       16}, // piece 3 of 2
    /* 8*/ {"(7040)1AB=",                        Gs1CheckImporterIndex,      3 },
    /* 9*/ {"(8001)12340000012311",              Gs1CheckNonZero,            4 }, // no width
    /*10*/ {"(8001)12341234512321",              Gs1CheckWinding,            12}, // direction 2
    /*11*/ {"(8003)112345678901281234567890123456", Gs1CheckZero,            0 },
    /*12*/ {"(8011)023456789012",                Gs1CheckNoZeroPrefix,       0 },
    /*13*/ {"(4321)2",                           Gs1CheckYesNo,              0 },
    /*14*/ {"(422)999",                          Gs1CheckCountry,            0 },
    /*15*/ {"(426)276",                          Gs1CheckNone,               0 }, // Germany
    /*16*/ {"(7030)987ABC",                      Gs1CheckCountryOr999,       0 },
    /*17*/ {"(7030)999ABC",                      Gs1CheckNone,               0 }, // 999: a processor's country not given
    /*18*/ {"(4307)AA",                          Gs1CheckCountryAlpha2,      0 },
    /*19*/ {"(3910)9870",                        Gs1CheckCurrency,           0 },
    /*20*/ {"(3911)9781234",                     Gs1CheckNone,               0 }, // 978: the euro
    /*21*/ {"(8007)GB82WEST12345698765432",      Gs1CheckNone,               0 }, // ISO 13616's example IBAN
    /*22*/ {"(8007)GB82WEST12345698765433",      Gs1CheckIban,               2 }, // its check digits wrong
    /*23*/ {"(8007)FR1234",                      Gs1CheckIban,               0 }, // too short
    /*24*/ {"(8007)XX82WEST12345698765432",      Gs1CheckIban,               0 }, // no country
    /*25*/ {"(4326)201300",                      Gs1CheckDate,               0 },
    /*26*/ {"(7250)20000229",                    Gs1CheckNone,               0 }, // 2000 a leap year
    /*27*/ {"(7250)21000229",                    Gs1CheckFullDate,           0 }, // 2100 none
    /*28*/ {"(4324)2012252400",                  Gs1CheckHourMinute,         6 },
    /*29*/ {"(4324)2012252360",                  Gs1CheckHourMinute,         8 },
    /*30*/ {"(8008)20122524",                    Gs1CheckHour,               6 },
    /*31*/ {"(8008)2012252360",                  Gs1CheckMinute,             8 },
    /*32*/ {"(8008)201225230060",                Gs1CheckSecond,             10},
    /*33*/ {"(4300)ABC%0g",                      Gs1CheckPercentEncoded,     3 },
    /*34*/ {"(4300)A%2FB",                       Gs1CheckNone,               0 },
    /*35*/ {"(4309)18000000010000000000",        Gs1CheckLatitude,           0 },
    /*36*/ {"(4309)00000000003600000001",        Gs1CheckLongitude,          10},
    /*37*/ {"(4330)000000X",                     Gs1CheckHyphen,             6 },
    /*38*/ {"(7252)5",                           Gs1CheckSex,                0 },
    /*39*/ {"(7258)111",                         Gs1CheckPositionInSequence, 0 },
    /*40*/ {"(7258)0/3",                         Gs1CheckPositionInSequence, 0 },
    /*41*/ {"(7258)2/1",                         Gs1CheckPositionInSequence, 2 },
    /*42*/ {"(7241)11",                          Gs1CheckMediaType,          0 }, // 11 to 79 are not assigned
    /*43*/ {"(7241)80",                          Gs1CheckNone,               0 },
    /*44*/ {"(7041)ZZZ",                         Gs1CheckPackageType,        0 },
    /*45*/ {"(7041)BX",                          Gs1CheckNone,               0 }, // a box
    /*46*/ {"(8112)001234561234560123456",       Gs1CheckNone,               0 }, // format, funder, offer, serial
    /*47*/ {"(8112)201234561234560123456",       Gs1CheckCouponOffer,        0 }, // format 2
    /*48*/ {"(8112)0012345612345601234567",      Gs1CheckCouponOffer,        21}, // a digit beyond the serial
    /*49*/ {"(8110)012345612345611110123",       Gs1CheckNone,               0 }, // prefix, offer, save value, first purchase
    /*50*/ {"(8110)71234567890123",              Gs1CheckCoupon,             0 }, // a prefix indicator of 7
    /*51*/ {"(8110)0123456123456111101233200010", Gs1CheckCoupon,            22}, // expiry in month 0
    /*52*/ {"(8110)01234561234561111012335006064500607", Gs1CheckCoupon,     29}, // starts after it expires
    /*53*/ {"(8110)012345612345611110123900000", Gs1CheckCoupon,             26}, // a digit beyond field 9
};

// clang-format on

TEST(Gs1, ContentRulesOfTheDictionary)
{
    for (size_t row = 0; row < std::size(CONTENT); ++row) {
        const ContentCase& c = CONTENT[row];
        SCOPED_TRACE(std::to_string(row) + " " + c.text);
        // A text GS1 accepts may still lack what its AI requires: the pairs are the next test's.
        Gs1Message message;
        Gs1Reading reading;
        const Gs1Problem problem = Gs1Read(c.text, &message, &reading);
        if (c.check == Gs1CheckNone) {
            EXPECT_TRUE(problem == Gs1Fine || problem == Gs1Missing) << problem;
            continue;
        }
        EXPECT_TRUE(problem == Gs1BadContent || problem == Gs1BadDate) << problem;
        EXPECT_EQ(reading.check, c.check);
        EXPECT_EQ(reading.at, c.at);
    }
}

struct PairCase {
    const char* text;
    Gs1Problem problem;
    int element, other; // the element string at fault and the one it conflicts with (-1: none)
    const char* transmitted;
};

// The rules of the message as a whole: GS1's pairs (req=, ex=) and repeats, from the dictionary's
// entries and GS1's own examples of them.
// clang-format off
constexpr PairCase PAIRS[] = {
    /* 0*/ {"(01)09501101530003(37)10",                       Gs1Excluded,     0, 1,  ""}, // a trade item's GTIN excludes a count of items
    /* 1*/ {"(01)09501101530003(02)09501101530003",           Gs1Excluded,     1, 0,  ""}, // contents beside the item itself
    /* 2*/ {"(21)ABC123(235)XYZ",                             Gs1Excluded,     0, 1,  ""},
    /* 3*/ {"(01)09501101530003(3940)1234(3941)9999",         Gs1Excluded,     1, 2,  ""}, // 394n: another of its kind
    /* 4*/ {"(10)ABC123",                                     Gs1Missing,      0, -1, ""}, // a lot of no trade item
    /* 5*/ {"(02)09501101530003(37)10",                       Gs1Missing,      1, -1, ""}, // contents and count without their SSCC
    /* 6*/ {"(00)340123450000000017(02)09501101530003(37)10", Gs1Fine,         0, -1, "00340123450000000017020950110153000337" "10"},
    /* 7*/ {"(01)09501101530003(250)ABC123",                  Gs1Missing,      1, -1, ""}, // a secondary serial needs the serial
    /* 8*/ {"(01)09501101530003(21)XYZ999(250)ABC123",        Gs1Fine,         0, -1, "010950110153000321XYZ999|250ABC123"},
    /* 9*/ {"(01)09501101530003(3925)12599",                  Gs1Missing,      1, -1, ""}, // a price needs a quantity
    /*10*/ {"(01)09501101530003(3925)12599(3105)654321",      Gs1Fine,         0, -1, "01095011015300033925" "12599|3105654321"},
    /*11*/ {"(8030)DIGSIG(01)09501101530003",                 Gs1Missing,      0, -1, ""}, // a signature signs a serialised key
    /*12*/ {"(8030)DIGSIG(01)09501101530003(21)ABC123",       Gs1Fine,         0, -1, "8030DIGSIG|010950110153000321ABC123"},
    /*13*/ {"(253)4012345000009(8030)ABC123",                 Gs1Unserialised, 0, 1,  ""}, // a GDTI without its serial
    /*14*/ {"(253)4012345000009X(8030)ABC123",                Gs1Fine,         0, -1, "2534012345000009X|8030ABC123"},
    /*15*/ {"(400)ABC(400)XYZ",                               Gs1Repeated,     1, 0,  ""},
    /*16*/ {"(400)ABC(400)ABCD",                              Gs1Repeated,     1, 0,  ""},
    /*17*/ {"(400)ABC(99)DEF(400)ABC",                        Gs1Fine,         0, -1, "400ABC|99DEF"}, // the same value kept once
    /*18*/ {"(400)ABC(400)ABC(400)XYZ",                       Gs1Repeated,     2, 0,  ""},
    /*19*/ {"(01)09501101530003(10)ABC123(01)09501101530003", Gs1Fine,         0, -1, "010950110153000310ABC123"},
};

// clang-format on

TEST(Gs1, PairsAndRepeatsOfTheMessage)
{
    for (const PairCase& c : PAIRS) {
        SCOPED_TRACE(c.text);
        Gs1Message message;
        Gs1Reading reading;
        ASSERT_EQ(Gs1Read(c.text, &message, &reading), c.problem);
        if (c.problem == Gs1Fine) {
            EXPECT_EQ(Transmitted(message), c.transmitted);
            continue;
        }
        EXPECT_EQ(reading.element, c.element);
        EXPECT_EQ(reading.other, c.other);
    }
}

TEST(Gs1, ShownTextIsTheTextWithoutItsEscapesAndFitsOrSaysSo)
{
    Gs1Message message;
    Gs1Reading reading;
    ASSERT_EQ(Gs1Read("(00)340123450000000017(400)A\\(B", &message, &reading), Gs1Fine);
    char shown[64];
    ASSERT_EQ(Gs1Shown(message, shown, sizeof shown), 30);
    EXPECT_STREQ(shown, "(00)340123450000000017(400)A(B");
    EXPECT_EQ(Gs1Shown(message, shown, 30), -1) << "no room for the terminator";
    EXPECT_EQ(Gs1Shown(message, shown, 31), 30);
}

// Element strings of n different AIs: the weights and measures 3100 to 3165, then 3200 on, six of
// each kind.
std::string DifferentAis(int n)
{
    std::string text;
    for (int k = 0; k < n; ++k) {
        const int kind = k / 6;
        text += "(3" + std::to_string(kind < 7 ? 10 + kind : 13 + kind) + std::to_string(k % 6) + ")000001";
    }
    return text;
}

TEST(Gs1, LimitsOfTheTextAndItsElements)
{
    Gs1Message message;
    Gs1Reading reading;
    EXPECT_NE(Gs1Read(DifferentAis(Gs1MostElements).c_str(), &message, &reading), Gs1TooManyElements);
    EXPECT_EQ(message.count, Gs1MostElements);
    EXPECT_EQ(Gs1Read(DifferentAis(Gs1MostElements + 1).c_str(), &message, &reading), Gs1TooManyElements);
    std::string again;
    for (int k = 0; k <= Gs1MostElements; ++k) {
        again += "(400)A";
    }
    EXPECT_EQ(Gs1Read(again.c_str(), &message, &reading), Gs1Fine) << "the same element string is one";
    EXPECT_EQ(message.count, 1);
    EXPECT_EQ(Gs1Read(("(91)" + std::string(Gs1MostText, 'A')).c_str(), &message, &reading), Gs1TextTooLong);
}

// What BarCodeTyp takes of the three GS1 symbologies: what GS1's rules take, the same for each.
TEST(Gs1, BarCodeTypTakesWhatGs1Takes)
{
    struct TypCase {
        const char* text;
        bool taken;
    };

    // clang-format off
    constexpr TypCase TYP[] = {
        /* 0*/ {"(01)09501101530003(17)261231(10)ABC123", true },
        /* 1*/ {"(01)0950110153000",                      false}, // no check digit is computed
        /* 2*/ {"(01)4006381333931",                      false}, // a GTIN-13 is no GTIN-14
        /* 3*/ {"(01)09501101530003(37)10",               false},
        /* 4*/ {"(10)ABC123",                             false},
        /* 5*/ {"(400)ABC(400)ABC",                       true }, // kept once
        /* 6*/ {"(400)ABC(400)XYZ",                       false},
        /* 7*/ {"(01)09501101530003(422)999",             false},
    };
    // clang-format on
    for (const TypCase& c : TYP) {
        for (int code : {BAR_GS1_128, BAR_GS1_QR, BAR_GS1_DATAMATRIX}) {
            EXPECT_EQ(BarCodeTyp(c.text, code), c.taken ? code : 0) << c.text << " as " << code;
        }
    }
}

// The table as GS1's dictionary gives it, spot-checked where the entries differ in kind.
TEST(Gs1, TableOfApplicationIdentifiers)
{
    const Gs1Ai* gtin = Gs1FindAi("01", 2);
    ASSERT_NE(gtin, nullptr);
    EXPECT_TRUE(gtin->predefined);
    EXPECT_STREQ(gtin->key, "22,10,21|235");
    const Gs1Ai* weight = Gs1FindAi("3105", 4);
    ASSERT_NE(weight, nullptr);
    EXPECT_TRUE(weight->predefined && weight->attribute);
    EXPECT_EQ(weight->key, nullptr);
    EXPECT_EQ(Gs1FindAi("3106", 4), nullptr) << "3100-3105 is a range of six";
    const Gs1Ai* internal = Gs1FindAi("99", 2);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->parts[0].most, 90);
    EXPECT_FALSE(internal->predefined);
    EXPECT_EQ(Gs1FindAi("0", 1), nullptr);
    EXPECT_EQ(Gs1FindAi("00000", 5), nullptr);
}

std::vector<int> Gs1_128(const char* text)
{
    int values[Code128MostValues];
    static Gs1_128Scratch scratch;
    int count = Gs1_128Values(text, &scratch, values);
    return std::vector<int>(values, values + count);
}

// Worked by hand from ISO/IEC 15417 table 1 (the check character added as the standard adds it).
TEST(Gs1_128, ValuesByHand)
{
    // clang-format off
    const struct {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        // GS1's example: start C, FNC1, the 13 pairs of 0109501101530003 17261231 10, CODE A (as
        // short as B: set A holds capitals and digits too), ABC123.
        {"(01)09501101530003(17)261231(10)ABC123",
         {105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 17, 26, 12, 31, 10, 101, 33, 34, 35, 17, 18, 19}},
        // 19 digits before the FNC1 after the lot: start B for the first, CODE C for the other 18,
        // FNC1 in set C, 20 12.
        {"(01)09501101530003(10)1(20)12", {104, 102, 16, 99, 10, 95, 1, 10, 15, 30, 0, 31, 1, 102, 20, 12}},
    };

    // clang-format on
    for (const auto& c : cases) {
        std::vector<int> values = c.values;
        int sum = values[0];
        for (size_t k = 1; k < values.size(); ++k) {
            sum += static_cast<int>(k) * values[k];
        }
        values.push_back(sum % 103);
        EXPECT_EQ(Gs1_128(c.text), values) << c.text;
    }
}

// At most 48 data characters: the AIs, their data and the separators, not the first FNC1.
TEST(Gs1_128, AtMost48DataCharacters)
{
    const std::string head = "(01)09501101530003(21)" + std::string(20, 'S') + "(10)"; // 16 + 23 + 2
    EXPECT_EQ(BarCodeTyp((head + std::string(7, 'L')).c_str(), BAR_GS1_128), BAR_GS1_128);
    EXPECT_EQ(BarCodeTyp((head + std::string(8, 'L')).c_str(), BAR_GS1_128), 0);
    EXPECT_EQ(BarCodeTyp("(01)09501101530003", BAR_CODE128 | BAR_GS1_128), BAR_CODE128);
    EXPECT_EQ(BarCodeTyp("(01)09501101530003", BAR_GS1_128 | BAR_ITF14), BAR_GS1_128);
    EXPECT_EQ(BarCodeTyp("(01)09501101530003", -1), 0) << "the old codes know no GS1";
    EXPECT_STREQ(BarCodeName(BAR_GS1_128), "GS1-128");
}

} // namespace
