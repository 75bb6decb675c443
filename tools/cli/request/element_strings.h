// GS1 element strings as the tool's users write them, "(01)09501101530003(10)ABC123", and the
// reasons the library would draw none.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_ELEMENT_STRINGS_H
#define LINORA_CLI_ELEMENT_STRINGS_H

#include <string>

#include "request/meaning.h"

// Whether text begins as element strings do: an AI of 2 to 4 digits in parentheses.
bool LooksLikeElementStrings(const std::string& text);

// The GS1 symbol of kind (GS1-128, GS1 QR Code) of text into parts, or why there is none. key is
// the AI a bare number stands for (the words sscc and gtin14: "00" and "01"), "" where the text
// must be element strings. The element strings are read once for the picture of work (null: none).
std::string Gs1Text(const std::string& text, const std::string& key, int kind, PictureWork* work,
                    Parts* parts);

// The GS1 Digital Link URI of element strings on domain ("https://id.gs1.org") as GS1's own
// generator writes it: the first primary key and its qualifiers in the path in the order GS1's
// table gives them, every other element string once as a query parameter, those of predefined
// length first, each group in the order given; their data percent-encoded. Returns "" or why
// there is none.
std::string DigitalLinkUri(const std::string& text, const std::string& domain, std::string* uri);

// How a GTIN of 13, 12 or 8 digits is written where 14 belong, after head ("" or "(01)"): behind
// leading zeros (with a word on its check digit when it is wrong), and for 13 digits the other
// reading, an indicator digit and 12 digits without their check digit.
std::string GtinReadings(const std::string& digits, const std::string& head);

// The characters of the label Bar2Hdc prints below the GS1-128 symbol of a valid text: its AIs in
// parentheses and their data; read once for the picture of work (null: none).
int Gs1ShownLength(const std::string& text, PictureWork* work);

#endif
