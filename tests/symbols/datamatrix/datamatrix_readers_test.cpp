// Data Matrix ECC 200: ISO/IEC 16022's worked example, our symbols module for module as libzint
// writes them, and zxing-cpp reading every size, random texts as Bar2Hdc draws them and GS1
// DataMatrix with its identifier.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>
#include <zint.h>

#include "linora.h"
#include "support/characters.h"
#include "support/gdi_probe.h"
#include "support/reader.h"
#include "support/zint_writer.h"
#include "symbols/datamatrix/datamatrix.h"
#include "symbols/facts.h"

namespace {

// What the encoder works in, for every test here: too large for a test's stack frame.
DmScratch* Scratch()
{
    static DmScratch scratch;
    return &scratch;
}

std::vector<int> Codewords(const std::string& text, int most)
{
    const std::vector<uint16_t> characters = probe::Characters(text);
    std::vector<uint8_t> codewords(static_cast<size_t>(most));
    const int n = DmCodewords(characters.data(), static_cast<int>(characters.size()), DmAnyShape, Scratch(),
                              codewords.data(), most);
    return n < 0 ? std::vector<int>{} : std::vector<int>(codewords.begin(), codewords.begin() + n);
}

// ISO/IEC 16022 annex O: "123456" is 142 164 186 in ASCII (digit pairs, 130 + the pair) and
// takes 10 x 10, whose error correction codewords are 114 25 5 88 102, placed by annex F.
TEST(DataMatrix, WorkedExample)
{
    EXPECT_EQ(Codewords("123456", 10), (std::vector<int>{142, 164, 186}));
    uint8_t codewords[8] = {142, 164, 186};
    DmErrorCorrection(DmSizes[0], Scratch(), codewords);
    EXPECT_EQ(std::vector<int>(codewords + 3, codewords + 8), (std::vector<int>{114, 25, 5, 88, 102}));
    EXPECT_EQ(Codewords("a\xE9", 10), (std::vector<int>{98, 235, 106})) << "a + 1; upper shift, 0xE9 - 127";
    EXPECT_EQ(Codewords("1234", 1), (std::vector<int>{})) << "two codewords do not fit in one";
    static DmSymbol symbol;
    ASSERT_EQ(DmSymbolOf(codewords, 3, DmSquare, Scratch(), &symbol), 1);
    EXPECT_EQ(probe::ModulePixels(symbol.modules, 10, 10, 1),
              probe::ZintModules(BARCODE_DATAMATRIX, "123456", 0, 1, 0))
        << "placed module for module as libzint places it";
}

std::vector<std::string> Rows(const DmSymbol& symbol, int scale)
{
    return probe::ModulePixels(symbol.modules, symbol.size->rows, symbol.size->columns, scale);
}

// Every size, filled with digits (two a codeword) and, to try the pads, with fewer: module for
// module as libzint writes them, and read back by zxing-cpp.
TEST(DataMatrix, EverySizeAsLibzintWritesItAndZxingReadsIt)
{
    static DmSymbol symbol;
    for (int index = 0; index < DmSizeCount; ++index) {
        const DmSize& size = DmSizes[index];
        const bool square = size.rows == size.columns;
        // libzint numbers the squares 1 to 24 in table order and the rectangles 25 to 30.
        int squaresBefore = 0, rectanglesBefore = 0;
        for (int k = 0; k < index; ++k) {
            (DmSizes[k].rows == DmSizes[k].columns ? squaresBefore : rectanglesBefore) += 1;
        }
        const int zintSize = square ? squaresBefore + 1 : 25 + rectanglesBefore;
        for (int fill : {size.data, size.data - 1}) {
            SCOPED_TRACE(testing::Message()
                         << size.rows << "x" << size.columns << ", " << fill << " codewords");
            const std::string digits(static_cast<size_t>(2 * fill), '7');
            std::vector<int> data = Codewords(digits, size.data);
            std::vector<uint8_t> bytes(data.begin(), data.end());
            ASSERT_EQ(DmSymbolOf(bytes.data(), static_cast<int>(bytes.size()),
                                 square ? DmSquare : DmRectangle, Scratch(), &symbol),
                      1);
            ASSERT_EQ(symbol.size, &size) << "the smallest size that holds them";
            EXPECT_EQ(Rows(symbol, 1), probe::ZintModules(BARCODE_DATAMATRIX, digits, 0, zintSize, 0));
            EXPECT_EQ(probe::ReadBarcode(Rows(symbol, 3), "DataMatrix", 6), digits);
        }
    }
    uint8_t many[1559] = {};
    EXPECT_EQ(DmSymbolOf(many, 1559, DmAnyShape, Scratch(), &symbol), 0) << "more than 144 x 144 holds";
    EXPECT_EQ(DmSymbolOf(many, 5, DmAnyShape, Scratch(), &symbol), 1);
    EXPECT_EQ(symbol.size->rows, 12) << "12 x 12 before 8 x 18 for five codewords";
    EXPECT_EQ(DmSymbolOf(many, 50, DmRectangle, Scratch(), &symbol), 0) << "16 x 48 holds 49";
}

} // namespace

namespace {

// Random texts of seven kinds (each mode's own characters, binary and a mix), encoded in the
// modes annex P's look-ahead chooses, read back by zxing-cpp.
TEST(DataMatrix, RandomTextsInEveryModeReadBack)
{
    static DmSymbol symbol;
    std::mt19937 random(16022);
    const std::string kinds[7] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",        // C40
        "abcdefghijklmnopqrstuvwxyz0123456789 ",        // Text
        "0123456789",                                   // ASCII digit pairs
        "ABC012*>\r ",                                  // X12
        "ABC@[\\]^_=+-.,/:;?!",                         // EDIFACT
        std::string("\x80\xE9\xFF\x01\x02", 5) + "aZ9", // Base 256
        "aB3 !~\x7F\t\x81\xC4hello WORLD 12345",        // a mix
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string& alphabet = kinds[round % 7];
        const DmShape shape = static_cast<DmShape>(round % 3);
        std::string text(1 + random() % (shape == DmRectangle ? 24 : 80), ' '); // 16 x 48 holds 49 codewords
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        const std::vector<uint16_t> characters = probe::Characters(text);
        uint8_t codewords[DmMostCodewords];
        const int n = DmCodewords(characters.data(), static_cast<int>(characters.size()), shape, Scratch(),
                                  codewords, DmMostCodewords);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text);
        ASSERT_GT(n, 0);
        ASSERT_EQ(DmSymbolOf(codewords, n, shape, Scratch(), &symbol), 1);
        ASSERT_EQ(probe::ReadBarcodeBytes(Rows(symbol, 3), "DataMatrix", 6), text);
    }
}

} // namespace

namespace {

// The pixels of text drawn by Bar2Hdc's painter with the shape, module pixels a module, without
// a label; "" when there is no symbol. *size is the symbol's columns x rows.
std::vector<std::string> Drawn(const std::string& text, int code, int shape, int module, std::string* size)
{
    const SymbolChoices choices = {1, shape};
    int columns = 0, rows = 0;
    if (!SymbolMatrix(code, text.c_str(), choices, &columns, &rows)) {
        return {};
    }
    *size = std::to_string(columns) + "x" + std::to_string(rows);
    probe::Canvas canvas = probe::NewCanvas(columns * module, rows * module);
    RECT rect = {0, 0, columns * module, rows * module};
    EXPECT_EQ(SymbolDraw(canvas.dc, text.c_str(), &rect, BAR_NO_LABEL, code, choices), 1);
    std::vector<std::string> pixels = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);
    return pixels;
}

// Whether a text has a character of code page 1252 from 0x80 to 0x9F, which ISO 8859-1 lacks
// (0x81, 0x8D, 0x8F, 0x90 and 0x9D are none: the same control characters in both).
bool BeyondLatin1(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte <= 0x9F && byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 &&
               byte != 0x9D;
    });
}

// A text in ISO 8859-1, Data Matrix's own character set, goes as its bytes; one with a character
// only code page 1252 has goes in UTF-8 after the ECI designator, which readers turn into text.
TEST(DataMatrixReaders, TextsBeyondLatin1InUtf8UnderTheirEci)
{
    // clang-format off
    const struct {
        const char* text;
        const char* bytes; // as encoded
        const char* read;  // as text, in UTF-8; "" where zxing-cpp guesses a character set for the bytes
    } cases[] = {
        {"Gr\xFC\xDF Gott",      "Gr\xFC\xDF Gott",                "Gr\xC3\xBC\xC3\x9F Gott"},
        {"x\x81y",               "x\x81y",                         ""}, // undefined: the control character
        {"Preis 5 \x80",         "Preis 5 \xE2\x82\xAC",            "Preis 5 \xE2\x82\xAC"},
        {"\x84" "Gut\x93 \xE9",  "\xE2\x80\x9EGut\xE2\x80\x9C \xC3\xA9", "\xE2\x80\x9EGut\xE2\x80\x9C \xC3\xA9"},
    };

    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string size;
        std::vector<std::string> pixels = Drawn(c.text, BAR_DATAMATRIX, SymbolSquare, 3, &size);
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(probe::ReadBarcodeBytes(pixels, "DataMatrix", 4), c.bytes);
        if (c.read[0] != '\0') {
            EXPECT_EQ(probe::ReadBarcode(pixels, "DataMatrix", 4), c.read);
        }
    }
}

// 1000 random texts of four kinds (ASCII, digits, Latin-1, binary-looking bytes), of lengths up to
// what 144 x 144 holds, each in the smallest size of its shape: every one of the 30 sizes is met
// and zxing-cpp reads every text back byte for byte.
TEST(DataMatrixReaders, RandomTextsInEverySize)
{
    std::mt19937 random(200);
    std::string latin, binary;
    for (int c = 0xA0; c <= 0xFF; ++c) {
        latin += static_cast<char>(c);
    }
    latin += "aeiou AEIOU 0123456789";
    for (int c = 1; c <= 0xFF; ++c) {
        binary += static_cast<char>(c);
    }
    const std::string kinds[4] = {
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcxyz{|}~", "0123456789", latin,
        binary};
    std::set<std::string> sizes;
    for (int round = 0; round < 1000; ++round) {
        const std::string& alphabet = kinds[round % 4];
        const int shape = round % 5 == 0 ? SymbolRectangle : SymbolSquare;
        // What the largest symbol of the shape holds of the kind: digit pairs, a codeword an ASCII
        // character, Base 256's byte a codeword after its latch and length, up to three bytes a
        // character in UTF-8 after the ECI designator.
        const bool digits = round % 4 == 1, bytes = round % 4 == 3, rectangle = shape == SymbolRectangle;
        const int most = digits      ? (rectangle ? 98 : 3116)
                         : bytes     ? (rectangle ? 14 : 500)
                         : rectangle ? 45
                                     : 1500;
        // Lengths spread over every size: a random number of bits, then a random length below it.
        const int bits = 1 + static_cast<int>(random() % 12);
        std::string text(1 + random() % static_cast<unsigned>(std::min(most, 1 << bits)), ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        std::string size;
        std::vector<std::string> pixels = Drawn(text, BAR_DATAMATRIX, shape, 2, &size);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << size << ", " << text.size() << " bytes");
        ASSERT_FALSE(pixels.empty());
        sizes.insert(size);
        ASSERT_EQ(probe::ReadBarcodeBytes(pixels, "DataMatrix", 4),
                  BeyondLatin1(text) ? probe::Utf8(text) : text);
    }
    EXPECT_EQ(sizes.size(), static_cast<size_t>(DmSizeCount)) << "every size met";
}

// GS1 DataMatrix: FNC1 first (the identifier ]d2), GS after each field of no predefined length but
// the last; a pharmacy pack's GTIN, expiry, batch and serial number among them.
TEST(DataMatrixReaders, Gs1WithItsIdentifierAndSeparators)
{
    // clang-format off
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"(01)09501101530003(17)261231(10)ABC123(21)XYZ0001", "]d2010950110153000317261231" "10ABC123\x1D" "21XYZ0001"},
        {"(21)xyz-1(01)09501101530003(10)a\\(b", "]d221xyz-1\x1D" "0109501101530003" "10a(b"},
        {"(00)340123450000000017", "]d200340123450000000017"},
    };

    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string size;
        std::vector<std::string> pixels = Drawn(c.text, BAR_GS1_DATAMATRIX, SymbolSquare, 3, &size);
        ASSERT_FALSE(pixels.empty());
        if (c.read[0] != '\0') {
            EXPECT_EQ(probe::ReadBarcode(pixels, "DataMatrix", 4), c.read);
        }
    }
    std::string size;
    EXPECT_EQ(
        Drawn("(01)09501101530003(17)261231(10)ABC123(21)XYZ0001", BAR_GS1_DATAMATRIX, SymbolSquare, 3, &size)
            .size(),
        66u);
    EXPECT_EQ(size, "22x22") << "26 codewords, FNC1 among them";
}

// An ISO/IEC 15434 message of format 05 or 06 goes as its Macro codeword, which stands for the
// envelope ("[)>" RS "05" GS ... RS EOT): a symbol no larger than libzint's, of either shape, that
// zxing-cpp reads back whole, envelope and all; one that is no such message keeps its bytes.
TEST(DataMatrixReaders, Iso15434MessagesInTheirMacroCodeword)
{
    // clang-format off
    const struct {
        const char* text;
        const char* size; // the smallest square, "" for any no larger than libzint's
    } cases[] = {
        {"[)>\x1E" "06\x1D" "12345678\x1E\x04",                            "12x12"}, // Macro 06, 4 pairs: 5 codewords
        {"[)>\x1E" "05\x1D" "0109501101530003\x1D" "10ABC123\x1E\x04",       "18x18"}, // Macro 05, 8 pairs, GS, 10, ABC, 12, 3: 16
        {"[)>\x1E" "06\x1D" "1JUN123456789A2B4C6D8E\x1D" "1T34A5\x1E\x04", ""     },
        {"[)>\x1E" "07\x1D" "data\x1E\x04",                                 "16x16"}, // no such format: [)> RS 07 GS data RS EOT, 12
        {"[)>\x1E" "06\x1D" "no trailer",                                     "18x18"}, // [)> RS 06 GS and 10 more: 16
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(probe::Utf8(c.text));
        for (int shape : {SymbolSquare, SymbolAnyShape}) {
            std::string size;
            std::vector<std::string> pixels = Drawn(c.text, BAR_DATAMATRIX, shape, 3, &size);
            ASSERT_FALSE(pixels.empty());
            EXPECT_EQ(probe::ReadBarcode(pixels, "DataMatrix", 4), c.text);
            const std::vector<std::string> zint =
                probe::ZintModules(BARCODE_DATAMATRIX, c.text, 0, 0, shape == SymbolSquare ? DM_SQUARE : 0);
            ASSERT_FALSE(zint.empty());
            EXPECT_LE(pixels.size() * pixels[0].size() / 9, zint.size() * zint[0].size()) << size;
            if (shape == SymbolSquare && c.size[0] != '\0') {
                EXPECT_EQ(size, c.size);
            }
        }
    }
}

// 2000 random texts of four kinds, and real ones: never more modules than libzint's square for a
// square, nor than zxing-cpp's symbol of either shape for either shape.
TEST(DataMatrixReaders, NeverLargerThanThePeers)
{
    std::mt19937 random(16022);
    const std::string kinds[] = {"0123456789", "ABCXYZ 0123456789", "abcxyz .,0123", "!\"#$%&()*+,-./:;<=>?@[]^_{}|~\xC4\xE9\xFC"};
    std::vector<std::string> texts = {"https://example.com/linora", "A1B2C3D4E5", "LOT 4711 EXP 2027-12", "0123456789ABCDEF"};
    for (int k = 0; k < 2000; ++k) {
        const std::string& kind = kinds[random() % 4];
        std::string text(1 + random() % 120, ' ');
        for (char& c : text) {
            c = kind[random() % kind.size()];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(probe::Utf8(text));
        int columns = 0, rows = 0, anyColumns = 0, anyRows = 0;
        ASSERT_TRUE(SymbolMatrix(BAR_DATAMATRIX, text.c_str(), SymbolChoices{1, SymbolSquare}, &columns, &rows));
        ASSERT_TRUE(
            SymbolMatrix(BAR_DATAMATRIX, text.c_str(), SymbolChoices{1, SymbolAnyShape}, &anyColumns, &anyRows));
        const std::vector<std::string> zint = probe::ZintModules(BARCODE_DATAMATRIX, text, 0, 0, DM_SQUARE);
        ASSERT_FALSE(zint.empty());
        EXPECT_LE(columns * rows, static_cast<int>(zint.size() * zint[0].size()));
        const probe::WrittenSize zxing = probe::ZxingWrittenSize("DataMatrix", text);
        EXPECT_TRUE(zxing.across == 0 || anyColumns * anyRows <= zxing.across * zxing.down)
            << anyColumns << "x" << anyRows << " against " << zxing.across << "x" << zxing.down;
    }
}

} // namespace
