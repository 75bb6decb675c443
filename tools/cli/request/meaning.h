// What a user's text means: the symbology and the library's texts of the main symbol and its
// add-on under the code asked for, or why it means none. The tool's auto never turns a retail
// number into another symbology: digits of a retail length are that symbol with its check digit
// verified, an ISBN as printed is the ISBN, and other digits are refused (11 and 7 with the word
// that a leading zero may have been dropped), as is a number with a letter that passes for a digit.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_MEANING_H
#define LINORA_CLI_MEANING_H

#include <memory>
#include <string>

#include "request/picture_work.h"

// A picture's texts as the library takes them: its main symbol's, of the symbology kind, and an
// add-on's beside it; and the picture's memory, in which its plan and drawing read them (null:
// each call's own).
struct Parts {
    std::string main;
    int kind = 0;
    std::string addOn; // "" for none
    int addOnCode = 0;
    std::shared_ptr<PictureWork> work = nullptr;
};

struct Meaning {
    Parts parts;
    std::string problem; // "" when the text means a symbol
};

// The symbol that text (code page 1252) means under code (-1: auto), with the add-on of --addon
// ("" for none) or of TEXT+DIGITS; key is the AI a bare number stands for under GS1-128 (see
// ParseCode). The checks are made in the picture's memory work, null for none.
Meaning MeaningOf(const std::string& text, int code, const std::string& addOn, const std::string& key = "",
                  PictureWork* work = nullptr);

// The name of a picture's symbol as the tool reports it: "EAN-13", "EAN-13 + EAN-5 add-on".
std::string PictureName(const Parts& parts);

#endif
