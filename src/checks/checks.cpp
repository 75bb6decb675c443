// Text checks and check characters: digit test, EAN, UPC, add-on and ISBN check digits, symbology
// text rules.
// SPDX-License-Identifier: Apache-2.0
#include "checks/checks.h"

#include "platform/win32.h"

#include <cstring>

namespace {

// Check characters by check value 11 - r; index 0 is never reached, 11 is a second "0".
constexpr char IsbnCheckCharacters[] = "0123456789X0";

constexpr int IsbnWeights[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};

// Weighted sum of positions 0..count-1: even positions times evenWeight, odd ones times oddWeight.
int AlternatingSum(const char* text, int count, int evenWeight, int oddWeight)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += DigitValue(text[i]) * (i % 2 == 0 ? evenWeight : oddWeight);
    }
    return sum;
}

// 10 - r for the remainder r of sum / 10, or 0 when r is 0.
int ModTenComplement(int sum)
{
    int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

// memchr on a character set that never matches the terminator.
bool InSet(const char* set, int setLength, char c)
{
    return c != '\0' && std::memchr(set, c, static_cast<size_t>(setLength)) != nullptr;
}

bool IsCodabarStartStop(char c)
{
    return InSet(CodabarCharacters + CodabarStartStopIndex, 8, c);
}

} // namespace

int DigitValue(char c)
{
    return static_cast<signed char>(c) - 48;
}

int AllDigits(const char* text)
{
    while (*text >= '0' && *text <= '9') {
        ++text;
    }
    return *text == '\0' ? 1 : 0;
}

int Ean13CheckDigit(const char* text)
{
    return ModTenComplement(AlternatingSum(text, 12, 1, 3));
}

int Ean8CheckDigit(const char* text)
{
    return ModTenComplement(AlternatingSum(text, 7, 3, 1));
}

int UpcCheckValue(const char* text)
{
    return 10 - AlternatingSum(text, 11, 3, 1) % 10;
}

int Ean5Checksum(const char* text)
{
    return AlternatingSum(text, 5, 3, 9) % 10;
}

int Ean2Checksum(const char* text)
{
    return (10 * DigitValue(text[0]) + DigitValue(text[1])) % 4;
}

int EanTextValid(const char* text)
{
    if (AllDigits(text) == 0) {
        return 0;
    }
    switch (lstrlenA(text)) {
    case 7:
    case 12:
        return 1;
    case 8:
        return DigitValue(text[7]) == Ean8CheckDigit(text) ? 1 : 0;
    case 13:
        return DigitValue(text[12]) == Ean13CheckDigit(text) ? 1 : 0;
    default:
        return 0;
    }
}

char IsbnCheckChar(const char* text)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        sum += DigitValue(text[i]) * IsbnWeights[i];
    }
    if (sum < 0) {
        return '\0';
    }
    return IsbnCheckCharacters[11 - sum % 11];
}

int IsbnTextValid(const char* text)
{
    char copy[11];
    int length = 0;
    for (; *text != '\0'; ++text) {
        if (*text == '-') {
            continue;
        }
        if (length == 10) {
            return 0;
        }
        copy[length++] = *text;
    }
    if (length != 10) {
        return 0;
    }
    copy[10] = '\0';
    return copy[9] == IsbnCheckChar(copy) ? 1 : 0;
}

int Code39TextValid(const char* text)
{
    if (lstrlenA(text) > 70) {
        return 0;
    }
    for (; *text != '\0'; ++text) {
        if (!InSet(Code39Characters, 43, *text)) {
            return 0;
        }
    }
    return 1;
}

int TwoOfFiveTextValid(const char* text)
{
    int n = lstrlenA(text);
    return AllDigits(text) != 0 && n > 0 && n % 2 == 0 ? 1 : 0;
}

int CodabarTextValid(const char* text)
{
    int n = lstrlenA(text);
    if (n < 3 || !IsCodabarStartStop(text[0]) || !IsCodabarStartStop(text[n - 1])) {
        return 0;
    }
    for (int i = 1; i < n - 1; ++i) {
        if (!InSet(CodabarCharacters, CodabarStartStopIndex, text[i])) {
            return 0;
        }
    }
    return 1;
}

int IsbnDigits(const char* text, char* digits)
{
    int n = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-') {
            continue;
        }
        if (*c < '0' || *c > '9' || n == 19) {
            return 0;
        }
        digits[n++] = *c;
    }
    digits[n] = '\0';
    return 1;
}

int Isbn13TextValid(const char* text)
{
    char digits[20];
    int length = lstrlenA(text);
    return length > 0 && text[0] != '-' && text[length - 1] != '-' && IsbnDigits(text, digits) != 0 &&
                   lstrlenA(digits) == 13 && digits[0] == '9' && digits[1] == '7' &&
                   (digits[2] == '8' || digits[2] == '9') && EanTextValid(digits) == 1
               ? 1
               : 0;
}

int Gs1CheckDigit(const char* digits, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += DigitValue(digits[i]) * ((n - i) % 2 == 1 ? 3 : 1);
    }
    return (10 - sum % 10) % 10;
}

int Gtin14CheckDigit(const char* text)
{
    return Gs1CheckDigit(text, 13);
}

int Itf14TextValid(const char* text)
{
    int length = lstrlenA(text);
    return AllDigits(text) == 1 && length == 14 && Gtin14CheckDigit(text) == DigitValue(text[13]) ? 1 : 0;
}
