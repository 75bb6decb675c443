// BarIsbnFromEan and BarEanFromIsbn: the conversions' exports, with their refusals; the numbers'
// rules are the book numbers' (symbols/book).
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "linora.h"
#include "symbols/book/book.h"

int BAR_CALL BarIsbnFromEan(char* isbnOut, const char* ean) noexcept
{
    if (isbnOut == nullptr) {
        return 0; // nowhere to answer
    }
    if (BarCodeTyp(ean, BAR_EAN13) != BAR_EAN13) {
        lstrcpyA(isbnOut, "Keine EAN13");
        return 0;
    }
    if (!IsbnOfEan(ean, isbnOut)) {
        lstrcpyA(isbnOut, "Keine Isbn-EAN");
        return 0;
    }
    return 1;
}

int BAR_CALL BarEanFromIsbn(char* eanOut, const char* isbn) noexcept
{
    if (eanOut == nullptr) {
        return 0; // nowhere to answer
    }
    if (!IsbnConvertible(isbn)) {
        lstrcpyA(eanOut, "Keine g\xFCltige ISBN");
        return 0;
    }
    EanOfIsbn(isbn, eanOut);
    return 1;
}
