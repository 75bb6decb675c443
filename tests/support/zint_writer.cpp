// libzint's matrix of a symbol as '#'/'.' rows, and the size of zxing-cpp's.
// SPDX-License-Identifier: Apache-2.0
#include "support/zint_writer.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <exception>
#include <zint.h>

namespace probe {

std::vector<std::string> ZintModules(int symbology, const std::string& text, int option1, int option2,
                                     int option3)
{
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_1 = option1;
    z->option_2 = option2;
    z->option_3 = option3;
    std::vector<std::string> rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) < ZINT_ERROR) {
        for (int r = 0; r < z->rows; ++r) {
            rows.emplace_back(static_cast<size_t>(z->width), '.');
            for (int c = 0; c < z->width; ++c) {
                rows.back()[static_cast<size_t>(c)] =
                    (z->encoded_data[r][c / 8] >> (c % 8) & 1) != 0 ? '#' : '.';
            }
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

WrittenSize ZxingWrittenSize(const char* format, const std::string& text)
{
    std::wstring wide;
    for (char c : text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c)); // ISO 8859-1, as it reads them
    }
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormatFromString(format));
        writer.setMargin(0);
        const ZXing::BitMatrix matrix = writer.encode(wide, 0, 0);
        return WrittenSize{matrix.width(), matrix.height()};
    } catch (const std::exception&) {
        return WrittenSize{0, 0};
    }
}

} // namespace probe
