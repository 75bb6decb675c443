// The Windows Metafile Format as our recorder writes it and our readers (the tool's players and
// bar reduction, the tests' probes) read it: record function numbers, little-endian words, the
// record walk, and the three records a symbol is made of (rectangle, text, font) read and written.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_PLATFORM_METAFILE_RECORDS_H
#define LINORA_PLATFORM_METAFILE_RECORDS_H

#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wmf {

// Record function numbers; named Meta..., as the Windows headers take the plain names for macros.
enum Function : uint16_t {
    MetaEof = 0x0000,
    MetaSetBkColor = 0x0201,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetTextAlign = 0x012E,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaRectangle = 0x041B,
    MetaTextOut = 0x0521,
    MetaExtTextOut = 0x0A32,
    MetaSelectObject = 0x012D,
    MetaDeleteObject = 0x01F0,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
};

// The metafile header ahead of the records: 9 words.
constexpr size_t HeaderBytes = 18;

inline uint16_t Le16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t Le32(const uint8_t* at)
{
    return uint32_t{Le16(at)} | uint32_t{Le16(at + 2)} << 16;
}

// The one little-endian writer of the house: metafile records and headers, BMP headers.
inline void PutLe16(uint8_t* at, uint16_t word)
{
    at[0] = static_cast<uint8_t>(word & 0xFFu);
    at[1] = static_cast<uint8_t>(word >> 8);
}

inline void PutLe32(uint8_t* at, uint32_t value)
{
    PutLe16(at, static_cast<uint16_t>(value & 0xFFFFu));
    PutLe16(at + 2, static_cast<uint16_t>(value >> 16));
}

// A parameter word as the signed coordinate it holds.
inline int Signed(uint16_t word)
{
    return static_cast<int16_t>(word);
}

// The low 16 bits of a coordinate or size, as a record stores it.
inline uint16_t Word(long long value)
{
    return static_cast<uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
}

struct Record {
    uint16_t function;
    std::vector<uint16_t> params;
    size_t at = 0; // the record's first byte in the bits
};

// Hands each record after the header to visit, up to and with the end record or as far as whole
// records go, in one record whose room is reused; false where the walk stopped at a record whose
// size does not fit.
template <typename Visit> bool VisitRecords(const uint8_t* bytes, size_t size, Visit visit)
{
    Record record{0, {}, 0};
    bool ended = false;
    for (size_t at = HeaderBytes; at + 6 <= size && !ended;) {
        uint32_t words = Le32(bytes + at);
        if (words < 3 || words > (size - at) / 2) {
            return false;
        }
        record.function = Le16(bytes + at + 4);
        record.at = at;
        record.params.resize(words - 3);
        for (size_t i = 3; i < words; ++i) {
            record.params[i - 3] = Le16(bytes + at + 2 * i);
        }
        ended = record.function == MetaEof;
        visit(record);
        at += size_t{words} * 2;
    }
    return true;
}

// Whether every record's size fits, as VisitRecords walks them, without reading them.
inline bool RecordsFit(const uint8_t* bytes, size_t size)
{
    for (size_t at = HeaderBytes; at + 6 <= size;) {
        uint32_t words = Le32(bytes + at);
        if (words < 3 || words > (size - at) / 2) {
            return false;
        }
        if (Le16(bytes + at + 4) == MetaEof) {
            return true;
        }
        at += size_t{words} * 2;
    }
    return true;
}

// The records after the header, as VisitRecords hands them; malformed (if given) tells whether the
// walk stopped at a record whose size does not fit.
inline std::vector<Record> ReadRecords(const uint8_t* bytes, size_t size, bool* malformed = nullptr)
{
    std::vector<Record> records;
    const bool fits = VisitRecords(bytes, size, [&records](const Record& record) { records.push_back(record); });
    if (malformed != nullptr) {
        *malformed = !fits;
    }
    return records;
}

// count bytes packed two to a word, low byte first, from word index first; as far as they go.
inline std::string UnpackBytes(const std::vector<uint16_t>& params, size_t first, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && first + i / 2 < params.size(); ++i) {
        uint16_t word = params[first + i / 2];
        text += static_cast<char>(i % 2 == 0 ? word & 0xFF : word >> 8);
    }
    return text;
}

// A rectangle record's parameter words, in the order they are stored.
enum RectangleWord : size_t { RectBottom = 0, RectRight = 1, RectTop = 2, RectLeft = 3, RectangleWords = 4 };

// The words of a rectangle record of these corners.
struct RectangleParams {
    uint16_t words[RectangleWords];
};

inline RectangleParams RectangleOf(int left, int top, int right, int bottom)
{
    return RectangleParams{
        {Word(bottom), Word(right), Word(top), Word(left)}
    };
}

// A rectangle record's corners as recorded (not normalised); false for any other record.
inline bool ReadRectangle(const Record& record, RECT* rect)
{
    const std::vector<uint16_t>& p = record.params;
    if (record.function != MetaRectangle || p.size() < RectangleWords) {
        return false;
    }
    *rect = RECT{Signed(p[RectLeft]), Signed(p[RectTop]), Signed(p[RectRight]), Signed(p[RectBottom])};
    return true;
}

// Stores a coordinate into parameter word of the record whose first byte is at in bits.
inline void PutParam(uint8_t* bits, size_t at, size_t word, long long value)
{
    PutLe16(bits + at + 6 + 2 * word, Word(value));
}

// A text record's reference point and its bytes: TextOut, or ExtTextOut (whose clip or opaque
// rectangle, when its options say there is one, comes before the string).
struct Text {
    int x = 0, y = 0;
    std::string bytes;
};

inline bool ReadText(const Record& record, Text* text)
{
    const std::vector<uint16_t>& p = record.params;
    if (record.function == MetaTextOut && !p.empty()) {
        size_t count = p[0], at = 1 + (count + 1) / 2;
        if (p.size() < at + 2) {
            return false;
        }
        *text = Text{Signed(p[at + 1]), Signed(p[at]), UnpackBytes(p, 1, count)};
        return true;
    }
    if (record.function == MetaExtTextOut && p.size() >= 4) {
        *text = Text{Signed(p[1]), Signed(p[0]), UnpackBytes(p, (p[3] & 0x0006) != 0 ? 8 : 4, p[2])};
        return true;
    }
    return false;
}

// A TextOut record's parameter words for count bytes, and the words themselves at at: the count,
// the bytes padded to whole words, then y and x.
constexpr size_t TextOutWords(size_t count)
{
    return 1 + (count + 1) / 2 + 2;
}

inline void PutTextOut(uint8_t* at, int x, int y, const char* bytes, size_t count)
{
    PutLe16(at, Word(static_cast<long long>(count)));
    // Most labels are a character or a few, which a loop copies for less than a call would cost.
    if (count <= 8) {
        for (size_t i = 0; i < count; ++i) {
            at[2 + i] = static_cast<uint8_t>(bytes[i]);
        }
    } else {
        std::memcpy(at + 2, bytes, count);
    }
    uint8_t* end = at + 2 + count;
    if (count % 2 != 0) {
        *end++ = 0;
    }
    PutLe16(end, Word(y));
    PutLe16(end + 2, Word(x));
}

// A font record holds a whole LOGFONTA: five 16-bit sizes, eight flag bytes, the 32-byte face.
constexpr size_t FontWords = 5 + (8 + LF_FACESIZE) / 2;

struct FontParams {
    uint16_t words[FontWords];
};

inline FontParams FontOf(const LOGFONTA& f)
{
    FontParams params{
        {Word(f.lfHeight), Word(f.lfWidth), Word(f.lfEscapement), Word(f.lfOrientation), Word(f.lfWeight)}
    };
    // The eight flag bytes and the face follow each other in LOGFONTA as in the record: on a
    // little-endian machine the words are those bytes as they are.
    static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(LOGFONTA, lfItalic) + 8, "flags then face");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(&params.words[5], &f.lfItalic, 8 + LF_FACESIZE);
#else
    const BYTE flags[8] = {f.lfItalic,       f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                           f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
    for (size_t i = 0; i < 4; ++i) {
        params.words[5 + i] = static_cast<uint16_t>(flags[2 * i] | flags[2 * i + 1] << 8);
    }
    for (size_t i = 0; i < LF_FACESIZE / 2; ++i) {
        params.words[9 + i] = static_cast<uint16_t>(static_cast<uint8_t>(f.lfFaceName[2 * i]) |
                                                    static_cast<uint8_t>(f.lfFaceName[2 * i + 1]) << 8);
    }
#endif
    return params;
}

// A font record as the LOGFONTA it was made from (the face ends at its first NUL, or at its last
// byte); false for any other record.
inline bool ReadFont(const Record& record, LOGFONTA* font)
{
    const std::vector<uint16_t>& p = record.params;
    if (record.function != MetaCreateFontIndirect || p.size() < FontWords) {
        return false;
    }
    LOGFONTA f = {};
    f.lfHeight = Signed(p[0]);
    f.lfWidth = Signed(p[1]);
    f.lfEscapement = Signed(p[2]);
    f.lfOrientation = Signed(p[3]);
    f.lfWeight = Signed(p[4]);
    std::string flags = UnpackBytes(p, 5, 8);
    BYTE* fields[8] = {&f.lfItalic,       &f.lfUnderline,     &f.lfStrikeOut, &f.lfCharSet,
                       &f.lfOutPrecision, &f.lfClipPrecision, &f.lfQuality,   &f.lfPitchAndFamily};
    for (size_t i = 0; i < 8; ++i) {
        *fields[i] = static_cast<BYTE>(flags[i]);
    }
    std::string face = UnpackBytes(p, 9, LF_FACESIZE - 1);
    std::memcpy(f.lfFaceName, face.c_str(), std::strlen(face.c_str()));
    *font = f;
    return true;
}

} // namespace wmf

#endif
