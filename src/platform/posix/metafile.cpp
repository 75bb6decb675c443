// Metafiles of our GDI subset: the recording device of metafile device contexts, which writes
// each call as a Windows Metafile Format record with GDI's object table, and the metafile handles.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/metafile_records.h"
#include "platform/posix/device.h"
#include "platform/posix/faults.h"

namespace gdi {
namespace {

constexpr int HeaderWords = wmf::HeaderBytes / 2;

using wmf::Word;

// What a recording has written so far and its object table.
struct Recorder {
    std::vector<uint8_t> bytes;       // header and records, little-endian, as the file holds them
    uint8_t* at = nullptr;            // where the next record goes, in bytes
    uint8_t* end = nullptr;           // the end of bytes
    std::vector<const Object*> slots; // object table; null marks a free slot
    size_t slotsInUse = 0;            // slots holding an object
    size_t mostSlots = 0;             // most slots in use at once
    uint32_t largestRecord = 0;       // in words, of the records of SmallRecords words or more
    uint32_t smallRecords = 0;        // bit n set: a record of n words was written
    bool failed = false;              // a record found no memory: the recording is incomplete
    SpinLock lock;                    // the table and the bytes, which a deletion on any thread changes
};

// Recordings that are open, so that deleting an object can free its slot in each of them.
struct OpenRecordings {
    SpinLock lock;
    std::vector<Recorder*> open; // a few at a time: a vector is cheaper than a set
};

OpenRecordings& Open() noexcept
{
    static OpenRecordings* recordings = new OpenRecordings; // never destroyed, as the handles
    return *recordings;
}

// Records shorter than this many words are counted towards the largest by a bit each.
constexpr uint32_t SmallRecords = 32;

size_t Used(const Recorder& recorder) noexcept
{
    return static_cast<size_t>(recorder.at - recorder.bytes.data());
}

// Room for need bytes in all, the buffer doubled as often as that takes; false, the recording
// failed, without memory. Rare: the buffer is reused by the thread's next recording.
bool MakeRoom(Recorder* recorder, size_t need) noexcept
{
    std::vector<uint8_t>& out = recorder->bytes;
    const size_t used = Used(*recorder);
    try {
        out.resize(std::max(need, 2 * out.size()));
    } catch (const std::bad_alloc&) {
        recorder->failed = true;
        return false;
    }
    recorder->at = out.data() + used;
    recorder->end = out.data() + out.size();
    return true;
}

// Writes a record's size in words and function at p, and counts its size towards the largest.
inline void PutRecordHead(Recorder* recorder, uint8_t* p, uint32_t size, uint16_t function) noexcept
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &size, 4);
    std::memcpy(p + 4, &function, 2);
#else
    wmf::PutLe32(p, size);
    wmf::PutLe16(p + 4, function);
#endif
    if (size < SmallRecords) {
        recorder->smallRecords |= uint32_t{1} << size;
    } else {
        recorder->largestRecord = std::max(recorder->largestRecord, size);
    }
}

// Copies count parameter words into a record at p.
inline void PutParams(uint8_t* p, const uint16_t* params, size_t count) noexcept
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (count != 0) {
        std::memcpy(p, params, 2 * count); // the words are already in file order
    }
#else
    for (size_t i = 0; i < count; ++i) {
        wmf::PutLe16(p + 2 * i, params[i]);
    }
#endif
}

// Starts a record of count parameter words: size in words and function; returns where the
// parameters go, or null when the buffer cannot grow.
uint8_t* Begin(Recorder* recorder, uint16_t function, size_t count) noexcept
{
    const auto size = static_cast<uint32_t>(3 + count);
    const size_t need = Used(*recorder) + 2 * size_t{size};
    if (need > recorder->bytes.size() && !MakeRoom(recorder, need)) {
        return nullptr;
    }
    uint8_t* p = recorder->at;
    recorder->at = p + 2 * size_t{size};
    PutRecordHead(recorder, p, size, function);
    return p + 6;
}

// Appends one record of parameter words.
bool Append(Recorder* recorder, uint16_t function, const uint16_t* params, size_t count) noexcept
{
    uint8_t* p = Begin(recorder, function, count);
    if (p == nullptr) {
        return false;
    }
    PutParams(p, params, count);
    return true;
}

// Appends one record of N parameter words, N known where it is called: the records drawn most
// often (rectangles, selections) are a few words, written inline where the buffer has room, the
// rare rest handed on to the general Append.
template <size_t N>
inline bool Append(Recorder* recorder, uint16_t function, const uint16_t (&params)[N]) noexcept
{
    static_assert(3 + N < SmallRecords, "a small record");
    uint8_t* p = recorder->at;
    if (static_cast<size_t>(recorder->end - p) < 2 * (3 + N)) {
        return Append(recorder, function, params, N);
    }
    recorder->at = p + 2 * (3 + N);
    PutRecordHead(recorder, p, static_cast<uint32_t>(3 + N), function);
    PutParams(p + 6, params, N);
    return true;
}

// A font record, its words written in place: every drawing call makes its label font.
bool RecordFont(Recorder* recorder, const LOGFONTA& font) noexcept
{
    uint8_t* p = Begin(recorder, wmf::MetaCreateFontIndirect, wmf::FontWords);
    if (p == nullptr) {
        return false;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint16_t sizes[5] = {Word(font.lfHeight), Word(font.lfWidth), Word(font.lfEscapement),
                               Word(font.lfOrientation), Word(font.lfWeight)};
    std::memcpy(p, sizes, sizeof(sizes));
    std::memcpy(p + sizeof(sizes), &font.lfItalic, 8 + LF_FACESIZE); // flags then face, as in FontOf
#else
    const wmf::FontParams params = wmf::FontOf(font);
    PutParams(p, params.words, wmf::FontWords);
#endif
    return true;
}

// A text record of any length, written by wmf::PutTextOut.
__attribute__((noinline)) bool AppendText(Recorder* recorder, int x, int y, const char* text, size_t count) noexcept
{
    uint8_t* p = Begin(recorder, wmf::MetaTextOut, wmf::TextOutWords(count));
    if (p == nullptr) {
        return false;
    }
    wmf::PutTextOut(p, x, y, text, count);
    return true;
}

// Labels of a few characters, as most are (a digit at a time under EAN and UPC bars), are written
// inline where the buffer has room, as wmf::PutTextOut writes them; the rest by AppendText.
constexpr size_t ShortText = 8;

inline bool AppendShortText(Recorder* recorder, int x, int y, const char* text, size_t count) noexcept
{
    const size_t words = wmf::TextOutWords(count);
    uint8_t* p = recorder->at;
    if (count > ShortText || static_cast<size_t>(recorder->end - p) < 2 * (3 + words)) {
        return AppendText(recorder, x, y, text, count);
    }
    recorder->at = p + 2 * (3 + words);
    PutRecordHead(recorder, p, static_cast<uint32_t>(3 + words), wmf::MetaTextOut);
    uint8_t* q = p + 6;
    const uint16_t length = Word(static_cast<long long>(count));
    PutParams(q, &length, 1);
    for (size_t i = 0; i < count; ++i) {
        q[2 + i] = static_cast<uint8_t>(text[i]);
    }
    uint8_t* end = q + 2 + count;
    if (count % 2 != 0) {
        *end++ = 0;
    }
    const uint16_t point[2] = {Word(y), Word(x)};
    PutParams(end, point, 2);
    return true;
}

bool RecordCreate(Recorder* recorder, const Object& object) noexcept
{
    if (object.kind != Kind::Font) {
        const auto& paint = static_cast<const Paint&>(object);
        uint16_t low = Word(paint.color), high = static_cast<uint16_t>(paint.color >> 16);
        if (object.kind == Kind::Pen) {
            // style (PS_SOLID 0, PS_NULL 5), width as a point, colour
            return Append(recorder, wmf::MetaCreatePenIndirect,
                          {static_cast<uint16_t>(paint.hollow ? 5 : 0), 0, 0, low, high});
        }
        // style (BS_SOLID 0, BS_NULL 1), colour, hatch
        return Append(recorder, wmf::MetaCreateBrushIndirect,
                      {static_cast<uint16_t>(paint.hollow ? 1 : 0), low, high, 0});
    }
    return RecordFont(recorder, static_cast<const Font&>(object).logFont);
}

// The slot of the object table holding object (held), else the lowest free one, where a new
// object goes as every reader assumes, else the table's size: one pass over a handful of slots.
size_t SlotFor(const std::vector<const Object*>& slots, const Object* object, bool* held) noexcept
{
    const Object* const* at = slots.data();
    const size_t count = slots.size();
    size_t free = count;
    for (size_t i = 0; i < count; ++i) {
        if (at[i] == object) {
            *held = true;
            return i;
        }
        if (at[i] == nullptr && free == count) {
            free = i;
        }
    }
    return free;
}

// Puts object into slot, the table grown by one where slot is its size, and records its making;
// false, the recording failed, without memory. Kept out of line: a selection mostly finds its
// object held.
__attribute__((noinline)) bool Take(Recorder* recorder, size_t slot, const Object& object) noexcept
{
    if (slot == recorder->slots.size()) {
        try {
            recorder->slots.push_back(nullptr);
        } catch (const std::bad_alloc&) {
            recorder->failed = true;
            return false;
        }
    }
    if (!RecordCreate(recorder, object)) {
        return false;
    }
    recorder->slots[slot] = &object;
    recorder->mostSlots = std::max(recorder->mostSlots, ++recorder->slotsInUse);
    return true;
}

// The bytes of the thread's last deleted metafile: a finished recording hands its buffer to its
// metafile, and the next recording writes into this one instead of allocating its own.
std::vector<uint8_t>& SpareBytes() noexcept
{
    thread_local std::vector<uint8_t> bytes;
    return bytes;
}

// Most symbols' records fit in this many bytes without growing on the way; a buffer an unusually
// long recording made larger than LargestKept is let go.
constexpr size_t FirstBytes = 1024;
constexpr size_t LargestKept = 64 * 1024;

// A buffer for a new recording, reused where the thread has one.
void TakeBytes(std::vector<uint8_t>* bytes)
{
    if (bytes->empty()) {
        bytes->swap(SpareBytes());
    }
    if (bytes->size() < FirstBytes) {
        bytes->resize(FirstBytes);
    }
}

// A finished recording's used bytes as its metafile's bits: the buffer itself where it is small,
// else a copy of its bytes alone, so that a long recording's room to grow is not kept with it.
bool HandOver(std::vector<uint8_t>* bytes, size_t used, std::vector<uint8_t>* bits, size_t* size) noexcept
{
    if (bytes->capacity() <= LargestKept) {
        bits->swap(*bytes);
    } else {
        try {
            bits->assign(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(used));
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::vector<uint8_t>().swap(*bytes);
    }
    *size = used;
    return true;
}

// Keeps a deleted metafile's bytes for the thread's next recording, leaving bytes empty.
void KeepBytes(std::vector<uint8_t>* bytes) noexcept
{
    std::vector<uint8_t>& spare = SpareBytes();
    if (spare.empty() && bytes->capacity() <= LargestKept) {
        spare.swap(*bytes);
    }
}

// Frees the slot holding object, if one does, and records its deletion.
void RecordDeleted(Recorder* recorder, const Object& object) noexcept
{
    std::lock_guard<SpinLock> guard(recorder->lock);
    auto slot = std::find(recorder->slots.begin(), recorder->slots.end(), &object);
    if (slot != recorder->slots.end()) {
        *slot = nullptr;
        --recorder->slotsInUse;
        const uint16_t index = static_cast<uint16_t>(slot - recorder->slots.begin());
        Append(recorder, wmf::MetaDeleteObject, {index});
    }
}

// Takes a recording out of the open ones; their order means nothing.
void Close(Recorder* recorder) noexcept
{
    OpenRecordings& recordings = Open();
    std::lock_guard<SpinLock> guard(recordings.lock);
    std::vector<Recorder*>& open = recordings.open;
    auto at = std::find(open.begin(), open.end(), recorder);
    if (at != open.end()) {
        *at = open.back();
        open.pop_back();
    }
}

// A metafile device context's device: every call becomes a record. A closed one keeps its
// recorder, emptied, for the thread's next recording.
class RecordingDevice final : public Device {
  public:
    ~RecordingDevice() override
    {
        if (open_) {
            Close(&recorder_);
        }
    }

    // Starts a new recording, the device's last one finished; false without memory.
    bool Start() noexcept
    {
        Recorder& r = recorder_;
        try {
            TakeBytes(&r.bytes);
            r.slots.reserve(8); // brush, pen, font and what they replace
            OpenRecordings& recordings = Open();
            std::lock_guard<SpinLock> guard(recordings.lock);
            recordings.open.push_back(&r);
        } catch (const std::bad_alloc&) {
            return false;
        }
        r.at = r.bytes.data() + 2 * HeaderWords;
        r.end = r.bytes.data() + r.bytes.size();
        r.slots.clear();
        r.slotsInUse = 0;
        r.mostSlots = 0;
        r.largestRecord = 0;
        r.smallRecords = 0;
        r.failed = false;
        open_ = true;
        return true;
    }

    bool Set(Setting setting, const DcState& state) noexcept override
    {
        switch (setting) {
        case Setting::TextAlign:
            return Append(&recorder_, wmf::MetaSetTextAlign, {Word(state.textAlign)});
        case Setting::BkMode:
            return Append(&recorder_, wmf::MetaSetBkMode, {Word(state.bkMode)});
        case Setting::TextColor:
            return Color(wmf::MetaSetTextColor, state.textColor);
        case Setting::BkColor:
            return Color(wmf::MetaSetBkColor, state.bkColor);
        case Setting::MapMode:
            return Append(&recorder_, wmf::MetaSetMapMode, {Word(state.mapMode)});
        }
        return false;
    }

    bool Selecting(const Object& object) noexcept override
    {
        Recorder* recorder = &recorder_;
        std::lock_guard<SpinLock> guard(recorder->lock);
        bool held = false;
        const size_t slot = SlotFor(recorder->slots, &object, &held);
        if (!held && !Take(recorder, slot, object)) {
            return false;
        }
        return Append(recorder, wmf::MetaSelectObject, {static_cast<uint16_t>(slot)});
    }

    Bitmap* SelectBitmap(Bitmap*) noexcept override
    {
        return nullptr; // a metafile takes no bitmap
    }

    Bitmap* CurrentBitmap() const noexcept override
    {
        return nullptr;
    }

    bool SetWindowOrg(int x, int y) noexcept override
    {
        return Append(&recorder_, wmf::MetaSetWindowOrg, {Word(y), Word(x)});
    }

    bool SetWindowExt(int x, int y) noexcept override
    {
        return Append(&recorder_, wmf::MetaSetWindowExt, {Word(y), Word(x)});
    }

    bool Rectangle(const DcState&, int left, int top, int right, int bottom) noexcept override
    {
        const wmf::RectangleParams rectangle = wmf::RectangleOf(left, top, right, bottom);
        return Append(&recorder_, wmf::MetaRectangle, rectangle.words);
    }

    bool Text(const DcState&, int x, int y, const char* text, int count) noexcept override
    {
        return AppendShortText(&recorder_, x, y, text, static_cast<size_t>(count));
    }

    bool Fill(const RECT&, const Paint&) noexcept override
    {
        return false; // not recorded: the output targets fill only memory bitmaps
    }

    // Ends the recording: the header written, the bits handed out.
    bool Finish(std::vector<uint8_t>* bits, size_t* size) noexcept
    {
        Recorder* recorder = &recorder_;
        Close(recorder);
        open_ = false;
        if (!Append(recorder, wmf::MetaEof, nullptr, 0) || recorder->failed) {
            return false;
        }
        const size_t used = Used(*recorder);
        auto total = static_cast<uint32_t>(used / 2);
        if (recorder->smallRecords != 0) {
            const auto small = static_cast<uint32_t>(31 - __builtin_clz(recorder->smallRecords));
            recorder->largestRecord = std::max(recorder->largestRecord, small);
        }
        const uint16_t header[HeaderWords] = {1,
                                              HeaderWords,
                                              0x0300,
                                              static_cast<uint16_t>(total & 0xFFFFu),
                                              static_cast<uint16_t>(total >> 16),
                                              static_cast<uint16_t>(recorder->mostSlots),
                                              static_cast<uint16_t>(recorder->largestRecord & 0xFFFFu),
                                              static_cast<uint16_t>(recorder->largestRecord >> 16),
                                              0};
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(recorder->bytes.data(), header, sizeof(header));
#else
        for (int i = 0; i < HeaderWords; ++i) {
            wmf::PutLe16(recorder->bytes.data() + 2 * i, header[i]);
        }
#endif
        return HandOver(&recorder->bytes, used, bits, size);
    }

  private:
    bool Color(uint16_t function, COLORREF color) noexcept
    {
        return Append(&recorder_, function, {Word(color), static_cast<uint16_t>(color >> 16)});
    }

    Recorder recorder_;
    bool open_ = false;
};

// A metafile device context is kept apart from the thread's spare memory device context.
struct MetafileDc;

// A metafile device context closed before, its device kept with it, or a new one; its recording
// started. Null without memory.
DeviceContext* MakeMetafileDc() noexcept
{
    std::unique_ptr<DeviceContext>& spare = ThreadSpare<DeviceContext, MetafileDc>();
    if (spare != nullptr) {
        if (!static_cast<RecordingDevice*>(spare->device.get())->Start()) {
            return nullptr;
        }
        return spare.release();
    }
    std::unique_ptr<RecordingDevice> device(new (std::nothrow) RecordingDevice);
    if (device == nullptr || !device->Start()) {
        return nullptr;
    }
    return new (std::nothrow) DeviceContext(Kind::MetaDc, std::move(device));
}

// A registered metafile of the first size bytes of bits, made from the thread's last deleted one
// where it has one, as its handle; null without memory.
void* NewMetafile(std::vector<uint8_t>* bits, size_t size) noexcept
{
    std::unique_ptr<Metafile>& spare = ThreadSpare<Metafile>();
    if (spare == nullptr) {
        return Register(new (std::nothrow) Metafile(std::move(*bits), size));
    }
    spare->bits.swap(*bits);
    spare->size = size;
    return Register(spare.release());
}

} // namespace

void* NewMetafileDc() noexcept
{
    DeviceContext* dc = MakeMetafileDc();
    return dc != nullptr ? RenewDc(dc) : nullptr;
}

void RecordDeleteEverywhere(const Object& object) noexcept
{
    OpenRecordings& recordings = Open();
    std::lock_guard<SpinLock> guard(recordings.lock);
    for (Recorder* recorder : recordings.open) {
        RecordDeleted(recorder, object);
    }
}

} // namespace gdi

using gdi::Kind;

extern "C" {

HDC WINAPI CreateMetaFileA(LPCSTR file) noexcept
{
    if (file != nullptr || faults::Faulted(LINORA_FAULT_METAFILE_DC)) {
        return nullptr; // only memory metafiles
    }
    return reinterpret_cast<HDC>(gdi::NewMetafileDc());
}

HMETAFILE WINAPI CloseMetaFile(HDC dc) noexcept
{
    auto* target = gdi::Find<gdi::DeviceContext>(dc, Kind::MetaDc);
    if (target == nullptr) {
        return nullptr;
    }
    std::vector<uint8_t> bits;
    size_t size = 0;
    bool finished = static_cast<gdi::RecordingDevice*>(target->device.get())->Finish(&bits, &size);
    // Kept, with its device, for the thread's next one.
    gdi::RetireDc(target);
    gdi::ThreadSpare<gdi::DeviceContext, gdi::MetafileDc>().reset(target);
    if (!finished) {
        return nullptr;
    }
    return reinterpret_cast<HMETAFILE>(gdi::NewMetafile(&bits, size));
}

UINT WINAPI GetMetaFileBitsEx(HMETAFILE handle, UINT size, LPVOID data) noexcept
{
    const gdi::Metafile* metafile = gdi::Find<gdi::Metafile>(handle);
    if (metafile == nullptr || faults::Faulted(LINORA_FAULT_METAFILE_BITS)) {
        return 0;
    }
    auto length = static_cast<UINT>(metafile->size);
    if (data == nullptr) {
        return length;
    }
    if (size < length) {
        return 0;
    }
    std::memcpy(data, metafile->bits.data(), length);
    return length;
}

BOOL WINAPI DeleteMetaFile(HMETAFILE handle) noexcept
{
    gdi::Metafile* metafile = gdi::Find<gdi::Metafile>(handle);
    if (metafile == nullptr) {
        return FALSE;
    }
    // Kept, and its bytes for the thread's next recording.
    gdi::KeepBytes(&metafile->bits);
    gdi::Unregister(metafile);
    gdi::ThreadSpare<gdi::Metafile>().reset(metafile);
    return TRUE;
}

} // extern "C"
