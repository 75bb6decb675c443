// Book numbers: the rules of ISBN <-> EAN, the ISBN symbol and the check that an ISBN text can be
// drawn as one.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_BOOK_H
#define LINORA_SYMBOLS_BOOK_H

#include "platform/win32.h"

#include "symbols/paint.h"

// The ISBN a 978 EAN-13 number (13 digits, BarCodeTyp's EAN-13) carries, "d-dddddd-dd-c" into
// isbn (room for 14): grouped 1, 6, 2, 1 whatever the number, its check character computed; false,
// nothing written, for a number not beginning 978.
bool IsbnOfEan(const char* ean, char* isbn);

// Whether an ISBN is one EanOfIsbn converts: nine characters (taken as an ISBN without its check
// character, tested no further) or IsbnTextValid's; false for a null text.
bool IsbnConvertible(const char* isbn);

// The 978 EAN-13 number of a convertible ISBN, its hyphens left out and the check digit computed,
// into ean (room for 14).
void EanOfIsbn(const char* isbn, char* ean);

// 1 when text can be drawn as an ISBN symbol: its EAN number is 13 digits and its heading
// "ISBN " + text fits the heading's 27 characters.
int IsbnSymbolTextValid(const char* text);

// Symbol painter for BAR_ISBN: the heading "ISBN " + text top-centred, then the EAN-13 symbol of
// the text's 978 number in the rectangle moved down by IsbnHeadingRoom. Leaves the text alignment
// as it found it.
int PaintIsbn(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

// The most characters of text the heading line holds after its "ISBN ": a longer text is drawn as
// no ISBN symbol.
constexpr int IsbnHeadingTextRoom = 22;

// Characters of the heading line of text: "ISBN " and at most 22 of text.
int IsbnHeadingLength(const char* text);

// 1 when text can be drawn as an ISBN-13 symbol: an ISBN-13 as written (Isbn13TextValid) whose
// heading "ISBN " + text fits the heading's 27 characters.
int Isbn13SymbolTextValid(const char* text);

// Symbol painter for BAR_ISBN13: the heading "ISBN " + text as written top-centred, then the EAN-13
// symbol of its digits in the rectangle moved down by IsbnHeadingRoom. Leaves the text alignment
// as it found it.
int PaintIsbn13(const PaintContext& context, const char* text, const RECT* rect, int labelHeight);

// The room the ISBN heading takes above the EAN-13 symbol: 3 x labelHeight / 2.
int IsbnHeadingRoom(int labelHeight);

#endif
