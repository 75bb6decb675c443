// Code page 1252 to and from UTF-8, by the platform's own table of the code page.
#include "text.h"

#include "platform/win32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Bytes of code page 1252 for each Unicode character the code page has, from the platform's own
// table of the code page.
bool Cp1252Byte(uint32_t character, char* byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = static_cast<char>(character);
        return true;
    }
    for (int value = 0x80; value < 0xA0; ++value) {
        char in = static_cast<char>(value);
        WCHAR wide = 0;
        if (MultiByteToWideChar(1252, 0, &in, 1, &wide, 1) == 1 && wide == character && wide != 0xFFFD &&
            wide >= 0x100) {
            *byte = in;
            return true;
        }
    }
    return false;
}

} // namespace

bool Cp1252FromUtf8(const std::string& utf8, std::string* cp1252)
{
    cp1252->clear();
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > utf8.size()) {
            return false;
        }
        uint32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            character = character << 6 | (next & 0x3Fu);
        }
        char byte = 0;
        if (!Cp1252Byte(character, &byte)) {
            return false;
        }
        *cp1252 += byte;
        i += length;
    }
    return true;
}

std::string Utf8FromCp1252(const char* text)
{
    int wideLength = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(wideLength > 0 ? wideLength : 1), 0);
    MultiByteToWideChar(1252, 0, text, -1, wide.data(), wideLength);
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &utf8[0], length, nullptr, nullptr);
    return std::string(utf8.c_str()); // without the terminator the conversion counted
}

namespace {

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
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
    if (std::none_of(name.begin(), name.end(), IsControl)) {
        return name;
    }
    std::string quoted = "$'";
    for (char c : name) {
        quoted += IsControl(c) ? OctalOf(c) : c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    return quoted + "'";
}

std::string Escaped(const std::string& message)
{
    std::string escaped;
    for (char c : message) {
        escaped += IsControl(c) ? OctalOf(c) : std::string(1, c);
    }
    return escaped;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string Lowercase(std::string word)
{
    for (char& c : word) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
}
