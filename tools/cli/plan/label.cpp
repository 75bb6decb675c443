// The label lines below a 2D symbol: the library's human-readable text, split to fit its width.
// SPDX-License-Identifier: Apache-2.0
#include "plan/label.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "linora.h"
#include "symbols/facts.h"
#include "symbols/gs1/gs1.h"

namespace {

// Whether an AI in parentheses begins text at at: "(" then 2 to 4 digits and ")".
bool AiAt(const std::string& text, size_t at)
{
    size_t close = text.find(')', at);
    if (text[at] != '(' || close == std::string::npos || close - at < 3 || close - at > 5) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       text.begin() + static_cast<std::ptrdiff_t>(close),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The pieces a line break may come between: each element string, or the whole text.
std::vector<std::string> Pieces(const std::string& text, bool gs1)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = 1; gs1 && at < text.size(); ++at) {
        if (AiAt(text, at)) {
            pieces.push_back(text.substr(start, at - start));
            start = at;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A piece longer than a line in lines of perLine characters, broken at a space where a line has
// one (the space left out, so that the line stays centred).
void CutInto(const std::string& piece, size_t perLine, std::vector<std::string>* lines)
{
    for (size_t start = 0; start < piece.size();) {
        size_t length = std::min(perLine, piece.size() - start), next = start + length;
        size_t space = piece.rfind(' ', start + length);
        if (next < piece.size() && space != std::string::npos && space > start) {
            length = space - start;
            next = space + 1;
        }
        lines->push_back(piece.substr(start, length));
        start = next;
    }
}

} // namespace

std::string ShownText(const Parts& parts)
{
    if (SymbolFormOf(parts.kind) == SymbolTextForm::ElementStrings) {
        ElementStrings own;
        const ElementStrings& strings = PictureElementStrings(parts.main, parts.work.get(), &own);
        char shown[Gs1MostText + 3 * Gs1MostElements];
        return strings.problem == Gs1Fine && Gs1Shown(strings.message, shown, sizeof shown) >= 0
                   ? std::string(shown)
                   : "";
    }
    std::string shown;
    std::copy_if(parts.main.begin(), parts.main.end(), std::back_inserter(shown), [](char c) {
        auto value = static_cast<unsigned char>(c);
        return value >= 0x20 && value != 0x7F; // what the painter shows
    });
    return shown;
}

std::vector<std::string> LabelLines(const std::string& text, bool gs1, size_t perLine)
{
    perLine = std::max<size_t>(1, perLine);
    std::vector<std::string> lines;
    bool open = false; // whether the last line ends with a whole piece, so the next may join it
    for (const std::string& piece : Pieces(text, gs1)) {
        if (open && lines.back().size() + piece.size() <= perLine) {
            lines.back() += piece;
        } else if (piece.size() <= perLine || gs1) { // an element string is never cut
            lines.push_back(piece);
            open = true;
        } else {
            CutInto(piece, perLine, &lines);
            open = false;
        }
    }
    return lines;
}
