// DrawState and the two drawing primitives, which apply the portrait rotation in one place.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "render/render.h"

// QR level M, a square, no memory until a call sets them.
thread_local OrientationState DrawState = {0, 0, 0, 0, 1, 0, nullptr, false, {}};

void DrawBar(HDC dc, int x1, int y1, int x2, int y2)
{
    if (DrawState.escapement == 0) {
        Rectangle(dc, x1, y1, x2, y2);
        return;
    }
    int bottom = WrapAdd(DrawState.originY, DrawState.span);
    Rectangle(dc, WrapAdd(DrawState.originX, y1), WrapSub(bottom, x2), WrapAdd(DrawState.originX, y2),
              WrapSub(bottom, x1));
}

void DrawLabel(HDC dc, int x, int y, const char* text, int count)
{
    if (DrawState.escapement == 0) {
        TextOutA(dc, x, y, text, count);
        return;
    }
    TextOutA(dc, WrapAdd(DrawState.originX, y), WrapSub(WrapAdd(DrawState.originY, DrawState.span), x), text,
             count);
}
