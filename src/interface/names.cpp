// Display names of the symbology codes.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "interface/interface.h"

// clang-format off
const SymbologyName SymbologyNameTable[18] = {
    {BAR_3OF9,    "3 aus 9"},
    {BAR_2OF5,    "2 aus 5"},
    {BAR_EAN8,    "EAN 8"},
    {BAR_EAN13,   "EAN 13"},
    {BAR_UPC12,   "UPC 12"},
    {BAR_ISBN,    "ISBN"},
    {BAR_EAN5,    "EAN5 Zusatz zu EAN13"},
    {BAR_EAN2,    "EAN2 Zusatz zu EAN13"},
    {BAR_CODABAR, "Codabar"},
    {BAR_CODE128, "Code 128"},
    {BAR_GS1_128, "GS1-128"},
    {BAR_ITF14,   "ITF-14"},
    {BAR_ISBN13,  "ISBN-13"},
    {BAR_QR,      "QR-Code"},
    {BAR_GS1_QR,  "GS1 QR-Code"},
    {BAR_DATAMATRIX, "Data Matrix"},
    {BAR_GS1_DATAMATRIX, "GS1 DataMatrix"},
    {BAR_INVALID, "Ung\xFCltig"},
};

// clang-format on

const char* BAR_CALL BarCodeName(int code) noexcept
{
    const SymbologyName* entry = SymbologyNameTable;
    while (entry->code != code && entry->code != BAR_INVALID) {
        ++entry;
    }
    return entry->name;
}
