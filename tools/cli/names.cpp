// The symbology words and names.
// SPDX-License-Identifier: Apache-2.0
#include "names.h"

#include "linora.h"
#include "symbols/facts.h"
#include "text.h"

namespace {

struct Symbology {
    int code;
    const char* words; // the --code words, the main one first, separated by spaces
    const char* key;   // GS1-128 under a GS1 key's words: the AI a bare number stands for; "link"
                       // for the QR Code of element strings' GS1 Digital Link URI
};

// clang-format off
constexpr Symbology Symbologies[] = {
    {BAR_ISBN,    "isbn",                              ""  },
    {BAR_EAN13,   "ean13 ean-13 ean",                  ""  },
    {BAR_EAN8,    "ean8 ean-8",                        ""  },
    {BAR_UPC12,   "upca upc-a upc upc12",              ""  },
    {BAR_EAN5,    "ean5 ean-5",                        ""  },
    {BAR_EAN2,    "ean2 ean-2",                        ""  },
    {BAR_2OF5,    "itf i2of5 2of5 interleaved-2-of-5", ""  },
    {BAR_CODABAR, "codabar",                           ""  },
    {BAR_3OF9,    "code39 code-39 3of9",               ""  },
    {BAR_CODE128, "code128 code-128",                  ""  },
    {BAR_GS1_128, "gs1-128 gs1128 ean128 ean-128",     ""  },
    {BAR_GS1_128, "sscc sscc18 sscc-18",               "00"},
    {BAR_GS1_128, "gtin14 gtin-14",                    "01"},
    {BAR_ITF14,   "itf14 itf-14",                      ""  },
    {BAR_ISBN13,  "isbn13 isbn-13",                    ""  },
    {BAR_QR,      "qr qr-code qrcode",                 ""  },
    {BAR_GS1_QR,  "gs1-qr gs1qr",                      ""  },
    {BAR_QR,      "digital-link gs1-digital-link",     "link"},
    {BAR_DATAMATRIX, "datamatrix data-matrix",            ""  },
    {BAR_GS1_DATAMATRIX, "gs1-datamatrix gs1datamatrix",      ""  },
    {-1,          "auto",                              ""  },
    {-1,          "retail",                            "retail"},
};

// clang-format on

// Whether word is one of the space-separated words.
bool AmongWords(const std::string& word, const std::string& words)
{
    return (" " + words + " ").find(" " + word + " ") != std::string::npos;
}

} // namespace

bool CodeOfWord(const std::string& word, int* code, std::string* key, bool* link)
{
    const std::string lower = Lowercase(word);
    for (const Symbology& entry : Symbologies) {
        if (!lower.empty() && AmongWords(lower, entry.words)) {
            const bool linked = std::string(entry.key) == "link";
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
        std::string words = entry.words;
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
