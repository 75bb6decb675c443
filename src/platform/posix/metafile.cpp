// Metafile recorder of our GDI subset: records of the Windows Metafile Format, object table included.
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/posix/gdi_internal.h"

namespace gdi {
namespace {

constexpr int HeaderWords = 9;

// Recordings that are open, so that deleting an object can free its slot in each of them.
struct OpenRecordings {
    std::mutex lock;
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

// Appends one record: size in words (4 bytes), function, parameters.
void Append(Recorder* recorder, uint16_t function, const uint16_t* params, size_t count)
{
    auto size = static_cast<uint32_t>(3 + count);
    // The buffer grows by doubling and is only cut to the used length when the recording ends.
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
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (count != 0) {
        std::memcpy(p + 6, params, 2 * count); // the words are already in file order
    }
#else
    for (size_t i = 0; i < count; ++i) {
        PutWords(p + 6 + 2 * i, params[i]);
    }
#endif
    recorder->largestRecord = std::max(recorder->largestRecord, size);
}

// Bytes packed into little-endian words, padded with a zero byte to an even length.
void PackBytes(std::vector<uint16_t>* out, const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; i += 2) {
        uint16_t low = bytes[i];
        uint16_t high = i + 1 < length ? bytes[i + 1] : 0;
        out->push_back(static_cast<uint16_t>(low | (high << 8)));
    }
}

// Parameters of a record being built; one buffer per thread, so recording allocates nothing.
std::vector<uint16_t>& Scratch()
{
    thread_local std::vector<uint16_t> params;
    params.clear();
    return params;
}

void CreateParams(const Object* object, std::vector<uint16_t>* out)
{
    std::vector<uint16_t>& params = *out;
    uint16_t colorLow = Word(static_cast<long>(object->color));
    uint16_t colorHigh = HighWord(object->color);
    if (object->kind == Kind::Pen) {
        // style (PS_SOLID 0, PS_NULL 5), width as a point, colour
        params.assign({static_cast<uint16_t>(object->hollow ? 5 : 0), 0, 0, colorLow, colorHigh});
    } else if (object->kind == Kind::Brush) {
        // style (BS_SOLID 0, BS_NULL 1), colour, hatch
        params.assign({static_cast<uint16_t>(object->hollow ? 1 : 0), colorLow, colorHigh, 0});
    } else {
        const LOGFONTA& f = object->font;
        params.assign({Word(f.lfHeight), Word(f.lfWidth), Word(f.lfEscapement), Word(f.lfOrientation),
                       Word(f.lfWeight)});
        const BYTE flags[8] = {f.lfItalic,       f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                               f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
        PackBytes(&params, flags, sizeof flags);
        PackBytes(&params, f.lfFaceName, LF_FACESIZE);
    }
}

uint16_t CreateFunction(Kind kind)
{
    return kind == Kind::Pen     ? MetaCreatePenIndirect
           : kind == Kind::Brush ? MetaCreateBrushIndirect
                                 : MetaCreateFontIndirect;
}

size_t SlotsInUse(const Recorder* recorder)
{
    return static_cast<size_t>(std::count_if(recorder->slots.begin(), recorder->slots.end(),
                                             [](const Object* o) { return o != nullptr; }));
}

} // namespace

std::unique_ptr<Recorder> NewRecording()
{
    auto recorder = std::make_unique<Recorder>();
    recorder->bytes.assign(1024, 0); // most symbols' records fit without growing on the way
    recorder->slots.reserve(8);      // brush, pen, font and what they replace
    recorder->used = 2 * HeaderWords;
    std::lock_guard<std::mutex> guard(Open().lock);
    Open().open.push_back(recorder.get());
    return recorder;
}

void RecordCall(DcState* dc, uint16_t function, std::initializer_list<uint16_t> params)
{
    Append(dc->recorder.get(), function, params.begin(), params.size());
}

void RecordTextOut(DcState* dc, int x, int y, const char* text, int count)
{
    std::vector<uint16_t>& params = Scratch();
    params.push_back(Word(count));
    PackBytes(&params, text, static_cast<size_t>(count));
    params.push_back(Word(y));
    params.push_back(Word(x));
    Append(dc->recorder.get(), MetaTextOut, params.data(), params.size());
}

void RecordSelect(DcState* dc, const Object* object)
{
    Recorder* recorder = dc->recorder.get();
    std::lock_guard<std::mutex> guard(Open().lock);
    auto slot = std::find(recorder->slots.begin(), recorder->slots.end(), object);
    if (slot == recorder->slots.end()) {
        // A new object takes the lowest free slot, as every reader assumes.
        slot = std::find(recorder->slots.begin(), recorder->slots.end(), nullptr);
        if (slot == recorder->slots.end()) {
            slot = recorder->slots.insert(recorder->slots.end(), nullptr);
        }
        *slot = object;
        recorder->mostSlots = std::max(recorder->mostSlots, SlotsInUse(recorder));
        std::vector<uint16_t>& params = Scratch();
        CreateParams(object, &params);
        Append(recorder, CreateFunction(object->kind), params.data(), params.size());
    }
    const uint16_t index = static_cast<uint16_t>(slot - recorder->slots.begin());
    Append(recorder, MetaSelectObject, &index, 1);
}

void RecordDeleteEverywhere(const Object* object)
{
    std::lock_guard<std::mutex> guard(Open().lock);
    for (Recorder* recorder : Open().open) {
        auto slot = std::find(recorder->slots.begin(), recorder->slots.end(), object);
        if (slot != recorder->slots.end()) {
            *slot = nullptr;
            const uint16_t index = static_cast<uint16_t>(slot - recorder->slots.begin());
            Append(recorder, MetaDeleteObject, &index, 1);
        }
    }
}

std::vector<uint8_t> FinishRecording(Recorder* recorder)
{
    {
        std::lock_guard<std::mutex> guard(Open().lock);
        std::vector<Recorder*>& open = Open().open;
        open.erase(std::remove(open.begin(), open.end(), recorder), open.end());
    }
    Append(recorder, MetaEof, nullptr, 0);
    std::vector<uint8_t>& bytes = recorder->bytes;
    bytes.resize(recorder->used);
    auto total = static_cast<uint32_t>(bytes.size() / 2);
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
        PutWords(bytes.data() + 2 * i, header[i]);
    }
    return std::move(bytes);
}

} // namespace gdi
