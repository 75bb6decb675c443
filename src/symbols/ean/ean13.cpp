// EAN-13 and EAN-8 symbols: guards, two halves of digits and the computed check digit.
#include "platform/win32.h"

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/ean/ean.h"

namespace {

constexpr UINT CenterBottom = TA_CENTER | TA_BOTTOM;

// 8 margin + 3 guard + 6 x 7 + 5 centre + 6 x 7 + 3 guard + 4 margin = 107 modules.
constexpr int Ean13Grid = 107;
// 3 guard + 4 x 7 + 5 centre + 4 x 7 + 3 guard = 67 modules.
constexpr int Ean8Grid = 67;

// One printed digit, centred on module m of the grid, its bottom on the rectangle's bottom.
void DigitLabel(HDC dc, const RECT* rect, int w, int m, const char* digit)
{
    DrawLabel(dc, WrapAdd(rect->left, WrapMul(m, w)), rect->bottom, digit, 1);
}

// One digit pattern at startModule, with its label 3 modules in when labels are drawn.
void PaintDigit(HDC dc, uint16_t pattern, const RECT* rect, int startModule, int offset, int grid,
                int labelHeight, const char* digit)
{
    PaintPattern(dc, pattern, rect, startModule, 7, offset, grid);
    if (labelHeight != 0) {
        DigitLabel(dc, rect, WrapAbs(WrapSub(rect->right, rect->left)) / grid, startModule + 3, digit);
    }
}

} // namespace

int PaintEan13(HDC dc, const char* text, const RECT* rect, int labelHeight)
{
    int w = WrapAbs(WrapSub(rect->left, rect->right)) / Ean13Grid;
    int c = Ean13CheckDigit(text);
    const char check = static_cast<char>('0' + c);
    int digitOffset = -labelHeight;
    int guardOffset = -(WrapAbs(WrapSub(rect->top, rect->bottom)) / 15);
    UINT previous = SetTextAlign(dc, CenterBottom);
    if (labelHeight != 0) {
        DigitLabel(dc, rect, w, 4, &text[0]); // the leading digit stands in the left margin
    }
    PaintPattern(dc, EAN_GUARD, rect, 8, 3, guardOffset, Ean13Grid);
    // The leading digit has no bars: it picks set A or B for each left-half digit.
    unsigned int parity = EanDigit(text[0]).parity;
    for (int k = 0; k < 6; ++k, parity <<= 1) {
        const EanDigitRecord& r = EanDigit(text[1 + k]);
        PaintDigit(dc, (parity & 0x8000u) != 0 ? r.setB : r.setA, rect, 11 + 7 * k, digitOffset, Ean13Grid,
                   labelHeight, &text[1 + k]);
    }
    PaintPattern(dc, EAN_CENTRE, rect, 53, 5, guardOffset, Ean13Grid);
    for (int k = 0; k < 5; ++k) {
        PaintDigit(dc, EanDigit(text[7 + k]).setC, rect, 58 + 7 * k, digitOffset, Ean13Grid, labelHeight,
                   &text[7 + k]);
    }
    PaintDigit(dc, EanDigitOfValue(c).setC, rect, 93, digitOffset, Ean13Grid, labelHeight, &check);
    PaintPattern(dc, EAN_GUARD, rect, 100, 3, guardOffset, Ean13Grid);
    SetTextAlign(dc, previous);
    return 1;
}

int PaintEan8(HDC dc, const char* text, const RECT* rect, int labelHeight)
{
    UINT previous = SetTextAlign(dc, CenterBottom);
    int c = Ean8CheckDigit(text);
    const char check = static_cast<char>('0' + c);
    int digitOffset = rect->bottom > rect->top ? -labelHeight : labelHeight;
    int guardOffset = -(WrapAbs(WrapSub(rect->top, rect->bottom)) / 40);
    PaintPattern(dc, EAN_GUARD, rect, 0, 3, guardOffset, Ean8Grid);
    for (int k = 0; k < 4; ++k) {
        PaintDigit(dc, EanDigit(text[k]).setA, rect, 3 + 7 * k, digitOffset, Ean8Grid, labelHeight, &text[k]);
    }
    PaintPattern(dc, EAN_CENTRE, rect, 31, 5, guardOffset, Ean8Grid);
    for (int k = 0; k < 3; ++k) {
        PaintDigit(dc, EanDigit(text[4 + k]).setC, rect, 36 + 7 * k, digitOffset, Ean8Grid, labelHeight,
                   &text[4 + k]);
    }
    PaintDigit(dc, EanDigitOfValue(c).setC, rect, 57, digitOffset, Ean8Grid, labelHeight, &check);
    PaintPattern(dc, EAN_GUARD, rect, 64, 3, guardOffset, Ean8Grid);
    SetTextAlign(dc, previous);
    return 1;
}
