// The exports on a small stack: every symbology's longest texts typed and drawn by every drawing
// call on a thread of 64 KB, each call within 16 KB of it natively, measured by the high-water mark
// of a stack painted beforehand; under Windows on a thread of a 64 KB reserve, measured by the
// same mark below the calling frame.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#ifndef _WIN32
#include <pthread.h>
#endif

#include "linora.h"
#include "support/files.h"
#include "support/gdi_probe.h"

namespace {

constexpr size_t StackSize = 64 * 1024;
constexpr unsigned char Pattern = 0xA5;
#ifndef _WIN32
constexpr size_t Budget = 16 * 1024;
#else
// Wine gives every thread at least 1 MB whatever its reserve, and its GDI renders a glyph new to
// the process with FreeType on the caller's stack (FreeType's 16 KB render pool), which Windows
// does in the kernel: here a call keeps to half the reserve.
constexpr size_t Budget = 32 * 1024;
#endif

enum Call { CodeTyp, Hdc, Bmp, Wmf, Clipboard, Calls };

constexpr const char* CallNames[Calls] = {"BarCodeTyp", "Bar2Hdc", "BarToBmp", "BarToWmf", "BarToClipboard"};

struct StackCase {
    const char* name;
    int code;
    const char* piece; // the text is piece times over
    int times;
    bool drawn; // whether the symbology takes the text
};

// The longest texts each symbology takes (and one that QR's level M does not): 69 characters for
// the width-coded ones and Code 128, 48 data characters of GS1-128, version 40 of QR Code at
// level M, the 144 x 144 Data Matrix, element strings of over 900 characters for the GS1 2D
// symbols.
// clang-format off
constexpr StackCase CASES[] = {
    /* 0*/ {"isbn",           BAR_ISBN,           "3-16-148410-X",            1,   true },
    /* 1*/ {"ean13",          BAR_EAN13,          "4006381333931",            1,   true },
    /* 2*/ {"ean8",           BAR_EAN8,           "96385074",                 1,   true },
    /* 3*/ {"upca",           BAR_UPC12,          "03600029145",              1,   true },
    /* 4*/ {"ean5",           BAR_EAN5,           "52495",                    1,   true },
    /* 5*/ {"ean2",           BAR_EAN2,           "34",                       1,   true },
    /* 6*/ {"2of5",           BAR_2OF5,           "0123456789012345678901234567890123", 2, true}, // 68 digits
    /* 7*/ {"codabar",        BAR_CODABAR,        "A4015640156401564B",       1,   true }, // 18, all BarCodeTyp judges
    /* 8*/ {"code39",         BAR_3OF9,           "CODE-39 $/+%.ABCDEFGHIJ",  3,   true }, // 69
    /* 9*/ {"code128",        BAR_CODE128,        "\xE9" "a1\x01" "B22\xFF" "c12345678\xC4" "bcdef", 3, true}, // 69, FNC4 and shifts
    /*10*/ {"gs1-128",        BAR_GS1_128,        "(01)09501101530003(17)261231(10)ABC123(21)XYZ0001ABCDEF", 1, true}, // 48
    /*11*/ {"itf14",          BAR_ITF14,          "19501101530000",           1,   true },
    /*12*/ {"isbn13",         BAR_ISBN13,         "978-3-16-148410-0",        1,   true },
    /*13*/ {"qr",             BAR_QR,             "Gr\xFC\xDF" "e, 2D \x80 0123456789 ABCDEF ", 70, true}, // version 40
    /*14*/ {"qr-too-long",    BAR_QR,             "0",                        7089, false}, // 40-L's, not 40-M's
    /*15*/ {"gs1-qr",         BAR_GS1_QR,         "(91)ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&*+-./:;<=>?_ABCDEFGHIJKLM", 10, true},
    /*16*/ {"datamatrix",     BAR_DATAMATRIX,     "Data Matrix 0123456789 \xE9t\xE9 ", 60, true}, // 144 x 144
    /*17*/ {"gs1-datamatrix", BAR_GS1_DATAMATRIX, "(91)ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&*+-./:;<=>?_ABCDEFGHIJKLM", 10, true},
};

// clang-format on

std::string TextOf(const StackCase& c)
{
    std::string text;
    for (int k = 0; k < c.times; ++k) {
        text += c.piece;
    }
    return text;
}

// One export called with the case's text: what it returns, and what it should.
struct Request {
    Call call;
    int code;
    const char* text;
    HDC dc;           // Bar2Hdc's memory bitmap
    const char* path; // the file writers'
    int result;
};

constexpr int Width = 2000, Height = 1400;

__attribute__((noinline)) int Run(const Request& r)
{
    RECT rect = {0, 0, Width, Height};
    switch (r.call) {
    case CodeTyp:
        return BarCodeTyp(r.text, r.code);
    case Hdc:
        return Bar2Hdc(r.dc, r.text, &rect, nullptr, r.code);
    case Bmp:
        return BarToBmp(r.path, r.text, nullptr, Width, Height, 16933, 11853, r.code);
    case Wmf:
        return BarToWmf(r.path, r.text, nullptr, 16933, 11853, r.code);
    default:
        return BarToClipboard(r.text, nullptr, 16933, 11853, r.code);
    }
}

// The lowest byte of [low, high) that is no longer the pattern; high when none is.
const unsigned char* LowestTouched(const unsigned char* low, const unsigned char* high)
{
    const unsigned char* p = low;
    while (p < high && *p == Pattern) {
        ++p;
    }
    return p;
}

#ifndef _WIN32

struct Thread {
    Request* request;
    const unsigned char* mark; // the frame the export is called from
};

void* Start(void* data)
{
    auto* t = static_cast<Thread*>(data);
    t->mark = static_cast<const unsigned char*>(__builtin_frame_address(0));
    t->request->result = Run(*t->request);
    return nullptr;
}

// Runs the request on a new thread whose stack is the upper half of a painted buffer (the lower
// half catches what would run past it) and returns the bytes used below the calling frame.
size_t StackUsed(Request* request)
{
    auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(4096, 2 * StackSize));
    std::memset(buffer, Pattern, 2 * StackSize);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, buffer + StackSize, StackSize);
    Thread t = {request, nullptr};
    pthread_t thread;
    size_t used = 0;
    if (pthread_create(&thread, &attributes, Start, &t) == 0) {
        pthread_join(thread, nullptr);
        used = static_cast<size_t>(t.mark - LowestTouched(buffer, t.mark));
    } else {
        ADD_FAILURE() << "no thread on a stack of our own";
    }
    pthread_attr_destroy(&attributes);
    std::free(buffer);
    return used;
}

#else

// What is painted below the calling frame: beyond the budget, within the 64 KB reserve.
constexpr size_t Painted = 48 * 1024;

struct Thread {
    Request* request;
    size_t used;
};

// Paints the Painted bytes below this function's frame, from the top down as stack probes touch
// the pages, and returns the lowest of them.
__attribute__((noinline)) unsigned char* PaintBelow()
{
    auto* top = static_cast<unsigned char*>(__builtin_frame_address(0)) - 256;
    volatile unsigned char* p = top;
    for (size_t k = 0; k < Painted; ++k) {
        *--p = Pattern;
    }
    return top - Painted;
}

DWORD WINAPI Start(void* data)
{
    auto* t = static_cast<Thread*>(data);
    const auto* mark = static_cast<const unsigned char*>(__builtin_frame_address(0));
    const unsigned char* low = PaintBelow();
    t->request->result = Run(*t->request);
    t->used = static_cast<size_t>(mark - LowestTouched(low, mark));
    return 0;
}

// Runs the request on a new thread with a 64 KB stack reserve and returns the bytes used below
// the calling frame, as far as the painted bytes show.
size_t StackUsed(Request* request)
{
    Thread t = {request, 0};
    HANDLE thread = CreateThread(nullptr, StackSize, Start, &t, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        ADD_FAILURE() << "no thread with a 64 KB stack";
        return 0;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return t.used;
}

#endif

int Expected(Call call, bool drawn, int code)
{
    switch (call) {
    case CodeTyp:
        return drawn ? code : 0;
    case Bmp:
    case Wmf:
        return drawn ? BAR_OUT_OK : BAR_OUT_INVALID;
    default:
        return drawn ? 1 : 0;
    }
}

TEST(Stacks, EveryCallOfEverySymbologyKeepsToItsBudgetOnA64KbThread)
{
    const std::string path = probe::TempPath("stack.out");
    const int objects = probe::LiveGdiObjects();
    for (const StackCase& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string text = TextOf(c);
        probe::Canvas canvas(Width, Height);
        std::string figures;
        for (int call = 0; call < Calls; ++call) {
            Request request = {static_cast<Call>(call), c.code, text.c_str(), canvas.dc, path.c_str(), -1};
            const size_t used = StackUsed(&request);
            EXPECT_EQ(request.result, Expected(request.call, c.drawn, c.code)) << CallNames[call];
            EXPECT_LE(used, Budget) << CallNames[call] << " used " << used << " bytes of the stack";
            figures += " " + std::string(CallNames[call]) + " " + std::to_string(used);
        }
        std::printf("%-15s%s\n", c.name, figures.c_str());
        probe::FreeCanvas(&canvas);
    }
    std::remove(path.c_str());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(probe::LiveGdiObjects(), objects);
}

} // namespace
