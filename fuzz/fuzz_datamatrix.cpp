// The Data Matrix encoder over any text, shape and kind: a symbol of a size of its shape with its
// modules 0 or 1, or none; BarCodeTyp's check agrees with the painter's square; either shape has
// never more modules than the one it chose; the fewest codewords are never more than the look-ahead's
// or than ASCII alone.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "in_call.h"
#include "symbols/datamatrix/datamatrix.h"

namespace {

DmSymbol symbol, other;

DmScratch* Scratch()
{
    static DmScratch scratch;
    return &scratch;
}

// Whether the painter's symbol of text is made; into receives it.
bool Made(const std::string& text, bool gs1, DmShape shape, DmSymbol* into)
{
    return MadeInCall(gs1 ? DmOfElementStrings : DmOfText, text, shape, into);
}

// BarCodeTyp's check of text.
int Valid(const std::string& text, bool gs1)
{
    return CheckedInCall(gs1 ? Gs1DataMatrixTextValid : DataMatrixTextValid, text);
}

int Modules(const DmSymbol& s)
{
    return s.size->rows * s.size->columns;
}

// The codeword counts of the characters (bytes, 0xFF standing for FNC1) both ways.
void CheckCodewords(const std::string& text, DmShape shape)
{
    std::vector<uint16_t> characters;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        characters.push_back(byte == 0xFF ? DmFnc1Character : byte);
    }
    static uint8_t fewest[DmMostCodewords], lookAhead[DmMostCodewords];
    const int n = static_cast<int>(characters.size());
    const int a = DmCodewords(characters.data(), n, shape, Scratch(), fewest, DmMostCodewords);
    const int b = DmLookAheadCodewords(characters.data(), n, shape, Scratch(), lookAhead, DmMostCodewords);
    if (b > 0 && (a <= 0 || a > b)) {
        __builtin_trap();
    }
    int ascii = 0; // every character in ASCII, digit pairs together: never fewer than the fewest
    const uint16_t* t = characters.data();
    for (int k = 0; k < n; ++k) {
        const bool pair = k + 1 < n && t[k] >= '0' && t[k] <= '9' && t[k + 1] >= '0' && t[k + 1] <= '9';
        ascii += t[k] >= 128 && t[k] <= 255 ? 2 : 1;
        k += pair ? 1 : 0;
    }
    if (n > 0 && ascii <= DmMostCodewords && DmCapacity(ascii, shape) > 0 && (a <= 0 || a > ascii)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto shape = static_cast<DmShape>(in.ConsumeIntegralInRange<int>(DmSquare, DmAnyShape));
    const bool gs1 = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    CheckCodewords(text, shape);
    const std::string c = text.c_str(); // as a C caller passes it, up to its first zero byte
    const int valid = Valid(c, gs1);
    if (valid == 1 && !Made(c, gs1, DmSquare, &other)) {
        __builtin_trap(); // BarCodeTyp accepts what the painter cannot draw
    }
    if (!Made(c, gs1, shape, &symbol)) {
        return 0;
    }
    const DmSize* s = symbol.size;
    const bool square = s->rows == s->columns;
    if (s < DmSizes || s >= DmSizes + DmSizeCount || (shape == DmSquare && !square) ||
        (shape == DmRectangle && square)) {
        __builtin_trap();
    }
    for (int at = 0; at < Modules(symbol); ++at) {
        if (symbol.modules[at] > 1) {
            __builtin_trap();
        }
    }
    if (shape == DmSquare && valid != 1) {
        __builtin_trap();
    }
    if (shape != DmAnyShape && (!Made(c, gs1, DmAnyShape, &other) || Modules(other) > Modules(symbol))) {
        __builtin_trap();
    }
    return 0;
}
