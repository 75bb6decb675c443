// A picture's memory: the library's symbol work released with it, element strings read once.
// SPDX-License-Identifier: Apache-2.0
#include "request/picture_work.h"

std::shared_ptr<PictureWork> NewPictureWork()
{
    return std::shared_ptr<PictureWork>(new PictureWork, [](PictureWork* work) {
        SymbolWorkRelease(&work->symbols);
        delete work;
    });
}

SymbolWork* SymbolsOf(PictureWork* work)
{
    return work != nullptr ? &work->symbols : nullptr;
}

const ElementStrings& ReadElementStrings(const std::string& text, ElementStrings* strings)
{
    if (!strings->read || strings->text != text) {
        strings->text = text;
        strings->problem = Gs1Read(strings->text.c_str(), &strings->message, &strings->reading);
        strings->read = true;
    }
    return *strings;
}

const ElementStrings& PictureElementStrings(const std::string& text, PictureWork* work,
                                            ElementStrings* strings)
{
    return ReadElementStrings(text, work != nullptr ? &work->gs1 : strings);
}
