// The label primitive, which applies the portrait rotation as DrawBar in render.h does.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "render/render.h"

void DrawLabel(const DrawContext& draw, int x, int y, const char* text, int count)
{
    const Orientation& o = draw.orientation;
    if (o.escapement == 0) {
        TextOutA(draw.dc, x, y, text, count);
        return;
    }
    TextOutA(draw.dc, WrapAdd(o.originX, y), WrapSub(WrapAdd(o.originY, o.span), x), text, count);
}
