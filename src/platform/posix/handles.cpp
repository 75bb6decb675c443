// Handles of our GDI subset: the table of live objects, the stock objects, and the calls that
// make, identify and delete brushes, pens and fonts.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/posix/device.h"
#include "platform/posix/faults.h"
#include "platform/posix/objects.h"

namespace gdi {
namespace {

// The live handles: an open-addressing set of pointers, so that making and deleting an object
// allocates nothing beyond the object itself.
struct HandleSet {
    static constexpr uintptr_t Empty = 0;
    static constexpr uintptr_t Removed = 1; // no object lives at address 1
    std::vector<uintptr_t> slots = std::vector<uintptr_t>(64, Empty);
    size_t used = 0;  // slots not empty: live and removed
    size_t count = 0; // live handles

    size_t Next(size_t i) const noexcept
    {
        return (i + 1) & (slots.size() - 1);
    }

    size_t Start(uintptr_t key) const noexcept
    {
        return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull) & (slots.size() - 1);
    }

    bool Contains(const Object* object) const noexcept
    {
        auto key = reinterpret_cast<uintptr_t>(object);
        for (size_t i = Start(key); slots[i] != Empty; i = Next(i)) {
            if (slots[i] == key) {
                return true;
            }
        }
        return false;
    }

    // False, with the set unchanged, when it would have to grow and there is no memory for it.
    bool Insert(const Object* object) noexcept
    {
        if (2 * (used + 1) > slots.size()) {
            // Room for four times the live handles: removed slots are dropped, the table never
            // grows with churn alone.
            size_t size = 64;
            while (size < 4 * (count + 1)) {
                size *= 2;
            }
            if (!Rehash(size)) {
                return false;
            }
        }
        Place(reinterpret_cast<uintptr_t>(object));
        return true;
    }

    void Erase(const Object* object) noexcept
    {
        auto key = reinterpret_cast<uintptr_t>(object);
        for (size_t i = Start(key); slots[i] != Empty; i = Next(i)) {
            if (slots[i] == key) {
                slots[i] = Removed;
                --count;
                return;
            }
        }
    }

  private:
    void Place(uintptr_t key) noexcept
    {
        size_t i = Start(key);
        while (slots[i] > Removed) {
            i = Next(i);
        }
        if (slots[i] == Empty) {
            ++used;
        }
        slots[i] = key;
        ++count;
    }

    bool Rehash(size_t size) noexcept
    {
        std::vector<uintptr_t> old;
        try {
            old.assign(size, Empty);
        } catch (const std::bad_alloc&) {
            return false;
        }
        old.swap(slots);
        used = 0;
        count = 0;
        for (uintptr_t key : old) {
            if (key > Removed) {
                Place(key);
            }
        }
        return true;
    }
};

struct Table {
    SpinLock lock;
    HandleSet live; // stock objects never enter it
};

// Inline, as Stock below: every look-up that misses the thread's answers reaches them.
inline Table& Handles() noexcept
{
    static Table* table = new Table; // never destroyed: handles may be used during exit
    return *table;
}

// The stock objects, made once and never destroyed; they never enter the table, so a handle is
// known to be stock by its address alone, without the table's lock.
struct StockSet {
    Paint whiteBrush{Kind::Brush, RGB(255, 255, 255), false};
    Paint blackBrush{Kind::Brush, RGB(0, 0, 0), false};
    Paint nullBrush{Kind::Brush, 0, true};
    Paint whitePen{Kind::Pen, RGB(255, 255, 255), false};
    Paint blackPen{Kind::Pen, RGB(0, 0, 0), false};
    Paint nullPen{Kind::Pen, 0, true};
    Font systemFont{
        LOGFONTA{16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "System"}
    };
    Bitmap defaultBitmap; // a new memory device context's 1 x 1 monochrome bitmap
    Object* const all[8] = {&whiteBrush, &blackBrush, &nullBrush,  &whitePen,
                            &blackPen,   &nullPen,    &systemFont, &defaultBitmap};
    Object* byIndex[SYSTEM_FONT + 1] = {};

    StockSet()
    {
        byIndex[WHITE_BRUSH] = &whiteBrush;
        byIndex[BLACK_BRUSH] = &blackBrush;
        byIndex[NULL_BRUSH] = &nullBrush;
        byIndex[WHITE_PEN] = &whitePen;
        byIndex[BLACK_PEN] = &blackPen;
        byIndex[NULL_PEN] = &nullPen;
        byIndex[SYSTEM_FONT] = &systemFont;
        defaultBitmap.pixels = Pixels{1, 1, 4, std::vector<uint8_t>(4, 0), false};
        for (Object* object : all) {
            object->stock = true;
        }
    }

    // Most handles lie outside the set altogether, which two comparisons tell.
    bool Holds(const void* handle) const noexcept
    {
        auto* at = static_cast<const char*>(handle);
        auto* self = reinterpret_cast<const char*>(this);
        if (at < self || at >= self + sizeof(*this)) {
            return false;
        }
        return std::find(std::begin(all), std::end(all), handle) != std::end(all);
    }
};

inline StockSet& Stock() noexcept
{
    static StockSet* const set = new StockSet; // never destroyed: handles may be used during exit
    return *set;
}

// Made while the library loads, so that no call later has to allocate them.
StockSet& StockAtLoad = Stock();

// Bumped whenever an object is destroyed.
std::atomic<uint64_t> Destructions{0};

// Drawing calls look up the same few handles again and again: each thread remembers its last
// answers. They stay true while no other thread destroys an object (destructions counts this
// thread's own as well, which take their object out of the answers themselves): an address
// freed and made again meanwhile is a live object, so only a destruction can falsify one.
// The device context a drawing call names in every call has a place of its own; the objects
// selected into it share the others.
struct RecentAnswers {
    const void* dc = nullptr;
    const void* handles[4] = {};
    uint64_t destructions = ~uint64_t{0};

    void Remember(const Object* object) noexcept
    {
        if (DeviceContext::Holds(object->kind)) {
            dc = object;
            return;
        }
        handles[3] = handles[2];
        handles[2] = handles[1];
        handles[1] = handles[0];
        handles[0] = object;
    }

    bool Holds(const void* handle) const noexcept
    {
        return handle == dc || handle == handles[0] || handle == handles[1] || handle == handles[2] ||
               handle == handles[3];
    }

    void Forget(const void* handle) noexcept
    {
        if (dc == handle) {
            dc = nullptr;
        }
        for (const void*& answer : handles) {
            if (answer == handle) {
                answer = nullptr;
            }
        }
    }
};

thread_local RecentAnswers Recent;

// The thread's answers, emptied when another thread has destroyed an object since they were given.
RecentAnswers& CurrentAnswers() noexcept
{
    RecentAnswers& recent = Recent;
    uint64_t destructions = Destructions.load(std::memory_order_acquire);
    if (destructions != recent.destructions) {
        recent = RecentAnswers{};
        recent.destructions = destructions;
    }
    return recent;
}

} // namespace

Object* Register(Object* object) noexcept
{
    if (object == nullptr) {
        return nullptr;
    }
    bool added = false;
    {
        Table& table = Handles();
        std::lock_guard<SpinLock> guard(table.lock);
        added = table.live.Insert(object);
    }
    if (!added) {
        delete object;
        return nullptr;
    }
    CurrentAnswers().Remember(object);
    return object;
}

namespace {

// FindAny of any handle but the device context it found last.
__attribute__((noinline)) Object* FindOther(const void* handle) noexcept
{
    Object* object = static_cast<Object*>(const_cast<void*>(handle));
    if (handle == nullptr) {
        return nullptr;
    }
    RecentAnswers& recent = CurrentAnswers();
    if (recent.Holds(handle) || Stock().Holds(handle)) {
        return object; // stock objects are not remembered: they would push out the others
    }
    {
        Table& table = Handles();
        std::lock_guard<SpinLock> guard(table.lock);
        if (!table.live.Contains(object)) {
            return nullptr;
        }
    }
    recent.Remember(object);
    return object;
}

} // namespace

Object* FindAny(const void* handle) noexcept
{
    const RecentAnswers& recent = Recent;
    if (handle == recent.dc && handle != nullptr &&
        recent.destructions == Destructions.load(std::memory_order_acquire)) {
        return static_cast<Object*>(const_cast<void*>(handle));
    }
    return FindOther(handle);
}

void Unregister(Object* object) noexcept
{
    uint64_t before = 0;
    {
        Table& table = Handles();
        std::lock_guard<SpinLock> guard(table.lock);
        table.live.Erase(object);
        before = Destructions.fetch_add(1, std::memory_order_acq_rel);
    }
    // This thread's answers stay true past its own destruction once the object is out of them.
    RecentAnswers& recent = Recent;
    if (recent.destructions == before) {
        recent.Forget(object);
    } else {
        recent = RecentAnswers{};
    }
    recent.destructions = before + 1;
}

void Destroy(Object* object) noexcept
{
    Unregister(object);
    delete object;
}

void KeepFont(Font* font) noexcept
{
    Unregister(font);
    ThreadSpare<Font>().reset(font);
}

int LiveObjects() noexcept
{
    Table& table = Handles();
    std::lock_guard<SpinLock> guard(table.lock);
    return static_cast<int>(table.live.count);
}

Object* StockObject(int index) noexcept
{
    return index >= 0 && index <= SYSTEM_FONT ? Stock().byIndex[index] : nullptr;
}

Bitmap* DefaultBitmap() noexcept
{
    return &Stock().defaultBitmap;
}

} // namespace gdi

using gdi::Kind;
using gdi::Object;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int object) noexcept
{
    return gdi::StockObject(object);
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) noexcept
{
    Object* object = gdi::FindAny(handle);
    if (object == nullptr ||
        (!gdi::Paint::Holds(object->kind) && object->kind != Kind::Font && object->kind != Kind::Bitmap)) {
        return FALSE;
    }
    if (object->stock) {
        return TRUE;
    }
    if (object->selections > 0) {
        return FALSE; // still selected: it stays usable where it is
    }
    gdi::RecordDeleteEverywhere(*object);
    if (object->kind == Kind::Font) {
        gdi::KeepFont(static_cast<gdi::Font*>(object));
    } else {
        gdi::Destroy(object);
    }
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) noexcept
{
    struct KindType {
        Kind kind;
        DWORD type;
    };

    constexpr KindType types[] = {
        {Kind::Pen,      OBJ_PEN     },
        {Kind::Brush,    OBJ_BRUSH   },
        {Kind::Font,     OBJ_FONT    },
        {Kind::Bitmap,   OBJ_BITMAP  },
        {Kind::MemoryDc, OBJ_MEMDC   },
        {Kind::MetaDc,   OBJ_METADC  },
        {Kind::Metafile, OBJ_METAFILE}
    };
    const Object* object = gdi::FindAny(handle);
    for (const KindType& entry : types) {
        if (object != nullptr && object->kind == entry.kind) {
            return entry.type;
        }
    }
    return 0;
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) noexcept
{
    if (font == nullptr || faults::Faulted(LINORA_FAULT_FONT)) {
        return nullptr;
    }
    gdi::Font* object = gdi::ThreadSpare<gdi::Font>().release();
    if (object == nullptr) {
        object = new (std::nothrow) gdi::Font(*font);
    }
    if (object != nullptr) {
        object->logFont = *font;
        object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    return reinterpret_cast<HFONT>(gdi::Adopt(object));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) noexcept
{
    return reinterpret_cast<HBRUSH>(gdi::Adopt(new (std::nothrow) gdi::Paint(Kind::Brush, color, false)));
}

} // extern "C"
