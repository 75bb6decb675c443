// Bar2Hdc with any text, code, rectangle and font choice, on a recording device context and on a
// small memory bitmap; afterwards every object made is released.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <fuzzer/FuzzedDataProvider.h>

#include "linora.h"
#include "platform/posix/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    int code = in.ConsumeIntegral<int32_t>();
    RECT rect;
    rect.left = in.ConsumeIntegral<int32_t>();
    rect.top = in.ConsumeIntegral<int32_t>();
    rect.right = in.ConsumeIntegral<int32_t>();
    rect.bottom = in.ConsumeIntegral<int32_t>();
    uint8_t choice = in.ConsumeIntegral<uint8_t>();
    LOGFONTA record = {in.ConsumeIntegral<int32_t>(),
                       0,
                       in.ConsumeIntegral<int32_t>(),
                       0,
                       500,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       "Courier New"};
    const LOGFONTA* font = choice % 3 == 0 ? nullptr : choice % 3 == 1 ? BAR_NO_LABEL : &record;
    std::string text = in.ConsumeRemainingBytesAsString();

    int before = LinoraLiveGdiObjects();
    HDC recording = CreateMetaFileA(nullptr);
    int recorded = Bar2Hdc(recording, text.c_str(), &rect, font, code);
    DeleteMetaFile(CloseMetaFile(recording));

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(64, 32, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    int drawn = Bar2Hdc(dc, text.c_str(), &rect, font, code);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (recorded != drawn || (drawn != 0 && drawn != 1) || LinoraLiveGdiObjects() != before) {
        __builtin_trap();
    }
    return 0;
}
