// The QR encoder over any text, level and kind: a symbol of a version's side with its modules 0 or
// 1, or none; BarCodeTyp's check agrees with the painter's encoding; a lower level never needs a
// larger version.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "in_call.h"
#include "symbols/qr/qr.h"

namespace {

QrSymbol symbol, lower;

// Whether the painter's symbol of text is made; into receives it.
bool Made(const std::string& text, bool gs1, QrLevel level, QrSymbol* into)
{
    return MadeInCall(gs1 ? QrOfElementStrings : QrOfText, text, level, into);
}

// BarCodeTyp's check of text.
int Valid(const std::string& text, bool gs1)
{
    return CheckedInCall(gs1 ? Gs1QrTextValid : QrTextValid, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto level = static_cast<QrLevel>(in.ConsumeIntegralInRange<int>(QrLevelL, QrLevelH));
    const bool gs1 = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    const std::string c = text.c_str(); // as a C caller passes it, up to its first zero byte
    if (!Made(c, gs1, level, &symbol)) {
        return 0;
    }
    if (symbol.version < 1 || symbol.version > QrMostVersion || symbol.side != 17 + 4 * symbol.version ||
        symbol.mask < 0 || symbol.mask > 7) {
        __builtin_trap();
    }
    for (int at = 0; at < symbol.side * symbol.side; ++at) {
        if (symbol.modules[at] > 1) {
            __builtin_trap();
        }
    }
    if (level == QrLevelM && Valid(c, gs1) != 1) {
        __builtin_trap();
    }
    if (level > QrLevelL && (!Made(c, gs1, QrLevelL, &lower) || lower.version > symbol.version)) {
        __builtin_trap();
    }
    return 0;
}
