// Code page conversions of our Win32 subset: 1252 to UTF-16 and UTF-16 to UTF-8.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/codepage.h"

#include "platform/win32.h"

namespace {

// Bytes 0x80 to 0x9F of code page 1252; 0 where the code page leaves a byte undefined.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Length of a string given as -1 (terminated, terminator included) or as a count.
template <typename T> int Length(const T* text, int length)
{
    if (length >= 0) {
        return length;
    }
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n + 1;
}

// The UTF-8 form of a UTF-16 unit (surrogates are passed through as they stand).
int Utf8Length(unsigned int u) noexcept
{
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

int PutUtf8(unsigned int u, char* out) noexcept
{
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
    } else if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out[0] = static_cast<char>(0xE0 | (u >> 12));
        out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
    }
    return Utf8Length(u);
}

} // namespace

uint16_t gdi::UnicodeFromCp1252(uint8_t byte) noexcept
{
    if (byte < 0x80 || byte >= 0xA0) {
        return byte;
    }
    return Cp1252High[byte - 0x80] != 0 ? Cp1252High[byte - 0x80] : 0xFFFD;
}

extern "C" {

int WINAPI MultiByteToWideChar(UINT, DWORD, LPCSTR text, int length, WCHAR* wide, int wideLength) noexcept
{
    int n = Length(text, length);
    if (wideLength == 0) {
        return n;
    }
    if (wideLength < n) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        wide[i] = gdi::UnicodeFromCp1252(static_cast<uint8_t>(text[i]));
    }
    return n;
}

int WINAPI WideCharToMultiByte(UINT, DWORD, const WCHAR* wide, int wideLength, LPSTR text, int length, LPCSTR,
                               BOOL*) noexcept
{
    int n = Length(wide, wideLength);
    int needed = 0;
    for (int i = 0; i < n; ++i) {
        needed += Utf8Length(wide[i]);
    }
    if (length == 0) {
        return needed;
    }
    if (length < needed) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        text += PutUtf8(wide[i], text);
    }
    return needed;
}

} // extern "C"
