// Pages of labels rastered in whole printer dots: symbols as the library draws their bitmaps, text
// through the system's GDI (our layer on Linux), written as PNG or as ZPL II graphic fields.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/encode.h"
#include "formats/sheet_output.h"
#include "output/output.h"
#include "request/text.h"

namespace {

// A page of dots, a byte each (1 black), top row first.
struct Dots {
    int width = 0, height = 0;
    std::vector<unsigned char> dots;
};

// Bitmap rows as the library hands them (bottom-up, 32-bit aligned, 0 black) laid onto a page
// with their top left at (left, top), what falls outside the page cut off.
void Blit(const unsigned char* rows, int width, int height, int left, int top, Dots* page)
{
    const size_t stride = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        const int py = top + y;
        const unsigned char* row = rows + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width && py >= 0 && py < page->height; ++x) {
            const int px = left + x;
            if (px >= 0 && px < page->width && (row[x / 8] & (0x80 >> (x % 8))) == 0) {
                page->dots[static_cast<size_t>(py) * static_cast<size_t>(page->width) + static_cast<size_t>(px)] = 1;
            }
        }
    }
}

// One line of code page 1252 text drawn into a white bitmap at its alignment.
struct TextDrawing {
    std::string text;
    LOGFONTA font;
    int width;
    unsigned int align;
};

int PaintText(HDC dc, void* context)
{
    const auto& t = *static_cast<const TextDrawing*>(context);
    HFONT font = CreateFontIndirectA(&t.font);
    if (font == nullptr) {
        return BAR_OUT_NO_RESOURCE;
    }
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | t.align);
    const int x = t.align == TA_CENTER ? t.width / 2 : t.align == TA_RIGHT ? t.width : 0;
    BOOL drawn = TextOutA(dc, x, 0, t.text.c_str(), static_cast<int>(t.text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    return drawn ? BAR_OUT_OK : BAR_OUT_NO_RESOURCE;
}

// The rows of a drawn bitmap.
struct Taken {
    std::vector<unsigned char> rows;
    int width, height;
};

int TakeText(HDC dc, HBITMAP bitmap, void* context)
{
    auto& t = *static_cast<Taken*>(context);
    return ReadBitmapRows(dc, bitmap, t.width, t.height, t.rows.data()) ? BAR_OUT_OK : BAR_OUT_NO_RESOURCE;
}

// ZPL II's count of a run of one hexadecimal character: G to Y for 1 to 19, g to z for 20 to 400
// in twenties, z again for every 400 beyond.
void AppendCount(size_t count, std::string* zpl)
{
    for (; count >= 400; count -= 400) {
        *zpl += 'z';
    }
    if (count >= 20) {
        *zpl += static_cast<char>('f' + count / 20);
    }
    if (count % 20 != 0) {
        *zpl += static_cast<char>('F' + count % 20);
    }
}

// One row of a graphic field in ZPL II's compressed ASCII hexadecimal: ':' for a row like the one
// before, runs of a character as their count and the character, ',' for zeros to the row's end.
void AppendRow(const std::string& row, const std::string& before, std::string* zpl)
{
    if (!before.empty() && row == before) {
        *zpl += ':';
        return;
    }
    const size_t end = row.find_last_not_of('0') + 1; // 0 for a row of zeros
    for (size_t at = 0; at < end;) {
        const size_t run = std::min(row.find_first_not_of(row[at], at), end) - at;
        if (run > 1) {
            AppendCount(run, zpl);
        }
        *zpl += row[at];
        at += run;
    }
    if (end < row.size()) {
        *zpl += ',';
    }
}

// The ZPL II label of a page: its width and length in dots, and the page as one graphic field, a
// bit a dot (1 black), rows of whole bytes, in compressed ASCII hexadecimal (what every ZPL II
// printer reads), so that a roll's labels take a fraction of their raster.
void AppendZpl(const Dots& page, std::string* zpl)
{
    const size_t perRow = (static_cast<size_t>(page.width) + 7) / 8;
    const size_t total = perRow * static_cast<size_t>(page.height);
    char head[160];
    std::snprintf(head, sizeof head, "^XA\n^PW%d\n^LL%d\n^FO0,0^GFA,%zu,%zu,%zu,", page.width, page.height, total,
                  total, perRow);
    *zpl += head;
    static const char hex[] = "0123456789ABCDEF";
    std::string row, before;
    for (int y = 0; y < page.height; ++y, before.swap(row)) {
        const unsigned char* dots = page.dots.data() + static_cast<size_t>(y) * static_cast<size_t>(page.width);
        row.clear();
        for (size_t b = 0; b < perRow; ++b) {
            unsigned int byte = 0;
            for (size_t bit = 0; bit < 8; ++bit) {
                const size_t x = b * 8 + bit;
                byte |= x < static_cast<size_t>(page.width) && dots[x] != 0 ? 0x80u >> bit : 0;
            }
            row += hex[byte >> 4];
            row += hex[byte & 15];
        }
        AppendRow(row, before, zpl);
    }
    *zpl += "^FS\n^XZ\n";
}

// The most bytes a ZPL file of a roll's labels may take, so that a long list cannot take all
// memory.
constexpr size_t MostZplBytes = 256u << 20;

// The most bytes a PNG's pages may take packed, so that a long list cannot take all memory.
constexpr size_t MostPngBytes = 256u << 20;

class RasterSink final : public SheetSink {
  public:
    RasterSink(double widthMm, double heightMm, int dpi, bool zpl) : dpi_(dpi), zpl_(zpl)
    {
        page_.width = std::max(1, Dot(widthMm));
        page_.height = std::max(1, Dot(heightMm));
    }

    Format PlanFormat() const override
    {
        return Format::Png;
    }

    int Dpi() const override
    {
        return dpi_;
    }

    bool Page() override
    {
        if (pages_ > 0 && !Keep()) {
            return false;
        }
        ++pages_;
        page_.dots.assign(static_cast<size_t>(page_.width) * static_cast<size_t>(page_.height), 0);
        return true;
    }

    bool Symbol(const Plan& plan, const Bytes& drawn, double x, double y) override
    {
        const Canvas& c = plan.canvas;
        if (drawn.size() < BmpImageSize(c.width, c.height)) {
            return false;
        }
        if (plan.rotate != 0) {
            const bool swapped = TurnOf(plan.rotate, 0, 0).swapped;
            const Bytes turned = TurnedRows(drawn, c.width, c.height, plan.rotate);
            Blit(turned.data(), swapped ? c.height : c.width, swapped ? c.width : c.height, Dot(x), Dot(y), &page_);
            return true;
        }
        Blit(drawn.data(), c.width, c.height, Dot(x), Dot(y), &page_);
        return true;
    }

    bool Text(const PlacedText& t) override
    {
        TextDrawing drawing{"", {}, std::max(1, Dot(t.width)),
                            static_cast<unsigned int>(t.align == 0 ? TA_CENTER : t.align > 0 ? TA_RIGHT : TA_LEFT)};
        if (!Cp1252FromUtf8(t.text, &drawing.text)) {
            return false;
        }
        drawing.font.lfHeight = -std::max(1, static_cast<int>(std::lround(t.pt * dpi_ / 72.0)));
        drawing.font.lfWeight = t.bold ? 700 : 400;
        std::string face;
        Cp1252FromUtf8(t.face, &face);
        std::snprintf(drawing.font.lfFaceName, LF_FACESIZE, "%s", face.c_str());
        Taken taken{{}, drawing.width, std::max(1, Dot(t.height))};
        taken.rows.assign(BmpImageSize(taken.width, taken.height), 0);
        if (DrawIntoBitmap(taken.width, taken.height, PaintText, &drawing, TakeText, &taken) != BAR_OUT_OK) {
            return false;
        }
        Blit(taken.rows.data(), taken.width, taken.height, Dot(t.x), Dot(t.y), &page_);
        return true;
    }

    std::string Finish(Bytes* file) override
    {
        if (pages_ > 0 && !Keep()) {
            return problem_;
        }
        if (zpl_) {
            file->assign(zpl_text_.begin(), zpl_text_.end());
            return "";
        }
        return Png(file);
    }

  private:
    int Dot(double mm) const
    {
        return static_cast<int>(std::lround(mm * dpi_ / MmPerInch));
    }

    // The page drawn is kept: as ZPL at once, for a PNG packed below the pages before it.
    bool Keep()
    {
        if (zpl_) {
            AppendZpl(page_, &zpl_text_);
            if (zpl_text_.size() > MostZplBytes) {
                problem_ = "a ZPL file holds at most " + std::to_string(pages_ - 1) +
                           " labels of this size; give fewer lines";
                return false;
            }
            return true;
        }
        const size_t stride = RowBytes(page_.width);
        if (static_cast<long long>(packedRows_) + page_.height > MostPngPixels ||
            packed_.size() + stride * static_cast<size_t>(page_.height) > MostPngBytes) {
            problem_ = "a PNG holds at most " + std::to_string(pages_ - 1) +
                       " pages of this size; write PDF or ZPL, or give fewer lines";
            return false;
        }
        for (int y = 0; y < page_.height; ++y) { // packed top-down, 0 black, as PNG rows are read back
            std::vector<unsigned char> row(stride, 0xFF);
            for (int x = 0; x < page_.width; ++x) {
                if (page_.dots[static_cast<size_t>(y) * static_cast<size_t>(page_.width) + static_cast<size_t>(x)]) {
                    row[static_cast<size_t>(x) / 8] &= static_cast<unsigned char>(~(0x80u >> (x % 8)));
                }
            }
            packed_.insert(packed_.end(), row.begin(), row.end());
            ++packedRows_;
        }
        return true;
    }

    // The pages one below the other as PngFromRows takes them: rows bottom-up.
    std::string Png(Bytes* file)
    {
        const size_t stride = RowBytes(page_.width);
        Bytes rows(packed_.size());
        for (int y = 0; y < packedRows_; ++y) {
            std::copy_n(packed_.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)), stride,
                        rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(packedRows_ - 1 - y)));
        }
        const auto perMetre = static_cast<unsigned int>(std::lround(dpi_ / MmPerInch * 1000));
        return PngFromRows(rows, page_.width, std::max(1, packedRows_), perMetre, perMetre, file)
                   ? ""
                   : "the PNG encoder could not write the pages";
    }

    int dpi_;
    bool zpl_;
    Dots page_;
    int pages_ = 0, packedRows_ = 0;
    Bytes packed_;
    std::string zpl_text_, problem_;
};

} // namespace

std::unique_ptr<SheetSink> RasterSheet(double widthMm, double heightMm, int dpi, bool zpl)
{
    return std::unique_ptr<SheetSink>(new RasterSink(widthMm, heightMm, dpi, zpl));
}
