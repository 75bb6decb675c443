// The tool's texts: UTF-8 on the command line and in lists, code page 1252 in the library.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_TEXT_H
#define LINORA_CLI_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 as code page 1252, the library's texts; false for bad UTF-8 or a character the code
// page does not have.
bool Cp1252FromUtf8(const std::string& utf8, std::string* cp1252);

// The Unicode character of a code page 1252 byte: the five bytes the code page leaves undefined
// are their C1 control characters, as Windows has them, on every platform.
uint32_t Cp1252Character(char byte);

// The library's code page 1252 text as UTF-8, as the one below.
std::string Utf8FromCp1252(const char* text);

// Code page 1252 bytes as UTF-8, each byte a character (the five the code page leaves undefined
// their C1 control characters, as Windows has them, on every platform; NUL stays NUL).
std::string Utf8FromCp1252(const std::string& text);

// Whether a text is strict UTF-8 (RFC 3629: no overlong form, surrogate or character beyond
// U+10FFFF).
bool IsUtf8(const std::string& text);

#if defined(_WIN32)
// UTF-16 and UTF-8, for the system's wide calls: the command line, file names, its messages.
// A lone surrogate becomes U+FFFD, a sequence that is no UTF-8 U+FFFD too.
std::string Utf8FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);
#endif

// The words a library function writes into a buffer of a size, returning their whole length, as a
// string: write(buffer, size).
template <typename Write> std::string LibraryWords(Write write)
{
    std::vector<char> buffer(static_cast<size_t>(write(nullptr, 0)) + 1);
    write(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// Whether a text is one or more digits 0 to 9 and nothing else.
bool AllDigits(const std::string& text);

// A text without the spaces before and after it.
std::string TrimSpaces(const std::string& text);

// ASCII letters of a word made lower-case, for words read in any letter case.
std::string Lowercase(std::string word);

// A name as a shell would take it back when it holds control characters (C0, DEL, and C1 in UTF-8:
// $'...' with octal escapes of their bytes, as coreutils show such names), else as it is: a
// terminal shows it and does nothing else.
std::string Quoted(const std::string& name);

// A list's cell or name as a report shows it: in single quotes, or as Quoted writes it where it
// holds control characters.
std::string InQuotes(const std::string& cell);

// A message with every control character's bytes written as Quoted writes them inside its quotes
// (a backslash and three octal digits each), the rest as it is.
std::string Escaped(const std::string& message);

#endif
