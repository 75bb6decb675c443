// zxing-cpp over the '#'/'.' pixel rows of the GDI probe.
#define ZX_USE_UTF8 1
#include "support/reader.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <cstdint>

namespace probe {

std::string ReadBarcode(const std::vector<std::string>& pixels, const char* format)
{
    constexpr int Margin = 40;
    int height = static_cast<int>(pixels.size());
    int width = height > 0 ? static_cast<int>(pixels[0].size()) : 0;
    int paddedWidth = width + 2 * Margin;
    std::vector<uint8_t> lum(static_cast<size_t>(paddedWidth) * static_cast<size_t>(height + 2 * Margin),
                             255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                lum[static_cast<size_t>(y + Margin) * static_cast<size_t>(paddedWidth) +
                    static_cast<size_t>(x + Margin)] = 0;
            }
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    ZXing::ImageView image(lum.data(), paddedWidth, height + 2 * Margin, ZXing::ImageFormat::Lum);
    ZXing::Result result = ZXing::ReadBarcode(image, hints);
    return result.isValid() ? result.text() : "(unread)";
}

} // namespace probe
