// A real barcode reader over our pictures: zxing-cpp, native build only.
#ifndef LINORA_TESTS_READER_H
#define LINORA_TESTS_READER_H

#include <string>
#include <vector>

namespace probe {

// Decodes a picture of ReadPixels ('#' dark) after padding it with white on every side, as the
// paper around a printed label would. format is a zxing-cpp format name ("Code39", "ITF",
// "Codabar", "EAN-13", ...). Returns the text read, Codabar with its start and stop letters, or
// "(unread)".
std::string ReadBarcode(const std::vector<std::string>& pixels, const char* format);

} // namespace probe

#endif
