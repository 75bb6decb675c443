// Recorded metafiles: a well-formed header and object table, and a third-party reader that draws them.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

using probe::Le16;
using probe::Le32;

std::vector<uint8_t> RecordCode39(const char* text, RECT rect, const LOGFONTA* font)
{
    return probe::RecordMetafile([&](HDC dc) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, rect.right, rect.bottom, nullptr);
        Bar2Hdc(dc, text, &rect, font, BAR_3OF9);
    });
}

TEST(Metafile, HeaderCountsWordsObjectsAndTheLargestRecord)
{
    for (RECT rect : {
             RECT{0, 0, 480, 100},
             RECT{0, 0, 100, 480}
    }) {
        std::vector<uint8_t> bytes = RecordCode39("CODE 39", rect, nullptr);
        ASSERT_GE(bytes.size(), 18u + 6u);
        EXPECT_EQ(Le16(bytes, 0), 1);      // memory metafile
        EXPECT_EQ(Le16(bytes, 2), 9);      // header words
        EXPECT_EQ(Le16(bytes, 4), 0x0300); // version
        EXPECT_EQ(Le32(bytes, 6), bytes.size() / 2);
        EXPECT_EQ(Le16(bytes, 16), 0);

        // Replay the object table: a creation takes the lowest free slot, a deletion frees one.
        std::vector<bool> used;
        size_t most = 0;
        uint32_t largest = 0;
        std::vector<probe::Record> records = probe::ParseRecords(bytes);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().function, wmf::MetaEof) << "ends with the end record";
        for (const probe::Record& r : records) {
            largest = std::max(largest, static_cast<uint32_t>(3 + r.params.size()));
            bool creates = r.function == wmf::MetaCreatePenIndirect || r.function == wmf::MetaCreateFontIndirect ||
                           r.function == wmf::MetaCreateBrushIndirect;
            if (creates) {
                auto free = std::find(used.begin(), used.end(), false);
                if (free == used.end()) {
                    free = used.insert(used.end(), false);
                }
                *free = true;
                most = std::max(most, static_cast<size_t>(std::count(used.begin(), used.end(), true)));
            } else if (r.function == wmf::MetaSelectObject) {
                ASSERT_LT(r.params.at(0), used.size());
                EXPECT_TRUE(used[r.params[0]]) << "selects an empty slot";
            } else if (r.function == wmf::MetaDeleteObject) {
                ASSERT_LT(r.params.at(0), used.size());
                used[r.params[0]] = false;
            }
        }
        EXPECT_EQ(Le16(bytes, 10), most);
        EXPECT_EQ(Le32(bytes, 12), largest);
    }
}

// A thread's recordings share buffers: one made after a longer recording with a label (more
// objects, a larger record) holds only its own records, header counts included.
TEST(Metafile, RecordingAfterALongerOneIsTheSame)
{
    auto onNewThread = [](auto work) {
        std::vector<uint8_t> bytes;
        std::thread([&] { bytes = work(); }).join();
        return bytes;
    };
    const RECT rect = {0, 0, 480, 100};
    std::vector<uint8_t> fresh = onNewThread([&] { return RecordCode39("A", rect, BAR_NO_LABEL); });
    std::vector<uint8_t> after = onNewThread([&] {
        RecordCode39("LONGER TEXT WITH MANY BARS AND A LABEL 0123456789", rect, nullptr);
        return RecordCode39("A", rect, BAR_NO_LABEL);
    });
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(after, fresh);
}

// A metafile's bits are its own: recordings made while it lives, and one made after another
// metafile was deleted, leave them as they were and come out as a first recording would.
TEST(Metafile, BitsStayWhileTheThreadRecordsOthers)
{
    const int live = probe::LiveGdiObjects();
    const RECT rect = {0, 0, 480, 100};
    auto close = [&](const char* text) {
        HDC dc = CreateMetaFileA(nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, rect.right, rect.bottom, nullptr);
        Bar2Hdc(dc, text, &rect, nullptr, BAR_3OF9);
        return CloseMetaFile(dc);
    };
    auto bitsOf = [](HMETAFILE metafile) {
        std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
        GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
        return bytes;
    };
    const std::vector<uint8_t> first = RecordCode39("FIRST", rect, nullptr);
    const std::vector<uint8_t> second = RecordCode39("SECOND 2", rect, nullptr);
    ASSERT_NE(first, second);

    HMETAFILE a = close("FIRST");
    HMETAFILE b = close("SECOND 2");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bitsOf(a), first);
    DeleteMetaFile(a);
    HMETAFILE c = close("FIRST");
    EXPECT_EQ(bitsOf(b), second);
    EXPECT_EQ(bitsOf(c), first);
    DeleteMetaFile(b);
    DeleteMetaFile(c);
    EXPECT_EQ(probe::LiveGdiObjects(), live);
}

#if !defined(_WIN32)
// Text records of every length, short ones written in place and long ones beyond: each holds its
// bytes and point, and the header's largest record is the longest of all, short or long.
TEST(Metafile, TextRecordsOfEveryLengthAndTheLargest)
{
    const std::string letters(300, 'x');
    for (int count : {0, 1, 2, 7, 8, 9, 50, 51, 52, 53, 300}) {
        std::string text = letters.substr(0, static_cast<size_t>(count));
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char>('A' + i % 26);
        }
        std::vector<uint8_t> bytes = probe::RecordMetafile([&](HDC dc) {
            SetTextAlign(dc, TA_LEFT | TA_TOP);
            TextOutA(dc, -3, 70000, text.c_str(), count);
            Rectangle(dc, 1, 2, 3, 4);
        });
        ASSERT_GE(bytes.size(), 18u) << count;
        uint32_t largest = 0;
        int texts = 0;
        for (const probe::Record& r : probe::ParseRecords(bytes)) {
            largest = std::max(largest, static_cast<uint32_t>(3 + r.params.size()));
            wmf::Text read;
            if (wmf::ReadText(r, &read)) {
                ++texts;
                EXPECT_EQ(read.bytes, text) << count;
                EXPECT_EQ(read.x, -3) << count;
                EXPECT_EQ(read.y, static_cast<int16_t>(70000 & 0xFFFF)) << count;
            }
        }
        EXPECT_EQ(texts, 1) << count;
        EXPECT_EQ(Le32(bytes, 12), largest) << count;
        EXPECT_EQ(Le32(bytes, 12), std::max<uint32_t>(7, static_cast<uint32_t>(3 + 1 + (count + 1) / 2 + 2))) << count;
    }
}

// libwmf's converter reads our recording and draws every bar and the labels.
TEST(Metafile, LibwmfDrawsTheBars)
{
    std::vector<uint8_t> bytes = RecordCode39("A", RECT{0, 0, 480, 100}, nullptr);
    std::string wmf = testing::TempDir() + "linora_reader_test.wmf";
    std::string svg = testing::TempDir() + "linora_reader_test.svg";
    std::ofstream(wmf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream content;
    content << std::ifstream(svg).rdbuf();
    std::string text = content.str();
    size_t rects = 0;
    for (size_t at = text.find("<rect"); at != std::string::npos; at = text.find("<rect", at + 1)) {
        ++rects;
    }
    EXPECT_EQ(rects, 15u);
    EXPECT_NE(text.find("<text"), std::string::npos);
    std::remove(wmf.c_str());
    std::remove(svg.c_str());
}
#endif

} // namespace
