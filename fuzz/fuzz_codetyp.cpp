// BarCodeTyp and BarCodeName over any code and any bytes.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

#include "linora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    int code = in.ConsumeIntegral<int32_t>();
    std::string text = in.ConsumeRemainingBytesAsString();
    int kind = BarCodeTyp(text.c_str(), code);
    // The answer is 0 or one requested code, one of the nine for a negative code or one that names
    // any of them, and the names are always terminated strings.
    const bool nine = code < 0 || (code & 0x1FF) != 0;
    if (kind != 0 &&
        ((kind & (kind - 1)) != 0 || (kind & code) == 0 || kind > (nine ? BAR_3OF9 : BAR_GS1_DATAMATRIX))) {
        __builtin_trap();
    }
    if (std::strlen(BarCodeName(kind)) == 0 || std::strlen(BarCodeName(code)) == 0) {
        __builtin_trap();
    }
    return 0;
}
