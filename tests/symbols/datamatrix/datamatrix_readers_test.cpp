// Data Matrix ECC 200: ISO/IEC 16022's worked example, our symbols module for module as libzint
// writes them, and zxing-cpp reading every size.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zint.h>

#include "support/reader.h"
#include "support/zint_writer.h"
#include "symbols/datamatrix/datamatrix.h"

namespace {

std::vector<int> Codewords(const std::string& text, int most)
{
    std::vector<uint16_t> characters(text.begin(), text.end());
    std::vector<uint8_t> codewords(static_cast<size_t>(most));
    const int n =
        DmAsciiCodewords(characters.data(), static_cast<int>(characters.size()), codewords.data(), most);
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
