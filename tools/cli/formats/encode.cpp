// The encoders of the tool's formats, one row each: BMP and WMF by the library's own headers, PNG
// from the rows, SVG, PDF and EPS from the records.
// SPDX-License-Identifier: Apache-2.0
#include "formats/encode.h"

#include <cmath>
#include <utility>

#include "output/output.h"

namespace {

// Pixels per metre along a side: the printer's own resolution where it is known, since the
// printed size in hundredths of a millimetre may round it.
LONG PerMetre(const Canvas& c, int pixels, int printed)
{
    return static_cast<LONG>(c.dpi > 0 ? std::lround(c.dpi / MmPerInch * 1000)
                                       : BmpResolution(pixels, printed));
}

bool EncodeBmp(const Plan& plan, const Bytes& rows, Bytes* file)
{
    const Canvas& c = plan.canvas;
    file->assign(BmpHeaderSize, 0);
    BuildBmpHeader(c.width, c.height, static_cast<DWORD>(rows.size()), PerMetre(c, c.width, c.printWidth),
                   PerMetre(c, c.height, c.printHeight), file->data());
    file->insert(file->end(), rows.begin(), rows.end());
    return true;
}

bool EncodePng(const Plan& plan, const Bytes& rows, Bytes* file)
{
    const Canvas& c = plan.canvas;
    return PngFromRows(rows, c.width, c.height, static_cast<unsigned int>(PerMetre(c, c.width, c.printWidth)),
                       static_cast<unsigned int>(PerMetre(c, c.height, c.printHeight)), file);
}

bool EncodeWmf(const Plan& plan, const Bytes& records, Bytes* file)
{
    const Canvas& c = plan.canvas;
    file->assign(PlaceableHeaderSize, 0);
    BuildPlaceableHeader(c.width, c.height, file->data(),
                         static_cast<unsigned int>(std::lround(MmPerInch / c.unitMm)));
    file->insert(file->end(), records.begin(), records.end());
    return true;
}

bool EncodeSvg(const Plan& plan, const Bytes& records, Bytes* file)
{
    const Canvas& c = plan.canvas;
    return SvgFromMetafile(records, c.width * c.unitMm, c.height * c.unitMm, file, plan.rotate);
}

// EPS and PDF in the standard faces by the tool's own writer; through cairo, which embeds the
// label's face, when asked to or when the face has no standard one.
template <bool Eps> bool EncodePage(const Plan& plan, const Bytes& records, Bytes* file)
{
    const Canvas& c = plan.canvas;
    const double width = c.width * c.unitMm, height = c.height * c.unitMm;
#if defined(LINORA_HAVE_CAIRO)
    if (!plan.embedFonts) {
        const PageResult result = PageFromMetafile(records, width, height, Eps, file, plan.rotate);
        if (result != PageResult::NeedsFace) {
            return result == PageResult::Written;
        }
    }
#endif
    return VectorFromMetafile(records, width, height, Eps, file, plan.rotate);
}

struct Encoder {
    Format format;
    bool (*encode)(const Plan& plan, const Bytes& drawn, Bytes* file);
    const char* failure; // what the user is told when it fails
};

constexpr Encoder Encoders[] = {
    {Format::Bmp, EncodeBmp,          ""                                           },
    {Format::Png, EncodePng,          "the PNG encoder could not write the picture"},
    {Format::Wmf, EncodeWmf,          ""                                           },
    {Format::Svg, EncodeSvg,          "the picture could not be converted"         },
    {Format::Pdf, EncodePage<false>,  "the picture could not be written"           },
    {Format::Eps, EncodePage<true>,   "the picture could not be written"           },
};

} // namespace

Bytes TurnedRows(const Bytes& rows, int width, int height, int rotate)
{
    const Turn turn = TurnOf(rotate, width, height);
    const int turnedWidth = turn.swapped ? height : width, turnedHeight = turn.swapped ? width : height;
    const size_t from = RowBytes(width), to = RowBytes(turnedWidth);
    Bytes turned(to * static_cast<size_t>(turnedHeight), 0xFF);
    // Each dot of the turned picture from the one it was, counted from the top left as seen.
    for (int y = 0; y < turnedHeight; ++y) {
        for (int x = 0; x < turnedWidth; ++x) {
            const int sx = rotate == 90    ? y
                           : rotate == 180 ? width - 1 - x
                           : rotate == 270 ? width - 1 - y
                                           : x;
            const int sy = rotate == 90    ? height - 1 - x
                           : rotate == 180 ? height - 1 - y
                           : rotate == 270 ? x
                                           : y;
            const unsigned char bit =
                rows[from * static_cast<size_t>(height - 1 - sy) + static_cast<size_t>(sx) / 8] &
                (0x80 >> (sx % 8));
            if (bit == 0) {
                turned[to * static_cast<size_t>(turnedHeight - 1 - y) + static_cast<size_t>(x) / 8] &=
                    static_cast<unsigned char>(~(0x80u >> (x % 8)));
            }
        }
    }
    return turned;
}

int EncodePicture(const Plan& plan, const Bytes& drawn, Bytes* file, std::string* note)
{
    if (plan.rotate != 0 && IsBitmap(plan.format)) {
        Plan turned = plan;
        Canvas& c = turned.canvas;
        turned.rotate = 0;
        const Bytes rows = TurnedRows(drawn, c.width, c.height, plan.rotate);
        if (TurnOf(plan.rotate, 0, 0).swapped) {
            std::swap(c.width, c.height);
            std::swap(c.printWidth, c.printHeight);
        }
        return EncodePicture(turned, rows, file, note);
    }
    for (const Encoder& encoder : Encoders) {
        if (encoder.format == plan.format) {
            if (encoder.encode(plan, drawn, file)) {
                return BAR_OUT_OK;
            }
            *note = encoder.failure;
            return BAR_OUT_NO_RESOURCE;
        }
    }
    return BAR_OUT_NO_RESOURCE;
}
