// The Windows Metafile Format as our recorder writes it and our readers (the tool's SVG writer,
// the tests' probes) read it: record function numbers, little-endian words and the record walk.
#ifndef LINORA_PLATFORM_METAFILE_RECORDS_H
#define LINORA_PLATFORM_METAFILE_RECORDS_H

#include <cstddef>
#include <cstdint>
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

inline void PutLe16(uint8_t* at, uint16_t word)
{
    at[0] = static_cast<uint8_t>(word & 0xFFu);
    at[1] = static_cast<uint8_t>(word >> 8);
}

// A parameter word as the signed coordinate it holds.
inline int Signed(uint16_t word)
{
    return static_cast<int16_t>(word);
}

struct Record {
    uint16_t function;
    std::vector<uint16_t> params;
    size_t at = 0; // the record's first byte in the bits
};

// The records after the header, up to and with the end record or as far as whole records go;
// malformed (if given) tells whether the walk stopped at a record whose size does not fit.
inline std::vector<Record> ReadRecords(const uint8_t* bytes, size_t size, bool* malformed = nullptr)
{
    std::vector<Record> records;
    bool ended = false, bad = false;
    for (size_t at = HeaderBytes; at + 6 <= size && !ended;) {
        uint32_t words = Le32(bytes + at);
        if (words < 3 || words > (size - at) / 2) {
            bad = true;
            break;
        }
        Record record{Le16(bytes + at + 4), {}, at};
        record.params.reserve(words - 3);
        for (size_t i = 3; i < words; ++i) {
            record.params.push_back(Le16(bytes + at + 2 * i));
        }
        ended = record.function == MetaEof;
        records.push_back(std::move(record));
        at += size_t{words} * 2;
    }
    if (malformed != nullptr) {
        *malformed = bad;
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

} // namespace wmf

#endif
