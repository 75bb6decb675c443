// Display names of the symbology codes.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "interface/interface.h"

const char* BAR_CALL BarCodeName(int code) noexcept
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->displayName : "Ung\xFCltig";
}
