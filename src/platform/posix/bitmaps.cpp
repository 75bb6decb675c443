// Bitmaps of our GDI subset: monochrome memory bitmaps, GetDIBits, the span fills, and the raster
// device that memory device contexts draw through.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstring>

#include "platform/posix/device.h"
#include "platform/posix/faults.h"
#include "platform/posix/raster.h"

namespace gdi {
namespace {

int64_t Clamp(int64_t value, int64_t low, int64_t high) noexcept
{
    return std::min(std::max(value, low), high);
}

// A word whose first bit (most significant) is the row's leftmost, as its bytes lie in memory:
// most significant first, a byte swap on a little-endian machine.
template <typename W> inline W MemoryOrder(W bigEndian) noexcept
{
    static_assert(sizeof(W) == 8 || sizeof(W) == 4, "words of 64 or 32 bits");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return bigEndian;
#else
    if constexpr (sizeof(W) == 8) {
        return __builtin_bswap64(bigEndian);
    } else {
        return __builtin_bswap32(bigEndian);
    }
#endif
}

// The bits of pixels [from, to) of a word, counted from its first pixel (0 <= from < to <= its
// bits), as in memory.
template <typename W> inline W SpanBits(int from, int to) noexcept
{
    constexpr int Bits = 8 * static_cast<int>(sizeof(W));
    const W ones = static_cast<W>(~W{0});
    return MemoryOrder(static_cast<W>(static_cast<W>(ones >> from) & static_cast<W>(ones << (Bits - to))));
}

// Words are read and written through memcpy, so any byte order and alignment do.
template <bool White, typename W> inline void Apply(uint8_t* at, W bits) noexcept
{
    W word;
    std::memcpy(&word, at, sizeof word);
    word = White ? (word | bits) : (word & ~bits);
    std::memcpy(at, &word, sizeof word);
}

// One word of bits in each of rows rows, two a turn: most areas are a bar or a module, a span
// within one word, and a bar is many rows tall.
template <bool White, typename W> void FillColumn(uint8_t* row, size_t rows, size_t stride, W bits) noexcept
{
    for (size_t pairs = rows / 2; pairs != 0; --pairs, row += 2 * stride) {
        Apply<White>(row, bits);
        Apply<White>(row + stride, bits);
    }
    if (rows % 2 != 0) {
        Apply<White>(row, bits);
    }
}

// A span wider than a word in a run of rows: a masked first word, whole words between and a
// masked last word, which may overlap the words before it, as setting a bit twice changes nothing.
template <typename W> struct Span {
    size_t stride;
    W head;       // the first word's bits, at the row's first byte
    W tail;       // the last word's bits, lastOffset bytes after the first
    size_t whole; // words of all bits between them
    size_t lastOffset;
};

template <bool White, typename W> void FillSpans(uint8_t* row, size_t rows, const Span<W>& span) noexcept
{
    const W fill = White ? static_cast<W>(~W{0}) : W{0};
    for (; rows != 0; --rows, row += span.stride) {
        Apply<White>(row, span.head);
        for (size_t k = 1; k <= span.whole; ++k) {
            std::memcpy(row + k * sizeof(W), &fill, sizeof fill);
        }
        Apply<White>(row + span.lastOffset, span.tail);
    }
}

// FillWords of a span wider than a word, apart so that the one-word case stays a small leaf.
template <typename W>
__attribute__((noinline)) void FillWide(Pixels* pixels, int left, int top, int right, int bottom,
                                        bool white) noexcept
{
    constexpr int Size = static_cast<int>(sizeof(W));
    const int firstByte = left >> 3, lastByte = (right - 1) >> 3, lastWord = lastByte - (Size - 1);
    const auto stride = static_cast<size_t>(pixels->stride);
    const Span<W> span = {
        stride, SpanBits<W>(left - 8 * firstByte, 8 * Size), SpanBits<W>(0, right - 8 * lastWord),
        static_cast<size_t>((lastByte - firstByte) / Size - 1), static_cast<size_t>(lastWord - firstByte)};
    uint8_t* row = pixels->bits.data() + static_cast<size_t>(top) * stride + static_cast<size_t>(firstByte);
    const auto rows = static_cast<size_t>(bottom - top);
    white ? FillSpans<true>(row, rows, span) : FillSpans<false>(row, rows, span);
}

// FillBits in words of W, which a row holds at least one of; left and top are at least 0, so
// shifts divide. With the colour fixed each word is a single and/or in place.
template <typename W>
inline void FillWords(Pixels* pixels, int left, int top, int right, int bottom, bool white) noexcept
{
    constexpr int Size = static_cast<int>(sizeof(W));
    const int firstByte = left >> 3, lastByte = (right - 1) >> 3;
    if (lastByte - firstByte >= Size) {
        FillWide<W>(pixels, left, top, right, bottom, white);
        return;
    }
    // A span of at most one word is read as the word that holds it and ends within the row.
    const int start = std::min(firstByte, pixels->stride - Size);
    const W bits = SpanBits<W>(left - 8 * start, right - 8 * start);
    const auto stride = static_cast<size_t>(pixels->stride), rows = static_cast<size_t>(bottom - top);
    uint8_t* row = pixels->bits.data() + static_cast<size_t>(top) * stride + static_cast<size_t>(start);
    white ? FillColumn<true>(row, rows, stride, bits) : FillColumn<false>(row, rows, stride, bits);
}

// Fills [left, right) x [top, bottom), already clipped, with white (1) or black (0): in 64-bit
// words, or 32-bit ones in a bitmap of rows narrower than 64 bits. Inlined into the callers, a bar
// pays no call and no moving of its arguments.
__attribute__((always_inline)) inline void FillBits(Pixels* pixels, int left, int top, int right, int bottom,
                                                    bool white) noexcept
{
    if (pixels->stride >= 8) {
        FillWords<uint64_t>(pixels, left, top, right, bottom, white);
    } else {
        FillWords<uint32_t>(pixels, left, top, right, bottom, white);
    }
}

// Whether 0 <= low < high <= limit: two comparisons, as unsigned a negative value lies beyond any
// limit.
inline bool Within(int low, int high, int limit) noexcept
{
    return static_cast<unsigned int>(low) < static_cast<unsigned int>(high) &&
           static_cast<unsigned int>(high) <= static_cast<unsigned int>(limit);
}

// FillClipped of an area given in int: the corners sorted and clipped without widening.
inline void FillArea(Pixels* pixels, int left, int top, int right, int bottom, bool white) noexcept
{
    // Most areas are a bar or a module inside the bitmap, their corners in order.
    if (Within(left, right, pixels->width) && Within(top, bottom, pixels->height)) {
        FillBits(pixels, left, top, right, bottom, white);
        return;
    }
    const int l = std::max(std::min(left, right), 0), r = std::min(std::max(left, right), pixels->width);
    const int t = std::max(std::min(top, bottom), 0), b = std::min(std::max(top, bottom), pixels->height);
    if (l < r && t < b) {
        FillBits(pixels, l, t, r, b, white);
    }
}

// A rectangle whose pen and brush are not one solid shade: the brush fills the inside, the pen
// the edge pixels.
__attribute__((noinline)) void Outline(Pixels* pixels, const Paint& pen, const Paint& brush, int left,
                                       int top, int right, int bottom) noexcept
{
    int64_t l = std::min(left, right), r = std::max(left, right);
    int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1) {
        return;
    }
    if (!brush.hollow && r - l > 2 && b - t > 2) {
        FillClipped(pixels, l + 1, t + 1, r - 1, b - 1, IsWhite(brush.color));
    }
    if (!pen.hollow) {
        bool white = IsWhite(pen.color);
        FillClipped(pixels, l, t, r, t + 1, white);
        FillClipped(pixels, l, b - 1, r, b, white);
        FillClipped(pixels, l, t, l + 1, b, white);
        FillClipped(pixels, r - 1, t, r, b, white);
    }
}

// A memory device context's device: its selected bitmap's pixels.
class RasterDevice final : public Device {
  public:
    RasterDevice() noexcept
    {
        gdi::Select(&bitmap_, DefaultBitmap());
    }

    ~RasterDevice() override
    {
        gdi::Select(&bitmap_, static_cast<Bitmap*>(nullptr));
    }

    bool Set(Setting, const DcState&) noexcept override
    {
        return true; // the state is read when drawing
    }

    bool Selecting(const Object&) noexcept override
    {
        return true;
    }

    Bitmap* SelectBitmap(Bitmap* bitmap) noexcept override
    {
        // A bitmap lives in at most one device context at a time.
        if (bitmap->selections > 0 && bitmap_ != bitmap) {
            return nullptr;
        }
        Bitmap* previous = bitmap_;
        gdi::Select(&bitmap_, bitmap);
        return previous;
    }

    Bitmap* CurrentBitmap() const noexcept override
    {
        return bitmap_;
    }

    bool SetWindowOrg(int, int) noexcept override
    {
        return false; // memory device contexts here stay in MM_TEXT
    }

    bool SetWindowExt(int, int) noexcept override
    {
        return false;
    }

    bool Rectangle(const DcState& state, int left, int top, int right, int bottom) noexcept override
    {
        // A bar or a module, its pen and brush one colour and its corners in order inside the
        // bitmap, takes the shortest way; every other rectangle the general one.
        const Paint& pen = *state.pen;
        const Paint& brush = *state.brush;
        Pixels* pixels = &bitmap_->pixels;
        if (pen.color == brush.color && !pen.hollow && !brush.hollow && Within(left, right, pixels->width) &&
            Within(top, bottom, pixels->height)) {
            FillBits(pixels, left, top, right, bottom, IsWhite(brush.color));
            return true;
        }
        return Drawn(pen, brush, left, top, right, bottom);
    }

    bool Text(const DcState& state, int x, int y, const char* text, int count) noexcept override
    {
        if (count == 0 || DrawText(&bitmap_->pixels, state, x, y, text, count)) {
            return true;
        }
        if (!bitmap_->stock) {
            bitmap_->pixels.damaged = true; // half a label must not pass for a picture
        }
        return false;
    }

    bool Fill(const RECT& rect, const Paint& brush) noexcept override
    {
        // FillRect takes [left, right) x [top, bottom) as given: an inverted rectangle fills nothing.
        if (!brush.hollow && rect.left < rect.right && rect.top < rect.bottom) {
            FillArea(&bitmap_->pixels, rect.left, rect.top, rect.right, rect.bottom, IsWhite(brush.color));
        }
        return true;
    }

  private:
    // Any rectangle: the pen outlines the area's edge pixels and the brush fills the inside; a pen
    // and brush of one shade, as every bar is drawn, make one filled area.
    __attribute__((noinline)) bool Drawn(const Paint& pen, const Paint& brush, int left, int top, int right,
                                         int bottom) noexcept
    {
        if (!pen.hollow && !brush.hollow &&
            (pen.color == brush.color || IsWhite(pen.color) == IsWhite(brush.color))) {
            FillArea(&bitmap_->pixels, left, top, right, bottom, IsWhite(brush.color));
            return true;
        }
        Outline(&bitmap_->pixels, pen, brush, left, top, right, bottom);
        return true;
    }

    Bitmap* bitmap_ = nullptr;
};

} // namespace

std::unique_ptr<Device> NewRasterDevice() noexcept
{
    return std::unique_ptr<Device>(new (std::nothrow) RasterDevice);
}

void FillClipped(Pixels* pixels, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 bool white) noexcept
{
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    left = Clamp(left, 0, pixels->width);
    right = Clamp(right, 0, pixels->width);
    top = Clamp(top, 0, pixels->height);
    bottom = Clamp(bottom, 0, pixels->height);
    if (left < right && top < bottom) {
        FillBits(pixels, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                 static_cast<int>(bottom), white);
    }
}

void SetPixel(Pixels* pixels, int x, int y, bool white) noexcept
{
    uint8_t* byte = &pixels->bits[static_cast<size_t>(y) * static_cast<size_t>(pixels->stride) +
                                  static_cast<size_t>(x / 8)];
    auto mask = static_cast<uint8_t>(0x80u >> (x % 8));
    *byte = static_cast<uint8_t>(white ? (*byte | mask) : (*byte & ~mask));
}

bool IsWhite(COLORREF color) noexcept
{
    unsigned int sum = (color & 0xFFu) + ((color >> 8) & 0xFFu) + ((color >> 16) & 0xFFu);
    return sum >= 384;
}

} // namespace gdi

namespace {

// Copies up to lines scan lines from line start into bits; returns how many it copied. Scan line
// n counts from the bottom for a bottom-up request, from the top otherwise.
int CopyScanLines(const gdi::Pixels& pixels, UINT start, UINT lines, bool bottomUp, LPVOID bits)
{
    UINT total = static_cast<UINT>(pixels.height);
    UINT end = std::min(total, start + std::min(lines, total));
    UINT copied = 0;
    for (UINT line = start; line < end; ++line, ++copied) {
        UINT row = bottomUp ? total - 1 - line : line;
        std::memcpy(static_cast<uint8_t*>(bits) +
                        static_cast<size_t>(copied) * static_cast<size_t>(pixels.stride),
                    &pixels.bits[static_cast<size_t>(row) * static_cast<size_t>(pixels.stride)],
                    static_cast<size_t>(pixels.stride));
    }
    return static_cast<int>(copied);
}

} // namespace

extern "C" {

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) noexcept
{
    // Only the monochrome form: one plane of one bit; rows of the caller's bits are 16-bit aligned.
    if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel != 1 || width > 0x7FFFFFE0 ||
        faults::Faulted(LINORA_FAULT_BITMAP)) {
        return nullptr;
    }
    int stride = (width + 31) / 32 * 4;
    if (static_cast<size_t>(height) > SIZE_MAX / static_cast<size_t>(stride)) {
        return nullptr;
    }
    std::unique_ptr<gdi::Bitmap> object(new (std::nothrow) gdi::Bitmap);
    if (object == nullptr) {
        return nullptr;
    }
    gdi::Pixels& pixels = object->pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.stride = stride;
    try {
        pixels.bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (bits != nullptr) {
        size_t sourceStride = static_cast<size_t>((width + 15) / 16 * 2);
        for (int y = 0; y < height; ++y) {
            std::memcpy(&pixels.bits[static_cast<size_t>(y) * static_cast<size_t>(stride)],
                        static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * sourceStride,
                        sourceStride);
        }
    }
    return reinterpret_cast<HBITMAP>(gdi::Adopt(object.release()));
}

int WINAPI GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT) noexcept
{
    const gdi::Bitmap* object = gdi::Find<gdi::Bitmap>(handle);
    if (object == nullptr || info == nullptr || object->pixels.damaged ||
        faults::Faulted(LINORA_FAULT_DIB_BITS)) {
        return 0;
    }
    const gdi::Pixels& pixels = object->pixels;
    BITMAPINFOHEADER* header = &info->bmiHeader;
    if (bits == nullptr && header->biBitCount == 0) {
        header->biWidth = pixels.width;
        header->biHeight = pixels.height;
        header->biPlanes = 1;
        header->biBitCount = 1;
        header->biCompression = BI_RGB;
        header->biSizeImage = static_cast<DWORD>(pixels.stride) * static_cast<DWORD>(pixels.height);
        return pixels.height;
    }
    if (header->biBitCount != 1 || header->biWidth != pixels.width) {
        return 0;
    }
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
    if (bits == nullptr) {
        return pixels.height;
    }
    return CopyScanLines(pixels, start, lines, header->biHeight > 0, bits);
}

} // extern "C"
