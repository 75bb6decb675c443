// ISBN symbol: a heading line over the EAN-13 symbol of the ISBN's 978 number.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "checks/checks.h"
#include "render/render.h"
#include "symbols/book/book.h"
#include "symbols/ean/ean.h"
#include "symbols/paint.h"

namespace {

// "ISBN " and up to 22 characters of text.
constexpr int HeadingRoom = 27;
constexpr int HeadingTextRoom = IsbnHeadingTextRoom;
static_assert(HeadingTextRoom == HeadingRoom - 5, "the heading holds \"ISBN \" and the text");

constexpr UINT CenterTop = TA_CENTER | TA_TOP;

// "ISBN " and the first 22 characters of text into heading; its length.
int WriteHeading(const char* text, char* heading)
{
    std::memcpy(heading, "ISBN ", 5);
    int length = 5;
    for (; length < HeadingRoom && text[length - 5] != '\0'; ++length) {
        heading[length] = text[length - 5];
    }
    heading[length] = '\0';
    return length;
}

} // namespace

int IsbnSymbolTextValid(const char* text)
{
    if (lstrlenA(text) > HeadingTextRoom || !IsbnConvertible(text)) {
        return 0;
    }
    char ean[20];
    EanOfIsbn(text, ean);
    return AllDigits(ean) == 1 && lstrlenA(ean) == 13 ? 1 : 0;
}

int IsbnHeadingLength(const char* text)
{
    int length = lstrlenA(text);
    return HeadingRoom - HeadingTextRoom + (length < HeadingTextRoom ? length : HeadingTextRoom);
}

int IsbnHeadingRoom(int labelHeight)
{
    return WrapMul(3, labelHeight) / 2;
}

namespace {

// The heading "ISBN " + text top-centred, then the EAN-13 symbol of ean below it.
int PaintHeadingAndEan13(const PaintContext& context, const char* text, const char* ean, const RECT* rect,
                         int labelHeight)
{
    const DrawContext& draw = context.draw;
    UINT previous = SetTextAlign(draw.dc, CenterTop);
    char heading[HeadingRoom + 1];
    const int length = WriteHeading(text, heading); // never beyond its room, whatever the text
    DrawLabel(draw, WrapAdd(rect->left, rect->right) / 2, rect->top, heading, length);
    SetTextAlign(draw.dc, previous);

    RECT symbol = *rect;
    symbol.top = WrapAdd(symbol.top, IsbnHeadingRoom(labelHeight));
    return PaintEan13(context, ean, &symbol, labelHeight);
}

} // namespace

int PaintIsbn(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    char ean[20];
    EanOfIsbn(text, ean); // the check has found text convertible
    return PaintHeadingAndEan13(context, text, ean, rect, labelHeight);
}

int Isbn13SymbolTextValid(const char* text)
{
    return lstrlenA(text) <= HeadingTextRoom && Isbn13TextValid(text) != 0 ? 1 : 0;
}

namespace {

// The height of the label's characters that keeps an ISBN-13's heading within the symbol's width
// and each digit within its 7 modules, the leading one within the light margin: at most
// labelHeight, or less where its face is too wide; 0 when none fits, -1 for a failure.
int Isbn13FaceHeight(const DrawContext& draw, const char* heading, int length, const RECT* rect,
                     int labelHeight)
{
    const int width = WrapAbs(WrapSub(rect->right, rect->left));
    const int digits = LabelFitHeight(draw, "0", 1, 7 * (width / Ean13Grid));
    const int whole = digits > 0 ? LabelFitHeight(draw, heading, length, width) : digits;
    const int fits = digits < whole ? digits : whole;
    return fits < labelHeight ? fits : labelHeight;
}

} // namespace

int PaintIsbn13(const PaintContext& context, const char* text, const RECT* rect, int labelHeight)
{
    const DrawContext& draw = context.draw;
    char digits[20], heading[HeadingRoom + 1];
    IsbnDigits(text, digits);
    const int length = WriteHeading(text, heading);
    const int height = labelHeight != 0 ? Isbn13FaceHeight(draw, heading, length, rect, labelHeight) : 0;
    HGDIOBJ old = nullptr;
    HFONT smaller = height > 0 && height < labelHeight ? SelectLabelFace(draw, height, &old) : nullptr;
    const int result = height >= 0 ? PaintHeadingAndEan13(context, text, digits, rect, labelHeight) : 0;
    if (smaller != nullptr) {
        SelectObject(draw.dc, old);
        DeleteObject(smaller);
    }
    return result;
}
