// UPC-A symbol: every dark module a bar of its own, the check digit computed and printed.
#include "platform/win32.h"

#include <cstdint>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"

namespace {

// UPC-A digit patterns (ISO/IEC 15420), right-aligned in 7 bits, first module in bit 6: the left
// half uses number set A, the right half set C; entry 10 repeats digit 0 for a check value of 10.
// clang-format off
constexpr uint32_t UpcLeftPatterns[10] = {
    0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B, // 0 to 9
};
constexpr uint32_t UpcRightPatterns[11] = {
    0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74, // 0 to 9
    0x72,                                                       // 10: digit 0 again
};

// clang-format on

constexpr bool MatchesEanSets()
{
    for (int d = 0; d < 10; ++d) {
        if (UpcLeftPatterns[d] != static_cast<uint32_t>(EanDigitTable[d].setA >> 9) ||
            UpcRightPatterns[d] != static_cast<uint32_t>(EanDigitTable[d].setC >> 9)) {
            return false;
        }
    }
    return UpcRightPatterns[10] == UpcRightPatterns[0];
}

static_assert(MatchesEanSets(), "UPC-A patterns are EAN sets A and C, right-aligned");

// Start and end guard 101, centre guard 01010.
constexpr uint32_t UpcGuard = 5;
constexpr uint32_t UpcCentre = 10;

// 2 margin + 3 guard + 6 x 7 + 5 centre + 6 x 7 + 3 guard + 2 margin = 99 modules.
constexpr int UpcGrid = 99;

constexpr UINT CenterBottom = TA_CENTER | TA_BOTTOM;

// The right-aligned pattern of a digit character; 0 (no bars) for anything else.
uint32_t UpcPattern(const uint32_t* table, char c)
{
    int value = DigitValue(c);
    return value >= 0 && value <= 9 ? table[value] : 0;
}

// 10 - (sum mod 10), 1 to 10, with sum weighing the odd positions (from 1) three times.
int UpcCheckValue(const char* text)
{
    int sum = 0;
    for (int i = 0; i < 11; ++i) {
        sum += DigitValue(text[i]) * (i % 2 == 0 ? 3 : 1);
    }
    return 10 - sum % 10;
}

void PaintUpcLabels(HDC dc, const char* text, const RECT* rect, int check)
{
    char label[12];
    for (int i = 0; i < 11; ++i) {
        label[i] = text[i];
    }
    label[11] = static_cast<char>(check == 10 ? '0' : '0' + check);
    int w = WrapAbs(WrapSub(rect->right, rect->left)) / UpcGrid;
    SetTextAlign(dc, CenterBottom);
    DrawLabel(dc, WrapAdd(rect->left, WrapMul(25, w)), rect->bottom, label, 6);
    DrawLabel(dc, WrapAdd(rect->left, WrapMul(75, w)), rect->bottom, label + 6, 6);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
}

} // namespace

void PaintUpcModule(HDC dc, const RECT* rect, int module, int bottomOffset)
{
    int w = WrapAbs(WrapSub(rect->right, rect->left)) / UpcGrid;
    DrawBar(dc, WrapAdd(rect->left, WrapMul(module, w)), rect->top,
            WrapAdd(rect->left, WrapMul(module + 1, w)), WrapAdd(rect->bottom, bottomOffset));
}

int PaintUpcPattern(HDC dc, unsigned int pattern, const RECT* rect, int start, int n, int bottomOffset)
{
    for (int b = n - 1; b >= 0; --b) {
        if ((pattern >> b) & 1u) {
            PaintUpcModule(dc, rect, start + n - b + 1, bottomOffset);
        }
    }
    return n;
}

int PaintUpcA(HDC dc, const char* text, const RECT* rect, int labelHeight)
{
    PaintUpcPattern(dc, UpcGuard, rect, 0, 3, 0);
    for (int k = 0; k < 6; ++k) {
        PaintUpcPattern(dc, UpcPattern(UpcLeftPatterns, text[k]), rect, 3 + 7 * k, 7, -labelHeight);
    }
    PaintUpcPattern(dc, UpcCentre, rect, 45, 5, 0);
    for (int k = 0; k < 5; ++k) {
        PaintUpcPattern(dc, UpcPattern(UpcRightPatterns, text[6 + k]), rect, 50 + 7 * k, 7, -labelHeight);
    }
    int check = UpcCheckValue(text);
    PaintUpcPattern(dc, check >= 1 && check <= 10 ? UpcRightPatterns[check] : 0, rect, 85, 7, -labelHeight);
    PaintUpcPattern(dc, UpcGuard, rect, 92, 3, 0);
    if (labelHeight != 0) {
        PaintUpcLabels(dc, text, rect, check);
    }
    return 1;
}
