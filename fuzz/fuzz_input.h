// Reading fuzz input: fixed-size fields from the front, the rest as a terminated text.
#ifndef LINORA_FUZZ_INPUT_H
#define LINORA_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct FuzzInput {
    const uint8_t* data;
    size_t size;

    // The next 4 bytes as a signed 32-bit value; 0 once the input runs out.
    int32_t Int()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) {
            value |= static_cast<uint32_t>(*data) << (8 * i);
        }
        return static_cast<int32_t>(value);
    }

    uint8_t Byte()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }

    // What is left, as a text that ends at its first zero byte.
    std::string Text() const
    {
        std::string text(reinterpret_cast<const char*>(data), size);
        return text.substr(0, text.find('\0'));
    }
};

#endif
