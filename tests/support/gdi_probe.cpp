// Metafile record reader and bitmap run lister over the Win32 calls.
// SPDX-License-Identifier: Apache-2.0
#include "support/gdi_probe.h"

#include "platform/win32.h"

#include <cstdio>

#if !defined(_WIN32)
#include "platform/posix/layer.h"
#endif

namespace probe {
namespace {

std::string Describe(const Record& r)
{
    RECT rect;
    wmf::Text text;
    LOGFONTA font;
    if (wmf::ReadRectangle(r, &rect)) {
        return "RECT " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
               std::to_string(rect.right) + " " + std::to_string(rect.bottom);
    }
    if (wmf::ReadText(r, &text)) {
        return "TEXT " + std::to_string(text.x) + " " + std::to_string(text.y) + " " + text.bytes;
    }
    if (wmf::ReadFont(r, &font)) {
        return "FONT " + std::to_string(font.lfHeight) + " " + std::to_string(font.lfEscapement) + " " +
               std::to_string(font.lfWeight) + " " + font.lfFaceName;
    }
    return "";
}

} // namespace

std::vector<uint8_t> RecordMetafile(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) {
        return {};
    }
    draw(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    std::vector<uint8_t> bytes(size);
    GetMetaFileBitsEx(metafile, size, bytes.data());
    DeleteMetaFile(metafile);
    return bytes;
}

std::vector<Record> ParseRecords(const std::vector<uint8_t>& bytes)
{
    return wmf::ReadRecords(bytes.data(), bytes.size());
}

std::vector<std::string> Describe(const std::vector<Record>& records)
{
    std::vector<std::string> lines;
    for (const Record& record : records) {
        std::string line = Describe(record);
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> Lines(const std::vector<uint8_t>& metafile, const std::string& prefix)
{
    std::vector<std::string> selected;
    for (const std::string& line : Describe(ParseRecords(metafile))) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            selected.push_back(line);
        }
    }
    return selected;
}

Canvas::Canvas(int w, int h) : width(w), height(h)
{
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    RECT all;
    SetRect(&all, 0, 0, width, height);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Canvas::Canvas(Canvas&& other) noexcept
    : dc(other.dc), bitmap(other.bitmap), oldBitmap(other.oldBitmap), width(other.width), height(other.height)
{
    other.dc = nullptr;
    other.bitmap = nullptr;
    other.oldBitmap = nullptr;
}

Canvas::~Canvas()
{
    FreeCanvas(this);
}

Canvas NewCanvas(int width, int height)
{
    return Canvas(width, height);
}

void FreeCanvas(Canvas* canvas)
{
    if (canvas->dc != nullptr) {
        SelectObject(canvas->dc, canvas->oldBitmap);
        DeleteDC(canvas->dc);
    }
    if (canvas->bitmap != nullptr) {
        DeleteObject(canvas->bitmap);
    }
    canvas->dc = nullptr;
    canvas->bitmap = nullptr;
    canvas->oldBitmap = nullptr;
}

std::vector<std::string> ReadPixels(const Canvas& canvas)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info = {};

    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = canvas.width;
    info.header.biHeight = canvas.height; // bottom-up, the form every GDI hands out
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    size_t stride = static_cast<size_t>((canvas.width + 31) / 32 * 4);
    std::vector<uint8_t> bits(stride * static_cast<size_t>(canvas.height));
    // GetDIBits wants the bitmap out of any device context.
    HGDIOBJ selected = SelectObject(canvas.dc, canvas.oldBitmap);
    GetDIBits(canvas.dc, canvas.bitmap, 0, static_cast<UINT>(canvas.height), bits.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    SelectObject(canvas.dc, selected);
    bool zeroIsDark = info.colors[0].rgbRed == 0;
    std::vector<std::string> rows(static_cast<size_t>(canvas.height),
                                  std::string(static_cast<size_t>(canvas.width), '.'));
    for (int y = 0; y < canvas.height; ++y) {
        const uint8_t* row = bits.data() + stride * static_cast<size_t>(canvas.height - 1 - y);
        for (int x = 0; x < canvas.width; ++x) {
            bool bit = (row[x / 8] >> (7 - x % 8)) & 1;
            if (bit != zeroIsDark) {
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
            }
        }
    }
    return rows;
}

namespace {

std::string Runs(const std::string& line)
{
    std::string runs;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '#') {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] == '#') {
            ++i;
        }
        runs += (runs.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(i);
    }
    return runs;
}

} // namespace

std::string RowRuns(const std::vector<std::string>& pixels, int y)
{
    return Runs(pixels.at(static_cast<size_t>(y)));
}

bool InkInRows(const std::vector<std::string>& pixels, int first, int last)
{
    for (int y = first; y < last; ++y) {
        if (!RowRuns(pixels, y).empty()) {
            return true;
        }
    }
    return false;
}

std::string ColumnRuns(const std::vector<std::string>& pixels, int x)
{
    std::string column;
    for (const std::string& row : pixels) {
        column += row.at(static_cast<size_t>(x));
    }
    return Runs(column);
}

std::string ModuleRuns(const std::string& modules, int left, int w)
{
    std::string runs;
    int x = left;
    int start = 0;
    bool dark = false;
    for (char m : modules + "0") {
        if (m == ' ') {
            continue;
        }
        if (m == '1' && !dark) {
            start = x;
        }
        if (m != '1' && dark) {
            runs += (runs.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(x);
        }
        dark = m == '1';
        x += w;
    }
    return runs;
}

std::string PortraitRuns(const std::string& layoutRuns, int span)
{
    std::string runs;
    int from = 0, to = 0, used = 0;
    for (const char* at = layoutRuns.c_str(); std::sscanf(at, "%d-%d %n", &from, &to, &used) == 2;
         at += used) {
        std::string run = std::to_string(span - to) + "-" + std::to_string(span - from);
        runs = runs.empty() ? run : run + " " + runs;
    }
    return runs;
}

#if defined(_WIN32)
int WindowsLiveObjects();
#endif

int LiveGdiObjects()
{
#if defined(_WIN32)
    return WindowsLiveObjects();
#else
    return LinoraLiveGdiObjects();
#endif
}

} // namespace probe
