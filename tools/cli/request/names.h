// The symbologies as the tool's users name them: the words of --code (any letter case, with the
// aliases people type) and the English names the tool reports them by.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_NAMES_H
#define LINORA_CLI_NAMES_H

#include <string>

// The code of a symbology word in any letter case (auto: -1), and where they are not null into key
// the AI a bare number stands for under the word (sscc: "00", gtin14: "01", others "") and into
// link whether the word is digital-link's, a QR Code of a GS1 Digital Link URI; false for no such
// word.
bool CodeOfWord(const std::string& word, int* code, std::string* key = nullptr, bool* link = nullptr);

// Every word, the first of each symbology's its main one, for help texts: "isbn, ean13 (ean-13,
// ean), ..., auto".
std::string CodeWordList();

// The library's English name of a single symbology code ("EAN-13", "Code 39"); "" for any other code.
std::string SymbologyName(int code);

#endif
