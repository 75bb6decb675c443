// A Windows application's view of the DLL (linora32.dll or linora64.dll, as built): load it,
// resolve every export by ordinal, call it, read its version.
// SPDX-License-Identifier: Apache-2.0
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "linora.h"
#include "support/files.h"
#include "support/null_calls.h"

namespace {

using BarCodeTypFn = int(__stdcall*)(const char*, int);
using BarCodeNameFn = const char*(__stdcall*)(int);
using ConvertFn = int(__stdcall*)(char*, const char*);
using Bar2HdcFn = int(__stdcall*)(HDC, const char*, const RECT*, const LOGFONTA*, int);
using BarToBmpFn = int(__stdcall*)(const char*, const char*, const LOGFONTA*, int, int, int, int, int);
using BarToWmfFn = int(__stdcall*)(const char*, const char*, const LOGFONTA*, int, int, int);
using BarToClipboardFn = int(__stdcall*)(const char*, const LOGFONTA*, int, int, int);
using BarCodeInfoFn = int(__stdcall*)(const char*, const LOGFONTA*, int, int, BAR_CODE_INFO*);

class Dll : public testing::Test {
  protected:
    void SetUp() override
    {
        module = LoadLibraryA(LINORA_DLL_FILE);
        ASSERT_NE(module, nullptr) << LINORA_DLL_FILE " not found beside the test";
    }

    void TearDown() override
    {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }

    FARPROC Ordinal(int n) const
    {
        return GetProcAddress(module, MAKEINTRESOURCEA(n));
    }

    template <typename Fn> Fn Resolve(int n) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(Ordinal(n)));
    }

    HMODULE module = nullptr;
};

TEST_F(Dll, OrdinalsThreeToElevenAreEmpty)
{
    for (int n = 3; n <= 11; ++n) {
        EXPECT_EQ(Ordinal(n), nullptr) << "ordinal " << n;
    }
}

TEST_F(Dll, NamesAndOrdinalsAgree)
{
    EXPECT_EQ(Ordinal(12), GetProcAddress(module, "BarCodeTyp"));
    EXPECT_EQ(Ordinal(13), GetProcAddress(module, "BarCodeName"));
    EXPECT_EQ(Ordinal(14), GetProcAddress(module, "BarIsbnFromEan"));
    EXPECT_EQ(Ordinal(15), GetProcAddress(module, "BarEanFromIsbn"));
    EXPECT_EQ(Ordinal(16), GetProcAddress(module, "Bar2Hdc"));
    EXPECT_EQ(Ordinal(18), GetProcAddress(module, "BarCodeInfo"));
}

TEST_F(Dll, BarCodeTypAtOrdinal12)
{
    auto typ = Resolve<BarCodeTypFn>(12);
    ASSERT_NE(typ, nullptr);
    EXPECT_EQ(typ("4006381333931", -1), 2);
    EXPECT_EQ(typ("12345", -1), 16);
    EXPECT_EQ(typ("code39", -1), 0);
}

TEST_F(Dll, BarCodeNameAtOrdinal13)
{
    auto name = Resolve<BarCodeNameFn>(13);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name(256)), "3 aus 9");
    EXPECT_EQ(std::string(name(0)), "Ung\xFCltig");
}

TEST_F(Dll, ConversionsAtOrdinals14And15)
{
    auto isbnFromEan = Resolve<ConvertFn>(14);
    auto eanFromIsbn = Resolve<ConvertFn>(15);
    ASSERT_NE(isbnFromEan, nullptr);
    ASSERT_NE(eanFromIsbn, nullptr);
    char out[19];
    EXPECT_EQ(isbnFromEan(out, "9783161484100"), 1);
    EXPECT_EQ(std::string(out), "3-161484-10-X");
    EXPECT_EQ(eanFromIsbn(out, "3-16-148410-x"), 0);
    EXPECT_EQ(std::string(out), "Keine g\xFCltige ISBN");
}

TEST_F(Dll, Bar2HdcAtOrdinal16)
{
    auto draw = Resolve<Bar2HdcFn>(16);
    ASSERT_NE(draw, nullptr);
    HDC dc = CreateMetaFileA(nullptr);
    RECT rect = {0, 0, 480, 100};
    EXPECT_EQ(draw(dc, "A", &rect, nullptr, 256), 1);
    EXPECT_EQ(draw(dc, "a", &rect, nullptr, 256), 0);
    DeleteMetaFile(CloseMetaFile(dc));
}

// BarCodeInfo by its ordinal, with the record's size first: a GS1 DataMatrix's grid and least
// rectangle, and a refused text's reason in both of its forms.
TEST_F(Dll, BarCodeInfoAtOrdinal18)
{
    auto info = Resolve<BarCodeInfoFn>(18);
    ASSERT_NE(info, nullptr);
    BAR_CODE_INFO record = {};
    record.cbSize = sizeof record;
    ASSERT_EQ(info("(01)09501101530003(17)261231(10)ABC123(21)XYZ0001", nullptr, BAR_GS1_DATAMATRIX, 12, &record), 1);
    EXPECT_EQ(record.columns, 22);
    EXPECT_EQ(record.leastWidth, 22 * 12);
    EXPECT_EQ(record.quietTop, 1);
    EXPECT_EQ(info("Gr\xFC\xDF" "e", nullptr, BAR_3OF9, 2, &record), 0);
    EXPECT_EQ(std::string(record.reasonAnsi).substr(0, 9), "'r' at ch");
    record.cbSize = 4;
    EXPECT_EQ(info("4006381333931", nullptr, BAR_EAN13, 2, &record), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The symbologies beyond the nine through every drawing export, by their codes alone; a code
// with one of the nine's bits keeps its old meaning.
TEST_F(Dll, SymbologiesBeyondTheNine)
{
    auto typ = Resolve<BarCodeTypFn>(12);
    auto name = Resolve<BarCodeNameFn>(13);
    auto draw = Resolve<Bar2HdcFn>(16);
    auto toWmf = Resolve<BarToWmfFn>(1);
    auto toBmp = Resolve<BarToBmpFn>(2);
    auto toClipboard = Resolve<BarToClipboardFn>(17);
    ASSERT_TRUE(typ && name && draw && toWmf && toBmp && toClipboard);

    // clang-format off
    const struct {
        const char* text;
        int code;
        const char* name;
    } cases[] = {
        {"Code 128 a!b",      512,  "Code 128"},
        {"(01)09501101530003(10)LOT-7",   1024, "GS1-128"},
        {"HELLO QR",                      8192, "QR-Code"},
        {"(01)09501101530003(10)LOT-7",   32768, "GS1 QR-Code"},
        {"HELLO DM",                      16384, "Data Matrix"},
        {"(01)09501101530003(21)XYZ0001", 65536, "GS1 DataMatrix"},
        {"978-3-16-148410-0", 4096, "ISBN-13" },
        {"19501101530000",    2048, "ITF-14"  },
    };

    // clang-format on

    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(typ(c.text, c.code), c.code);
        const bool code39 =
            c.code != 512 && c.code != 1024 && c.code != 32768 && c.code != 65536; // no lower case, no parentheses
        EXPECT_EQ(typ(c.text, c.code | 256), code39 ? 256 : 0) << "with Code 39's bit, Code 39's rule";
        EXPECT_EQ(std::string(name(c.code)), c.name);
        HDC dc = CreateMetaFileA(nullptr);
        RECT rect = {0, 0, 2000, 600};
        EXPECT_EQ(draw(dc, c.text, &rect, nullptr, c.code), 1);
        DeleteMetaFile(CloseMetaFile(dc));
        std::string bmp = probe::TempPath("beyond.bmp"), wmf = probe::TempPath("beyond.wmf");
        EXPECT_EQ(toBmp(bmp.c_str(), c.text, nullptr, 1000, 300, 8467, 2540, c.code), BAR_OUT_OK);
        EXPECT_EQ(toWmf(wmf.c_str(), c.text, nullptr, 5000, 2500, c.code), BAR_OUT_OK);
        EXPECT_EQ(toClipboard(c.text, nullptr, 5000, 2500, c.code), 1);
        EXPECT_GT(probe::ReadBytes(bmp).size(), 62u);
        EXPECT_GT(probe::ReadBytes(wmf).size(), 22u);
        std::remove(bmp.c_str());
        std::remove(wmf.c_str());
    }
}

// The golden table of the library's BMP files holds for the DLL through its ordinal, on either
// word size. Its texts are each accepted first by the symbology the table was made with.
TEST_F(Dll, BarToBmpAtOrdinal2DrawsTheGoldenFiles)
{
    auto toBmp = Resolve<BarToBmpFn>(2);
    ASSERT_NE(toBmp, nullptr);
    std::ifstream golden(LINORA_TEST_DATA "/bmp_no_label_hashes.txt");
    std::string line;
    int rows = 0;
    while (std::getline(golden, line)) { // TEXT WIDTHxHEIGHT HASH, then the rows' runs indented
        if (line.empty() || line[0] == ' ') {
            continue;
        }
        size_t hashAt = line.rfind(' '), sizeAt = line.rfind(' ', hashAt - 1);
        ASSERT_TRUE(hashAt != std::string::npos && sizeAt != std::string::npos) << line;
        std::string text = line.substr(0, sizeAt), size = line.substr(sizeAt + 1, hashAt - sizeAt - 1);
        std::string hash = line.substr(hashAt + 1);
        int width = std::stoi(size), height = std::stoi(size.substr(size.find('x') + 1));
        std::string path = probe::TempPath("golden.bmp");
        ASSERT_EQ(toBmp(path.c_str(), text.c_str(), BAR_NO_LABEL, width, height, 2540, 2540, -1), BAR_OUT_OK);
        EXPECT_EQ(probe::Fnv1a(probe::ReadBytes(path)), hash) << text << " " << size;
        std::remove(path.c_str());
        ++rows;
    }
    EXPECT_GT(rows, 0) << "no rows read from the golden table";
}

// The DLL by ordinal, as C#, VBA and Delphi declarations reach it.
TEST_F(Dll, EveryExportRefusesEveryNull)
{
    probe::Exports bar = {Resolve<decltype(probe::Exports::toWmf)>(1),
                          Resolve<decltype(probe::Exports::toBmp)>(2),
                          Resolve<decltype(probe::Exports::codeTyp)>(12),
                          Resolve<decltype(probe::Exports::isbnFromEan)>(14),
                          Resolve<decltype(probe::Exports::eanFromIsbn)>(15),
                          Resolve<decltype(probe::Exports::toHdc)>(16),
                          Resolve<decltype(probe::Exports::toClipboard)>(17)};
    probe::ExpectNullsRefused(bar);
}

// The version resource as installers read it, in the DLL and in the tool.
TEST(VersionResource, ReadsTheProjectsVersion)
{
    for (const char* file : {LINORA_DLL_FILE, "linora.exe"}) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(file, &ignored);
        ASSERT_NE(size, 0u) << file << ": no version resource";
        std::string info(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, info.data())) << file;

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) << file;
        std::ostringstream numbers;
        numbers << HIWORD(fixed->dwFileVersionMS) << "." << LOWORD(fixed->dwFileVersionMS) << "."
                << HIWORD(fixed->dwFileVersionLS);
        EXPECT_EQ(numbers.str(), LINORA_VERSION) << file;
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS) << file;

        for (const char* field : {"FileVersion", "ProductVersion", "ProductName", "OriginalFilename"}) {
            char* value = nullptr;
            std::string query = std::string("\\StringFileInfo\\040904E4\\") + field;
            ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
                << file << " " << field;
            std::string expected = std::string(field) == "ProductName"        ? "linora"
                                   : std::string(field) == "OriginalFilename" ? file
                                                                              : LINORA_VERSION;
            EXPECT_EQ(std::string(value), expected) << file << " " << field;
        }
    }
}

} // namespace
