// A Windows application's view of linora32.dll: load it, resolve every export by ordinal, call it.
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using BarCodeTypFn = int(__stdcall*)(const char*, int);
using BarCodeNameFn = const char*(__stdcall*)(int);
using ConvertFn = int(__stdcall*)(char*, const char*);
using Bar2HdcFn = int(__stdcall*)(HDC, const char*, const RECT*, const LOGFONTA*, int);

class Dll : public testing::Test {
  protected:
    void SetUp() override
    {
        module = LoadLibraryA("linora32.dll");
        ASSERT_NE(module, nullptr) << "linora32.dll not found beside the test";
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

} // namespace
