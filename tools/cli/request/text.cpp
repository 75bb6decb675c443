// Code page 1252 to and from UTF-8, by the platform's own table of the code page; strict UTF-8.
// SPDX-License-Identifier: Apache-2.0
#include "request/text.h"

#include "platform/win32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

// The platform's own table of the code page reads each byte; the five bytes it leaves undefined
// are their C1 control characters on every platform, as Windows reads them, so that a code page
// 1252 list's bytes come back as they were.
uint32_t Cp1252Character(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    WCHAR wide = 0;
    if (value < 0x80 || MultiByteToWideChar(1252, 0, &byte, 1, &wide, 1) != 1 || wide == 0xFFFD) {
        return value;
    }
    return wide;
}

namespace {

// The byte of code page 1252 for a Unicode character; false for one the code page does not have.
bool Cp1252Byte(uint32_t character, char* byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = static_cast<char>(character);
        return true;
    }
    for (int value = 0x80; value < 0xA0; ++value) {
        if (Cp1252Character(static_cast<char>(value)) == character) {
            *byte = static_cast<char>(value);
            return true;
        }
    }
    return false;
}

// A character of the code page (at most U+FFFF) appended in UTF-8.
void AppendUtf8(uint32_t character, std::string* utf8)
{
    if (character < 0x80) {
        *utf8 += static_cast<char>(character);
    } else if (character < 0x800) {
        *utf8 += static_cast<char>(0xC0 | character >> 6);
        *utf8 += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        *utf8 += static_cast<char>(0xE0 | character >> 12);
        *utf8 += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        *utf8 += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// The character of the UTF-8 sequence at text[*at], *at moved past it; false for a sequence that
// is no UTF-8 (RFC 3629): a stray or missing continuation byte, an overlong form, a surrogate, or
// beyond U+10FFFF.
bool NextCharacter(const std::string& text, size_t* at, uint32_t* character)
{
    auto lead = static_cast<unsigned char>(text[*at]);
    // The least character of each length: a smaller one in it is an overlong form.
    constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() - *at < length) {
        return false;
    }
    uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(text[*at + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    if (value < Least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    *character = value;
    *at += length;
    return true;
}

} // namespace

bool Cp1252FromUtf8(const std::string& utf8, std::string* cp1252)
{
    cp1252->clear();
    uint32_t character = 0;
    for (size_t at = 0; at < utf8.size();) {
        char byte = 0;
        if (!NextCharacter(utf8, &at, &character) || !Cp1252Byte(character, &byte)) {
            return false;
        }
        *cp1252 += byte;
    }
    return true;
}

bool IsUtf8(const std::string& text)
{
    uint32_t character = 0;
    for (size_t at = 0; at < text.size();) {
        if (!NextCharacter(text, &at, &character)) {
            return false;
        }
    }
    return true;
}

std::string Utf8FromCp1252(const std::string& text)
{
    std::string utf8;
    for (char byte : text) {
        AppendUtf8(Cp1252Character(byte), &utf8);
    }
    return utf8;
}

#if defined(_WIN32)
std::string Utf8FromWide(const std::wstring& wide)
{
    const int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &utf8[0], length, nullptr, nullptr);
    }
    return utf8;
}

std::wstring WideFromUtf8(const std::string& utf8)
{
    const int size = static_cast<int>(utf8.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], length);
    }
    return wide;
}
#endif

std::string Utf8FromCp1252(const char* text)
{
    return Utf8FromCp1252(std::string(text));
}

namespace {

// The bytes of the control character at text[at]: 1 for a C0 control or DEL, 2 for a C1 control
// in UTF-8 (U+0080 to U+009F, which a terminal may obey as it obeys ESC: a code page 1252 list's
// undefined bytes are such), 0 for any other.
size_t ControlLength(const std::string& text, size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    return byte < 0x20 || byte == 0x7F ? 1 : byte == 0xC2 && next >= 0x80 && next <= 0x9F ? 2 : 0;
}

bool HasControl(const std::string& text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (ControlLength(text, at) != 0) {
            return true;
        }
    }
    return false;
}

std::string OctalOf(char c)
{
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
    return octal;
}

} // namespace

std::string Quoted(const std::string& name)
{
    if (!HasControl(name)) {
        return name;
    }
    std::string quoted = "$'";
    for (size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        const size_t control = ControlLength(name, at);
        quoted += control == 2             ? OctalOf(c) + OctalOf(name[++at])
                  : control == 1           ? OctalOf(c)
                  : c == '\'' || c == '\\' ? std::string("\\") + c
                                           : std::string(1, c);
    }
    return quoted + "'";
}

std::string Escaped(const std::string& message)
{
    std::string escaped;
    for (size_t at = 0; at < message.size(); ++at) {
        const size_t control = ControlLength(message, at);
        escaped += control == 0 ? std::string(1, message[at]) : OctalOf(message[at]);
        escaped += control == 2 ? OctalOf(message[++at]) : "";
    }
    return escaped;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string TrimSpaces(const std::string& text)
{
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string InQuotes(const std::string& cell)
{
    const std::string quoted = Quoted(cell);
    return quoted == cell ? "'" + cell + "'" : quoted;
}

std::string Lowercase(std::string word)
{
    for (char& c : word) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
}
