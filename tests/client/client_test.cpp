// A Windows application's view of linora32.dll: load it, resolve every export by ordinal, call it.
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using BarCodeTypFn = int(__stdcall*)(const char*, int);
using BarCodeNameFn = const char*(__stdcall*)(int);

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

} // namespace
