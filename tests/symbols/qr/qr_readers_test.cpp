// QR Code against outside readers and writers: our matrices module for module against libzint's
// with the same version, level and mask, and zxing-cpp and zbar reading every mask, every level
// and random texts as Bar2Hdc draws them.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zint.h>

#include "linora.h"
#include "support/characters.h"
#include "support/gdi_probe.h"
#include "support/reader.h"
#include "support/zint_writer.h"
#include "symbols/facts.h"
#include "symbols/qr/qr.h"

namespace {

std::vector<std::string> Rows(const QrSymbol& symbol, int scale = 1)
{
    return probe::ModulePixels(symbol.modules, symbol.side, symbol.side, scale);
}

// Texts of one mode, so that both writers make one segment of it: from version 1 to 40, one and
// several blocks, with and without version information.
TEST(QrReaders, ModuleForModuleAsLibzintWritesThem)
{
    // clang-format off
    const struct {
        std::string text;
        QrLevel level;
    } cases[] = {
        {"01234567",                 QrLevelM},
        {"HELLO WORLD",              QrLevelQ},
        {std::string(300, 'q'),      QrLevelL}, // version 10: version information, four blocks
        {std::string(1000, '7'),     QrLevelH}, // two block lengths
        {std::string(2953, 'z'),     QrLevelL}, // version 40
    };

    // clang-format on
    static QrSymbol ours;
    static QrScratch scratch;
    for (const auto& c : cases) {
        std::vector<uint16_t> text = probe::Characters(c.text);
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message()
                         << c.text.substr(0, 12) << " level " << c.level << " mask " << mask);
            ASSERT_EQ(QrEncodeWithMask(text.data(), static_cast<int>(text.size()), false, false, c.level,
                                       mask, &scratch, &ours),
                      1);
            EXPECT_EQ(Rows(ours),
                      probe::ZintModules(BARCODE_QRCODE, c.text, c.level + 1, ours.version, (mask + 1) << 8));
        }
    }
}

// Every mask and level over a spread of versions, read from the modules as they are.
TEST(QrReaders, EveryMaskAndLevelReads)
{
    static QrSymbol symbol;
    static QrScratch scratch;
    for (const std::string& text : {std::string("01234567"), std::string("https://example.com/a?b=c"),
                                    std::string(200, 'K') + "123", std::string(600, '9')}) {
        std::vector<uint16_t> characters = probe::Characters(text);
        for (int level = QrLevelL; level <= QrLevelH; ++level) {
            for (int mask = 0; mask < 8; ++mask) {
                SCOPED_TRACE(testing::Message()
                             << text.substr(0, 12) << " level " << level << " mask " << mask);
                ASSERT_EQ(QrEncodeWithMask(characters.data(), static_cast<int>(characters.size()), false,
                                           false, static_cast<QrLevel>(level), mask, &scratch, &symbol),
                          1);
                std::vector<std::string> pixels = Rows(symbol, 3);
                EXPECT_EQ(probe::ReadBarcode(pixels, "QRCode", 12), text);
                EXPECT_EQ(probe::ReadQrWithZbar(pixels, 12), "QR-Code:" + text);
            }
        }
    }
}

// 1000 random texts of four kinds, each at every level, drawn by Bar2Hdc's own painter.
TEST(QrReaders, RandomTextsAtEveryLevel)
{
    std::mt19937 random(8192);
    const std::string ascii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcxyz{|}~";
    const std::string latin = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC\xE9\xE8\xE0\xF1\x80\xA9\xB0\xBD\xFF\x9C\x9D"
                              "az09 ";
    const std::string kinds[4] = {ascii, latin, "0123456789", ascii + latin + "0123456789012345678901234567"};
    for (int round = 0; round < 1000; ++round) {
        const std::string& alphabet = kinds[round % 4];
        std::string text(1 + random() % 60, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        for (int level = QrLevelL; level <= QrLevelH; ++level) {
            const SymbolChoices choices = {level, SymbolSquare};
            int side = 0, rows = 0;
            ASSERT_TRUE(SymbolMatrix(BAR_QR, text.c_str(), choices, &side, &rows));
            probe::Canvas canvas = probe::NewCanvas(side * 3, side * 3);
            RECT rect = {0, 0, side * 3, side * 3};
            ASSERT_EQ(SymbolDraw(canvas.dc, text.c_str(), &rect, BAR_NO_LABEL, BAR_QR, choices), 1);
            std::vector<std::string> pixels = probe::ReadPixels(canvas);
            probe::FreeCanvas(&canvas);
            SCOPED_TRACE(testing::Message() << "round " << round << " level " << level << " " << text);
            ASSERT_EQ(probe::ReadBarcode(pixels, "QRCode", 12), probe::Utf8(text));
            ASSERT_EQ(probe::ReadQrWithZbar(pixels, 12), "QR-Code:" + probe::Utf8(text));
        }
    }
}

// GS1 QR: FNC1 in first position (the identifier ]Q3), GS between fields of no predefined length.
// zxing-cpp 1.4 loses what follows a '%' of the data, so zbar alone reads that one.
TEST(QrReaders, Gs1QrWithItsIdentifierAndSeparators)
{
    // clang-format off
    const struct {
        const char* text;
        const char* zxing; // "" where zxing-cpp cannot read it
        const char* zbar;
    } cases[] = {
        {"(01)09501101530003(17)261231(10)ABC123", "]Q3010950110153000317261231" "10ABC123",
         "QR-Code:010950110153000317261231" "10ABC123"},
        {"(10)abc(21)X-1(17)261231(01)09501101530003", "]Q310abc\x1D" "21X-1\x1D" "17261231" "0109501101530003",
         "QR-Code:10abc\x1D" "21X-1\x1D" "17261231" "0109501101530003"},
        {"(01)09501101530003(10)AB%C(21)1", "", "QR-Code:0109501101530003" "10AB%C\x1D" "211"},
        {"(01)09501101530003(10)ABC123(10)ABC123", "]Q3010950110153000310ABC123", // the lot given twice, once
         "QR-Code:010950110153000310ABC123"},
    };

    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        probe::Canvas canvas = probe::NewCanvas(300, 300);
        RECT rect = {0, 0, 300, 300};
        ASSERT_EQ(Bar2Hdc(canvas.dc, c.text, &rect, BAR_NO_LABEL, BAR_GS1_QR), 1);
        std::vector<std::string> pixels = probe::ReadPixels(canvas);
        probe::FreeCanvas(&canvas);
        if (c.zxing[0] != '\0') {
            EXPECT_EQ(probe::ReadBarcode(pixels, "QRCode", 12), c.zxing);
        }
        EXPECT_EQ(probe::ReadQrWithZbar(pixels, 12), c.zbar);
    }
}

} // namespace
