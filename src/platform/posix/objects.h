// The GDI objects of our layer, one payload for each kind, and the handle table that knows which
// are alive. Nothing above the layer sees them: callers hold only handles, which the table maps
// to them.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_OBJECTS_H
#define LINORA_POSIX_OBJECTS_H

#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace gdi {

// Guards the layer's short critical sections (a table look-up, a slot or two): taken without
// contention it costs one atomic exchange, far less than a mutex; a waiter yields its turn.
class SpinLock {
  public:
    void lock() noexcept
    {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            while (locked_.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }

    void unlock() noexcept
    {
        locked_.store(false, std::memory_order_release);
    }

  private:
    std::atomic<bool> locked_{false};
};

enum class Kind { Brush, Pen, Font, Bitmap, MemoryDc, MetaDc, Metafile };

struct Object {
    const Kind kind;
    bool stock = false;
    std::atomic<int> selections{0}; // device contexts this object is selected into
    uint32_t slot = 0;              // its entry of the handle table, held from its first registration
    uintptr_t handle = 0;           // what callers hold while it is registered, else 0

    explicit Object(Kind k) noexcept : kind(k) {}

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object(); // gives its entry back to the table
};

// A brush or a pen: one colour, or nothing at all (NULL_BRUSH, NULL_PEN).
struct Paint : Object {
    COLORREF color;
    bool hollow;

    Paint(Kind k, COLORREF c, bool h) noexcept : Object(k), color(c), hollow(h) {}

    static bool Holds(Kind k) noexcept
    {
        return k == Kind::Brush || k == Kind::Pen;
    }
};

struct Font : Object {
    LOGFONTA logFont;

    explicit Font(const LOGFONTA& f) noexcept : Object(Kind::Font), logFont(f) {}

    static bool Holds(Kind k) noexcept
    {
        return k == Kind::Font;
    }
};

// A 1-bit bitmap: rows top-down, each padded to 32 bits, most significant bit leftmost, 1 = white.
struct Pixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bits;
    bool damaged = false; // a drawing call could not finish on it: reading it back fails
};

struct Bitmap : Object {
    Pixels pixels;

    Bitmap() noexcept : Object(Kind::Bitmap) {}

    static bool Holds(Kind k) noexcept
    {
        return k == Kind::Bitmap;
    }
};

struct Metafile : Object {
    // As GetMetaFileBitsEx hands them out, header and records, in the first size bytes; the rest
    // is the room its recording had left, kept for the thread's next recording.
    std::vector<uint8_t> bits;
    size_t size;

    Metafile(std::vector<uint8_t> b, size_t n) noexcept : Object(Kind::Metafile), bits(std::move(b)), size(n)
    {}

    static bool Holds(Kind k) noexcept
    {
        return k == Kind::Metafile;
    }
};

// Drawing state of a device context, whatever it draws on.
struct DcState {
    Paint* brush = nullptr;
    Paint* pen = nullptr;
    Font* font = nullptr;
    UINT textAlign = TA_LEFT | TA_TOP;
    int bkMode = OPAQUE;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int mapMode = MM_TEXT;
};

class Device;

struct DeviceContext : Object {
    DcState state;
    std::unique_ptr<Device> device; // a memory bitmap's raster or a metafile's recording

    DeviceContext(Kind k, std::unique_ptr<Device> d) noexcept;
    ~DeviceContext() override;

    static bool Holds(Kind k) noexcept
    {
        return k == Kind::MemoryDc || k == Kind::MetaDc;
    }
};

// The handle table: a fixed array of entries, as many as Windows allows GDI handles, never freed,
// so that a handle, whatever its value, is checked by reading the table alone and never the object
// it may name. A handle holds its entry's number, the entry's generation when it was handed out and
// a fixed tag in its low four bits; an entry answers only to the handle it last handed out, so a
// stale handle (its object deleted, the entry reused since) or any other value is refused.
struct HandleEntry {
    std::atomic<uintptr_t> handle{0}; // the live handle, 0 while the entry's object is not registered
    std::atomic<Object*> object{nullptr};
};

constexpr uintptr_t HandleTag = 0x6;
constexpr int HandleSlotShift = static_cast<int>(sizeof(uintptr_t) * 4);
constexpr uint32_t HandleGenerations = (uint32_t{1} << (HandleSlotShift - 4)) - 1;
constexpr uint32_t HandleEntries = uint32_t{1} << 16;

extern HandleEntry HandleTable[HandleEntries];

// Puts an object into the handle table under a new handle and returns that handle; null, with the
// object freed, when it is null or the table is full. An object registered before (and taken
// out again with Unregister) keeps its entry, and registering it again takes no lock.
void* Register(Object* object) noexcept;

template <typename T> void* Adopt(T* object) noexcept
{
    return Register(object);
}

// The handle an object answers to; null for null.
inline void* HandleOf(const Object* object) noexcept
{
    return object != nullptr ? reinterpret_cast<void*>(object->handle) : nullptr;
}

// The live object behind a handle, stock objects included, or null: one entry read, inlined into
// every call. Entry 0 is never handed out, so null finds nothing; bits above an entry number make
// a value no entry holds.
__attribute__((always_inline)) inline Object* FindAny(const void* handle) noexcept
{
    const auto value = reinterpret_cast<uintptr_t>(handle);
    const HandleEntry& entry = HandleTable[(value >> HandleSlotShift) & (HandleEntries - 1)];
    return entry.handle.load(std::memory_order_acquire) == value
               ? entry.object.load(std::memory_order_acquire)
               : nullptr;
}

// The live object of type T behind a handle, or null; with a kind, only of that kind.
template <typename T> __attribute__((always_inline)) inline T* Find(const void* handle) noexcept
{
    Object* object = FindAny(handle);
    return object != nullptr && T::Holds(object->kind) ? static_cast<T*>(object) : nullptr;
}

template <typename T> __attribute__((always_inline)) inline T* Find(const void* handle, Kind kind) noexcept
{
    Object* object = FindAny(handle);
    return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// Takes an object out of the handle table and frees it.
void Destroy(Object* object) noexcept;

// Takes an object out of the handle table without freeing it: its handle is dead from here on,
// as after Destroy, and the caller may keep the object to register it again as a new one under a
// new handle. Its entry stays with it, so this takes no lock.
void Unregister(Object* object) noexcept;

// The one T this thread keeps for its next one, out of the handle table, so that a drawing call,
// which makes and deletes the same few objects every time, allocates none; Keeper tells apart two
// kept objects of one type (a memory device context and a metafile's).
template <typename T, typename Keeper = T> std::unique_ptr<T>& ThreadSpare() noexcept
{
    thread_local std::unique_ptr<T> spare;
    return spare;
}

// Takes a font out of the handle table and keeps it among the thread's spares: a drawing call makes
// and deletes its label font, and faces of it, every time. SpareFont hands one out again, or null.
void KeepFont(Font* font) noexcept;
Font* SpareFont() noexcept;

// Objects made and not yet deleted, stock objects left out.
int LiveObjects() noexcept;

// A stock object by its GetStockObject index, or null; the 1 x 1 bitmap every new memory
// device context starts with.
Object* StockObject(int index) noexcept;
Bitmap* DefaultBitmap() noexcept;

// Selects object into a device context's slot, keeping each object's count of selections.
template <typename T> __attribute__((always_inline)) inline void Select(T** slot, T* object) noexcept
{
    if (*slot != nullptr && !(*slot)->stock) {
        --(*slot)->selections;
    }
    if (object != nullptr && !object->stock) {
        ++object->selections;
    }
    *slot = object;
}

} // namespace gdi

#endif
