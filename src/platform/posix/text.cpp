// Text of our GDI subset: glyphs rendered by FreeType without anti-aliasing on the font thread,
// cached per thread, and placed by GDI's alignment rules, turned by quarter turns for an escapement.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/posix/codepage.h"
#include "platform/posix/faces.h"
#include "platform/posix/raster.h"

namespace gdi {
namespace {

struct Glyph {
    int left = 0; // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;
    int pitch = 0;            // bytes a row
    std::vector<uint8_t> ink; // rows of bits, most significant first, 1 = ink
};

struct GlyphKey {
    uint64_t face;
    long size26_6;
    uint16_t character;

    bool operator==(const GlyphKey& o) const
    {
        return face == o.face && size26_6 == o.size26_6 && character == o.character;
    }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const
    {
        return std::hash<uint64_t>()(k.face) ^ (static_cast<size_t>(k.size26_6) << 16) ^ k.character;
    }
};

Glyph Render(const Metrics& m, uint16_t character)
{
    Glyph glyph;
    std::lock_guard<std::recursive_mutex> guard(FaceLock());
    FT_Face face = m.face->face;
    if (m.size26_6 <= 0 || FT_Set_Char_Size(face, 0, m.size26_6, 72, 72) != 0 ||
        FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.pitch = (glyph.width + 7) / 8;
    glyph.ink.assign(static_cast<size_t>(glyph.pitch) * static_cast<size_t>(glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out = &glyph.ink[static_cast<size_t>(y) * static_cast<size_t>(glyph.pitch)];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::memcpy(out, row, static_cast<size_t>(glyph.pitch));
            continue;
        }
        for (int x = 0; x < glyph.width; ++x) { // a face that renders grey anyway: threshold it
            if (row[x] >= 128) {
                out[x / 8] = static_cast<uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
            }
        }
    }
    return glyph;
}

// The glyphs of one face and size by code page byte, taken from the cache's map.
struct ByteTable {
    uint64_t faceId = 0; // 0: none
    long size26_6 = 0;
    const Glyph* glyphs[256] = {};
};

// The glyphs of the last few faces and sizes are also kept by code page byte, so that a text takes
// no hash look-up for a character drawn before, nor a label fitted at several heights; the map's
// nodes stay in place until it is cleared.
constexpr int ByteTables = 8;

// Glyphs are rendered once per face, size and character in each thread, then only copied. A
// thread that has drawn many sizes starts its cache afresh rather than growing without bound.
struct GlyphCache {
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs;
    size_t bytes = 0;
    ByteTable tables[ByteTables];
    int nextTable = 0; // the one taken next, the least recently made
};

// The byte table of a face and size: the one kept, or the oldest emptied for it.
ByteTable& TableFor(GlyphCache* cache, uint64_t faceId, long size26_6) noexcept
{
    for (ByteTable& table : cache->tables) {
        if (table.faceId == faceId && table.size26_6 == size26_6) {
            return table;
        }
    }
    ByteTable& table = cache->tables[cache->nextTable];
    cache->nextTable = (cache->nextTable + 1) % ByteTables;
    table.faceId = faceId;
    table.size26_6 = size26_6;
    std::fill(std::begin(table.glyphs), std::end(table.glyphs), nullptr);
    return table;
}

constexpr size_t GlyphCacheBudget = 32u << 20;

GlyphCache& ThreadGlyphs() noexcept
{
    thread_local GlyphCache cache;
    return cache;
}

GlyphKey KeyOf(const Metrics& m, uint16_t character)
{
    return GlyphKey{m.face->id, m.size26_6, character};
}

// The characters of a text the cache lacks, and their glyphs once rendered.
struct Rendering {
    const Metrics* metrics;
    std::vector<uint16_t> characters;
    std::vector<Glyph> glyphs;
    bool failed;
};

// Runs on the font thread, where FreeType's rasteriser has room.
void RenderAll(void* data)
{
    auto* job = static_cast<Rendering*>(data);
    try {
        for (uint16_t character : job->characters) {
            job->glyphs.push_back(Render(*job->metrics, character));
        }
    } catch (const std::bad_alloc&) {
        job->failed = true;
    }
}

// Renders the characters of a text the cache lacks, all on one run of the font thread, into the
// cache; may throw std::bad_alloc.
void RenderMissing(const Metrics& m, const char* text, int count, GlyphCache* cache)
{
    Rendering job = {&m, {}, {}, false};
    for (int i = 0; i < count; ++i) {
        const uint16_t character = UnicodeFromCp1252(static_cast<uint8_t>(text[i]));
        if (cache->glyphs.count(KeyOf(m, character)) == 0 &&
            std::find(job.characters.begin(), job.characters.end(), character) == job.characters.end()) {
            job.characters.push_back(character);
        }
    }
    if (job.characters.empty()) {
        return;
    }
    job.glyphs.reserve(job.characters.size());
    if (!OnFontStack(RenderAll, &job) || job.failed) {
        throw std::bad_alloc();
    }
    for (size_t k = 0; k < job.characters.size(); ++k) {
        auto added = cache->glyphs.emplace(KeyOf(m, job.characters[k]), std::move(job.glyphs[k])).first;
        cache->bytes += added->second.ink.size() + sizeof(Glyph);
    }
}

// Places text-frame pixels (u along the text, v down its lines) on the device for a quarter turn:
// device = reference + turn * (u, v) + offset, the offset keeping a turned pixel on its cell.
struct Frame {
    struct Turn {
        int xu, xv, yu, yv; // the rotation, counter-clockwise
        int ox, oy;
    };

    static constexpr Turn Turns[4] = {
        {1,  0,  0,  1,  0,  0 },
        {0,  1,  -1, 0,  0,  -1},
        {-1, 0,  0,  -1, -1, -1},
        {0,  -1, 1,  0,  -1, 0 },
    };

    int64_t x, y; // reference point on the device
    Turn turn;
    bool upright;

    Frame(int64_t rx, int64_t ry, int quarter) noexcept
        : x(rx), y(ry), turn(Turns[quarter]), upright(quarter == 0)
    {}

    // The device pixel of text-frame pixel (u, v).
    void Map(int64_t u, int64_t v, int64_t* dx, int64_t* dy) const noexcept
    {
        *dx = x + turn.xu * u + turn.xv * v + turn.ox;
        *dy = y + turn.yu * u + turn.yv * v + turn.oy;
    }

    // The text-frame pixel of device pixel (dx, dy): the rotation's transpose undoes it.
    void Unmap(int64_t dx, int64_t dy, int64_t* u, int64_t* v) const noexcept
    {
        int64_t px = dx - x - turn.ox, py = dy - y - turn.oy;
        *u = turn.xu * px + turn.yu * py;
        *v = turn.xv * px + turn.yv * py;
    }

    void Plot(Pixels* pixels, int64_t u, int64_t v, bool white) const noexcept
    {
        int64_t dx = 0, dy = 0;
        Map(u, v, &dx, &dy);
        if (dx >= 0 && dy >= 0 && dx < pixels->width && dy < pixels->height) {
            SetPixel(pixels, static_cast<int>(dx), static_cast<int>(dy), white);
        }
    }

    // The text-frame pixels that land inside the bitmap: [u0, u1) x [v0, v1), from its corners.
    void Visible(const Pixels* pixels, int64_t* u0, int64_t* u1, int64_t* v0, int64_t* v1) const noexcept
    {
        int64_t au = 0, av = 0, bu = 0, bv = 0;
        Unmap(0, 0, &au, &av);
        Unmap(pixels->width - 1, pixels->height - 1, &bu, &bv);
        *u0 = std::min(au, bu);
        *u1 = std::max(au, bu) + 1;
        *v0 = std::min(av, bv);
        *v1 = std::max(av, bv) + 1;
    }

    // Fills text-frame pixels [u0, u1) x [v0, v1), clipped to the bitmap.
    void Fill(Pixels* pixels, int64_t u0, int64_t v0, int64_t u1, int64_t v1, bool white) const noexcept
    {
        if (u0 >= u1 || v0 >= v1) {
            return;
        }
        int64_t ax = 0, ay = 0, bx = 0, by = 0;
        Map(u0, v0, &ax, &ay);
        Map(u1 - 1, v1 - 1, &bx, &by);
        FillClipped(pixels, std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1,
                    white);
    }
};

// Puts one row of width ink bits at device (x, y), x >= 0 and x + width within the row: each ink
// byte lands on at most two bitmap bytes.
void BlitRow(Pixels* pixels, const uint8_t* ink, int width, int x, int y, bool white) noexcept
{
    uint8_t* row = pixels->bits.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels->stride);
    const int shift = x % 8;
    const int bytes = (width + 7) / 8;
    for (int i = 0; i < bytes; ++i) {
        unsigned int bits = ink[i];
        if (i == bytes - 1 && width % 8 != 0) {
            bits &= 0xFFu << (8 - width % 8); // no stray bits past the glyph's width
        }
        if (bits == 0) {
            continue;
        }
        size_t at = static_cast<size_t>(x / 8 + i);
        unsigned int high = bits >> shift;
        unsigned int low = (bits << (8 - shift)) & 0xFFu;
        row[at] = static_cast<uint8_t>(white ? row[at] | high : row[at] & ~high);
        if (shift != 0 && low != 0) {
            row[at + 1] = static_cast<uint8_t>(white ? row[at + 1] | low : row[at + 1] & ~low);
        }
    }
}

int QuarterTurns(LONG escapement) noexcept
{
    long tenths = ((static_cast<long>(escapement) % 3600) + 3600) % 3600;
    return static_cast<int>(((tenths + 450) / 900) % 4); // other angles go to the nearest quarter
}

// Whether a byte table holds every character of a text.
bool AllKnown(const ByteTable& table, const char* text, int count) noexcept
{
    for (int i = 0; i < count; ++i) {
        if (table.glyphs[static_cast<uint8_t>(text[i])] == nullptr) {
            return false;
        }
    }
    return true;
}

// The advance of count characters of text in table into width; false when the table lacks one.
bool KnownAdvance(const ByteTable& table, const char* text, int count, int* width) noexcept
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const Glyph* g = table.glyphs[static_cast<uint8_t>(text[i])];
        if (g == nullptr) {
            return false;
        }
        sum += g->advance;
    }
    *width = sum;
    return true;
}

// The byte table of m from the thread's cache, the cache started afresh first where it has grown
// beyond its budget; may throw std::bad_alloc.
ByteTable& CurrentTable(const Metrics& m)
{
    GlyphCache& cache = ThreadGlyphs();
    if (cache.bytes > GlyphCacheBudget) {
        cache.glyphs.clear(); // before this call takes pointers into it
        cache.bytes = 0;
        for (ByteTable& table : cache.tables) {
            table.faceId = 0;
        }
    }
    return TableFor(&cache, m.face->id, m.size26_6);
}

// Renders the characters of a text the table lacks and enters them in it; may throw
// std::bad_alloc.
void AddMissing(const Metrics& m, const char* text, int count, ByteTable* table)
{
    GlyphCache& cache = ThreadGlyphs();
    RenderMissing(m, text, count, &cache);
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        table->glyphs[byte] = &cache.glyphs.at(KeyOf(m, UnicodeFromCp1252(byte)));
    }
}

// The advance of a text, from the thread's cache: one pass where every glyph is known; may throw
// std::bad_alloc.
int AdvanceOf(const Metrics& m, const char* text, int count)
{
    ByteTable& table = CurrentTable(m);
    int width = 0;
    if (!KnownAdvance(table, text, count, &width)) {
        AddMissing(m, text, count, &table);
        KnownAdvance(table, text, count, &width);
    }
    return width;
}

// The glyphs of a text, from the thread's cache; may throw std::bad_alloc. Kept out of Draw, its
// one caller: inlined there, the drawing of a label costs more.
[[gnu::noinline]] const std::vector<const Glyph*>& GlyphsOf(const Metrics& m, const char* text, int count, int* width)
{
    ByteTable& table = CurrentTable(m);
    if (!AllKnown(table, text, count)) {
        AddMissing(m, text, count, &table);
    }
    thread_local std::vector<const Glyph*> glyphs; // kept, so a label allocates nothing
    glyphs.clear();
    *width = 0;
    for (int i = 0; i < count; ++i) {
        glyphs.push_back(table.glyphs[static_cast<uint8_t>(text[i])]);
        *width += glyphs.back()->advance;
    }
    return glyphs;
}

// Puts the ink of glyph g, its top left at (left, top) in the text's frame. Only the part that
// lands on the bitmap is looked at.
void DrawGlyph(Pixels* pixels, const Frame& frame, const Glyph& g, int64_t left, int64_t top, bool white)
{
    int64_t uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    frame.Visible(pixels, &uMin, &uMax, &vMin, &vMax);
    int64_t gx0 = std::max<int64_t>(0, uMin - left), gx1 = std::min<int64_t>(g.width, uMax - left);
    int64_t gy0 = std::max<int64_t>(0, vMin - top), gy1 = std::min<int64_t>(g.rows, vMax - top);
    if (frame.upright && gx0 == 0 && gx1 == g.width) {
        // Upright and wholly inside across: whole glyph rows go in a byte at a time.
        for (int64_t gy = gy0; gy < gy1; ++gy) {
            BlitRow(pixels, &g.ink[static_cast<size_t>(gy * g.pitch)], g.width,
                    static_cast<int>(frame.x + left), static_cast<int>(frame.y + top + gy), white);
        }
        return;
    }
    for (int64_t gy = gy0; gy < gy1; ++gy) {
        for (int64_t gx = gx0; gx < gx1; ++gx) {
            if ((static_cast<unsigned int>(g.ink[static_cast<size_t>(gy * g.pitch + gx / 8)]) >>
                 (7 - gx % 8)) &
                1u) {
                frame.Plot(pixels, left + gx, top + gy, white);
            }
        }
    }
}

void Draw(Pixels* pixels, const DcState& state, int x, int y, const char* text, int count)
{
    const LOGFONTA& font = state.font->logFont;
    Metrics m = MetricsFor(font);
    if (m.face == nullptr) {
        return;
    }
    int width = 0;
    const std::vector<const Glyph*>& glyphs = GlyphsOf(m, text, count, &width);
    // The reference point in the text's own frame, from the alignment.
    UINT horizontal = state.textAlign & TA_CENTER;
    UINT vertical = state.textAlign & TA_BASELINE;
    int u0 = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
    int cell = m.ascent + m.descent;
    int vTop = vertical == TA_BASELINE ? -m.ascent : vertical == TA_BOTTOM ? -cell : 0;
    const Frame frame(x, y, QuarterTurns(font.lfEscapement));
    if (state.bkMode == OPAQUE) {
        frame.Fill(pixels, u0, vTop, u0 + width, vTop + cell, IsWhite(state.bkColor));
    }
    bool white = IsWhite(state.textColor);
    int64_t pen = u0;
    int64_t baseline = vTop + m.ascent;
    for (const Glyph* g : glyphs) {
        DrawGlyph(pixels, frame, *g, pen + g->left, baseline - g->top, white);
        pen += g->advance;
    }
}

} // namespace

bool TextExtent(const LOGFONTA& font, const char* text, int count, SIZE* size) noexcept
{
    try {
        Metrics m = MetricsFor(font);
        const int width = m.face != nullptr ? AdvanceOf(m, text, count) : 0;
        *size = SIZE{width, m.ascent + m.descent};
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool DrawText(Pixels* pixels, const DcState& state, int x, int y, const char* text, int count) noexcept
{
    try {
        Draw(pixels, state, x, y, text, count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace gdi
