// What a caller may ask of the symbols Bar2Hdc draws, without drawing one: units, quiet zones,
// label and bar heights, when a rectangle turns the symbol, its module in a rectangle, the ISBN
// heading and an add-on's place. Bar2Hdc draws by the same facts.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_FACTS_H
#define LINORA_SYMBOLS_FACTS_H

#include "platform/win32.h"

struct SymbolWork;

// The label font record when the caller passes none: lfHeight is 64ths of the layout height.
constexpr LOGFONTA DefaultLabelFont = {8, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};

// Units across the symbol Bar2Hdc draws for text as the single symbology code: modules of the
// EAN/UPC family's grids, narrow units of the width-coded symbologies (a wide element is a whole
// number of them); 0 for any other code.
int SymbolUnits(int code, const char* text);

// The facts below that take a work read and keep the symbol in the caller's memory work
// (symbols/work.h), so that a caller asking several of them of one text, and drawing it, has it
// encoded once; a null work is a memory of the call's own, as the facts without one use.
int SymbolUnits(int code, const char* text, SymbolWork* work);

// The light margins the symbology's standard asks for beside its symbol beyond what Bar2Hdc's
// grid leaves blank, in the units of SymbolUnits: before the first bar and after the last (in
// portrait, below and above). 0 for any other code.
void SymbolQuietZones(int code, int* left, int* right);

// The most characters of a text Bar2Hdc draws of the nine symbologies and Code 128: its copy of
// the text holds no more.
constexpr int SymbolMostCharacters = 69;

// The most characters of any text Bar2Hdc draws (a QR Code's 7089 digits), and of the one it draws
// as code: GS1's element strings, QR and Data Matrix texts may be longer than SymbolMostCharacters.
constexpr int SymbolMostCopied = 7089;
int SymbolCopyLength(int code);

// The text the painter of code draws: its first SymbolCopyLength(code) characters, copied into copy
// (room for SymbolMostCharacters and the terminator) for the symbologies of no more, else the text
// itself; null when the text is longer, which BarCodeTyp never accepts as code.
const char* SymbolCopy(int code, const char* text, char* copy);

// Whether code is a 2D symbology (QR Code, Data Matrix and their GS1 forms): never turned.
bool SymbolIs2D(int code);

// What a symbology's text is: characters of its own set; printed digits of an article number, whose
// check digit is computed or checked; GS1 element strings; any data, in a symbol sized to it.
enum class SymbolTextForm { Characters, Digits, ElementStrings, Data };

// The caller's choice a symbology takes (SymbolChoices): none, the QR level or the Data Matrix shape.
enum class SymbolChoiceKind { None, QrLevel, DmShape };

// The text form and the choice of a single symbology code; Characters and None for any other value.
SymbolTextForm SymbolFormOf(int code);
SymbolChoiceKind SymbolChoiceOf(int code);

// What a caller of SymbolDraw chooses beyond Bar2Hdc: the QR error correction level (0 L, 1 M,
// 2 Q, 3 H) and the Data Matrix shape (0 square, 1 rectangle, 2 whichever is smaller).
struct SymbolChoices {
    int qrLevel;
    int dmShape;
};

// The Data Matrix shapes of SymbolChoices.
constexpr int SymbolSquare = 0, SymbolRectangle = 1, SymbolAnyShape = 2;

// What Bar2Hdc draws: QR at level M, Data Matrix square.
constexpr SymbolChoices LibraryChoices = {1, 0};

// Modules across (columns) and down (rows) of the 2D symbol of text as code with choices; false
// when there is none.
bool SymbolMatrix(int code, const char* text, const SymbolChoices& choices, int* columns, int* rows);
bool SymbolMatrix(int code, const char* text, const SymbolChoices& choices, SymbolWork* work, int* columns,
                  int* rows);

// The module Bar2Hdc draws a 2D symbol of code of columns x rows modules in, in a layout width x
// height with the label of font: whole units; 0 when none fits.
int SymbolMatrixModule(int code, int columns, int rows, int width, int height, const LOGFONTA* font);

// Bar2Hdc with the choices given: 1 drawn, 0 not (the invalid marker drawn where no symbology of
// code takes the text; nothing drawn where a symbology beyond the nine has no module of a unit in
// rect), -1 when the call's memory cannot be had (nothing drawn).
int SymbolDraw(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
               const SymbolChoices& choices);
int SymbolDraw(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
               const SymbolChoices& choices, SymbolWork* work);

// SymbolDraw as the file writers draw their pictures: the symbologies beyond the nine (codes 512
// and up) with their quiet zones inside rect, their module the largest whole unit that leaves
// room for them.
int SymbolDrawPicture(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, int code,
                      const SymbolChoices& choices);

// Whether Bar2Hdc draws text as the single symbology code: BarCodeTyp accepts it for code (which
// judges at most its first 18 characters), it has at most SymbolCopyLength(code) characters and the painter's
// check of the whole text passes.
bool SymbolTakes(int code, const char* text);
bool SymbolTakes(int code, const char* text, SymbolWork* work);

// BarCodeTyp of text and code, judged in the caller's memory work.
int SymbolCodeTyp(const char* text, int code, SymbolWork* work);

// The check the painter of code makes of Bar2Hdc's copy of a text before drawing it: 1 when it
// draws it (always for a code whose BarCodeTyp rule covers the whole text), 0 when it draws the
// invalid marker instead.
int SymbolCopyValid(int code, const char* copy);

// The check character the library draws for data, the symbol's characters without their check:
// EAN-13 and ISBN-13 of 12 digits, EAN-8 of 7, UPC-A of 11, an ISBN-10's of 9, ITF-14's GTIN-14
// of 13; 0 for any other code.
char SymbolCheckCharacter(int code, const char* data);

// The symbology's name in English ("EAN-13", "QR Code"), and what it takes in words ("EAN-13 takes
// 13 digits, or 12 without the check digit"); "" for a code that is no single symbology (and the
// rule of GS1's symbols, QR and Data Matrix, which their own words give).
const char* SymbolName(int code);
const char* SymbolTakesWords(int code);

// The tool's --code words of a single symbology code, the main one first, separated by spaces
// ("ean13 ean-13 ean"); "" for any other code.
const char* SymbolWords(int code);

// The words below go into buffer of size bytes with its terminator, cut short where they do not
// fit, and return the whole words' length: English, the text's characters quoted as they are.

// Why the check character that ends number (a text of code, its data and its check character) is
// wrong: "EAN-13 4006381333932: check digit 2, expected 1"; 0 (nothing written) when it is right.
int SymbolCheckWords(int code, const char* number, char* buffer, int size);

// Why a character c of a text of code is refused, at character at (1 the first; 0 to leave the
// place out): Code 39's "'a' at character 2 is no Code 39 character (...)", "EAN-13 takes digits
// only; 'x' at character 2 is not one" for the symbologies of digits; 0 for any other code.
int SymbolCharacterWords(int code, char c, int at, char* buffer, int size);

// Why a text of length characters is too long for code: "Code 39: 70 characters, and a symbol
// holds at most 69", the most being SymbolCopyLength(code).
int SymbolTooManyWords(int code, int length, char* buffer, int size);

// Why Bar2Hdc draws no symbol of a text under code, a set of codes or none: "no symbology of code
// 3 takes the text".
int SymbolSetWords(int code, char* buffer, int size);

// Why no 2D symbol of code with choices holds a text: "the text does not fit version 40 at error
// correction M", "... 144 x 144, the largest symbol"; 0 for a code that is not 2D.
int SymbolTooLongWords(int code, const SymbolChoices& choices, char* buffer, int size);

// Whether Bar2Hdc draws the symbol in rect turned 90 degrees counter-clockwise: a rectangle
// taller than wide (a square is not).
bool SymbolTurned(const RECT& rect);

// The module of the symbol of text as the single symbology code drawn in rect, in rect's units:
// its length along the symbol (across a turned one) over its units, rounded down; 0 for a code
// SymbolUnits knows nothing of.
int SymbolModule(int code, const char* text, const RECT& rect);
int SymbolModule(int code, const char* text, const RECT& rect, SymbolWork* work);

// The height of the labels Bar2Hdc draws with font (null: DefaultLabelFont) in a layout height
// tall; 0 for BAR_NO_LABEL.
int SymbolLabelHeight(const LOGFONTA* font, int height);

// The height of the symbol's full bars (an EAN or UPC symbol's digit bars, an add-on's bars below
// its digits, ITF-14's between its bearer bars) when Bar2Hdc draws code into a layout width wide
// and height tall with font (BAR_NO_LABEL: no labels), in the layout's units; 0 for any other code.
int SymbolBarHeight(int code, int width, int height, const LOGFONTA* font);

// How many of SymbolUnits make the symbology's module, its narrow element: 2 for ITF-14, whose
// wide elements are 2.5 narrow ones; 1 for the others.
int SymbolUnitsPerModule(int code);

// Characters of the heading line Bar2Hdc centres over the symbol of text as code: an ISBN's
// "ISBN " and as much of text as the heading holds; 0 for a symbol without one.
int SymbolHeadingLength(int code, const char* text);

// Modules from the start of code's grid to the start of an add-on's grid beside it (the grid and
// the standard's gap); 0 for a code that takes no add-on.
int SymbolAddOnOffset(int code);

// Where an add-on of addOnUnits modules goes beside the symbol of code that Bar2Hdc draws
// landscape in rect with font: its grid after the gap, from the top of the symbol's bars (its
// digits above its own bars) to the bottom of the symbol's guard bars; labelHeight receives the
// height of the symbol's digits. false for a code that takes no add-on or a rect Bar2Hdc would
// turn.
bool SymbolAddOnRect(int code, const RECT& rect, const LOGFONTA* font, int addOnUnits, RECT* addOn,
                     int* labelHeight);

#endif
