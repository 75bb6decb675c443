// The bounded writer of words into a caller's buffer.
// SPDX-License-Identifier: Apache-2.0
#include "symbols/words.h"

#include <climits>

Words WordsInto(char* buffer, int size)
{
    Words words = {buffer, buffer != nullptr && size > 0 ? size : 0, 0, buffer == nullptr || size < 1};
    if (words.size > 0) {
        buffer[0] = '\0';
    }
    return words;
}

namespace {

void Count(Words* words, int n)
{
    words->length = words->length > INT_MAX - n ? INT_MAX : words->length + n;
}

} // namespace

void AddWhole(Words* words, const char* bytes, int n)
{
    // The bytes go where they and the terminator fit; the count goes on regardless.
    words->cut = words->cut || words->length >= words->size - n;
    if (!words->cut) {
        for (int k = 0; k < n; ++k) {
            words->buffer[words->length + k] = bytes[k];
        }
        words->buffer[words->length + n] = '\0';
    }
    Count(words, n);
}

void AddByte(Words* words, char c)
{
    AddWhole(words, &c, 1);
}

char* WordsRest(const Words* words)
{
    return words->cut ? nullptr : words->buffer + words->length;
}

int WordsRoom(const Words* words)
{
    return words->cut ? 0 : words->size - words->length;
}

void AddWritten(Words* words, int length)
{
    Count(words, length);
    words->cut = words->cut || words->length >= words->size;
}

void AddBytes(Words* words, const char* bytes, int n)
{
    for (int k = 0; k < n; ++k) {
        AddByte(words, bytes[k]);
    }
}

void AddWords(Words* words, const char* text)
{
    for (; *text != '\0'; ++text) {
        AddByte(words, *text);
    }
}

void AddNumber(Words* words, int number)
{
    // Digits from the last, through an unsigned magnitude so that INT_MIN has one too.
    char digits[12];
    int n = 0;
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) {
        AddByte(words, '-');
    }
    while (n > 0) {
        AddByte(words, digits[--n]);
    }
}

void AddPrintable(Words* words, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        AddByte(words, '\'');
        AddByte(words, c);
        AddByte(words, '\'');
        return;
    }
    constexpr char Hex[] = "0123456789ABCDEF";
    AddWords(words, "the byte 0x");
    AddByte(words, Hex[byte >> 4]);
    AddByte(words, Hex[byte & 15]);
}
