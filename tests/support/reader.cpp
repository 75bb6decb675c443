// zxing-cpp over the '#'/'.' pixel rows of the GDI probe, and the BMP and PNG file readers.
// SPDX-License-Identifier: Apache-2.0
#define ZX_USE_UTF8 1
#include "support/reader.h"

#include "platform/win32.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <cstdint>
#include <cstring>
#include <png.h>

#include "support/files.h"

namespace probe {

Grey Padded(const std::vector<std::string>& pixels, int margin)
{
    Grey grey;
    int height = static_cast<int>(pixels.size());
    int width = height > 0 ? static_cast<int>(pixels[0].size()) : 0;
    grey.width = width + 2 * margin;
    grey.height = height + 2 * margin;
    grey.lum.assign(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height), 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                grey.lum[static_cast<size_t>(y + margin) * static_cast<size_t>(grey.width) +
                         static_cast<size_t>(x + margin)] = 0;
            }
        }
    }
    return grey;
}

namespace {

std::string Read(const std::vector<std::string>& pixels, const ZXing::DecodeHints& hints, int margin = 40)
{
    Grey grey = Padded(pixels, margin);
    ZXing::ImageView image(grey.lum.data(), grey.width, grey.height, ZXing::ImageFormat::Lum);
    ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid()) {
        return "(unread)";
    }
    // A GS1 symbol says so in its identifier (FNC1 in first position): that is part of what it
    // carries, so it is returned before the data.
    const std::string identifier = result.symbologyIdentifier();
    const bool gs1 = identifier == "]C1" || identifier == "]Q3" || identifier == "]d2";
    return gs1 ? identifier + result.text() : result.text();
}

} // namespace

std::string ReadBarcode(const std::vector<std::string>& pixels, const char* format, int margin)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    return Read(pixels, hints, margin);
}

std::string ReadBarcodeBytes(const std::vector<std::string>& pixels, const char* format, int margin)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryHarder(true);
    Grey grey = Padded(pixels, margin);
    ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(grey.lum.data(), grey.width, grey.height, ZXing::ImageFormat::Lum), hints);
    return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : "(unread)";
}

std::string ReadBarcodeWithAddOn(const std::vector<std::string>& pixels, int margin)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    hints.setTryHarder(true);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    return Read(pixels, hints, margin);
}

std::vector<std::string> ModulePixels(const uint8_t* modules, int rows, int columns, int scale)
{
    std::vector<std::string> pixels;
    for (int y = 0; y < rows * scale; ++y) {
        pixels.emplace_back(static_cast<size_t>(columns * scale), '.');
        for (int x = 0; x < columns * scale; ++x) {
            if (modules[y / scale * columns + x / scale] != 0) {
                pixels.back()[static_cast<size_t>(x)] = '#';
            }
        }
    }
    return pixels;
}

std::vector<std::string> BmpPixels(const std::vector<unsigned char>& file)
{
    auto dword = [&](size_t at) { return Le32(file, at); };
    if (file.size() < 62 || file[0] != 'B' || file[1] != 'M' || file[28] != 1) {
        return {};
    }
    auto width = static_cast<int32_t>(dword(18));
    auto height = static_cast<int32_t>(dword(22));
    size_t offset = dword(10);
    size_t stride = static_cast<size_t>((width + 31) / 32 * 4);
    if (width <= 0 || height <= 0 || file.size() < offset + stride * static_cast<size_t>(height)) {
        return {};
    }
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = file.data() + offset + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (((row[x / 8] >> (7 - x % 8)) & 1) == 0) {
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
            }
        }
    }
    return rows;
}

std::vector<std::string> PngPixels(const std::string& path, uint32_t* xPerMetre)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    // Transparent pixels are the paper: a renderer leaves what lies beyond the picture's frame
    // transparent (libwmf where a label reaches beyond it).
    const png_color paper = {255, 255, 255};
    if (!png_image_finish_read(&image, &paper, grey.data(), 0, nullptr)) {
        return {};
    }
    std::vector<std::string> rows(image.height, std::string(image.width, '.'));
    for (png_uint_32 y = 0; y < image.height; ++y) {
        for (png_uint_32 x = 0; x < image.width; ++x) {
            if (grey[y * image.width + x] < 128) {
                rows[y][x] = '#';
            }
        }
    }
    if (xPerMetre != nullptr) {
        // The simplified API hides pHYs: walk the file's chunks, each its big-endian length, its
        // name, the data and a CRC, after the 8-byte signature.
        std::vector<unsigned char> bytes = ReadBytes(path);
        auto be32 = [&bytes](size_t at) {
            return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
                   uint32_t{bytes[at + 3]};
        };
        for (size_t at = 8; at + 12 <= bytes.size(); at += 12 + size_t{be32(at)}) {
            if (std::memcmp(&bytes[at + 4], "pHYs", 4) == 0) {
                *xPerMetre = be32(at + 8);
            }
        }
    }
    return rows;
}

std::string Utf8(const std::string& text)
{
    std::string utf8;
    for (char c : text) {
        WCHAR wide = static_cast<unsigned char>(c);
        if (MultiByteToWideChar(1252, 0, &c, 1, &wide, 1) != 1 || wide == 0xFFFD) {
            wide = static_cast<unsigned char>(c); // undefined in the code page: its C1 control
        }
        if (wide < 0x80) {
            utf8 += static_cast<char>(wide);
        } else if (wide < 0x800) {
            utf8 += static_cast<char>(0xC0 | wide >> 6);
            utf8 += static_cast<char>(0x80 | (wide & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | wide >> 12);
            utf8 += static_cast<char>(0x80 | (wide >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (wide & 0x3F));
        }
    }
    return utf8;
}

} // namespace probe
