// Text checks and check characters of barcode texts; pure functions of their argument.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CHECKS_H
#define LINORA_CHECKS_H

// The 43 characters of Code 39 (ISO/IEC 16388); the asterisk is only the start/stop symbol.
constexpr char Code39Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
static_assert(sizeof(Code39Characters) - 1 == 43, "Code 39 has 43 data characters");

// The 24 characters of Codabar; the position of a character is its index into the Codabar table.
constexpr char CodabarCharacters[] = "0123456789-$:/.+AaBbCcDd";
static_assert(sizeof(CodabarCharacters) - 1 == 24, "Codabar has 24 characters");

// Offset of the start/stop letters "AaBbCcDd" in CodabarCharacters.
constexpr int CodabarStartStopIndex = 16;

// The value of a character used as a number: its code read as a signed 8-bit number, minus 48.
int DigitValue(char c);

// 1 when every character before the terminator is "0" to "9"; the empty text passes.
int AllDigits(const char* text);

// EAN-13 check digit of characters 0 to 11; 0 to 9 for digits, 11 to 19 for a negative sum.
int Ean13CheckDigit(const char* text);

// EAN-8 check digit of characters 0 to 6.
int Ean8CheckDigit(const char* text);

// UPC-A check value of characters 0 to 10: 10 - (sum mod 10), 1 to 10 for digits (10 stands for
// the digit 0), with sum weighing the odd positions (from 1) three times.
int UpcCheckValue(const char* text);

// Checksum of a five-digit add-on (0 to 9) and of a two-digit one (0 to 3).
int Ean5Checksum(const char* text);
int Ean2Checksum(const char* text);

// 1 for 7 or 12 digits, or 8 or 13 digits ending in their check digit.
int EanTextValid(const char* text);

// ISBN check character ("0" to "9" or "X") of characters 0 to 8; '\0' when their weighted sum is
// negative, which only characters below "0" or from 0x80 up can cause and no ISBN has.
char IsbnCheckChar(const char* text);

// 1 when the text without its hyphens is ten characters ending in their ISBN check character.
int IsbnTextValid(const char* text);

// GS1's mod-10 check digit of the n characters of digits: the weights 3 and 1 alternating from
// the last, 3 on it (GS1, section 7.9.1).
int Gs1CheckDigit(const char* digits, int n);

// GTIN-14 check digit of characters 0 to 12: the weights 3 and 1 from the first.
int Gtin14CheckDigit(const char* text);

// 1 for 14 digits ending in their GTIN-14 check digit: an ITF-14 text. 13 digits are refused: a
// GTIN-13 and an indicator digit with 12 digits would both be 13, and only one is the case's number.
int Itf14TextValid(const char* text);

// 1 when every character of text is a digit or a hyphen and there are at most 19 digits: the
// digits, without the hyphens, into digits (20 bytes); 0 otherwise.
int IsbnDigits(const char* text, char* digits);

// 1 when text is an ISBN-13 as written: 13 digits beginning 978 or 979 and ending in their EAN-13
// check digit, hyphens between them allowed.
int Isbn13TextValid(const char* text);

// 1 when the text has at most 70 characters, all from Code39Characters; the empty text passes.
int Code39TextValid(const char* text);

// 1 for a positive, even number of digits: digit pairs of interleaved 2 of 5.
int TwoOfFiveTextValid(const char* text);

// 1 when the text has at least 3 characters of the Codabar set, a start/stop letter at both ends
// and nowhere else.
int CodabarTextValid(const char* text);

#endif
