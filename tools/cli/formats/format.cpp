// The formats' table read.
// SPDX-License-Identifier: Apache-2.0
#include "formats/format.h"

#include "request/text.h"

const FormatFacts& FactsOf(Format format)
{
    for (const FormatFacts& facts : Formats) {
        if (facts.format == format) {
            return facts;
        }
    }
    return Formats[0];
}

bool ParseFormat(const std::string& word, Format* format)
{
    const std::string lower = Lowercase(word);
    for (const FormatFacts& facts : Formats) {
        if (lower == facts.word) {
            *format = facts.format;
            return true;
        }
    }
    return false;
}

std::string BuildLacks(Format format)
{
#if !defined(LINORA_HAVE_CAIRO)
    if (format == Format::Pdf || format == Format::Eps) {
        return std::string("this build writes no ") + (format == Format::Pdf ? "PDF" : "EPS") +
               ": PDF and EPS are drawn by cairo, which it was built without (BMP, PNG, WMF and SVG are "
               "written)";
    }
#endif
#if !defined(LINORA_HAVE_PNG)
    if (format == Format::Png) {
        return "this build writes no PNG: it was built without a PNG encoder";
    }
#endif
    (void)format;
    return "";
}
