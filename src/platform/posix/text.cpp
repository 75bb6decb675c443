// Text of our GDI subset: fontconfig finds the face, FreeType renders glyphs without anti-aliasing.
#include "platform/win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/posix/gdi_internal.h"
#include "platform/posix/layer.h"

namespace gdi {
namespace {

// Cell height GDI picks for lfHeight 0.
constexpr int DefaultCellHeight = 16;
// Larger characters are drawn at this em height: a label is never taller than a page.
constexpr int LargestEm = 4096;

struct Face {
    FT_Face face = nullptr;
    uint64_t id = 0;    // never reused, so a glyph cached for a closed face is never taken for another
    int winAscent = 0;  // cell above the baseline, font units, as GDI measures it
    int winDescent = 0; // cell below the baseline
    int unitsPerEm = 0;
};

using FaceRef = std::shared_ptr<Face>;
using FontFile = std::pair<std::string, int>; // path and face index, as fontconfig names them

// Faces are shared by every thread; FreeType needs them used by one thread at a time. A face
// name leads to the file fontconfig matched and a file to its open face, so any number of
// names share the few faces they resolve to. Both maps are bounded: the names are forgotten when
// too many, the least recently used face is closed once its last user lets go.
struct FaceTable {
    std::mutex lock;
    FT_Library library = nullptr;
    std::map<std::tuple<std::string, bool, bool>, FontFile> files; // name, bold, italic
    std::list<std::pair<FontFile, FaceRef>> open;                  // most recently used first
    uint64_t nextId = 1;
};

std::atomic<int> LiveFaces{0};

constexpr size_t MaxFaceNames = 4096;
constexpr size_t MaxOpenFaces = 16;

FaceTable& Faces()
{
    static FaceTable* table = [] {
        auto* t = new FaceTable;
        if (FT_Init_FreeType(&t->library) != 0) {
            t->library = nullptr;
        }
        return t;
    }();
    return *table;
}

// The file fontconfig offers for a face name; an unknown name falls back to a monospace face.
bool MatchFont(const LOGFONTA& font, std::string* file, int* index)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.lfFaceName));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) {
            *index = 0;
        }
        found = true;
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return found;
}

// Closes a face that no drawing call and no table holds any more.
void CloseFace(Face* face)
{
    std::lock_guard<std::mutex> guard(Faces().lock);
    FT_Done_Face(face->face);
    delete face;
    --LiveFaces;
}

// The open face of a font file, opened now if need be; null when FreeType cannot open it. Faces
// pushed out of the table go to closed, to be let go once the lock is released. Hold the lock.
FaceRef OpenFace(const FontFile& file, std::vector<FaceRef>* closed)
{
    FaceTable& table = Faces();
    for (auto entry = table.open.begin(); entry != table.open.end(); ++entry) {
        if (entry->first == file) {
            table.open.splice(table.open.begin(), table.open, entry);
            return entry->second;
        }
    }
    FT_Face ftFace = nullptr;
    if (table.library == nullptr ||
        FT_New_Face(table.library, file.first.c_str(), file.second, &ftFace) != 0) {
        return nullptr;
    }
    FaceRef face(new Face, CloseFace);
    ++LiveFaces;
    face->face = ftFace;
    face->id = table.nextId++;
    face->unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        face->winAscent = os2->usWinAscent;
        face->winDescent = os2->usWinDescent;
    } else {
        face->winAscent = ftFace->ascender;
        face->winDescent = -ftFace->descender;
    }
    table.open.emplace_front(file, face);
    if (table.open.size() > MaxOpenFaces) {
        closed->push_back(std::move(table.open.back().second));
        table.open.pop_back();
    }
    return face;
}

// The file fontconfig matches for a font, remembered by name, weight and slant.
bool FileFor(const LOGFONTA& font, FontFile* file)
{
    FaceTable& table = Faces();
    auto key = std::make_tuple(std::string(font.lfFaceName), font.lfWeight >= 600, font.lfItalic != 0);
    auto found = table.files.find(key);
    if (found != table.files.end()) {
        *file = found->second;
        return true;
    }
    if (!MatchFont(font, &file->first, &file->second)) {
        return false;
    }
    if (table.files.size() >= MaxFaceNames) {
        table.files.clear();
    }
    table.files.emplace(key, *file);
    return true;
}

// The shared face for a font; a file that cannot be opened gives the monospace fallback's face.
// Null only when no face can be opened at all. Hold Faces().lock.
FaceRef FaceFor(const LOGFONTA& font, std::vector<FaceRef>* closed)
{
    FontFile file;
    FaceRef face = FileFor(font, &file) ? OpenFace(file, closed) : nullptr;
    if (face == nullptr) {
        LOGFONTA fallback = font;
        std::snprintf(fallback.lfFaceName, sizeof fallback.lfFaceName, "monospace");
        face = FileFor(fallback, &file) ? OpenFace(file, closed) : nullptr;
    }
    return face;
}

// Sizes of one font in pixels.
struct Metrics {
    FaceRef face;
    long size26_6 = 0; // em height, 26.6 fixed point
    int ascent = 0;
    int descent = 0;
};

// GDI's reading of lfHeight: above 0 the cell height, below 0 the character (em) height.
Metrics ComputeMetrics(const LOGFONTA& font)
{
    Metrics m;
    {
        std::vector<FaceRef> closed; // let go after the lock, which closing takes
        std::lock_guard<std::mutex> guard(Faces().lock);
        m.face = FaceFor(font, &closed);
    }
    if (m.face == nullptr) {
        return m;
    }
    const double cellUnits = m.face->winAscent + m.face->winDescent;
    // Heights beyond LargestEm are drawn at that height.
    const int height = std::max(-LargestEm, std::min(font.lfHeight, LargestEm));
    double em = 0;
    if (height >= 0) {
        int cell = height == 0 ? DefaultCellHeight : height;
        em = cell * m.face->unitsPerEm / cellUnits;
        m.ascent = static_cast<int>(cell * m.face->winAscent / cellUnits + 0.5);
        m.descent = cell - m.ascent;
    } else {
        em = -static_cast<double>(height);
        m.ascent = static_cast<int>(em * m.face->winAscent / m.face->unitsPerEm + 0.5);
        m.descent = static_cast<int>(em * m.face->winDescent / m.face->unitsPerEm + 0.5);
    }
    m.size26_6 = static_cast<long>(em * 64 + 0.5);
    return m;
}

// The metrics of the font this thread used last: labels come many calls to one font.
Metrics MetricsFor(const LOGFONTA& font)
{
    thread_local LOGFONTA lastFont;
    thread_local Metrics last;
    thread_local bool known = false;
    if (!known || std::memcmp(&font, &lastFont, sizeof font) != 0) {
        last = ComputeMetrics(font);
        lastFont = font;
        known = true;
    }
    return last;
}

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
    std::lock_guard<std::mutex> guard(Faces().lock);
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

// Glyphs are rendered once per face, size and character in each thread, then only copied. A
// thread that has drawn many sizes starts its cache afresh rather than growing without bound.
struct GlyphCache {
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs;
    size_t bytes = 0;
};

constexpr size_t GlyphCacheBudget = 32u << 20;

GlyphCache& ThreadGlyphs()
{
    thread_local GlyphCache cache;
    return cache;
}

const Glyph& CachedGlyph(const Metrics& m, uint16_t character)
{
    GlyphCache& cache = ThreadGlyphs();
    GlyphKey key{m.face->id, m.size26_6, character};
    auto found = cache.glyphs.find(key);
    if (found == cache.glyphs.end()) {
        found = cache.glyphs.emplace(key, Render(m, character)).first;
        cache.bytes += found->second.ink.size() + sizeof(Glyph);
    }
    return found->second;
}

// Places text-frame pixels (u along the text, v down its lines) on the device for a quarter turn.
struct Frame {
    int64_t x, y; // reference point on the device
    int quarter;  // counter-clockwise quarter turns, 0 to 3

    // The device pixel of text-frame pixel (u, v).
    void Map(int64_t u, int64_t v, int64_t* dx, int64_t* dy) const
    {
        switch (quarter) {
        case 0:
            *dx = x + u;
            *dy = y + v;
            break;
        case 1:
            *dx = x + v;
            *dy = y - u - 1;
            break;
        case 2:
            *dx = x - u - 1;
            *dy = y - v - 1;
            break;
        default:
            *dx = x - v - 1;
            *dy = y + u;
            break;
        }
    }

    void Plot(Bitmap* bitmap, int64_t u, int64_t v, bool white) const
    {
        int64_t dx = 0, dy = 0;
        Map(u, v, &dx, &dy);
        if (dx >= 0 && dy >= 0 && dx < bitmap->width && dy < bitmap->height) {
            SetPixel(bitmap, static_cast<int>(dx), static_cast<int>(dy), white);
        }
    }

    // The text-frame pixels that land inside the bitmap: [u0, u1) x [v0, v1).
    void Visible(const Bitmap* bitmap, int64_t* u0, int64_t* u1, int64_t* v0, int64_t* v1) const
    {
        int64_t w = bitmap->width, h = bitmap->height;
        switch (quarter) {
        case 0:
            *u0 = -x;
            *u1 = w - x;
            *v0 = -y;
            *v1 = h - y;
            break;
        case 1:
            *u0 = y - h;
            *u1 = y;
            *v0 = -x;
            *v1 = w - x;
            break;
        case 2:
            *u0 = x - w;
            *u1 = x;
            *v0 = y - h;
            *v1 = y;
            break;
        default:
            *u0 = -y;
            *u1 = h - y;
            *v0 = x - w;
            *v1 = x;
            break;
        }
    }

    // Fills text-frame pixels [u0, u1) x [v0, v1), clipped to the bitmap.
    void Fill(Bitmap* bitmap, int64_t u0, int64_t v0, int64_t u1, int64_t v1, bool white) const
    {
        if (u0 >= u1 || v0 >= v1) {
            return;
        }
        int64_t ax = 0, ay = 0, bx = 0, by = 0;
        Map(u0, v0, &ax, &ay);
        Map(u1 - 1, v1 - 1, &bx, &by);
        FillClipped(bitmap, std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1,
                    white);
    }
};

// Puts one row of width ink bits at device (x, y), x >= 0 and x + width within the row: each ink
// byte lands on at most two bitmap bytes.
void BlitRow(Bitmap* bitmap, const uint8_t* ink, int width, int x, int y, bool white)
{
    uint8_t* row = bitmap->bits.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap->stride);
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

int QuarterTurns(LONG escapement)
{
    long tenths = ((static_cast<long>(escapement) % 3600) + 3600) % 3600;
    return static_cast<int>(((tenths + 450) / 900) % 4); // other angles go to the nearest quarter
}

} // namespace

void DrawText(Bitmap* bitmap, const DcState* dc, int x, int y, const char* text, int count)
{
    const LOGFONTA& font = dc->font->font;
    Metrics m = MetricsFor(font);
    if (m.face == nullptr) {
        return;
    }
    GlyphCache& cache = ThreadGlyphs();
    if (cache.bytes > GlyphCacheBudget) {
        cache.glyphs.clear(); // before this call takes pointers into it
        cache.bytes = 0;
    }
    thread_local std::vector<const Glyph*> glyphs; // kept, so a label allocates nothing
    glyphs.clear();
    int width = 0;
    for (int i = 0; i < count; ++i) {
        glyphs.push_back(&CachedGlyph(m, UnicodeFromCp1252(static_cast<uint8_t>(text[i]))));
        width += glyphs.back()->advance;
    }
    // The reference point in the text's own frame, from the alignment.
    UINT horizontal = dc->textAlign & TA_CENTER;
    UINT vertical = dc->textAlign & TA_BASELINE;
    int u0 = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
    int cell = m.ascent + m.descent;
    int vTop = vertical == TA_BASELINE ? -m.ascent : vertical == TA_BOTTOM ? -cell : 0;
    Frame frame{x, y, QuarterTurns(font.lfEscapement)};
    if (dc->bkMode == OPAQUE) {
        frame.Fill(bitmap, u0, vTop, u0 + width, vTop + cell, IsWhite(dc->bkColor));
    }
    bool white = IsWhite(dc->textColor);
    int64_t pen = u0;
    int64_t baseline = vTop + m.ascent;
    int64_t uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    frame.Visible(bitmap, &uMin, &uMax, &vMin, &vMax);
    for (const Glyph* g : glyphs) {
        // Only the part of each glyph that lands on the bitmap is looked at.
        int64_t left = pen + g->left, top = baseline - g->top;
        int64_t gx0 = std::max<int64_t>(0, uMin - left), gx1 = std::min<int64_t>(g->width, uMax - left);
        int64_t gy0 = std::max<int64_t>(0, vMin - top), gy1 = std::min<int64_t>(g->rows, vMax - top);
        if (frame.quarter == 0 && gx0 == 0 && gx1 == g->width) {
            // Upright and wholly inside across: whole glyph rows go in a byte at a time.
            for (int64_t gy = gy0; gy < gy1; ++gy) {
                BlitRow(bitmap, &g->ink[static_cast<size_t>(gy * g->pitch)], g->width,
                        static_cast<int>(frame.x + left), static_cast<int>(frame.y + top + gy), white);
            }
        } else {
            for (int64_t gy = gy0; gy < gy1; ++gy) {
                for (int64_t gx = gx0; gx < gx1; ++gx) {
                    if ((static_cast<unsigned int>(g->ink[static_cast<size_t>(gy * g->pitch + gx / 8)]) >>
                         (7 - gx % 8)) &
                        1u) {
                        frame.Plot(bitmap, left + gx, top + gy, white);
                    }
                }
            }
        }
        pen += g->advance;
    }
}

} // namespace gdi

int LinoraOpenFaces(void)
{
    return gdi::LiveFaces.load();
}
