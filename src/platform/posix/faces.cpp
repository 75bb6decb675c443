// Font faces of our text: fontconfig finds the file for a face name, FreeType opens it, and a
// bounded table shares the open faces between threads.
// SPDX-License-Identifier: Apache-2.0
#include "platform/posix/faces.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>

#include "platform/family.h"
#include "platform/posix/codepage.h"
#include FT_TRUETYPE_TABLES_H
#include <list>
#include <map>
#include <new>
#include <pthread.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace gdi {
namespace {

// Cell height GDI picks for lfHeight 0.
constexpr int DefaultCellHeight = 16;
// The stack of the font thread: room for FreeType and fontconfig, whatever their configuration.
constexpr size_t FontStackSize = 1u << 20;
// Larger characters are drawn at this em height: a label is never taller than a page.
constexpr int LargestEm = 4096;

using FontFile = std::pair<std::string, int>; // path and face index, as fontconfig names them

// A face name leads to the file fontconfig matched and a file to its open face, so any number of
// names share the few faces they resolve to. Both maps are bounded: the names are forgotten when
// too many, the least recently used face is closed once its last user lets go. The lock may be
// taken again by the thread holding it: a face let go under it closes under it.
struct FaceTable {
    std::recursive_mutex lock;
    FT_Library library = nullptr;
    std::map<std::tuple<std::string, bool, bool>, FontFile> files;       // name, bold, italic
    std::map<std::tuple<std::string, bool, bool>, std::string> families; // the same: the family matched
    std::list<std::pair<FontFile, FaceRef>> open;                        // most recently used first
    uint64_t nextId = 1;
};

std::atomic<int> LiveFaces{0};

constexpr size_t MaxFaceNames = 4096;
constexpr size_t MaxOpenFaces = 16;

FaceTable& Faces() noexcept
{
    static FaceTable* table = [] {
        auto* t = new FaceTable; // never destroyed: labels may be drawn during exit
        if (FT_Init_FreeType(&t->library) != 0) {
            t->library = nullptr;
        }
        return t;
    }();
    return *table;
}

// A code page 1252 face name in UTF-8, the character set fontconfig reads names in.
std::string Utf8Face(const char* face, size_t size)
{
    std::string utf8;
    for (size_t i = 0; i < size && face[i] != '\0'; ++i) {
        unsigned int c = UnicodeFromCp1252(static_cast<uint8_t>(face[i]));
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// What fontconfig is asked for a font: the face name in UTF-8, bold, italic; and its match.
struct MatchJob {
    const char* face;
    bool bold, italic;
    FcPattern* match;
};

// Runs on the font thread: fontconfig allocates with malloc and throws nothing.
void Match(void* data)
{
    auto* job = static_cast<MatchJob*>(data);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(job->face));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddInteger(pattern, FC_WEIGHT, job->bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, job->italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    job->match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
}

// fontconfig's match for a font, made on the font thread; an unknown name falls back to a
// monospace face. Null when fontconfig offers nothing; the caller destroys it. Throws
// std::bad_alloc when the name cannot be converted or the thread cannot be made.
FcPattern* MatchPattern(const LOGFONTA& font)
{
    std::string face = Utf8Face(font.lfFaceName, sizeof font.lfFaceName);
    MatchJob job = {face.c_str(), font.lfWeight >= 600, font.lfItalic != 0, nullptr};
    if (!OnFontStack(Match, &job)) {
        throw std::bad_alloc();
    }
    return job.match;
}

// The file fontconfig offers for a face name, and its index in that file.
bool MatchFont(const LOGFONTA& font, std::string* file, int* index)
{
    FcPattern* match = MatchPattern(font);
    bool found = false;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        try {
            *file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) {
                *index = 0;
            }
            found = true;
        } catch (...) {
            FcPatternDestroy(match);
            throw;
        }
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return found;
}

// Closes a face that no drawing call and no table holds any more.
void CloseFace(Face* face) noexcept
{
    if (face->face != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(Faces().lock);
        FT_Done_Face(face->face);
        --LiveFaces;
    }
    delete face;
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
    FaceRef face(new Face, CloseFace); // holds no FreeType face yet: nothing to close if this throws
    if (table.library == nullptr ||
        FT_New_Face(table.library, file.first.c_str(), file.second, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    ++LiveFaces;
    FT_Face ftFace = face->face;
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
    closed->reserve(closed->size() + 1);
    table.open.emplace_front(file, face);
    if (table.open.size() > MaxOpenFaces) {
        closed->push_back(std::move(table.open.back().second));
        table.open.pop_back();
    }
    return face;
}

// What a font's match is remembered by: its name (a caller's record may fill all 32 characters
// without a terminator), whether bold, whether italic.
std::tuple<std::string, bool, bool> MatchKey(const LOGFONTA& font)
{
    const std::string name(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return std::make_tuple(name, font.lfWeight >= 600, font.lfItalic != 0);
}

// The file fontconfig matches for a font, remembered by name, weight and slant.
bool FileFor(const LOGFONTA& font, FontFile* file)
{
    FaceTable& table = Faces();
    auto key = MatchKey(font);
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
// Null only when no face can be opened at all. Hold the lock.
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

// The face of a font, shared; the one this thread used last is kept by what picks it (name,
// bold, italic, as FileFor remembers matches), so that a label measured and drawn at several
// heights asks the table once.
FaceRef FaceOf(const LOGFONTA& font)
{
    thread_local char lastName[LF_FACESIZE];
    thread_local bool lastBold = false, lastItalic = false;
    thread_local FaceRef last;
    const bool bold = font.lfWeight >= 600, italic = font.lfItalic != 0;
    if (last == nullptr || bold != lastBold || italic != lastItalic ||
        std::memcmp(font.lfFaceName, lastName, sizeof lastName) != 0) {
        std::vector<FaceRef> closed; // let go after the lock
        std::lock_guard<std::recursive_mutex> guard(Faces().lock);
        last = FaceFor(font, &closed);
        std::memcpy(lastName, font.lfFaceName, sizeof lastName);
        lastBold = bold;
        lastItalic = italic;
    }
    return last;
}

} // namespace

// GDI's reading of lfHeight: above 0 the cell height, below 0 the character (em) height.
Metrics MetricsFor(const LOGFONTA& font)
{
    Metrics m;
    m.face = FaceOf(font);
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

std::recursive_mutex& FaceLock() noexcept
{
    return Faces().lock;
}

namespace {

// What the font thread is to run.
struct FontTask {
    void (*work)(void*);
    void* data;
};

void* RunFontTask(void* data)
{
    const auto* task = static_cast<const FontTask*>(data);
    task->work(task->data);
    return nullptr;
}

} // namespace

bool OnFontStack(void (*work)(void*), void* data) noexcept
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    FontTask task = {work, data};
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, FontStackSize) == 0 &&
                         pthread_create(&thread, &attributes, RunFontTask, &task) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
    }
    return started;
}

int OpenFaces() noexcept
{
    return LiveFaces.load();
}

std::string FamilyFor(const LOGFONTA& font)
{
    // A match costs a whole fontconfig search: each name, weight and slant is matched once.
    std::lock_guard<std::recursive_mutex> hold(FaceLock());
    FaceTable& table = Faces();
    auto key = MatchKey(font);
    auto found = table.families.find(key);
    if (found != table.families.end()) {
        return found->second;
    }
    FcPattern* match = MatchPattern(font);
    FcChar8* family = nullptr;
    std::string name;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        name = reinterpret_cast<const char*>(family);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    if (table.families.size() >= MaxFaceNames) {
        table.families.clear();
    }
    table.families.emplace(key, name);
    return name;
}

} // namespace gdi
