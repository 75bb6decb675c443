// libzint as a second writer of 2D symbols, to compare ours with module for module; native only.
#ifndef LINORA_TESTS_ZINT_WRITER_H
#define LINORA_TESTS_ZINT_WRITER_H

#include <string>
#include <vector>

namespace probe {

// libzint's modules of text in symbology (a BARCODE_ number) with its options 1 to 3, row by row
// as '#' and '.'; empty when libzint refuses the text.
std::vector<std::string> ZintModules(int symbology, const std::string& text, int option1, int option2,
                                     int option3);

} // namespace probe

#endif
