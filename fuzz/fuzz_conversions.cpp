// Both conversions into heap buffers of exactly the documented room, so one byte too many is a
// reported overflow.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

#include "linora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = FuzzedDataProvider(data, size).ConsumeRemainingBytesAsString();
    std::unique_ptr<char[]> ean(new char[19]);
    std::unique_ptr<char[]> isbn(new char[15]);
    int toEan = BarEanFromIsbn(ean.get(), text.c_str());
    int toIsbn = BarIsbnFromEan(isbn.get(), text.c_str());
    // A success gives 13 characters; a failure one of the messages.
    if ((toEan == 1 && std::strlen(ean.get()) != 13) || (toIsbn == 1 && std::strlen(isbn.get()) != 13)) {
        __builtin_trap();
    }
    if (toEan == 1 && toIsbn == 1) {
        __builtin_trap(); // nothing is both an ISBN and a 978 EAN-13
    }
    return 0;
}
