// The null calls of every export and the failure result each must give.
// SPDX-License-Identifier: Apache-2.0
#include "support/null_calls.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "support/files.h"

namespace probe {

void ExpectNullsRefused(const Exports& bar)
{
    const std::string path = TempPath("null.out");
    const char* file = path.c_str();
    const char* ean = "9783161484100";
    HDC dc = CreateMetaFileA(nullptr);
    RECT rect = {0, 0, 480, 100};

    struct Case {
        const char* call;
        std::function<int(char* buffer)> run;
        int expected;
        const char* answer; // what the caller's buffer holds afterwards, or nullptr
    };
    // clang-format off
    const Case cases[] = {
        /* 0*/ {"BarToWmf(file, null)",       [&](char*) { return bar.toWmf(file, nullptr, nullptr, 1000, 500, -1); }, BAR_OUT_INVALID, nullptr},
        /* 1*/ {"BarToWmf(null, text)",       [&](char*) { return bar.toWmf(nullptr, ean, nullptr, 1000, 500, -1); }, BAR_OUT_FILE_ERROR, nullptr},
        /* 2*/ {"BarToBmp(file, null)",       [&](char*) { return bar.toBmp(file, nullptr, nullptr, 200, 100, 0, 0, -1); }, BAR_OUT_INVALID, nullptr},
        /* 3*/ {"BarToBmp(null, text)",       [&](char*) { return bar.toBmp(nullptr, ean, nullptr, 200, 100, 0, 0, -1); }, BAR_OUT_FILE_ERROR, nullptr},
        /* 4*/ {"BarCodeTyp(null, -1)",       [&](char*) { return bar.codeTyp(nullptr, -1); }, 0, nullptr},
        /* 5*/ {"BarCodeTyp(null, EAN13)",    [&](char*) { return bar.codeTyp(nullptr, BAR_EAN13); }, 0, nullptr},
        /* 6*/ {"BarIsbnFromEan(null, ean)",  [&](char*) { return bar.isbnFromEan(nullptr, ean); }, 0, nullptr},
        /* 7*/ {"BarIsbnFromEan(null, null)", [&](char*) { return bar.isbnFromEan(nullptr, nullptr); }, 0, nullptr},
        /* 8*/ {"BarIsbnFromEan(out, null)",  [&](char* out) { return bar.isbnFromEan(out, nullptr); }, 0, "Keine EAN13"},
        /* 9*/ {"BarEanFromIsbn(null, isbn)", [&](char*) { return bar.eanFromIsbn(nullptr, "3-16-148410-X"); }, 0, nullptr},
        /*10*/ {"BarEanFromIsbn(null, null)", [&](char*) { return bar.eanFromIsbn(nullptr, nullptr); }, 0, nullptr},
        /*11*/ {"BarEanFromIsbn(out, null)",  [&](char* out) { return bar.eanFromIsbn(out, nullptr); }, 0, "Keine g\xFCltige ISBN"},
        /*12*/ {"Bar2Hdc(null, text, rect)",  [&](char*) { return bar.toHdc(nullptr, ean, &rect, nullptr, -1); }, 0, nullptr},
        /*13*/ {"Bar2Hdc(dc, null, rect)",    [&](char*) { return bar.toHdc(dc, nullptr, &rect, nullptr, -1); }, 0, nullptr},
        /*14*/ {"Bar2Hdc(dc, text, null)",    [&](char*) { return bar.toHdc(dc, ean, nullptr, nullptr, -1); }, 0, nullptr},
        /*15*/ {"BarToClipboard(null)",       [&](char*) { return bar.toClipboard(nullptr, nullptr, 1000, 500, -1); }, 0, nullptr},
    };
    // clang-format on
    std::remove(file);
    for (const Case& c : cases) {
        char buffer[32] = "untouched";
        EXPECT_EQ(c.run(buffer), c.expected) << c.call;
        if (c.answer != nullptr) {
            EXPECT_EQ(std::string(buffer), c.answer) << c.call;
        }
        EXPECT_FALSE(Exists(path)) << c.call << " wrote a file";
    }
    DeleteMetaFile(CloseMetaFile(dc));
}

} // namespace probe
