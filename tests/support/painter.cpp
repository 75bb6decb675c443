// Direct painter calls for worked examples that name an exact label height.
// SPDX-License-Identifier: Apache-2.0
#include "support/painter.h"

#include "platform/win32.h"

#include "support/gdi_probe.h"
#include "symbols/paint.h"

namespace probe {

int PaintLandscape(HDC dc, Painter painter, const char* text, const RECT& layout, int labelHeight)
{
    const PaintContext context = {
        {dc, {0, 0, 0, layout.right - layout.left}, {}, nullptr},
        LibraryChoices, nullptr, false
    };
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    LOGFONTA record = {labelHeight, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"};
    HFONT font = labelHeight != 0 ? CreateFontIndirectA(&record) : nullptr;
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    int result = painter(context, text, &layout, labelHeight);
    if (font != nullptr) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return result;
}

std::vector<std::string> PaintPixels(Painter painter, const char* text, const RECT& layout, int labelHeight)
{
    Canvas canvas = NewCanvas(layout.right, layout.bottom);
    PaintLandscape(canvas.dc, painter, text, layout, labelHeight);
    std::vector<std::string> pixels = ReadPixels(canvas);
    FreeCanvas(&canvas);
    return pixels;
}

} // namespace probe
