// ISBN symbol: a heading line over the EAN-13 symbol of the ISBN's 978 number.
#include "platform/win32.h"

#include "checks/checks.h"
#include "interface/interface.h"
#include "render/render.h"
#include "symbols/book/book.h"
#include "symbols/ean/ean.h"

namespace {

// "ISBN " and up to 22 characters of text.
constexpr int HeadingRoom = 27;
constexpr int HeadingTextRoom = HeadingRoom - 5;

constexpr UINT CenterTop = TA_CENTER | TA_TOP;

} // namespace

int IsbnSymbolTextValid(const char* text)
{
    char ean[20];
    return lstrlenA(text) <= HeadingTextRoom && BarEanFromIsbn(ean, text) == 1 && AllDigits(ean) == 1 &&
                   lstrlenA(ean) == 13
               ? 1
               : 0;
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
int PaintHeadingAndEan13(HDC dc, const char* text, const char* ean, const RECT* rect, int labelHeight)
{
    UINT previous = SetTextAlign(dc, CenterTop);
    char heading[HeadingRoom + 1];
    wsprintfA(heading, "ISBN %.22s", text); // never beyond its room, whatever the text
    DrawLabel(dc, WrapAdd(rect->left, rect->right) / 2, rect->top, heading, lstrlenA(heading));
    SetTextAlign(dc, previous);

    RECT symbol = *rect;
    symbol.top = WrapAdd(symbol.top, IsbnHeadingRoom(labelHeight));
    return PaintEan13(dc, ean, &symbol, labelHeight);
}

// The digits of text without its hyphens into digits (20 bytes); false for another character or
// more than 19 digits.
bool DigitsOf(const char* text, char* digits)
{
    int n = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-') {
            continue;
        }
        if (*c < '0' || *c > '9' || n == 19) {
            return false;
        }
        digits[n++] = *c;
    }
    digits[n] = '\0';
    return true;
}

} // namespace

int PaintIsbn(HDC dc, const char* text, const RECT* rect, int labelHeight)
{
    char ean[20];
    BarEanFromIsbn(ean, text);
    return PaintHeadingAndEan13(dc, text, ean, rect, labelHeight);
}

int Isbn13TextValid(const char* text)
{
    char digits[20];
    return lstrlenA(text) <= HeadingTextRoom && DigitsOf(text, digits) && lstrlenA(digits) == 13 &&
                   digits[0] == '9' && digits[1] == '7' && (digits[2] == '8' || digits[2] == '9') &&
                   EanTextValid(digits) == 1 && text[0] != '-' && text[lstrlenA(text) - 1] != '-'
               ? 1
               : 0;
}

int PaintIsbn13(HDC dc, const char* text, const RECT* rect, int labelHeight)
{
    char digits[20];
    DigitsOf(text, digits);
    return PaintHeadingAndEan13(dc, text, digits, rect, labelHeight);
}
