// The two drawing primitives, which apply the portrait rotation in one place.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "render/render.h"

void DrawBar(const DrawContext& draw, int x1, int y1, int x2, int y2)
{
    const Orientation& o = draw.orientation;
    if (o.escapement == 0) {
        Rectangle(draw.dc, x1, y1, x2, y2);
        return;
    }
    int bottom = WrapAdd(o.originY, o.span);
    Rectangle(draw.dc, WrapAdd(o.originX, y1), WrapSub(bottom, x2), WrapAdd(o.originX, y2),
              WrapSub(bottom, x1));
}

void DrawLabel(const DrawContext& draw, int x, int y, const char* text, int count)
{
    const Orientation& o = draw.orientation;
    if (o.escapement == 0) {
        TextOutA(draw.dc, x, y, text, count);
        return;
    }
    TextOutA(draw.dc, WrapAdd(o.originX, y), WrapSub(WrapAdd(o.originY, o.span), x), text, count);
}
