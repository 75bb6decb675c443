// One picture's memory, which its check, plan and drawing share: the library's symbol work, so that
// each of its symbols is encoded once, and its element strings, read once.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_PICTURE_WORK_H
#define LINORA_CLI_PICTURE_WORK_H

#include <memory>
#include <string>

#include "symbols/gs1/gs1.h"
#include "symbols/work.h"

// Element strings as GS1's table read them: text's message and reading, or its problem.
struct ElementStrings {
    bool read = false; // whether text has been read
    std::string text;
    Gs1Problem problem = Gs1NoAi;
    Gs1Message message = {};
    Gs1Reading reading = {};
};

// The memory one picture's check, plan and drawing share, made for it and released with it.
struct PictureWork {
    SymbolWork symbols = NoSymbolWork;
    ElementStrings gs1;
};

// A picture's memory, its block released with the last parts that hold it.
std::shared_ptr<PictureWork> NewPictureWork();

// The picture's symbol work for the library's facts and drawing; null, each call's own memory,
// for no picture.
SymbolWork* SymbolsOf(PictureWork* work);

// The element strings of text, read into strings unless they hold text already read.
const ElementStrings& ReadElementStrings(const std::string& text, ElementStrings* strings);

// The element strings of text, read once for the picture of work, or into strings for none.
const ElementStrings& PictureElementStrings(const std::string& text, PictureWork* work,
                                            ElementStrings* strings);

#endif
