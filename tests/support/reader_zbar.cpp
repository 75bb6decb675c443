// zbar over the '#'/'.' pixel rows of the GDI probe; apart from zxing-cpp, whose headers clash
// with zbar's C++ ones.
#include <algorithm>
#include <zbar.h>

#include "support/reader.h"

namespace probe {

using namespace zbar;

std::string ReadWithZbar(const std::vector<std::string>& pixels, bool addOns, int margin)
{
    Grey grey = Padded(pixels, margin);
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN5, ZBAR_CFG_ENABLE, addOns ? 1 : 0);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN2, ZBAR_CFG_ENABLE, addOns ? 1 : 0);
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
    zbar_image_scanner_destroy(scanner);
    std::sort(found.begin(), found.end());
    std::string joined;
    for (const std::string& f : found) {
        joined += (joined.empty() ? "" : " ") + f;
    }
    return joined.empty() ? "(unread)" : joined;
}

} // namespace probe
