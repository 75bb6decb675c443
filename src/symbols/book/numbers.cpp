// The book numbers' rules: the ISBN a 978 EAN-13 number carries, and the EAN-13 number of an ISBN.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "checks/checks.h"
#include "symbols/book/book.h"

bool IsbnOfEan(const char* ean, char* isbn)
{
    if (std::memcmp(ean, "978", 3) != 0) {
        return false;
    }
    // Grouped 1, 6, 2, 1 whatever the number; the EAN check digit takes no part.
    wsprintfA(isbn, "%c-%6.6s-%2.2s-%c", ean[3], ean + 4, ean + 10, IsbnCheckChar(ean + 3));
    return true;
}

bool IsbnConvertible(const char* isbn)
{
    // Nine characters are taken as an ISBN without its check character, and tested no further.
    return isbn != nullptr && (lstrlenA(isbn) == 9 || IsbnTextValid(isbn) != 0);
}

void EanOfIsbn(const char* isbn, char* ean)
{
    char copy[20];
    int length = 0;
    for (const char* c = isbn; *c != '\0' && length < 19; ++c) {
        if (*c != '-') {
            copy[length++] = *c;
        }
    }
    // "978", the first nine of the copy right-aligned in nine places, then the check digit's place.
    const int taken = length < 9 ? length : 9;
    std::memcpy(ean, "978          ", 13);
    std::memcpy(ean + 12 - taken, copy, static_cast<size_t>(taken));
    ean[13] = '\0';
    ean[12] = static_cast<char>('0' + Ean13CheckDigit(ean));
}
