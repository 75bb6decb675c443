// PNG output: the rows of the library's 1-bit bitmap written with libpng, same pixels, resolution
// in pHYs.
#include "cli.h"

#if defined(LINORA_HAVE_PNG)

#include <png.h>

namespace {

void AppendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

} // namespace

bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* out)
{
    size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || rows.size() < stride * static_cast<size_t>(height)) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    out->clear();
    png_set_write_fn(png, out, AppendToBytes, NoFlush);
    // Grey 1-bit: 0 black, 1 white, as the bitmap's palette; its rows come bottom-up.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, xPerMetre, yPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows.data() + stride * static_cast<size_t>(height - 1 - y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

#else

bool PngFromRows(const Bytes&, int, int, unsigned int, unsigned int, Bytes*)
{
    return false;
}

#endif
