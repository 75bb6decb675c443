// Handles of our GDI layer: only an object's own address is a handle, stock or not.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// A pointer a byte off a live object, stock or made, is no object: every call refuses it.
TEST(Handles, AnAddressInsideAnObjectIsNoHandle)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBRUSH made = CreateSolidBrush(RGB(0, 0, 0));

    const struct {
        HGDIOBJ object;
        DWORD type;
    } cases[] = {
        {GetStockObject(BLACK_BRUSH), OBJ_BRUSH},
        {GetStockObject(WHITE_PEN),   OBJ_PEN  },
        {GetStockObject(SYSTEM_FONT), OBJ_FONT },
        {made,                        OBJ_BRUSH},
    };

    for (const auto& c : cases) {
        EXPECT_EQ(GetObjectType(c.object), c.type);
        for (int offset : {-1, 1, 8}) {
            auto* inside = static_cast<HGDIOBJ>(static_cast<char*>(c.object) + offset);
            EXPECT_EQ(GetObjectType(inside), 0u) << offset;
            EXPECT_EQ(SelectObject(dc, inside), nullptr) << offset;
            EXPECT_FALSE(DeleteObject(inside)) << offset;
        }
    }
    EXPECT_TRUE(DeleteObject(made));
    EXPECT_TRUE(DeleteDC(dc));
}

// A handle deleted on another thread is no handle here either, though this thread looked it up
// a moment before.
TEST(Handles, DeletedOnAnotherThreadIsGoneHere)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    BOOL deleted = FALSE;
    std::thread([&] { deleted = DeleteObject(brush); }).join();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), 0u);
}

} // namespace
