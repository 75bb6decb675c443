// Handles of our GDI subset: the table of live objects, the stock objects, and the calls that
// make, identify and delete brushes, pens and fonts.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <mutex>

#include "platform/posix/device.h"
#include "platform/posix/faults.h"
#include "platform/posix/objects.h"

namespace gdi {

HandleEntry HandleTable[HandleEntries] = {}; // constant-initialised: usable before every other static

namespace {

// The entries not held by any object, and how far the table has been used: entry 0 is never one,
// so that an object's slot 0 says it holds none. The generations and the free list are changed
// only under the lock or by an entry's holder, and read by no look-up.
struct FreeEntries {
    SpinLock lock;
    uint32_t first = 0;
    uint32_t used = 1;
    uint32_t generation[HandleEntries] = {};
    uint32_t next[HandleEntries] = {};
    bool stock[HandleEntries] = {}; // held by a stock object, which LiveObjects leaves out
};

FreeEntries Free; // constant-initialised, as the table

// A free entry; 0 when the table is full. Called with the lock held.
uint32_t TakeEntry() noexcept
{
    if (Free.first != 0) {
        const uint32_t slot = Free.first;
        Free.first = Free.next[slot];
        return slot;
    }
    return Free.used < HandleEntries ? Free.used++ : 0;
}

// The stock objects, made once and never destroyed, each holding its entry for good.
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
            Register(object);
        }
    }
};

inline StockSet& Stock() noexcept
{
    static StockSet* const set = new StockSet; // never destroyed: handles may be used during exit
    return *set;
}

// Made while the library loads, so that no call later has to allocate them.
StockSet& StockAtLoad = Stock();

} // namespace

Object::~Object()
{
    if (slot != 0) {
        std::lock_guard<SpinLock> guard(Free.lock);
        HandleTable[slot].handle.store(0, std::memory_order_release);
        Free.next[slot] = Free.first;
        Free.first = slot;
    }
}

void* Register(Object* object) noexcept
{
    if (object == nullptr) {
        return nullptr;
    }
    if (object->slot == 0) {
        {
            std::lock_guard<SpinLock> guard(Free.lock);
            object->slot = TakeEntry();
            Free.stock[object->slot] = object->stock;
        }
        if (object->slot == 0) {
            delete object;
            return nullptr;
        }
    }
    HandleEntry& entry = HandleTable[object->slot];
    uint32_t& generation = Free.generation[object->slot];
    generation = generation < HandleGenerations ? generation + 1 : 1;
    object->handle = uintptr_t{object->slot} << HandleSlotShift | uintptr_t{generation} << 4 | HandleTag;
    entry.object.store(object, std::memory_order_relaxed);
    entry.handle.store(object->handle, std::memory_order_release);
    return reinterpret_cast<void*>(object->handle);
}

void Unregister(Object* object) noexcept
{
    if (object->slot != 0) {
        HandleTable[object->slot].handle.store(0, std::memory_order_release);
    }
    object->handle = 0;
}

void Destroy(Object* object) noexcept
{
    Unregister(object);
    delete object;
}

namespace {

// The fonts this thread deleted last, for its next ones: a drawing call makes its label font and
// often a smaller face or two of it, each deleted before the call returns.
struct FontShelf {
    static constexpr int Room = 4;
    std::unique_ptr<Font> fonts[Room];
    int count = 0;
};

thread_local FontShelf Fonts;

} // namespace

void KeepFont(Font* font) noexcept
{
    Unregister(font);
    FontShelf& shelf = Fonts;
    if (shelf.count == FontShelf::Room) {
        delete font;
        return;
    }
    shelf.fonts[shelf.count++].reset(font);
}

// A font the thread deleted before, or null.
Font* SpareFont() noexcept
{
    FontShelf& shelf = Fonts;
    return shelf.count > 0 ? shelf.fonts[--shelf.count].release() : nullptr;
}

int LiveObjects() noexcept
{
    std::lock_guard<SpinLock> guard(Free.lock);
    int live = 0;
    for (uint32_t slot = 1; slot < Free.used; ++slot) {
        if (HandleTable[slot].handle.load(std::memory_order_acquire) != 0 && !Free.stock[slot]) {
            ++live;
        }
    }
    return live;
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
    return gdi::HandleOf(gdi::StockObject(object));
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
    gdi::Font* object = gdi::SpareFont();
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
