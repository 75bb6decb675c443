// Real barcode readers over our pictures, zxing-cpp and zbar, and the BMP and PNG file readers that
// give them pixels; native build only.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_READER_H
#define LINORA_TESTS_READER_H

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

// An 8-bit grey picture, 255 white, with a white margin all round, as the paper around a label.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> lum;
};

Grey Padded(const std::vector<std::string>& pixels, int margin = 40);

// Decodes a picture of ReadPixels ('#' dark) after padding it with white on every side, as the
// paper around a printed label would. format is a zxing-cpp format name ("Code39", "ITF",
// "Codabar", "EAN-13", ...). Returns the text read, Codabar with its start and stop letters, a
// GS1 symbol's after its symbology identifier ("]C1" for GS1-128), or "(unread)".
// margin 0 reads the picture as it is, with only the light margins it has itself.
std::string ReadBarcode(const std::vector<std::string>& pixels, const char* format, int margin = 40);

// zxing-cpp's bytes of a symbol as they are encoded, with no character set guessed for them;
// "(unread)" for none.
std::string ReadBarcodeBytes(const std::vector<std::string>& pixels, const char* format, int margin = 40);

// zxing-cpp reading an EAN-13 with the add-on that must stand beside it: "13 digits" then a space
// and the add-on's digits, or "(unread)". margin as for ReadBarcode.
std::string ReadBarcodeWithAddOn(const std::vector<std::string>& pixels, int margin = 40);

// zbar reading the same picture, every symbol found as "TYPE:data", sorted and joined by spaces;
// add-ons are looked for only when asked.
std::string ReadWithZbar(const std::vector<std::string>& pixels, bool addOns, int margin = 40);

// A 2D symbol's modules (rows x columns, row by row, non-zero dark) as pixel rows, each module
// scale x scale pixels.
std::vector<std::string> ModulePixels(const uint8_t* modules, int rows, int columns, int scale);

// zbar looking for QR Codes alone (its linear readers find stray symbols in a QR Code's modules).
std::string ReadQrWithZbar(const std::vector<std::string>& pixels, int margin = 40);

// The pixels of a 1-bit BMP file ('#' for palette entry 0), top row first; empty when the bytes are
// not a bottom-up 1-bit BMP.
std::vector<std::string> BmpPixels(const std::vector<unsigned char>& file);

// The pixels of a PNG file of any kind ('#' darker than half grey), top row first, and its pHYs
// horizontal resolution in pixels a metre (left as it is without one); empty when libpng cannot
// read the file.
std::vector<std::string> PngPixels(const std::string& path, uint32_t* xPerMetre = nullptr);

// The UTF-8 of a code page 1252 text, as a reader gives it.
std::string Utf8(const std::string& text);

} // namespace probe

#endif
