// Handles of our GDI layer: only the handle an object was given names it, stock or not, and only
// while it lives.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>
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

// A deleted object's handle stays dead when its place in the table, or the object itself (a
// font the thread keeps for its next one), is taken by a new object: the new one answers only to
// its own handle.
TEST(Handles, AStaleHandleIsRefusedAfterItsPlaceIsReused)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    LOGFONTA face = {};
    face.lfHeight = 20;

    const struct {
        const char* what;
        HGDIOBJ (*make)(const LOGFONTA&);
        DWORD type;
    } cases[] = {
        {"brush", [](const LOGFONTA&) { return static_cast<HGDIOBJ>(CreateSolidBrush(RGB(0, 0, 0))); },
         OBJ_BRUSH                                                                                              },
        {"font",  [](const LOGFONTA& f) { return static_cast<HGDIOBJ>(CreateFontIndirectA(&f)); },      OBJ_FONT},
    };

    for (const auto& c : cases) {
        HGDIOBJ old = c.make(face);
        ASSERT_NE(old, nullptr) << c.what;
        ASSERT_TRUE(DeleteObject(old)) << c.what;
        HGDIOBJ made = c.make(face);
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_NE(made, old) << c.what;
        EXPECT_EQ(GetObjectType(old), 0u) << c.what;
        EXPECT_EQ(SelectObject(dc, old), nullptr) << c.what;
        EXPECT_FALSE(DeleteObject(old)) << c.what;
        EXPECT_EQ(GetObjectType(made), c.type) << c.what;
        EXPECT_TRUE(DeleteObject(made)) << c.what;
        EXPECT_EQ(GetObjectType(made), 0u) << c.what;
    }
    EXPECT_TRUE(DeleteDC(dc));
}

// Values that differ from a live handle in any part of it (its tag, its generation, the bits above
// its entry's number) name nothing, nor does its generation at an entry no object has held.
TEST(Handles, AValueNearALiveHandleNamesNothing)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    ASSERT_NE(brush, nullptr);
    const auto live = reinterpret_cast<uintptr_t>(brush);
    const int entryShift = static_cast<int>(sizeof(uintptr_t) * 4);
    const uintptr_t others[] = {
        live ^ 0x1,                                                                    // tag
        live ^ 0x10,                                                                   // generation
        live ^ (uintptr_t{1} << (entryShift - 1)),                                     // generation, top bit
        (live & ((uintptr_t{1} << entryShift) - 1)) | uintptr_t{0xFFFF} << entryShift, // an entry not used
        live ^ (uintptr_t{1} << (8 * sizeof(uintptr_t) - 1)),                          // top bit
        live & 0xF,                                                                    // entry 0
    };
    for (uintptr_t other : others) {
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(other)), 0u) << std::hex << other;
        EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(other))) << std::hex << other;
    }
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
}

} // namespace
