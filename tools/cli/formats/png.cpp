// PNG output: the rows of the library's 1-bit bitmap written with libpng (or on Windows the
// system's imaging component), same pixels, resolution in pHYs.
// SPDX-License-Identifier: Apache-2.0
#include "formats/encode.h"

namespace {

// The bytes a row of the 1-bit bitmap takes (whole 32-bit words), or 0 when rows do not hold
// width x height pixels.
[[maybe_unused]] size_t RowStride(const Bytes& rows, int width, int height)
{
    size_t stride = RowBytes(width);
    return width > 0 && height > 0 && rows.size() >= stride * static_cast<size_t>(height) ? stride : 0;
}

} // namespace

#if defined(LINORA_HAVE_LIBPNG)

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
    size_t stride = RowStride(rows, width, height);
    if (stride == 0) {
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

#elif defined(_WIN32)

// On Windows the system's own imaging component (WIC, in every Windows since Vista) encodes it.
#include <objbase.h>
#include <wincodec.h>

namespace {

// A COM interface released when it goes.
template <typename T> struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    ~Held()
    {
        if (p != nullptr) {
            p->Release();
        }
    }
};

// The encoded file's bytes from the memory stream it was written to.
bool StreamBytes(IStream* stream, Bytes* out)
{
    STATSTG stat = {};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream, &memory))) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(memory));
    if (bytes == nullptr) {
        return false;
    }
    out->assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

// One 1-bit frame, 0 black and 1 white as the bitmap's palette, whose rows come bottom-up.
bool EncodeFrame(IWICBitmapEncoder* encoder, const Bytes& rows, int width, int height, size_t stride,
                 unsigned int xPerMetre, unsigned int yPerMetre)
{
    Held<IWICBitmapFrameEncode> frame;
    Held<IPropertyBag2> properties;
    WICPixelFormatGUID format = GUID_WICPixelFormatBlackWhite;
    if (FAILED(encoder->CreateNewFrame(&frame.p, &properties.p)) ||
        FAILED(frame.p->Initialize(properties.p)) ||
        FAILED(frame.p->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) ||
        FAILED(frame.p->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormatBlackWhite) ||
        FAILED(frame.p->SetResolution(xPerMetre * 0.0254, yPerMetre * 0.0254))) {
        return false;
    }
    auto* data = const_cast<BYTE*>(rows.data());
    for (int y = height - 1; y >= 0; --y) {
        if (FAILED(frame.p->WritePixels(1, static_cast<UINT>(stride), static_cast<UINT>(stride),
                                        data + stride * static_cast<size_t>(y)))) {
            return false;
        }
    }
    return SUCCEEDED(frame.p->Commit());
}

bool EncodePng(const Bytes& rows, int width, int height, size_t stride, unsigned int xPerMetre,
               unsigned int yPerMetre, Bytes* out)
{
    Held<IWICImagingFactory> factory;
    Held<IStream> stream;
    Held<IWICBitmapEncoder> encoder;
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p))) &&
           SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p)) &&
           SUCCEEDED(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
           SUCCEEDED(encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
           EncodeFrame(encoder.p, rows, width, height, stride, xPerMetre, yPerMetre) &&
           SUCCEEDED(encoder.p->Commit()) && StreamBytes(stream.p, out);
}

} // namespace

bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* out)
{
    size_t stride = RowStride(rows, width, height);
    if (stride == 0) {
        return false;
    }
    // Each picture on its own thread's COM, which a batch thread may already have.
    HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool encoded = EncodePng(rows, width, height, stride, xPerMetre, yPerMetre, out);
    if (SUCCEEDED(started)) {
        CoUninitialize();
    }
    return encoded;
}

#else

bool PngFromRows(const Bytes&, int, int, unsigned int, unsigned int, Bytes*)
{
    return false;
}

#endif
