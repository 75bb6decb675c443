// Hostile paths, extreme sizes and many threads at once: defined results, old files intact, no
// temporary file left, and every thread's bits the same as one after another.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

// Writes a BMP and a WMF to path and reports both results.
std::pair<int, int> WriteBoth(const std::string& path)
{
    return {BarToBmp(path.c_str(), "A", nullptr, 96, 40, 1000, 500, BAR_3OF9),
            BarToWmf(path.c_str(), "A", nullptr, 5000, 2000, BAR_3OF9)};
}

TEST(Hostile, FolderAsTargetIsAFileErrorAndStaysAFolder)
{
    std::string folder = probe::TempPath("folder");
    fs::create_directory(folder);
    EXPECT_EQ(WriteBoth(folder), std::make_pair(BAR_OUT_FILE_ERROR, BAR_OUT_FILE_ERROR));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(probe::SiblingsOf(folder).size(), 1u) << "a temporary file was left";
    fs::remove(folder);
}

TEST(Hostile, ReadOnlyFileIsAFileErrorAndKeepsItsBytes)
{
    std::string path = probe::TempPath("readonly.out");
    const Bytes old = {'r', 'o'};
    probe::WriteBytes(path, old);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(WriteBoth(path), std::make_pair(BAR_OUT_FILE_ERROR, BAR_OUT_FILE_ERROR));
    EXPECT_EQ(probe::ReadBytes(path), old);
    EXPECT_EQ(probe::SiblingsOf(path).size(), 1u);
    fs::permissions(path, fs::perms::owner_all);
    fs::remove(path);
}

TEST(Hostile, EmptyPathIsAFileError)
{
    EXPECT_EQ(WriteBoth(""), std::make_pair(BAR_OUT_FILE_ERROR, BAR_OUT_FILE_ERROR));
}

TEST(Hostile, PathWithCodePage1252BytesIsWritten)
{
    // "M\xFCller" is M-u-umlaut-ller: an ANSI name on Windows, raw bytes on Linux.
    std::string path = probe::TempPath("M\xFCller.bmp");
    EXPECT_EQ(BarToBmp(path.c_str(), "A", nullptr, 96, 40, 1000, 500, BAR_3OF9), BAR_OUT_OK);
    EXPECT_EQ(probe::ReadBytes(path).size(), 62u + 12u * 40u);
    std::remove(path.c_str());
}

TEST(Hostile, PathLongerThanWindowsAllowsIsAFileError)
{
    std::string path = probe::TempPath(std::string(300, 'x'));
    EXPECT_EQ(WriteBoth(path), std::make_pair(BAR_OUT_FILE_ERROR, BAR_OUT_FILE_ERROR));
}

#if defined(_WIN32)
// A file whose full path lies just within Windows' MAX_PATH is written and replaced, although the
// name of its temporary would be longer than the target's.
TEST(Hostile, PathJustWithinMaxPathIsWritten)
{
    const char separator = '\\';
    std::string base = probe::TempPath("deep");
    char full[MAX_PATH];
    ASSERT_GT(GetFullPathNameA(base.c_str(), MAX_PATH, full, nullptr), 0u);
    const std::string name = "picture.bmp";
    for (int length : {MAX_PATH - 30, MAX_PATH - 1}) { // the full path's length, without its terminator
        SCOPED_TRACE(length);
        size_t padding = static_cast<size_t>(length) - std::strlen(full) - 1 - name.size();
        std::string folder = base + std::string(padding, 'f');
        fs::create_directory(folder);
        std::string path = folder + separator + name;
        EXPECT_EQ(WriteBoth(path), std::make_pair(BAR_OUT_OK, BAR_OUT_OK));
        EXPECT_EQ(WriteBoth(path), std::make_pair(BAR_OUT_OK, BAR_OUT_OK)) << "replaced";
        EXPECT_EQ(probe::SiblingsOf(folder + separator + "p").size(), 1u) << "a temporary was left";
        fs::remove_all(folder);
    }
}

// A device name is the device, written straight through.
TEST(Hostile, DeviceNamesAreWrittenThrough)
{
    EXPECT_EQ(WriteBoth("nul"), std::make_pair(BAR_OUT_OK, BAR_OUT_OK));
}
#endif

TEST(Extremes, BmpSizesAtTheEdges)
{
    std::string path = probe::TempPath("edge.bmp");

    struct Case {
        int width, height;
        int result;
        size_t size;
    } cases[] = {
        {1,       1,       BAR_OUT_OK,          66            },
        {8,       65535,   BAR_OUT_OK,          62 + 4 * 65535},
        {8,       70000,   BAR_OUT_OK,          62 + 4 * 70000}, // beyond 16 bits of rows: every row is copied
        {150000,  150000,  BAR_OUT_NO_RESOURCE, 0             }, // 18752 x 150000 bytes do not fit 31 bits
        {INT_MAX, INT_MAX, BAR_OUT_NO_RESOURCE, 0             },
        {INT_MIN, 5,       BAR_OUT_NO_RESOURCE, 0             },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(BarToBmp(path.c_str(), "A", BAR_NO_LABEL, c.width, c.height, 1000, 1000, BAR_3OF9),
                  c.result);
        Bytes file = probe::ReadBytes(path);
        EXPECT_EQ(file.size(), c.size);
        if (c.height == 70000 && file.size() == c.size) {
            // The picture's top rows (the file's last) lie above the symbol: white, not left black.
            EXPECT_EQ(file[file.size() - 4], 0xFF);
        }
        std::remove(path.c_str());
    }
}

TEST(Extremes, WmfSizesAndFontHeightsAtTheEdges)
{
    std::string path = probe::TempPath("edge.wmf");
    for (int size : {0, -1, -5000, 40000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(BarToWmf(path.c_str(), "A", nullptr, size, 2000, BAR_3OF9), BAR_OUT_OK) << size;
        EXPECT_EQ(BarToWmf(path.c_str(), "A", nullptr, 5000, size, BAR_3OF9), BAR_OUT_OK) << size;
    }
    std::remove(path.c_str());

    // Label heights at the 32-bit limits: MulDiv answers -1 for what does not fit, so the label is
    // 1 unit high; -1 x 100 / 64 rounds to -2.
    const struct {
        LONG height;
        const char* line;
    } heights[] = {
        {INT_MAX, "FONT 1 0 400 Courier New"},
        {INT_MIN, "FONT 1 0 400 Courier New"},
        {-1,      "FONT 2 0 400 Courier New"},
        {0,       "FONT 0 0 400 Courier New"}
    };

    for (const auto& h : heights) {
        LONG height = h.height;
        LOGFONTA font = {height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};
        RECT rect = {0, 0, 480, 100};
        int result = -1;
        auto metafile =
            probe::RecordMetafile([&](HDC dc) { result = Bar2Hdc(dc, "A", &rect, &font, BAR_3OF9); });
        EXPECT_EQ(result, 1) << height;
        std::vector<std::string> fonts = probe::Lines(metafile, "FONT");
        ASSERT_FALSE(fonts.empty());
        EXPECT_EQ(fonts.front(), h.line) << height;
    }
}

// Eight threads, eight symbologies, each its own files for a while: every file equals the one
// written before the threads started.
TEST(Concurrency, EightThreadsWriteExactlyTheSequentialFiles)
{
    const struct {
        const char* text;
        int code;
    } jobs[] = {
        {"4006381333931",  BAR_EAN13  },
        {"9638507",        BAR_EAN8   },
        {"03600029145",    BAR_UPC12  },
        {"52495",          BAR_EAN5   },
        {"3-16-148410-X",  BAR_ISBN   },
        {"12345678901234", BAR_2OF5   },
        {"A40156B",        BAR_CODABAR},
        {"CODE 39",        BAR_3OF9   }
    };

    constexpr int Jobs = 8;
    std::vector<Bytes> expected;
    for (int i = 0; i < Jobs; ++i) {
        std::string path = probe::TempPath("seq" + std::to_string(i) + ".bmp");
        bool portrait = i % 2 == 1;
        ASSERT_EQ(BarToBmp(path.c_str(), jobs[i].text, nullptr, portrait ? 150 : 400, portrait ? 400 : 150,
                           1000, 1000, jobs[i].code),
                  BAR_OUT_OK);
        expected.push_back(probe::ReadBytes(path));
        std::remove(path.c_str());
    }
    std::atomic<int> mismatches{0}, rounds{0};
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < Jobs; ++i) {
        threads.emplace_back([&, i] {
            std::string path = probe::TempPath("thread" + std::to_string(i) + ".bmp");
            bool portrait = i % 2 == 1;
            for (int round = 0; round < 2000 && std::chrono::steady_clock::now() < until; ++round) {
                int result = BarToBmp(path.c_str(), jobs[i].text, nullptr, portrait ? 150 : 400,
                                      portrait ? 400 : 150, 1000, 1000, jobs[i].code);
                if (result != BAR_OUT_OK || probe::ReadBytes(path) != expected[static_cast<size_t>(i)]) {
                    ++mismatches;
                }
                ++rounds;
            }
            std::remove(path.c_str());
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GE(rounds.load(), Jobs);
}

// Eight threads replacing one file at once: every write succeeds and the file is whole after
// each; another writer's replace is waited for, not taken for a failure.
TEST(Concurrency, EightThreadsReplacingOneFileAllSucceed)
{
    const std::string path = probe::TempPath("shared.bmp");
    ASSERT_EQ(BarToBmp(path.c_str(), "A", nullptr, 96, 40, 1000, 500, BAR_3OF9), BAR_OUT_OK);
    const Bytes expected = probe::ReadBytes(path);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                failures += BarToBmp(path.c_str(), "A", nullptr, 96, 40, 1000, 500, BAR_3OF9) == BAR_OUT_OK ? 0 : 1;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(probe::ReadBytes(path), expected);
    EXPECT_EQ(probe::SiblingsOf(path).size(), 1u) << "a temporary was left";
    std::remove(path.c_str());
}

TEST(Concurrency, ChecksAndConversionsFromManyThreads)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                char ean[19], isbn[15];
                if (BarCodeTyp("4006381333931", -1) != BAR_EAN13 || BarCodeTyp("A1B", -1) != BAR_CODABAR ||
                    BarEanFromIsbn(ean, "3-16-148410-X") != 1 || std::string(ean) != "9783161484100" ||
                    BarIsbnFromEan(isbn, ean) != 1 || std::string(isbn) != "3-161484-10-X") {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
