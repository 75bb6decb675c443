// Conversions between ten-character ISBNs and the 978 EAN-13 numbers that carry them.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstring>

#include "checks/checks.h"
#include "linora.h"

int BAR_CALL BarIsbnFromEan(char* isbnOut, const char* ean) noexcept
{
    if (isbnOut == nullptr) {
        return 0; // nowhere to answer
    }
    if (BarCodeTyp(ean, BAR_EAN13) != BAR_EAN13) {
        lstrcpyA(isbnOut, "Keine EAN13");
        return 0;
    }
    if (std::memcmp(ean, "978", 3) != 0) {
        lstrcpyA(isbnOut, "Keine Isbn-EAN");
        return 0;
    }
    // Grouped 1, 6, 2, 1 whatever the number; the EAN check digit takes no part.
    wsprintfA(isbnOut, "%c-%6.6s-%2.2s-%c", ean[3], ean + 4, ean + 10, IsbnCheckChar(ean + 3));
    return 1;
}

int BAR_CALL BarEanFromIsbn(char* eanOut, const char* isbn) noexcept
{
    if (eanOut == nullptr) {
        return 0; // nowhere to answer
    }
    // Nine characters are taken as an ISBN without its check character, and tested no further.
    if (isbn == nullptr || (lstrlenA(isbn) != 9 && IsbnTextValid(isbn) == 0)) {
        lstrcpyA(eanOut, "Keine g\xFCltige ISBN");
        return 0;
    }
    char copy[20];
    int length = 0;
    for (const char* c = isbn; *c != '\0' && length < 19; ++c) {
        if (*c != '-') {
            copy[length++] = *c;
        }
    }
    copy[length] = '\0';
    wsprintfA(eanOut, "978%9.9s ", copy);
    eanOut[12] = static_cast<char>('0' + Ean13CheckDigit(eanOut));
    return 1;
}
