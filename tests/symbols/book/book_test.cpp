// ISBN <-> EAN conversions and the ISBN symbol.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linora.h"
#include "support/gdi_probe.h"

namespace {

using Strings = std::vector<std::string>;

struct ConversionCase {
    const char* input;
    int result;
    const char* output;
};

// clang-format off
const ConversionCase EAN_FROM_ISBN_CASES[] = {
    /* 0*/ {"0-306-40615-2", 1, "9780306406157"},
    /* 1*/ {"030640615", 1, "9780306406157"},       // nine characters: no check character
    /* 2*/ {"3-16-148410-X", 1, "9783161484100"},
    /* 3*/ {"123456789", 1, "9781234567897"},
    /* 4*/ {"3-16-148410-x", 0, "Keine g\xFCltige ISBN"},
    /* 5*/ {"3-1614841", 1, "978 316148410"},       // eight digits right-aligned; the space counts -16
    /* 6*/ {"0-306-40615-3", 0, "Keine g\xFCltige ISBN"},
    /* 7*/ {"", 0, "Keine g\xFCltige ISBN"},
    /* 8*/ {"0306406152030640615203064061520306406152", 0, "Keine g\xFCltige ISBN"},
};

const ConversionCase ISBN_FROM_EAN_CASES[] = {
    /* 0*/ {"9780306406157", 1, "0-306406-15-2"},
    /* 1*/ {"978030640615", 1, "0-306406-15-2"},        // twelve digits
    /* 2*/ {"9783161484100", 1, "3-161484-10-X"},
    /* 3*/ {"9780306406158", 0, "Keine EAN13"},         // wrong check digit
    /* 4*/ {"97803064061", 0, "Keine EAN13"},           // eleven digits
    /* 5*/ {"4006381333931", 0, "Keine Isbn-EAN"},
    /* 6*/ {"", 0, "Keine EAN13"},
};

// clang-format on

// Runs a conversion into a buffer with guard bytes after the room the caller must give.
template <size_t Room>
void ExpectConversion(int(BAR_CALL* convert)(char*, const char*) noexcept, const ConversionCase& c)
{
    SCOPED_TRACE(c.input);
    char buffer[Room + 8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(convert(buffer, c.input), c.result);
    EXPECT_EQ(std::string(buffer), c.output);
    EXPECT_EQ(std::string(buffer + Room, 8), std::string(8, 'x')) << "wrote beyond its room";
}

TEST(BarEanFromIsbn, ConvertsAndNeverWritesMoreThan19Bytes)
{
    for (const ConversionCase& c : EAN_FROM_ISBN_CASES) {
        ExpectConversion<19>(BarEanFromIsbn, c);
    }
}

TEST(BarIsbnFromEan, ConvertsAndNeverWritesMoreThan15Bytes)
{
    for (const ConversionCase& c : ISBN_FROM_EAN_CASES) {
        ExpectConversion<15>(BarIsbnFromEan, c);
    }
}

TEST(IsbnConversions, RoundTripGivesTheIsbnBackGrouped1621)
{
    const char* isbns[] = {"0-306-40615-2", "3-16-148410-X", "0-19-853453-1", "0-471-95869-7",
                           "99921-58-10-7", "85-359-0277-5", "1-84356-028-3", "0-943396-04-2",
                           "0-9752298-0-X", "316148410X"};
    for (const char* isbn : isbns) {
        char ean[19], back[15];
        ASSERT_EQ(BarEanFromIsbn(ean, isbn), 1) << isbn;
        ASSERT_EQ(BarIsbnFromEan(back, ean), 1) << ean;
        std::string plain;
        for (const char* c = isbn; *c != '\0'; ++c) {
            plain += *c == '-' ? "" : std::string(1, *c);
        }
        EXPECT_EQ(std::string(back), plain.substr(0, 1) + "-" + plain.substr(1, 6) + "-" +
                                         plain.substr(7, 2) + "-" + plain.substr(9, 1));
    }
}

std::vector<uint8_t> RecordIsbn(const char* text, RECT rect, const LOGFONTA* font, int* result)
{
    return probe::RecordMetafile([&](HDC dc) { *result = Bar2Hdc(dc, text, &rect, font, BAR_ISBN); });
}

TEST(PaintIsbn, HeadingOverTheEan13SymbolMovedDown)
{
    // (0,0,1070,400), default font: labelHeight 50; the symbol of 9780306406157 in (0,75,1070,400),
    // its guards ending (400 - 75) / 15 = 21 above the bottom.
    int result = -1;
    auto metafile = RecordIsbn("0-306-40615-2", RECT{0, 0, 1070, 400}, nullptr, &result);
    EXPECT_EQ(result, 1);
    Strings texts = probe::Lines(metafile, "TEXT");
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "TEXT 535 0 ISBN 0-306-40615-2");
    EXPECT_EQ(texts[1], "TEXT 40 400 9");
    EXPECT_EQ(texts[13], "TEXT 960 400 7");
    Strings rects = probe::Lines(metafile, "RECT");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front(), "RECT 80 75 90 379");
    EXPECT_EQ(rects[2], "RECT 120 75 150 350"); // digit 7 in set A (9 -> ABBABA): 0111011
}

TEST(PaintIsbn, WithoutLabelTheHeadingStaysAndTheBarsStartAtTheTop)
{
    int result = -1;
    auto metafile = RecordIsbn("3-16-148410-X", RECT{0, 0, 1070, 400}, BAR_NO_LABEL, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(probe::Lines(metafile, "TEXT"), Strings{"TEXT 535 0 ISBN 3-16-148410-X"});
    EXPECT_EQ(probe::Lines(metafile, "RECT").front(), "RECT 80 0 90 374"); // 400 / 15 = 26
}

TEST(PaintIsbn, HeadingCentredWithTruncatingDivision)
{
    int result = -1;
    auto metafile = RecordIsbn("0306406152", RECT{-5, 0, 0, -1}, BAR_NO_LABEL, &result);
    EXPECT_EQ(probe::Lines(metafile, "TEXT"), Strings{"TEXT -2 0 ISBN 0306406152"});
}

TEST(PaintIsbn, TextsWithoutA13DigitNumberOrRoomForTheHeadingGetTheMarker)
{
    // "A000000006" is a valid ISBN text (A counts 17) whose EAN number holds a letter; the hyphens
    // of the last one leave the heading 28 characters long.
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"A000000006",              0},
        {"0-306-40615-2----------", 0},
        {"0-306-40615-2---------",  1}
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BarCodeTyp(c.text, BAR_ISBN), BAR_ISBN) << "BarCodeTyp keeps its own rule";
        int result = -1;
        auto metafile = RecordIsbn(c.text, RECT{0, 0, 1070, 400}, nullptr, &result);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(probe::Lines(metafile, "TEXT"), Strings{"TEXT 0 200 UNGUELTIG"});
            EXPECT_TRUE(probe::Lines(metafile, "RECT").empty());
        }
    }
}

// The ISBN-13 symbol: the heading shows the number as written, the bars are the EAN-13 symbol of
// its digits drawn where the ISBN's are.
TEST(PaintIsbn13, HeadingAsWrittenOverTheEan13OfItsDigits)
{
    int result = -1, ean = -1;
    RECT rect = {0, 0, 1070, 400};
    auto isbn13 = probe::RecordMetafile(
        [&](HDC dc) { result = Bar2Hdc(dc, "978-0-306-40615-7", &rect, nullptr, BAR_ISBN13); });
    auto isbn10 =
        probe::RecordMetafile([&](HDC dc) { ean = Bar2Hdc(dc, "0-306-40615-2", &rect, nullptr, BAR_ISBN); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ean, 1);
    Strings texts = probe::Lines(isbn13, "TEXT");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "TEXT 535 0 ISBN 978-0-306-40615-7");
    Strings digits = probe::Lines(isbn10, "TEXT");
    EXPECT_EQ(Strings(texts.begin() + 1, texts.end()), Strings(digits.begin() + 1, digits.end()));
    EXPECT_EQ(probe::Lines(isbn13, "RECT"), probe::Lines(isbn10, "RECT"));
}

TEST(PaintIsbn13, WhatBarCodeTypTakes)
{
    const struct {
        const char* text;
        int kind;
    } cases[] = {
        {"978-0-306-40615-7", BAR_ISBN13},
        {"9790306406157",     0         }, // 979 with a 978 number's check
        {"979-10-90636-07-1", BAR_ISBN13},
        {"9770306406157",     0         }, // no ISBN prefix
        {"978-0-306-40615-8", 0         },
        {"-9780306406157",    0         }, // a wrong check digit, a hyphen first
        {"978 0 306 40615 7", 0         },
        {"0-306-40615-2",     0         }, // spaces; an ISBN-10
    };

    for (const auto& c : cases) {
        EXPECT_EQ(BarCodeTyp(c.text, BAR_ISBN13), c.kind) << c.text;
    }
    EXPECT_EQ(BarCodeTyp("978-0-306-40615-7", BAR_ISBN13 | BAR_CODE128), BAR_CODE128);
    EXPECT_STREQ(BarCodeName(BAR_ISBN13), "ISBN-13");
}

} // namespace
