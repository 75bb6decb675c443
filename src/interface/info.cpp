// BarCodeInfo: what a caller needs to size a rectangle for a text, or why no symbol is drawn.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interface/interface.h"
#include "linora.h"
#include "symbols/facts.h"
#include "symbols/registry.h"
#include "symbols/work.h"

namespace {

// The first form of the record: every member up to leastHeight.
constexpr UINT LeastInfoSize = offsetof(BAR_CODE_INFO, reason);

// A linear symbology's bars at 100 %, in thousandths of a unit of its grid.
int NominalThousandths(int code)
{
    const Symbology* row = SymbologyOf(code);
    return row != nullptr ? row->nominalBars : 0;
}

// The least layout height in which Bar2Hdc draws the linear symbol of code width wide with bars
// at least bars tall, as tall as wide at most.
int LinearLeastHeight(int code, int width, int bars, const LOGFONTA* font)
{
    int height = bars;
    while (height < width && SymbolBarHeight(code, width, height, font) < bars) {
        ++height;
    }
    return height < width ? height : width;
}

// The least layout height in which Bar2Hdc draws the 2D symbol of code, columns x rows modules,
// at module units a module with font; 0 when its label leaves no room.
int MatrixLeastHeight(int code, int columns, int rows, int module, const LOGFONTA* font)
{
    const int64_t share = font == BAR_NO_LABEL ? 0 : SymbolLabelHeight(font, 64);
    if (share >= 64) {
        return 0;
    }
    int quiet = 0, unused = 0;
    SymbolQuietZones(code, &quiet, &unused);
    const int64_t width = static_cast<int64_t>(module) * columns;
    const int64_t need = static_cast<int64_t>(module) * (rows + (share > 0 ? quiet : 0));
    int64_t height = need * 64 / (64 - share) - 2;
    height = height > static_cast<int64_t>(module) * rows ? height : static_cast<int64_t>(module) * rows;
    while (height < INT32_MAX && width <= INT32_MAX &&
           SymbolMatrixModule(code, columns, rows, static_cast<int>(width), static_cast<int>(height), font) <
               module) {
        ++height;
    }
    return height < INT32_MAX && width <= INT32_MAX ? static_cast<int>(height) : 0;
}

// The grid and margins of the symbol Bar2Hdc draws of text as kind, and its least rectangle at
// unit units a unit; a 2D symbol's the one the call's memory work holds made.
void Measure(const char* text, const LOGFONTA* font, int kind, int unit, SymbolWork* work,
             BAR_CODE_INFO* info)
{
    const bool square = SymbolIs2D(kind);
    if (!square || !SymbolMatrixIn(kind, text, LibraryChoices, work, &info->columns, &info->rows)) {
        info->columns = SymbolUnitsIn(kind, text, work);
        info->rows = 1;
    }
    info->unitsPerModule = SymbolUnitsPerModule(kind);
    SymbolQuietZones(kind, &info->quietLeft, &info->quietRight);
    info->quietTop = info->quietBottom = square ? info->quietLeft : 0;
    const int64_t width = static_cast<int64_t>(unit) * info->columns;
    if (unit <= 0 || width > INT32_MAX) {
        return;
    }
    info->leastWidth = static_cast<int>(width);
    const int64_t bars = (static_cast<int64_t>(NominalThousandths(kind)) * unit + 999) / 1000;
    info->leastHeight = square ? MatrixLeastHeight(kind, info->columns, info->rows, unit, font)
                               : LinearLeastHeight(kind, info->leastWidth,
                                                   bars < INT32_MAX ? static_cast<int>(bars) : INT32_MAX, font);
}

// The symbology Bar2Hdc draws text as under code, 0 for none: BarCodeTyp's, if it draws the whole
// text, judged in the call's memory work (which keeps a 2D symbol for Measure).
int DrawnKind(const char* text, int code, SymbolWork* work)
{
    const int kind = SymbolKind(text, code, work);
    return kind != 0 && lstrlenA(text) <= SymbolCopyLength(kind) && SymbolCopyValid(kind, text) != 0 ? kind
                                                                                                     : 0;
}

} // namespace

int BAR_CALL BarCodeInfo(const char* text, const LOGFONTA* font, int code, int unit, BAR_CODE_INFO* info) noexcept
{
    if (info == nullptr || info->cbSize < LeastInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BAR_CODE_INFO filled = {};
    filled.cbSize = info->cbSize;
    SymbolWork work = NoSymbolWork;
    const int kind = DrawnKind(text, code, &work);
    if (kind != 0) {
        filled.code = kind;
        Measure(text, font, kind, unit, &work, &filled);
    }
    SymbolWorkRelease(&work);
    if (kind == 0) {
        SymbolRefusalUtf8(text, code, filled.reason, sizeof filled.reason);
        SymbolRefusal(text, code, filled.reasonAnsi, sizeof filled.reasonAnsi);
    }
    // Only what the caller's form of the record holds.
    const UINT size = info->cbSize < sizeof filled ? info->cbSize : static_cast<UINT>(sizeof filled);
    std::memcpy(info, &filled, size);
    return filled.code != 0 ? 1 : 0;
}
