// The human-readable text below a 2D symbol as the tool prints it itself: the characters the
// library shows, in lines that fit the symbol's width.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_LABEL_H
#define LINORA_CLI_LABEL_H

#include <cstddef>
#include <string>
#include <vector>

#include "request/meaning.h"

// The text Bar2Hdc prints below the symbol of parts: a GS1 symbol's AIs in parentheses before
// their data (check digits included), another symbol's characters from space on (no control
// characters).
std::string ShownText(const Parts& parts);

// text in lines of at most perLine characters (at least 1): element strings (gs1) broken before
// an AI, as many to a line as fit and one longer than a line on a line of its own; any other text
// cut at a space where a line has one, or else at perLine.
std::vector<std::string> LabelLines(const std::string& text, bool gs1, size_t perLine);

#endif
