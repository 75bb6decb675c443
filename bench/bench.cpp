// Side-by-side benchmarks: our drawing calls and file writers against libzint's and zxing-cpp's
// writers on the same symbols at about 600 x 300 pixels, and the floor of clearing the bitmap and
// writing its bytes.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <zint.h>

#include "linora.h"

#ifdef LINORA_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

constexpr int Width = 600;
constexpr int Height = 300;

// A lower-case text of n characters (QR byte mode, Data Matrix Text), kept for the whole run.
const char* QrText(size_t n)
{
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>());
    for (size_t k = 0; k < n; ++k) {
        *texts.back() += static_cast<char>('a' + k * 7 % 26);
    }
    return texts.back()->c_str();
}

struct Case {
    const char* name;
    const char* text;
    int code;
    bool label;
    int zintSymbology;
    const char* zintText; // zint wants UPC-A with 11 digits, EAN-5 bare, ISBN hyphen-free
    ZXing::BarcodeFormat zxing; // None where zxing-cpp has no writer for the symbology
    const char* zxingText;
    int side = 0; // a 2D symbol's square picture in pixels, 2 a module with its quiet zones
    int zintMode = DATA_MODE; // GS1_MODE for GS1's element strings, written with square brackets
};

const Case Cases[] = {
    {"EAN13_label", "4006381333931", BAR_EAN13, true, BARCODE_EANX, "400638133393", ZXing::BarcodeFormat::EAN13,
     "4006381333931"},
    {"EAN13_nolabel", "4006381333931", BAR_EAN13, false, BARCODE_EANX, "400638133393", ZXing::BarcodeFormat::EAN13,
     "4006381333931"},
    {"Code39_label", "CODE39TEST", BAR_3OF9, true, BARCODE_CODE39, "CODE39TEST", ZXing::BarcodeFormat::Code39,
     "CODE39TEST"},
    // Twice the text of the case above at the same size: the cost should at most double.
    {"Code39_label_x2", "CODE39TESTCODE39TEST", BAR_3OF9, true, BARCODE_CODE39, "CODE39TESTCODE39TEST",
     ZXing::BarcodeFormat::Code39, "CODE39TESTCODE39TEST"},
    {"ITF_label", "12345678901234", BAR_2OF5, true, BARCODE_C25INTER, "12345678901234", ZXing::BarcodeFormat::ITF,
     "12345678901234"},
    {"Codabar_label", "A40156B", BAR_CODABAR, true, BARCODE_CODABAR, "A40156B", ZXing::BarcodeFormat::Codabar,
     "A40156B"},
    {"UPCA_label", "03600029145", BAR_UPC12, true, BARCODE_UPCA, "03600029145", ZXing::BarcodeFormat::UPCA,
     "036000291452"},
    {"ISBN_label", "3-16-148410-X", BAR_ISBN, true, BARCODE_ISBNX, "316148410X", ZXing::BarcodeFormat::EAN13,
     "9783161484100"},
    {"EAN5_label", "52495", BAR_EAN5, true, BARCODE_EANX, "52495", ZXing::BarcodeFormat::None, ""},
    {"EAN8_label", "96385074", BAR_EAN8, true, BARCODE_EANX, "9638507", ZXing::BarcodeFormat::EAN8, "96385074"},
    {"EAN2_label", "34", BAR_EAN2, true, BARCODE_EANX, "34", ZXing::BarcodeFormat::None, ""},
    {"ISBN13_label", "978-3-16-148410-0", BAR_ISBN13, true, BARCODE_ISBNX, "9783161484100",
     ZXing::BarcodeFormat::EAN13, "9783161484100"},
    {"ITF14_label", "19501101530000", BAR_ITF14, true, BARCODE_ITF14, "1950110153000", ZXing::BarcodeFormat::ITF,
     "19501101530000"},
    // Mixed text: letters in set B, the digits at the end in set C.
    {"Code128_label", "Code128-Test-12345678", BAR_CODE128, true, BARCODE_CODE128, "Code128-Test-12345678",
     ZXing::BarcodeFormat::Code128, "Code128-Test-12345678"},
    {"GS1_128_label", "(01)09501101530003(17)261231(10)ABC123", BAR_GS1_128, true, BARCODE_GS1_128,
     "[01]09501101530003[17]261231[10]ABC123", ZXing::BarcodeFormat::None, "", 0, GS1_MODE},
    // QR Codes at level M of versions 1, 5, 10 and 25: byte texts just beyond the version before.
    {"QR_v1", QrText(11), BAR_QR, false, BARCODE_QRCODE, QrText(11), ZXing::BarcodeFormat::QRCode, QrText(11), 58},
    {"QR_v5", QrText(80), BAR_QR, false, BARCODE_QRCODE, QrText(80), ZXing::BarcodeFormat::QRCode, QrText(80), 90},
    {"QR_v10", QrText(200), BAR_QR, false, BARCODE_QRCODE, QrText(200), ZXing::BarcodeFormat::QRCode, QrText(200),
     130},
    {"QR_v25", QrText(990), BAR_QR, false, BARCODE_QRCODE, QrText(990), ZXing::BarcodeFormat::QRCode, QrText(990),
     250},
    {"GS1_QR", "(01)09501101530003", BAR_GS1_QR, false, BARCODE_QRCODE, "[01]09501101530003",
     ZXing::BarcodeFormat::None, "", 58, GS1_MODE},
    // The smallest Data Matrix square, 10 x 10: three codewords of digit pairs.
    {"DM_10", "123456", BAR_DATAMATRIX, false, BARCODE_DATAMATRIX, "123456", ZXing::BarcodeFormat::DataMatrix,
     "123456", 24},
    // Data Matrix squares of 16, 32, 64 and 144 modules: lower-case texts (Text mode, three letters
    // in two codewords) beyond what the size before holds.
    {"DM_16", QrText(14), BAR_DATAMATRIX, false, BARCODE_DATAMATRIX, QrText(14), ZXing::BarcodeFormat::DataMatrix,
     QrText(14), 36},
    {"DM_32", QrText(80), BAR_DATAMATRIX, false, BARCODE_DATAMATRIX, QrText(80), ZXing::BarcodeFormat::DataMatrix,
     QrText(80), 68},
    {"DM_64", QrText(380), BAR_DATAMATRIX, false, BARCODE_DATAMATRIX, QrText(380),
     ZXing::BarcodeFormat::DataMatrix, QrText(380), 132},
    {"DM_144", QrText(2200), BAR_DATAMATRIX, false, BARCODE_DATAMATRIX, QrText(2200),
     ZXing::BarcodeFormat::DataMatrix, QrText(2200), 292},
    // FNC1 and eight digit pairs: nine codewords, a 16 x 16 square.
    {"GS1_DM", "(01)09501101530003", BAR_GS1_DATAMATRIX, false, BARCODE_DATAMATRIX, "[01]09501101530003",
     ZXing::BarcodeFormat::None, "", 36, GS1_MODE},
};

int WidthOf(const Case& c)
{
    return c.side > 0 ? c.side : Width;
}

int HeightOf(const Case& c)
{
    return c.side > 0 ? c.side : Height;
}

const LOGFONTA* Font(const Case& c)
{
    return c.label ? nullptr : BAR_NO_LABEL;
}

std::string Scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("linora-bench-") + name)).string();
}

// One operation and what it needs: made before timing, released after.
struct Operation {
    std::function<void()> run;
    std::function<void()> release = [] {};
};

// Times op; under callgrind only the timed loop is counted, after one warm-up call, so fonts
// opened and glyphs rendered once are not charged to every call.
void Measure(benchmark::State& state, Operation op)
{
    op.run();
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) {
        op.run();
    }
    CALLGRIND_TOGGLE_COLLECT;
    op.release();
}

// Bar2Hdc into a memory bitmap made once and cleared every time.
Operation OursBitmap(const Case& c, int times)
{
    const int width = times * WidthOf(c), height = HeightOf(c);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = {0, 0, width, height};
    auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return {[=] {
                FillRect(dc, &rect, white);
                benchmark::DoNotOptimize(Bar2Hdc(dc, c.text, &rect, Font(c), c.code));
            },
            [=] {
                SelectObject(dc, old);
                DeleteObject(bitmap);
                DeleteDC(dc);
            }};
}

Operation OursMetafile(const Case& c)
{
    return {[&c] {
        RECT rect = {0, 0, WidthOf(c), HeightOf(c)};
        HDC dc = CreateMetaFileA(nullptr);
        benchmark::DoNotOptimize(Bar2Hdc(dc, c.text, &rect, Font(c), c.code));
        DeleteMetaFile(CloseMetaFile(dc));
    }};
}

Operation OursBmpFile(const Case& c)
{
    std::string path = Scratch("ours.bmp");
    return {[&c, path] {
                benchmark::DoNotOptimize(BarToBmp(path.c_str(), c.text, Font(c), WidthOf(c), HeightOf(c), 5080, 2540, c.code));
            },
            [path] { std::remove(path.c_str()); }};
}

Operation OursWmfFile(const Case& c)
{
    std::string path = Scratch("ours.wmf");
    return {[&c, path] { benchmark::DoNotOptimize(BarToWmf(path.c_str(), c.text, Font(c), 5080, 2540, c.code)); },
            [path] { std::remove(path.c_str()); }};
}

// A zint symbol sized to about 600 x 300 pixels (zint draws 2 pixels a module at scale 1), a QR
// Code or a Data Matrix at 2 pixels a module.
zint_symbol* ZintSymbol(const Case& c)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = c.zintSymbology;
    symbol->show_hrt = c.label ? 1 : 0;
    symbol->scale = 2.5f;
    symbol->height = 55.0f;
    symbol->input_mode = c.zintMode;
    if (c.zintSymbology == BARCODE_QRCODE) {
        symbol->option_1 = 2; // level M, as Bar2Hdc draws it
        symbol->scale = 1.0f;
    }
    if (c.zintSymbology == BARCODE_DATAMATRIX) {
        symbol->option_3 = DM_SQUARE; // squares only, as Bar2Hdc draws them
        symbol->scale = 1.0f;
    }
    return symbol;
}

Operation Zint(const Case& c, int (*encode)(zint_symbol*, const unsigned char*, int, int), bool toFile)
{
    zint_symbol* symbol = ZintSymbol(c);
    std::string path = Scratch("zint.bmp");
    if (toFile) {
        std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
    }
    auto text = reinterpret_cast<const unsigned char*>(c.zintText);
    return {[=] {
                ZBarcode_Clear(symbol);
                benchmark::DoNotOptimize(encode(symbol, text, 0, 0));
            },
            [=] {
                ZBarcode_Delete(symbol);
                std::remove(path.c_str());
            }};
}

Operation ZxingMatrix(const Case& c)
{
    auto writer = std::make_shared<ZXing::MultiFormatWriter>(c.zxing);
    writer->setMargin(0);
    return {[writer, &c] { benchmark::DoNotOptimize(writer->encode(std::string(c.zxingText), Width, Height)); }};
}

// The floor: clear a 600 x 300 1-bit bitmap's bytes and write as many bytes to a file that is
// then renamed over the target, as the file writers do.
Operation Floor(const Case&)
{
    auto bits = std::make_shared<std::vector<unsigned char>>(62 + (Width + 31) / 32 * 4 * Height);
    std::string path = Scratch("floor.bmp"), temp = path + ".tmp";
    return {[=] {
                std::memset(bits->data(), 0xFF, bits->size());
                std::FILE* file = std::fopen(temp.c_str(), "wb");
                benchmark::DoNotOptimize(std::fwrite(bits->data(), 1, bits->size(), file));
                std::fclose(file);
                std::rename(temp.c_str(), path.c_str());
            },
            [path] { std::remove(path.c_str()); }};
}

struct Variant {
    const char* name;
    Operation (*make)(const Case&);
    bool needsZxing;
};

const Variant Variants[] = {
    {"linora_bitmap", [](const Case& c) { return OursBitmap(c, 1); }, false},
    {"linora_bitmap_x2", [](const Case& c) { return OursBitmap(c, 2); }, false}, // at most twice the cost
    {"linora_metafile", OursMetafile, false},
    {"linora_bmp_file", OursBmpFile, false},
    {"linora_wmf_file", OursWmfFile, false},
    {"zint_buffer", [](const Case& c) { return Zint(c, ZBarcode_Encode_and_Buffer, false); }, false},
    {"zint_vector", [](const Case& c) { return Zint(c, ZBarcode_Encode_and_Buffer_Vector, false); }, false},
    {"zint_bmp_file", [](const Case& c) { return Zint(c, ZBarcode_Encode_and_Print, true); }, false},
    {"zxing_matrix", ZxingMatrix, true},
    {"floor", Floor, false},
};

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : Cases) {
        for (const Variant& v : Variants) {
            if (v.needsZxing && c.zxing == ZXing::BarcodeFormat::None) {
                continue;
            }
            auto* benchmark = benchmark::RegisterBenchmark((std::string(c.name) + "/" + v.name).c_str(),
                                                           [&c, &v](benchmark::State& state) { Measure(state, v.make(c)); });
            // A fixed count makes instruction counts per operation exact under callgrind.
            if (const char* iterations = std::getenv("LINORA_BENCH_ITERATIONS")) {
                benchmark->Iterations(std::atoi(iterations));
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
