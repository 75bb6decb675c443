// The symbology words and names.
// SPDX-License-Identifier: Apache-2.0
#include "request/names.h"

#include <string_view>

#include "linora.h"
#include "request/text.h"
#include "symbols/facts.h"

namespace {

struct Symbology {
    int code;
    const char* words; // the --code words, the main one first, separated by spaces; null: the
                       // library's words of code
    const char* key;   // GS1-128 under a GS1 key's words: the AI a bare number stands for; "link"
                       // for the QR Code of element strings' GS1 Digital Link URI
};

// In the order the help lists them: the library's words of each symbology, and the tool's own.
// clang-format off
constexpr Symbology Symbologies[] = {
    {BAR_ISBN,           nullptr,                          ""    },
    {BAR_EAN13,          nullptr,                          ""    },
    {BAR_EAN8,           nullptr,                          ""    },
    {BAR_UPC12,          nullptr,                          ""    },
    {BAR_EAN5,           nullptr,                          ""    },
    {BAR_EAN2,           nullptr,                          ""    },
    {BAR_2OF5,           nullptr,                          ""    },
    {BAR_CODABAR,        nullptr,                          ""    },
    {BAR_3OF9,           nullptr,                          ""    },
    {BAR_CODE128,        nullptr,                          ""    },
    {BAR_GS1_128,        nullptr,                          ""    },
    {BAR_GS1_128,        "sscc sscc18 sscc-18",            "00"  },
    {BAR_GS1_128,        "gtin14 gtin-14",                 "01"  },
    {BAR_ITF14,          nullptr,                          ""    },
    {BAR_ISBN13,         nullptr,                          ""    },
    {BAR_QR,             nullptr,                          ""    },
    {BAR_GS1_QR,         nullptr,                          ""    },
    {BAR_QR,             "digital-link gs1-digital-link",  "link"},
    {BAR_DATAMATRIX,     nullptr,                          ""    },
    {BAR_GS1_DATAMATRIX, nullptr,                          ""    },
    {-1,                 "auto",                           ""    },
    {-1,                 "retail",                         "retail"},
};

// clang-format on

const char* WordsOf(const Symbology& entry)
{
    return entry.words != nullptr ? entry.words : SymbolWords(entry.code);
}

// Whether word is one of the space-separated words; compared in place, as a batch asks this of
// every line.
bool AmongWords(const std::string& word, const char* words)
{
    for (const char* at = words; *at != '\0';) {
        const char* end = at;
        while (*end != '\0' && *end != ' ') {
            ++end;
        }
        if (word.compare(0, std::string::npos, at, static_cast<size_t>(end - at)) == 0) {
            return true;
        }
        at = *end == ' ' ? end + 1 : end;
    }
    return false;
}

} // namespace

bool CodeOfWord(const std::string& word, int* code, std::string* key, bool* link)
{
    const std::string lower = Lowercase(word);
    for (const Symbology& entry : Symbologies) {
        if (!lower.empty() && AmongWords(lower, WordsOf(entry))) {
            const bool linked = std::string_view(entry.key) == "link";
            *code = entry.code;
            if (key != nullptr) {
                *key = linked ? "" : entry.key;
            }
            if (link != nullptr) {
                *link = linked;
            }
            return true;
        }
    }
    return false;
}

std::string CodeWordList()
{
    std::string list;
    for (const Symbology& entry : Symbologies) {
        std::string words = WordsOf(entry);
        size_t space = words.find(' ');
        list += (list.empty() ? "" : ", ") + words.substr(0, space);
        if (space != std::string::npos) {
            std::string aliases = words.substr(space + 1);
            for (size_t at = aliases.find(' '); at != std::string::npos; at = aliases.find(' ', at + 2)) {
                aliases.replace(at, 1, ", ");
            }
            list += " (" + aliases + ")";
        }
    }
    return list;
}

std::string SymbologyName(int code)
{
    return SymbolName(code);
}
