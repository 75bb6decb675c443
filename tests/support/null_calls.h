// Every export called with each null a caller's language passes (C#'s null, VBA's vbNullString,
// Delphi's nil): the same table for the library linked in and for the DLL loaded by ordinal.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_NULL_CALLS_H
#define LINORA_TESTS_NULL_CALLS_H

#include "linora.h"

namespace probe {

// The exports as the caller reaches them.
struct Exports {
    int(BAR_CALL* toWmf)(const char*, const char*, const LOGFONTA*, int, int, int);
    int(BAR_CALL* toBmp)(const char*, const char*, const LOGFONTA*, int, int, int, int, int);
    int(BAR_CALL* codeTyp)(const char*, int);
    int(BAR_CALL* isbnFromEan)(char*, const char*);
    int(BAR_CALL* eanFromIsbn)(char*, const char*);
    int(BAR_CALL* toHdc)(HDC, const char*, const RECT*, const LOGFONTA*, int);
    int(BAR_CALL* toClipboard)(const char*, const LOGFONTA*, int, int, int);
};

// Expects each null call to give its export's failure result, write no file and leave a
// caller's buffer as the failure leaves it.
void ExpectNullsRefused(const Exports& bar);

} // namespace probe

#endif
