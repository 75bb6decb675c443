// String calls of our Win32 subset: MulDiv, the lstr calls and wsprintfA.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// Windows caps wsprintfA output at 1024 bytes, terminator included.
constexpr int WsprintfLimit = 1024;

struct Sink {
    char* out;
    int used;
};

void Put(Sink* sink, char c)
{
    if (sink->used < WsprintfLimit - 1) {
        sink->out[sink->used++] = c;
    }
}

void PutPadded(Sink* sink, const char* text, int length, int width, bool leftAlign)
{
    int pad = width > length ? width - length : 0;
    if (!leftAlign) {
        for (int i = 0; i < pad; ++i) {
            Put(sink, ' ');
        }
    }
    for (int i = 0; i < length; ++i) {
        Put(sink, text[i]);
    }
    if (leftAlign) {
        for (int i = 0; i < pad; ++i) {
            Put(sink, ' ');
        }
    }
}

int ReadNumber(const char** cursor)
{
    int value = 0;
    while (**cursor >= '0' && **cursor <= '9') {
        if (value < 100000) {
            value = value * 10 + (**cursor - '0');
        }
        ++*cursor;
    }
    return value;
}

// Length of s, stopping at precision when one is given.
int BoundedLength(const char* s, int precision)
{
    int length = 0;
    while ((precision < 0 || length < precision) && s[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

extern "C" {

int WINAPI MulDiv(int number, int numerator, int denominator) noexcept
{
    if (denominator == 0) {
        return -1;
    }
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Round halves away from zero: move the product half a divisor outward, then truncate.
    int64_t half = divisor / 2;
    int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    // Windows reports -1 for any result that does not fit, and INT_MIN counts as not fitting.
    if (result > INT_MAX || result < -static_cast<int64_t>(INT_MAX)) {
        return -1;
    }
    return static_cast<int>(result);
}

int WINAPI lstrlenA(LPCSTR text) noexcept
{
    if (text == nullptr) {
        return 0;
    }
    size_t length = std::strlen(text);
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) noexcept
{
    return std::strcpy(destination, source);
}

LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int count) noexcept
{
    if (count <= 0) {
        return destination;
    }
    int i = 0;
    for (; i < count - 1 && source[i] != '\0'; ++i) {
        destination[i] = source[i];
    }
    destination[i] = '\0';
    return destination;
}

int WINAPIV wsprintfA(LPSTR output, LPCSTR format, ...) noexcept
{
    Sink sink{output, 0};
    va_list args;
    va_start(args, format);
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            Put(&sink, *f);
            continue;
        }
        ++f;
        bool leftAlign = *f == '-';
        if (leftAlign) {
            ++f;
        }
        int width = ReadNumber(&f);
        int precision = -1;
        if (*f == '.') {
            ++f;
            precision = ReadNumber(&f);
        }
        if (*f == 'c') {
            char c = static_cast<char>(va_arg(args, int));
            PutPadded(&sink, &c, 1, width, leftAlign);
        } else if (*f == 's') {
            const char* s = va_arg(args, const char*);
            if (s == nullptr) {
                s = "(null)";
            }
            PutPadded(&sink, s, BoundedLength(s, precision), width, leftAlign);
        } else if (*f == '\0') {
            break;
        } else {
            Put(&sink, *f); // "%%" and unknown conversions print the character itself
        }
    }
    va_end(args);
    output[sink.used] = '\0';
    return sink.used;
}

} // extern "C"
