// BarCodeTyp, BarCodeName and BarCodeInfo over any code, unit and bytes.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

#include "linora.h"
#include "symbols/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    int code = in.ConsumeIntegral<int32_t>();
    int unit = in.ConsumeIntegralInRange<int32_t>(-2, 40);
    std::string text = in.ConsumeRemainingBytesAsString();
    int kind = BarCodeTyp(text.c_str(), code);
    // The answer is 0 or one requested code, one of the nine for a negative code or one that names
    // any of them, and the names are always terminated strings.
    const bool nine = code < 0 || (code & SymbolNineBits) != 0;
    if (kind != 0 &&
        ((kind & (kind - 1)) != 0 || (kind & code) == 0 || kind > (nine ? BAR_3OF9 : SymbolLastCode))) {
        __builtin_trap();
    }
    if (std::strlen(BarCodeName(kind)) == 0 || std::strlen(BarCodeName(code)) == 0) {
        __builtin_trap();
    }
    // BarCodeInfo draws what BarCodeTyp accepts or says why not, in terminated reasons.
    BAR_CODE_INFO info = {};
    info.cbSize = sizeof info;
    const int drawn = BarCodeInfo(text.c_str(), nullptr, code, unit, &info);
    const bool reasoned = info.reason[0] != '\0' && info.reasonAnsi[0] != '\0';
    if ((drawn == 1) != (info.code != 0) || (drawn == 1 && info.code != kind) || (drawn == 1) == reasoned ||
        strnlen(info.reason, sizeof info.reason) == sizeof info.reason ||
        strnlen(info.reasonAnsi, sizeof info.reasonAnsi) == sizeof info.reasonAnsi ||
        (drawn == 1 && unit > 0 && (info.leastWidth <= 0 || info.leastHeight <= 0))) {
        __builtin_trap();
    }
    return 0;
}
