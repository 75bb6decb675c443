// The sample symbols: published example numbers and texts across each alphabet, what zxing-cpp and
// zbar read from our pictures of them, and their widths counted by hand.
// SPDX-License-Identifier: Apache-2.0
#include "support/samples.h"

#include <algorithm>

#include "linora.h"

namespace probe {

namespace {

constexpr unsigned All = ToolSamples | FileSamples | CanvasSamples;
constexpr unsigned Library = FileSamples | CanvasSamples;

// One row a sample; units across the library's grid (for EAN and UPC the symbol with the light
// margins it draws itself; Codabar 10 a character of two wide elements, 11 of three, the gap
// included; Code 128 modules; a 2D symbol's side), the light margins in the same units.
// clang-format off
constexpr Sample Samples[] = {
    /* 0*/ {"ean13",   BAR_EAN13,   "4006381333931",     "EAN-13",  "4006381333931",     "EAN-13:4006381333931",      107, 11, 7,  All},
    /* 1*/ {"ean13",   BAR_EAN13,   "400638133393",      "EAN-13",  "4006381333931",     "EAN-13:4006381333931",      107, 11, 7,  CanvasSamples}, // the check digit is ours
    /* 2*/ {"ean13",   BAR_EAN13,   "0012345678905",     "EAN-13",  "0012345678905",     "UPC-A:012345678905",        107, 11, 7,  CanvasSamples}, // zbar reads a leading 0 as UPC-A
    /* 3*/ {"ean8",    BAR_EAN8,    "9638507",           "EAN-8",   "96385074",          "EAN-8:96385074",            67,  7,  7,  All},
    /* 4*/ {"ean8",    BAR_EAN8,    "55123457",          "EAN-8",   "55123457",          "EAN-8:55123457",            67,  7,  7,  CanvasSamples},
    /* 5*/ {"upca",    BAR_UPC12,   "03600029145",       "UPC-A",   "036000291452",      "UPC-A:036000291452",        99,  9,  9,  All},
    /* 6*/ {"upca",    BAR_UPC12,   "00000000000",       "UPC-A",   "000000000000",      "UPC-A:000000000000",        99,  9,  9,  CanvasSamples},
    /* 7*/ {"isbn",    BAR_ISBN,    "3-16-148410-X",     "EAN-13",  "9783161484100",     "ISBN-13:9783161484100",     107, 11, 7,  All},
    /* 8*/ {"isbn",    BAR_ISBN,    "0-306-40615-2",     "EAN-13",  "9780306406157",     "ISBN-13:9780306406157",     107, 11, 7,  CanvasSamples},
    /* 9*/ {"ean5",    BAR_EAN5,    "52495",             "",        "",                  "",                          49,  7,  5,  ToolSamples},
    /*10*/ {"ean2",    BAR_EAN2,    "34",                "",        "",                  "",                          22,  7,  5,  ToolSamples},
    /*11*/ {"2of5",    BAR_2OF5,    "12345678901234",    "ITF",     "12345678901234",    "I2/5:12345678901234",       140, 10, 10, All},           // 18 x 7 + 14
    /*12*/ {"codabar", BAR_CODABAR, "A40156B",           "Codabar", "A40156B",           "Codabar:A40156B",           72,  10, 10, All},           // 5 x 10 + 2 x 11
    /*13*/ {"codabar", BAR_CODABAR, "C-$:/.+D",          "Codabar", "C-$:/.+D",          "Codabar:C-$:/.+D",          86,  10, 10, CanvasSamples}, // 2 x 10 + 6 x 11
    /*14*/ {"code39",  BAR_3OF9,    "CODE-39",           "Code39",  "CODE-39",           "CODE-39:CODE-39",           144, 10, 10, ToolSamples},   // (7 + 2) x 16
    /*15*/ {"code39",  BAR_3OF9,    "CODE 39",           "Code39",  "CODE 39",           "CODE-39:CODE 39",           144, 10, 10, Library},       // (7 + 2) x 16
    /*16*/ {"code39",  BAR_3OF9,    "-. $/+%0123456789", "Code39",  "-. $/+%0123456789", "CODE-39:-. $/+%0123456789", 304, 10, 10, CanvasSamples}, // (17 + 2) x 16
    /*17*/ {"code128", BAR_CODE128, "Code 128 a!b",      "Code128", "Code 128 a!b",      "CODE-128:Code 128 a!b",     167, 10, 10, All},           // (start, 12, check) x 11 + 13
    /*18*/ {"code128", BAR_CODE128, "0012345678901234567890", "Code128", "0012345678901234567890", "CODE-128:0012345678901234567890", 156, 10, 10, CanvasSamples}, // (start C, 11 pairs, check) x 11 + 13
    /*19*/ {"isbn13",  BAR_ISBN13,  "978-3-16-148410-0", "EAN-13",  "9783161484100",     "ISBN-13:9783161484100",     107, 11, 7,  All},
    /*20*/ {"itf14",   BAR_ITF14,   "19501101530000",    "ITF",     "19501101530000",    "I2/5:19501101530000",       301, 0,  0,  All},           // half narrow elements, frame and quiet zones in them
    /*21*/ {"gs1-128", BAR_GS1_128, "(01)09501101530003(17)261231(10)ABC123", "Code128", "]C101095011015300031726123110ABC123", "CODE-128:01095011015300031726123110ABC123", 266, 10, 10, All}, // start C, FNC1, 13 pairs, CODE A, 6, check: 23 x 11 + 13
    /*22*/ {"gs1-128", BAR_GS1_128, "(21)ABC123(01)09501101530003", "Code128", "]C121ABC123\x1D" "0109501101530003", "CODE-128:21ABC123\x1D" "0109501101530003", 233, 10, 10, CanvasSamples}, // start B, FNC1, 6, CODE C, 1 pair, FNC1, 8 pairs, check: 20 x 11 + 13
    /*23*/ {"qr",      BAR_QR,      "HELLO WORLD 123",   "QRCode",  "HELLO WORLD 123",   "QR-Code:HELLO WORLD 123",   21,  4,  4,  All},           // version 1: 15 alphanumeric characters of M's 20
    /*24*/ {"gs1-qr",  BAR_GS1_QR,  "(01)09501101530003(17)261231(10)ABC123", "QRCode", "]Q3010950110153000317261231" "10ABC123", "QR-Code:010950110153000317261231" "10ABC123", 25, 4, 4, All}, // version 2
    /*25*/ {"datamatrix", BAR_DATAMATRIX, "Hello, World 123", "DataMatrix", "Hello, World 123", "(unread)", 18, 1, 1, All}, // 15 ASCII codewords (12 a pair), 18 x 18 holds 18; zbar reads no Data Matrix
    /*26*/ {"gs1-datamatrix", BAR_GS1_DATAMATRIX, "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001", "DataMatrix", "]d2010950110153000317261231" "10ABC123\x1D" "21XYZ0001", "(unread)", 22, 1, 1, All}, // FNC1, 26 ASCII codewords with it, 22 x 22 holds 30
};
// clang-format on

} // namespace

std::vector<Sample> SamplesIn(unsigned set, std::initializer_list<int> codes)
{
    std::vector<Sample> found;
    for (const Sample& s : Samples) {
        bool named = codes.size() == 0 || std::find(codes.begin(), codes.end(), s.code) != codes.end();
        if ((s.sets & set) != 0 && named) {
            found.push_back(s);
        }
    }
    return found;
}

bool ReadAlone(const Sample& sample)
{
    return sample.zxingFormat[0] != '\0';
}

} // namespace probe
