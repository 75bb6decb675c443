// Metafile recorder of our GDI subset: records of the Windows Metafile Format, object table included.
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/posix/gdi_internal.h"

namespace gdi {
namespace {

constexpr int HeaderWords = 9;

// Recordings that are open, so that deleting an object can free its slot in each of them.
struct OpenRecordings {
    SpinLock lock;
    std::vector<Recorder*> open; // a few at a time: a vector is cheaper than a set
};

OpenRecordings& Open()
{
    static OpenRecordings* recordings = new OpenRecordings;
    return *recordings;
}

void PutWords(uint8_t* at, uint16_t word)
{
    at[0] = static_cast<uint8_t>(word & 0xFFu);
    at[1] = static_cast<uint8_t>(word >> 8);
}

// Starts a record of count parameter words: size in words (4 bytes) and function; returns where
// the parameters go. Inline: every record starts here, most of them a few words long.
inline uint8_t* Begin(Recorder* recorder, uint16_t function, size_t count)
{
    auto size = static_cast<uint32_t>(3 + count);
    // The buffer grows by doubling and is reused by the thread's next recording.
    std::vector<uint8_t>& out = recorder->bytes;
    size_t need = recorder->used + 2 * size_t{size};
    if (need > out.size()) {
        out.resize(std::max(need, 2 * out.size()));
    }
    uint8_t* p = out.data() + recorder->used;
    recorder->used = need;
    PutWords(p, static_cast<uint16_t>(size & 0xFFFFu));
    PutWords(p + 2, static_cast<uint16_t>(size >> 16));
    PutWords(p + 4, function);
    recorder->largestRecord = std::max(recorder->largestRecord, size);
    return p + 6;
}

// Appends one record of parameter words.
void Append(Recorder* recorder, uint16_t function, const uint16_t* params, size_t count)
{
    uint8_t* p = Begin(recorder, function, count);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (count != 0) {
        std::memcpy(p, params, 2 * count); // the words are already in file order
    }
#else
    for (size_t i = 0; i < count; ++i) {
        PutWords(p + 2 * i, params[i]);
    }
#endif
}

// Writes bytes padded with a zero byte to whole words; returns the end.
uint8_t* PutBytes(uint8_t* at, const void* data, size_t length)
{
    if (length != 0) {
        std::memcpy(at, data, length);
    }
    if (length % 2 != 0) {
        at[length++] = 0;
    }
    return at + length;
}

void RecordCreate(Recorder* recorder, const Object* object)
{
    uint16_t colorLow = Word(static_cast<long>(object->color));
    uint16_t colorHigh = HighWord(object->color);
    if (object->kind == Kind::Pen) {
        // style (PS_SOLID 0, PS_NULL 5), width as a point, colour
        const uint16_t params[] = {static_cast<uint16_t>(object->hollow ? 5 : 0), 0, 0, colorLow, colorHigh};
        Append(recorder, MetaCreatePenIndirect, params, std::size(params));
    } else if (object->kind == Kind::Brush) {
        // style (BS_SOLID 0, BS_NULL 1), colour, hatch
        const uint16_t params[] = {static_cast<uint16_t>(object->hollow ? 1 : 0), colorLow, colorHigh, 0};
        Append(recorder, MetaCreateBrushIndirect, params, std::size(params));
    } else {
        const LOGFONTA& f = object->font;
        const uint16_t sizes[] = {Word(f.lfHeight), Word(f.lfWidth), Word(f.lfEscapement), Word(f.lfOrientation),
                                  Word(f.lfWeight)};
        const BYTE flags[8] = {f.lfItalic,       f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                               f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
        uint8_t* p = Begin(recorder, MetaCreateFontIndirect, std::size(sizes) + (sizeof flags + LF_FACESIZE) / 2);
        for (uint16_t word : sizes) {
            PutWords(p, word);
            p += 2;
        }
        PutBytes(PutBytes(p, flags, sizeof flags), f.lfFaceName, LF_FACESIZE);
    }
}

// The thread's last finished recorder, kept so that the next recording reuses its buffers.
std::unique_ptr<Recorder>& Spare()
{
    thread_local std::unique_ptr<Recorder> spare;
    return spare;
}

} // namespace

std::unique_ptr<Recorder> NewRecording()
{
    std::unique_ptr<Recorder> recorder = std::move(Spare());
    if (!recorder) {
        recorder = std::make_unique<Recorder>();
        recorder->bytes.resize(1024); // most symbols' records fit without growing on the way
        recorder->slots.reserve(8);   // brush, pen, font and what they replace
    }
    recorder->used = 2 * HeaderWords;
    std::lock_guard<SpinLock> guard(Open().lock);
    Open().open.push_back(recorder.get());
    return recorder;
}

void RecordCall(DcState* dc, uint16_t function, std::initializer_list<uint16_t> params)
{
    Append(dc->recorder.get(), function, params.begin(), params.size());
}

void RecordTextOut(DcState* dc, int x, int y, const char* text, int count)
{
    const auto length = static_cast<size_t>(count);
    uint8_t* p = Begin(dc->recorder.get(), MetaTextOut, 1 + (length + 1) / 2 + 2);
    PutWords(p, Word(count));
    p = PutBytes(p + 2, text, length);
    PutWords(p, Word(y));
    PutWords(p + 2, Word(x));
}

void RecordSelect(DcState* dc, const Object* object)
{
    Recorder* recorder = dc->recorder.get();
    std::lock_guard<SpinLock> guard(Open().lock);
    std::vector<const Object*>& slots = recorder->slots;
    auto slot = std::find(slots.begin(), slots.end(), object);
    if (slot == slots.end()) {
        // A new object takes the lowest free slot, as every reader assumes.
        slot = std::find(slots.begin(), slots.end(), nullptr);
        if (slot == slots.end()) {
            slot = slots.insert(slots.end(), nullptr);
        }
        *slot = object;
        recorder->mostSlots = std::max(recorder->mostSlots, ++recorder->slotsInUse);
        RecordCreate(recorder, object);
    }
    const uint16_t index = static_cast<uint16_t>(slot - slots.begin());
    Append(recorder, MetaSelectObject, &index, 1);
}

void RecordDeleteEverywhere(const Object* object)
{
    std::lock_guard<SpinLock> guard(Open().lock);
    for (Recorder* recorder : Open().open) {
        auto slot = std::find(recorder->slots.begin(), recorder->slots.end(), object);
        if (slot != recorder->slots.end()) {
            *slot = nullptr;
            --recorder->slotsInUse;
            const uint16_t index = static_cast<uint16_t>(slot - recorder->slots.begin());
            Append(recorder, MetaDeleteObject, &index, 1);
        }
    }
}

std::vector<uint8_t> FinishRecording(std::unique_ptr<Recorder> recorder)
{
    {
        std::lock_guard<SpinLock> guard(Open().lock);
        std::vector<Recorder*>& open = Open().open;
        open.erase(std::remove(open.begin(), open.end(), recorder.get()), open.end());
    }
    Append(recorder.get(), MetaEof, nullptr, 0);
    auto total = static_cast<uint32_t>(recorder->used / 2);
    const uint16_t header[HeaderWords] = {1,
                                          HeaderWords,
                                          0x0300,
                                          static_cast<uint16_t>(total & 0xFFFFu),
                                          static_cast<uint16_t>(total >> 16),
                                          static_cast<uint16_t>(recorder->mostSlots),
                                          static_cast<uint16_t>(recorder->largestRecord & 0xFFFFu),
                                          static_cast<uint16_t>(recorder->largestRecord >> 16),
                                          0};
    for (int i = 0; i < HeaderWords; ++i) {
        PutWords(recorder->bytes.data() + 2 * i, header[i]);
    }
    std::vector<uint8_t> file(recorder->bytes.begin(),
                              recorder->bytes.begin() + static_cast<std::ptrdiff_t>(recorder->used));
    // Kept for the thread's next recording unless an unusually long one made it large.
    if (recorder->bytes.size() <= 64 * 1024) {
        recorder->slots.clear();
        recorder->slotsInUse = 0;
        recorder->mostSlots = 0;
        recorder->largestRecord = 0;
        Spare() = std::move(recorder);
    }
    return file;
}

} // namespace gdi
