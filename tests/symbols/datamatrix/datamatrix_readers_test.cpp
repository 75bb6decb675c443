// Data Matrix ECC 200: ISO/IEC 16022's worked example, our symbols module for module as libzint
// writes them, and zxing-cpp reading every size.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zint.h>

#include "support/reader.h"
#include "support/zint_writer.h"
#include "symbols/datamatrix/datamatrix.h"

namespace {

std::vector<int> Codewords(const std::string& text, int most)
{
    std::vector<uint16_t> characters;
    for (char c : text) {
        characters.push_back(static_cast<unsigned char>(c));
    }
    std::vector<uint8_t> codewords(static_cast<size_t>(most));
    const int n = DmCodewords(characters.data(), static_cast<int>(characters.size()), DmAnyShape,
                              codewords.data(), most);
    return n < 0 ? std::vector<int>{} : std::vector<int>(codewords.begin(), codewords.begin() + n);
}

// ISO/IEC 16022 annex O: "123456" is 142 164 186 in ASCII (digit pairs, 130 + the pair) and
// takes 10 x 10, whose error correction codewords are 114 25 5 88 102.
TEST(DataMatrix, WorkedExample)
{
    EXPECT_EQ(Codewords("123456", 10), (std::vector<int>{142, 164, 186}));
    uint8_t codewords[8] = {142, 164, 186};
    DmErrorCorrection(DmSizes[0], codewords);
    EXPECT_EQ(std::vector<int>(codewords + 3, codewords + 8), (std::vector<int>{114, 25, 5, 88, 102}));
    EXPECT_EQ(Codewords("a\xE9", 10), (std::vector<int>{98, 235, 106})) << "a + 1; upper shift, 0xE9 - 127";
    EXPECT_EQ(Codewords("1234", 1), (std::vector<int>{})) << "two codewords do not fit in one";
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
                                 square ? DmSquare : DmRectangle, &symbol),
                      1);
            ASSERT_EQ(symbol.size, &size) << "the smallest size that holds them";
            EXPECT_EQ(Rows(symbol, 1), probe::ZintModules(BARCODE_DATAMATRIX, digits, 0, zintSize, 0));
            EXPECT_EQ(probe::ReadBarcode(Rows(symbol, 3), "DataMatrix", 6), digits);
        }
    }
    uint8_t many[1559] = {};
    EXPECT_EQ(DmSymbolOf(many, 1559, DmAnyShape, &symbol), 0) << "more than 144 x 144 holds";
    EXPECT_EQ(DmSymbolOf(many, 5, DmAnyShape, &symbol), 1);
    EXPECT_EQ(symbol.size->rows, 12) << "12 x 12 before 8 x 18 for five codewords";
    EXPECT_EQ(DmSymbolOf(many, 50, DmRectangle, &symbol), 0) << "16 x 48 holds 49";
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
        std::vector<uint16_t> characters;
        for (char c : text) {
            characters.push_back(static_cast<unsigned char>(c));
        }
        uint8_t codewords[DmMostCodewords];
        const int n = DmCodewords(characters.data(), static_cast<int>(characters.size()), shape, codewords,
                                  DmMostCodewords);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text);
        ASSERT_GT(n, 0);
        ASSERT_EQ(DmSymbolOf(codewords, n, shape, &symbol), 1);
        ASSERT_EQ(probe::ReadBarcodeBytes(Rows(symbol, 3), "DataMatrix", 6), text);
    }
}

} // namespace
