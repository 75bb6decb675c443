// The three output targets: placeable metafile file, 1-bit BMP file and clipboard picture, on both
// builds, with the byte layouts worked out by hand and real GDI's pixels as the reference.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

using Bytes = std::vector<unsigned char>;

using probe::Le16;
using probe::Le32;

class Output : public testing::Test {
  protected:
    void SetUp() override
    {
        gdiBefore = probe::LiveGdiObjects();
    }

    void TearDown() override
    {
        EXPECT_EQ(probe::LiveGdiObjects(), gdiBefore) << "a GDI object was not released";
        for (const std::string& path : made) {
            std::remove(path.c_str());
        }
    }

    std::string Path(const std::string& name)
    {
        made.push_back(probe::TempPath(name));
        return made.back();
    }

    int gdiBefore = 0;
    std::vector<std::string> made;
};

TEST_F(Output, WmfHeaderAndRecordsOfTheWorkedExample)
{
    std::string path = Path("example.wmf");
    ASSERT_EQ(BarToWmf(path.c_str(), "4006381333931", nullptr, 5000, 2000, BAR_EAN13), BAR_OUT_OK);
    Bytes file = probe::ReadBytes(path);
    const Bytes header = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88,
                          0x13, 0xD0, 0x07, 0xEC, 0x09, 0x00, 0x00, 0x00, 0x00, 0xA5, 0x4A};
    ASSERT_GE(file.size(), 22u + 18u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 22), header);
    Bytes metafile(file.begin() + 22, file.end());
    EXPECT_EQ(file.size(), 22 + 2 * static_cast<size_t>(Le32(metafile, 6))) << "22 + the metafile's size";

    std::vector<probe::Record> records = probe::ParseRecords(metafile);
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0].function, 0x0103); // SETMAPMODE
    EXPECT_EQ(records[0].params, std::vector<uint16_t>{MM_ANISOTROPIC});
    EXPECT_EQ(records[1].function, 0x020C); // SETWINDOWEXT: y, x
    EXPECT_EQ(records[1].params, (std::vector<uint16_t>{2000, 5000}));
    EXPECT_EQ(records[2].function, 0x020B); // SETWINDOWORG
    EXPECT_EQ(records[2].params, (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(records.back().function, wmf::MetaEof);
    // The drawing rectangle (50, 50, 4900, 1900): 4850 / 107 = 45 units a module.
    EXPECT_EQ(probe::Lines(metafile, "RECT").front(),
              "RECT 410 50 455 1777"); // 50 + 8 x 45; 1900 - 1850 / 15
}

TEST_F(Output, WmfBoundingBoxKeepsTheLow16Bits)
{
    std::string path = Path("wide.wmf");
    ASSERT_EQ(BarToWmf(path.c_str(), "CODE 39", BAR_NO_LABEL, 40000, 3000, BAR_3OF9), BAR_OUT_OK);
    Bytes file = probe::ReadBytes(path);
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(Le16(file, 10), 0x9C40u) << "right edge 40000, 16 bits";
    EXPECT_EQ(Le16(file, 12), 3000u) << "bottom edge";
    // The XOR of the words before it, worked out by hand: CDD7 ^ 9AC6 (key) ^ 9C40 (right) ^ 0BB8
    // (bottom) ^ 09EC (2540 units per inch); handle, left, top and the reserved words are 0.
    EXPECT_EQ(Le16(file, 20), 0xC905u);
}

struct BmpCase {
    int width, height, widthHmm, heightHmm;
    uint32_t fileSize, xResolution, yResolution, stride;
};

// clang-format off
const BmpCase BMP_CASES[] = {
    /* 0*/ {400, 200, 10000, 5000, 10462, 4000, 4000, 52},
    /* 1*/ {300, 100, 2540, 847, 4062, 11811, 11806, 40},  // truncated
    /* 2*/ {33, 10, 1000, 1000, 62 + 80, 3300, 1000, 8},
    /* 3*/ {1, 1, 100, 100, 66, 1000, 1000, 4},
    /* 4*/ {400, 200, 0, -5, 10462, 0, 0, 52},           // no printed size: no resolution
};

// clang-format on

TEST_F(Output, BmpHeadersOfTheWorkedExamples)
{
    for (const BmpCase& c : BMP_CASES) {
        SCOPED_TRACE(&c - BMP_CASES);
        std::string path = Path("example.bmp");
        ASSERT_EQ(
            BarToBmp(path.c_str(), "A", BAR_NO_LABEL, c.width, c.height, c.widthHmm, c.heightHmm, BAR_3OF9),
            BAR_OUT_OK);
        Bytes file = probe::ReadBytes(path);
        ASSERT_EQ(file.size(), c.fileSize);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Le32(file, 2), c.fileSize);
        EXPECT_EQ(Le32(file, 6), 0u);
        EXPECT_EQ(Le32(file, 10), 62u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(Le32(file, 22), static_cast<uint32_t>(c.height));
        EXPECT_EQ(Le32(file, 26), 1u | 1u << 16); // planes 1, bits 1
        EXPECT_EQ(Le32(file, 30), 0u);
        EXPECT_EQ(Le32(file, 34), c.stride * static_cast<uint32_t>(c.height));
        EXPECT_EQ(Le32(file, 38), c.xResolution);
        EXPECT_EQ(Le32(file, 42), c.yResolution);
        EXPECT_EQ(Le32(file, 46), 2u);
        EXPECT_EQ(Le32(file, 50), 2u);
        EXPECT_EQ(Le32(file, 54), 0x00000000u); // black
        EXPECT_EQ(Le32(file, 58), 0x00FFFFFFu); // then white
    }
}

TEST_F(Output, BmpRowsAreTheBitmapBottomUp)
{
    // An EAN-8 with labels: the file's first row is the picture's bottom row, in the label band.
    probe::Canvas canvas = probe::NewCanvas(335, 160);
    RECT rect = {0, 0, 335, 160};
    Bar2Hdc(canvas.dc, "9638507", &rect, nullptr, BAR_EAN8);
    std::vector<std::string> expected = probe::ReadPixels(canvas);
    probe::FreeCanvas(&canvas);

    std::string path = Path("rows.bmp");
    ASSERT_EQ(BarToBmp(path.c_str(), "9638507", nullptr, 335, 160, 2836, 1355, BAR_EAN8), BAR_OUT_OK);
    Bytes file = probe::ReadBytes(path);
    ASSERT_EQ(file.size(), 62u + 44u * 160u);
    // Bit by bit against the canvas; a white background pixel is a 1 bit.
    for (int y = 0; y < 160; ++y) {
        const unsigned char* row = file.data() + 62 + 44 * (159 - y);
        std::string line;
        for (int x = 0; x < 335; ++x) {
            line += ((row[x / 8] >> (7 - x % 8)) & 1) != 0 ? '.' : '#';
        }
        ASSERT_EQ(line, expected[static_cast<size_t>(y)]) << "row " << y;
    }
}

struct InvalidCase {
    bool bitmap;
    bool existing;
};

TEST_F(Output, InvalidTextLeavesThePathAsItWas)
{
    for (InvalidCase c : {
             InvalidCase{true,  false},
             InvalidCase{true,  true },
             InvalidCase{false, false},
             InvalidCase{false, true }
    }) {
        SCOPED_TRACE(testing::Message() << (c.bitmap ? "bmp" : "wmf") << (c.existing ? " over a file" : ""));
        std::string path = Path("invalid.out");
        const Bytes old = {'o', 'l', 'd', 0, 1, 2};
        if (c.existing) {
            probe::WriteBytes(path, old);
        }
        int result = c.bitmap ? BarToBmp(path.c_str(), "code39", nullptr, 200, 100, 1000, 500, BAR_3OF9)
                              : BarToWmf(path.c_str(), "code39", nullptr, 5000, 2000, BAR_3OF9);
        EXPECT_EQ(result, BAR_OUT_INVALID);
        EXPECT_EQ(probe::Exists(path), c.existing);
        if (c.existing) {
            EXPECT_EQ(probe::ReadBytes(path), old);
        }
        EXPECT_EQ(probe::SiblingsOf(path).size(), c.existing ? 1u : 0u) << "a temporary file was left";
        std::remove(path.c_str());
    }
}

TEST_F(Output, MissingFolderGivesFileErrorAndCreatesNothing)
{
    std::string folder = Path("no-such-folder");
    std::string path = folder + "/x.out";
    EXPECT_EQ(BarToBmp(path.c_str(), "A", nullptr, 200, 100, 1000, 500, BAR_3OF9), BAR_OUT_FILE_ERROR);
    EXPECT_EQ(BarToWmf(path.c_str(), "A", nullptr, 5000, 2000, BAR_3OF9), BAR_OUT_FILE_ERROR);
    EXPECT_FALSE(probe::Exists(folder));
}

TEST_F(Output, ValidFileReplacesAnOldOneWhole)
{
    std::string path = Path("replace.bmp");
    probe::WriteBytes(path, Bytes(100000, 0xAB)); // longer than the new file
    ASSERT_EQ(BarToBmp(path.c_str(), "A", nullptr, 96, 40, 1000, 500, BAR_3OF9), BAR_OUT_OK);
    EXPECT_EQ(probe::ReadBytes(path).size(), 62u + 12u * 40u);
    EXPECT_EQ(probe::SiblingsOf(path).size(), 1u);
}

TEST_F(Output, BmpSizesThatCannotBeHeldGiveNoResource)
{
    std::string path = Path("huge.bmp");

    struct {
        int width, height;
    } sizes[] = {
        {0,          10    },
        {10,         0     },
        {-1,         10    },
        {200000,     200000},
        {0x7FFFFFFF, 1     }
    };

    for (const auto& s : sizes) {
        EXPECT_EQ(BarToBmp(path.c_str(), "A", nullptr, s.width, s.height, 1000, 1000, BAR_3OF9),
                  BAR_OUT_NO_RESOURCE)
            << s.width << " x " << s.height;
        EXPECT_FALSE(probe::Exists(path));
    }
}

// The clipboard's METAFILEPICT: mapping mode, extents, and the records of its metafile.
struct Picture {
    LONG mm = 0, xExt = 0, yExt = 0;
    std::vector<uint8_t> bits;
};

bool ReadClipboardPicture(Picture* picture)
{
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    HANDLE data = GetClipboardData(CF_METAFILEPICT);
    const auto* pict = data != nullptr ? static_cast<const METAFILEPICT*>(GlobalLock(data)) : nullptr;
    if (pict != nullptr) {
        picture->mm = pict->mm;
        picture->xExt = pict->xExt;
        picture->yExt = pict->yExt;
        UINT size = GetMetaFileBitsEx(pict->hMF, 0, nullptr);
        picture->bits.resize(size);
        GetMetaFileBitsEx(pict->hMF, size, picture->bits.data());
        GlobalUnlock(data);
    }
    CloseClipboard();
    return pict != nullptr;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TEST_F(Output, ClipboardHoldsThePictureWithTheCallersExtents)
{
    struct {
        const char* text;
        int xExt, yExt, result;
    } cases[] = {
        {"CODE 39", 5000, 2000, 1},
        {"CODE 39", 0,    0,    1},
        {"CODE 39", -300, -100, 1},
        {"code39",  700,  800,  0}
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.xExt);
        EXPECT_EQ(BarToClipboard(c.text, nullptr, c.xExt, c.yExt, BAR_3OF9), c.result);
        Picture picture;
        ASSERT_TRUE(ReadClipboardPicture(&picture));
        EXPECT_EQ(picture.mm, MM_ANISOTROPIC);
        EXPECT_EQ(picture.xExt, c.xExt);
        EXPECT_EQ(picture.yExt, c.yExt);
        std::vector<probe::Record> records = probe::ParseRecords(picture.bits);
        ASSERT_GE(records.size(), 3u);
        EXPECT_EQ(records[0].function, 0x0103);
        EXPECT_EQ(records[0].params, std::vector<uint16_t>{MM_ANISOTROPIC});
        EXPECT_EQ(records[1].function, 0x020C);
        EXPECT_EQ(records[1].params, (std::vector<uint16_t>{29800, 29800}));
        EXPECT_EQ(records[2].function, 0x020B);
        EXPECT_EQ(records[2].params, (std::vector<uint16_t>{100, 100}));
        EXPECT_EQ(probe::Lines(picture.bits, "TEXT").size(), c.result == 1 ? 7u : 1u); // labels or the marker
    }
    EmptyTheClipboard();
}

// The dark runs of a 1-bit BMP file's rows, top row first, equal rows in one line:
// "  rows 0-99: 16-18 22-24 ...", so a table of them shows where two pictures differ.
std::string BmpRowRuns(const Bytes& file)
{
    const auto width = static_cast<int>(Le32(file, 18)), height = static_cast<int>(Le32(file, 22));
    const size_t offset = Le32(file, 10), stride = static_cast<size_t>((width + 31) / 32 * 4);
    const bool zeroIsDark = file.at(54) == 0; // blue of palette entry 0
    std::vector<std::string> pixels(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height - 1 - y); // bottom-up
        for (int x = 0; x < width; ++x) {
            bool bit = ((file.at(row + static_cast<size_t>(x / 8)) >> (7 - x % 8)) & 1) != 0;
            if (bit != zeroIsDark) {
                pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
            }
        }
    }
    std::ostringstream lines;
    for (int first = 0, y = 0; y < height; first = y) {
        while (y < height && pixels[static_cast<size_t>(y)] == pixels[static_cast<size_t>(first)]) {
            ++y;
        }
        lines << "  rows " << first << "-" << y << ": " << probe::RowRuns(pixels, first) << "\n";
    }
    return lines.str();
}

// Real GDI's pixels are the reference: the BMP files of every symbology without labels, in both
// orientations, hash the same from our layer as from linora32.dll under Wine, and their rows show
// as runs below each hash. The table was made under Wine (BAR_REGENERATE=1 rewrites it) and is
// checked by both builds.
TEST_F(Output, BmpBytesEqualRealGdis)
{
    const struct {
        const char* text;
        int code;
    } symbols[] = {
        {"4006381333931",  BAR_EAN13  },
        {"9638507",        BAR_EAN8   },
        {"03600029145",    BAR_UPC12  },
        {"52495",          BAR_EAN5   },
        {"34",             BAR_EAN2   },
        {"12345678901234", BAR_2OF5   },
        {"A40156B",        BAR_CODABAR},
        {"CODE 39",        BAR_3OF9   }
    };

    const struct {
        int width, height;
    } sizes[] = {
        {300,  100},
        {641,  157},
        {1000, 300},
        {97,   450},
        {100,  600}
    };

    std::ostringstream table;
    for (const auto& s : symbols) {
        for (const auto& size : sizes) {
            std::string path = Path("grid.bmp");
            ASSERT_EQ(
                BarToBmp(path.c_str(), s.text, BAR_NO_LABEL, size.width, size.height, 2540, 2540, s.code),
                BAR_OUT_OK);
            Bytes file = probe::ReadBytes(path);
            table << s.text << " " << size.width << "x" << size.height << " " << probe::Fnv1a(file) << "\n"
                  << BmpRowRuns(file);
        }
    }
    const std::string golden = LINORA_TEST_DATA "/bmp_no_label_hashes.txt";
    if (std::getenv("BAR_REGENERATE") != nullptr && std::string(std::getenv("BAR_REGENERATE")) == "1") {
        std::ofstream(golden, std::ios::binary) << table.str();
    }
    std::ostringstream expected;
    expected << std::ifstream(golden, std::ios::binary).rdbuf();
    EXPECT_EQ(table.str(), expected.str());
}

} // namespace
