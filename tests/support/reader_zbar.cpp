// zbar over the '#'/'.' pixel rows of the GDI probe; apart from zxing-cpp, whose headers clash
// with zbar's C++ ones.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <zbar.h>

#include "support/reader.h"

namespace probe {

using namespace zbar;

namespace {

// What the scanner, configured, finds in the picture.
std::string Scan(const std::vector<std::string>& pixels, int margin, zbar_image_scanner_t* scanner)
{
    Grey grey = Padded(pixels, margin);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(grey.width), static_cast<unsigned>(grey.height));
    zbar_image_set_data(image, grey.lum.data(), grey.lum.size(), nullptr);
    zbar_scan_image(scanner, image);
    std::vector<std::string> found;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s != nullptr; s = zbar_symbol_next(s)) {
        found.push_back(std::string(zbar_get_symbol_name(zbar_symbol_get_type(s))) + ":" +
                        zbar_symbol_get_data(s));
    }
    zbar_image_destroy(image);
    std::sort(found.begin(), found.end());
    std::string joined;
    for (const std::string& f : found) {
        joined += (joined.empty() ? "" : " ") + f;
    }
    return joined.empty() ? "(unread)" : joined;
}

} // namespace

std::string ReadWithZbar(const std::vector<std::string>& pixels, bool addOns, int margin)
{
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN5, ZBAR_CFG_ENABLE, addOns ? 1 : 0);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN2, ZBAR_CFG_ENABLE, addOns ? 1 : 0);
    std::string found = Scan(pixels, margin, scanner);
    zbar_image_scanner_destroy(scanner);
    return found;
}

std::string ReadQrWithZbar(const std::vector<std::string>& pixels, int margin)
{
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    std::string found = Scan(pixels, margin, scanner);
    zbar_image_scanner_destroy(scanner);
    return found;
}

} // namespace probe
