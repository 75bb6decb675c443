// Handles of our GDI layer: only an object's own address is a handle, stock or not.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <gtest/gtest.h>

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

} // namespace
