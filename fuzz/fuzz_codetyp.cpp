// BarCodeTyp and BarCodeName over any code and any bytes.
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

#include "linora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    int code = in.ConsumeIntegral<int32_t>();
    std::string text = in.ConsumeRemainingBytesAsString();
    int kind = BarCodeTyp(text.c_str(), code);
    // The answer is 0 or one requested code, and the names are always terminated strings.
    if (kind != 0 && ((kind & (kind - 1)) != 0 || (kind & code) == 0 || kind > BAR_3OF9)) {
        __builtin_trap();
    }
    if (std::strlen(BarCodeName(kind)) == 0 || std::strlen(BarCodeName(code)) == 0) {
        __builtin_trap();
    }
    return 0;
}
