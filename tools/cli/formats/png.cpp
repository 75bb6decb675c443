// PNG output: the rows of the library's 1-bit bitmap deflated by zlib (or on Windows written by the
// system's imaging component), same pixels, resolution in pHYs.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdint>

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

#if defined(LINORA_HAVE_ZLIB)

#include <zlib.h>

namespace {

// The file as libpng 1.6 writes it with its defaults, so that the bytes stay those of the files the
// tool wrote with it: IHDR, pHYs, the zlib stream in IDAT chunks of 8192 bytes (libpng's buffer)
// and IEND. The stream is deflate's at its default level and memory (8: a hash of 64 KB), the
// window the smallest that holds the rows and deflate's 262 bytes of look-ahead, as libpng chose.
constexpr size_t IdatBytes = 8192;

// The thread's deflate stream, made for the first picture of its window and reset for each next
// one: a new stream allocates and frees some 150 KB each picture.
struct Deflater {
    z_stream stream = {};
    int windowBits = 0; // 0: none made

    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    ~Deflater()
    {
        if (windowBits != 0) {
            deflateEnd(&stream);
        }
    }
};

// The stream for a picture of imageBytes of rows (their filter bytes included), ready; null when
// zlib cannot make one.
z_stream* StreamFor(size_t imageBytes)
{
    thread_local Deflater deflater;
    int windowBits = 15;
    for (size_t half = size_t{1} << 14; imageBytes <= 16384 && imageBytes + 262 <= half; half >>= 1) {
        --windowBits;
    }
    z_stream* z = &deflater.stream;
    if (deflater.windowBits == windowBits) {
        return deflateReset(z) == Z_OK ? z : nullptr;
    }
    if (deflater.windowBits != 0) {
        deflateEnd(z);
        deflater.windowBits = 0;
    }
    *z = z_stream{};
    if (deflateInit2(z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return nullptr;
    }
    deflater.windowBits = windowBits;
    return z;
}

// The zlib header's window size lowered to the least that holds imageBytes, as libpng writes it:
// a reader needs no room for deflate's look-ahead.
void LowerHeaderWindow(unsigned char* header, size_t imageBytes)
{
    unsigned int cmf = header[0];
    if (imageBytes > 16384 || (cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70) {
        return;
    }
    unsigned int info = cmf >> 4, half = 1u << (info + 7);
    if (imageBytes > half) {
        return;
    }
    do {
        half >>= 1;
        --info;
    } while (info > 0 && imageBytes <= half);
    cmf = (cmf & 0x0F) | (info << 4);
    header[0] = static_cast<unsigned char>(cmf);
    const unsigned int flags = header[1] & 0xE0u;
    header[1] = static_cast<unsigned char>(flags + 0x1F - ((cmf << 8) + flags) % 0x1F);
}

void PutWord(Bytes* out, uint32_t value)
{
    const unsigned char bytes[] = {static_cast<unsigned char>(value >> 24),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    out->insert(out->end(), bytes, bytes + 4);
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(Bytes* out, const char* type, const unsigned char* data, size_t size)
{
    PutWord(out, static_cast<uint32_t>(size));
    const size_t at = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data, data + size);
    PutWord(out, static_cast<uint32_t>(crc32(0, out->data() + at, static_cast<uInt>(size + 4))));
}

// Where the stream's IDAT chunks are collected: the chunk being filled, and whether it is the
// first, whose zlib header is lowered.
struct ImageData {
    z_stream* stream;
    size_t imageBytes;
    Bytes* out;
    bool first;
    unsigned char chunk[IdatBytes];
};

// Deflates the stream's input with flush, each full chunk (and at the end the last) appended as
// an IDAT chunk; false when zlib fails.
bool DeflateInput(ImageData* data, int flush)
{
    z_stream* z = data->stream;
    int result = Z_OK;
    while (z->avail_in > 0 || (flush == Z_FINISH && result != Z_STREAM_END)) {
        result = deflate(z, flush);
        if (result != Z_OK && result != Z_STREAM_END) {
            return false;
        }
        const size_t size = IdatBytes - z->avail_out;
        if (z->avail_out == 0 || (result == Z_STREAM_END && size > 0)) {
            if (data->first) {
                LowerHeaderWindow(data->chunk, data->imageBytes);
                data->first = false;
            }
            PutChunk(data->out, "IDAT", data->chunk, size);
            z->next_out = data->chunk;
            z->avail_out = IdatBytes;
        }
    }
    return true;
}

// The rows top-down, each after its filter byte (0, none, as libpng chooses for 1-bit pictures),
// deflated into IDAT chunks appended to out some 64 KB of rows at a time, so that the memory
// kept for them does not grow with the picture; false when zlib fails.
bool PutImageData(const Bytes& rows, size_t stride, size_t rowBytes, int height, Bytes* out)
{
    const size_t imageBytes = (rowBytes + 1) * static_cast<size_t>(height);
    ImageData data = {StreamFor(imageBytes), imageBytes, out, true, {}};
    if (data.stream == nullptr) {
        return false;
    }
    data.stream->next_out = data.chunk;
    data.stream->avail_out = IdatBytes;
    thread_local Bytes filtered;
    const size_t perBatch = std::max<size_t>(1, 65536 / (rowBytes + 1));
    for (int y = height - 1; y >= 0;) {
        filtered.clear();
        for (size_t k = 0; k < perBatch && y >= 0; ++k, --y) {
            const unsigned char* row = rows.data() + stride * static_cast<size_t>(y);
            filtered.push_back(0);
            filtered.insert(filtered.end(), row, row + rowBytes);
        }
        data.stream->next_in = filtered.data();
        data.stream->avail_in = static_cast<uInt>(filtered.size());
        if (!DeflateInput(&data, y >= 0 ? Z_NO_FLUSH : Z_FINISH)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PngFromRows(const Bytes& rows, int width, int height, unsigned int xPerMetre, unsigned int yPerMetre,
                 Bytes* out)
{
    const size_t stride = RowStride(rows, width, height), rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (stride == 0 || rowBytes >= 32768 || height >= 32768) {
        return false;
    }
    // Grey 1-bit: 0 black, 1 white, as the bitmap's palette.
    Bytes head;
    PutWord(&head, static_cast<uint32_t>(width));
    PutWord(&head, static_cast<uint32_t>(height));
    head.insert(head.end(), {1, 0, 0, 0, 0});
    static const unsigned char Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out->assign(Signature, Signature + sizeof Signature);
    PutChunk(out, "IHDR", head.data(), head.size());
    head.clear();
    PutWord(&head, xPerMetre);
    PutWord(&head, yPerMetre);
    head.push_back(1); // per metre
    PutChunk(out, "pHYs", head.data(), head.size());
    if (!PutImageData(rows, stride, rowBytes, height, out)) {
        return false;
    }
    PutChunk(out, "IEND", nullptr, 0);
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
