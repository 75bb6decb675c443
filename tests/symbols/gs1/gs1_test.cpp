// GS1 element strings: the reader's checks of AIs, lengths, sets, check digits and dates against
// GS1's published examples and digits worked by hand; GS1-128's characters and its limit; the
// table made from GS1's dictionary.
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
    int element, at; // where the problem lies
    char expected;   // the right check digit
    const char* transmitted;
};

// clang-format off
constexpr ReadCase CASES[] = {
    /* 0*/ {"(01)09501101530003(17)261231(10)ABC123", Gs1Fine, 0, 0, 0, "01095011015300031726123110ABC123"}, // GS1's example: 01 and 17 predefined, 10 last
    /* 1*/ {"(10)ABC123(17)261231",         Gs1Fine,          0, 0,  0,   "10ABC123|17261231"},   // a separator after the lot
    /* 2*/ {"(00)34012345000000001",        Gs1Fine,          0, 0,  0,   "00340123450000000017"}, // SSCC: weighted sum 43, check 7
    /* 3*/ {"(00)340123450000000018",       Gs1BadCheckDigit, 0, 17, '7', ""},
    /* 4*/ {"(01)0950110153000",            Gs1Fine,          0, 0,  0,   "0109501101530003"},
    /* 5*/ {"(01)09501101530004",           Gs1BadCheckDigit, 0, 13, '3', ""},
    /* 6*/ {"(01)095011015300",             Gs1TooShort,      0, 12, 0,   ""},                    // two short: not a left-out check digit
    /* 7*/ {"(17)261331",                   Gs1BadDate,       0, 0,  0,   ""},                    // month 13
    /* 8*/ {"(17)260200",                   Gs1Fine,          0, 0,  0,   "17260200"},            // day 00: the whole month
    /* 9*/ {"(7006)260200",                 Gs1BadDate,       0, 0,  0,   ""},                    // a freezing date has its day
    /*10*/ {"(17)250229",                   Gs1BadDate,       0, 0,  0,   ""},
    /*11*/ {"(17)240229",                   Gs1Fine,          0, 0,  0,   "17240229"},
    /*12*/ {"(10)",                         Gs1TooShort,      0, 0,  0,   ""},
    /*13*/ {"(10)ABCDEFGHIJKLMNOPQRSTU",    Gs1TooLong,       0, 20, 0,   ""},                    // 21 of at most 20
    /*14*/ {"(10)AB~C",                     Gs1BadCharacter,  0, 2,  0,   ""},                    // '~' is not among GS1's 82
    /*15*/ {"(01)09501101530003(10)A\xE9",  Gs1BadCharacter,  1, 1,  0,   ""},
    /*16*/ {"01)09501101530003",            Gs1NoAi,          0, 0,  0,   ""},
    /*17*/ {"(1)2",                         Gs1BadAi,         0, 0,  0,   ""},
    /*18*/ {"(01234)5",                     Gs1BadAi,         0, 0,  0,   ""},
    /*19*/ {"(0A)5",                        Gs1BadAi,         0, 0,  0,   ""},
    /*20*/ {"(23)12",                       Gs1UnknownAi,     0, 0,  0,   ""},
    /*21*/ {"(253)4012345000009ABC",        Gs1Fine,          0, 0,  0,   "2534012345000009ABC"}, // GDTI: check 9 of the weighted sum 31, a serial
    /*22*/ {"(253)401234500000",            Gs1TooShort,      0, 12, 0,   ""},                    // two components: no check digit is added
    /*23*/ {"(10)A\\(B(21)1",               Gs1Fine,          0, 0,  0,   "10A(B|211"},           // an escaped parenthesis is data
    /*24*/ {"(3103)000123(20)07",           Gs1Fine,          0, 0,  0,   "310300012320" "07"},
    /*25*/ {"(8030)AZaz09-_=",              Gs1Fine,          0, 0,  0,   "8030AZaz09-_="},       // base64url
    /*26*/ {"(8010)AB#-/12(8011)1",         Gs1Fine,          0, 0,  0,   "8010AB#-/12|80111"},   // GS1's 39 characters
    /*27*/ {"(8010)ab",                     Gs1BadCharacter,  0, 0,  0,   ""},
    /*28*/ {"(01)09501101530003(",          Gs1BadAi,         1, 0,  0,   ""},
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
        EXPECT_EQ(reading.expected, c.expected);
    }
}

TEST(Gs1, ShownTextHasTheComputedCheckDigitAndFitsOrSaysSo)
{
    Gs1Message message;
    Gs1Reading reading;
    ASSERT_EQ(Gs1Read("(00)34012345000000001(10)A\\(B", &message, &reading), Gs1Fine);
    char shown[64];
    ASSERT_EQ(Gs1Shown(message, shown, sizeof shown), 29);
    EXPECT_STREQ(shown, "(00)340123450000000017(10)A(B");
    EXPECT_EQ(Gs1Shown(message, shown, 29), -1) << "no room for the terminator";
    EXPECT_EQ(Gs1Shown(message, shown, 30), 29);
}

TEST(Gs1, LimitsOfTheTextAndItsElements)
{
    Gs1Message message;
    Gs1Reading reading;
    std::string many;
    for (int k = 0; k < Gs1MostElements; ++k) {
        many += "(20)12";
    }
    EXPECT_EQ(Gs1Read(many.c_str(), &message, &reading), Gs1Fine);
    EXPECT_EQ(message.count, Gs1MostElements);
    EXPECT_EQ(Gs1Read((many + "(20)12").c_str(), &message, &reading), Gs1TooManyElements);
    EXPECT_EQ(Gs1Read(("(91)" + std::string(Gs1MostText, 'A')).c_str(), &message, &reading), Gs1TextTooLong);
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
        // Start B for the odd digit, CODE C for 01, FNC1 after the lot in set C, 20 12.
        {"(10)1(20)12", {104, 102, 17, 99, 1, 102, 20, 12}},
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
