// libzint and zxing-cpp as second writers, to compare ours with module for module and by size;
// native only.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_ZINT_WRITER_H
#define LINORA_TESTS_ZINT_WRITER_H

#include <string>
#include <vector>

namespace probe {

// libzint's modules of text in symbology (a BARCODE_ number) with its options 1 to 3, row by row
// as '#' and '.'; empty when libzint refuses the text.
std::vector<std::string> ZintModules(int symbology, const std::string& text, int option1, int option2,
                                     int option3);

// The modules across and down of zxing-cpp's symbol of a code page 1252 text in format (a zxing-cpp
// format name: "DataMatrix", "Code128"), with no margin; {0, 0} when its writer refuses the text.
struct WrittenSize {
    int across, down;
};
WrittenSize ZxingWrittenSize(const char* format, const std::string& text);

} // namespace probe

#endif
