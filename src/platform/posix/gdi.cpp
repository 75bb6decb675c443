// GDI part of our Win32 subset: the handle table, stock objects, device contexts and drawing.
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/posix/gdi_internal.h"
#include "platform/posix/layer.h"

namespace gdi {
namespace {

// The live handles: an open-addressing set of pointers, so that making and deleting an object
// allocates nothing beyond the object itself.
struct HandleSet {
    // Zero can mark a free slot because no object has a null address. A lookup of a null handle
    // also ends at once or runs to an empty slot, and so reports nothing found.
    static constexpr uintptr_t Empty = 0;
    static constexpr uintptr_t Removed = 1; // no object lives at address 1
    // The size must stay a power of two, since Next and Start wrap by masking with size - 1. It
    // starts at 64 and Insert only doubles from there.
    std::vector<uintptr_t> slots = std::vector<uintptr_t>(64, Empty);
    // Removed slots count too, because they lengthen a probe just as live ones do. Insert keeps
    // this at no more than half the table, so each probe loop is sure to meet an empty slot and
    // end.
    size_t used = 0;  // slots not empty: live and removed
    size_t count = 0; // live handles

    size_t Next(size_t i) const
    {
        return (i + 1) & (slots.size() - 1);
    }

    // The shift drops the low four bits, which tell aligned heap addresses apart poorly; the
    // multiplication then spreads neighbouring addresses over the table.
    size_t Start(uintptr_t key) const
    {
        return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull) & (slots.size() - 1);
    }

    // Compares addresses and never reads through the pointer, so a handle to an object already
    // destroyed, or one that was never valid, can be asked about. Removed slots are stepped over,
    // as the key may lie beyond them.
    bool Contains(const Object* object) const
    {
        auto key = reinterpret_cast<uintptr_t>(object);
        for (size_t i = Start(key); slots[i] != Empty; i = Next(i)) {
            if (slots[i] == key) {
                return true;
            }
        }
        return false;
    }

    // The object must not be in the set already: no duplicate is looked for, and a second entry
    // would survive the first Erase.
    void Insert(const Object* object)
    {
        if (2 * (used + 1) > slots.size()) {
            // Room for four times the live handles: removed slots are dropped, the table never
            // grows with churn alone.
            size_t size = 64;
            // With 32 slots used and all 32 live, 4 * 33 = 132 gives a table of 256; with 32 used
            // but only 3 live, 4 * 4 = 16 keeps it at 64 and merely clears out the removed ones.
            while (size < 4 * (count + 1)) {
                size *= 2;
            }
            Rehash(size);
        }
        auto key = reinterpret_cast<uintptr_t>(object);
        size_t i = Start(key);
        // Stops at an empty or a removed slot, both being no greater than Removed.
        while (slots[i] > Removed) {
            i = Next(i);
        }
        // A reused removed slot is already in used, so only a fresh one adds to it.
        if (slots[i] == Empty) {
            ++used;
        }
        slots[i] = key;
        ++count;
    }

    void Erase(const Object* object)
    {
        auto key = reinterpret_cast<uintptr_t>(object);
        for (size_t i = Start(key); slots[i] != Empty; i = Next(i)) {
            if (slots[i] == key) {
                // The slot may not go back to Empty: a probe for another key that was once pushed
                // past it would stop here and miss a live handle. For the same reason used stays
                // as it is.
                slots[i] = Removed;
                --count;
                return;
            }
        }
    }

    void Rehash(size_t size)
    {
        // The new table is allocated before anything changes, then swapped in, leaving the old
        // keys in old. Insert counts them again from zero, and as the caller sized the table for
        // four times the live keys, it doesn't rehash again from inside this loop.
        std::vector<uintptr_t> old(size, Empty);
        old.swap(slots);
        used = 0;
        count = 0;
        for (uintptr_t key : old) {
            if (key > Removed) {
                Insert(reinterpret_cast<const Object*>(key));
            }
        }
    }
};

// The lock guards every use of live, reads of its count included.
struct Table {
    SpinLock lock;
    HandleSet live; // stock objects never enter it
};

Table& Handles()
{
    static Table* table = new Table; // never destroyed: handles may be used during exit
    return *table;
}

// The stock objects live in one array, so a handle is known to be stock by its address alone,
// without the table's lock. They are never destroyed and never enter the table.
struct StockSet {
    // The order matters: NewStockSet fills the first six by the row numbers of its colour table,
    // then takes 6 as the font, and defaultBitmap points at 7.
    Object objects[8] = {Object(Kind::Brush), Object(Kind::Brush), Object(Kind::Brush), Object(Kind::Pen),
                         Object(Kind::Pen),   Object(Kind::Pen),   Object(Kind::Font),  Object(Kind::Bitmap)};
    // Indexes that NewStockSet doesn't fill stay null, which GetStockObject passes on as its
    // failure value.
    Object* byIndex[SYSTEM_FONT + 1] = {};
    Object* defaultBitmap = &objects[7];

    // True only for the address of one of them, not for one inside them.
    bool Holds(const void* handle) const
    {
        auto address = reinterpret_cast<uintptr_t>(handle);
        auto first = reinterpret_cast<uintptr_t>(&objects[0]);
        // The addresses are compared as integers because ordering pointers into unrelated objects
        // has no defined result. The remainder test turns away an address that falls between two
        // array elements' starts.
        return address >= first && address < reinterpret_cast<uintptr_t>(&objects[std::size(objects)]) &&
               (address - first) % sizeof(Object) == 0;
    }
};

StockSet* NewStockSet()
{
    auto* s = new StockSet; // never destroyed: handles may be used during exit
    const struct {
        int index;
        COLORREF color;
        bool hollow;
    } colours[] = {
        {WHITE_BRUSH, RGB(255, 255, 255), false},
        {BLACK_BRUSH, RGB(0, 0, 0),       false},
        {NULL_BRUSH,  0,                  true },
        {WHITE_PEN,   RGB(255, 255, 255), false},
        {BLACK_PEN,   RGB(0, 0, 0),       false},
        {NULL_PEN,    0,                  true },
    };
    // Row i of the table describes objects[i], so its rows must keep to the array's order of
    // kinds: row 4, BLACK_PEN, lands on the second of the three pens.
    for (size_t i = 0; i < std::size(colours); ++i) {
        Object* object = &s->objects[i];
        object->color = colours[i].color;
        object->hollow = colours[i].hollow;
        s->byIndex[colours[i].index] = object;
    }
    Object* font = &s->objects[6];
    font->font.lfHeight = 16;
    font->font.lfWeight = 700;
    std::strcpy(font->font.lfFaceName, "System");
    s->byIndex[SYSTEM_FONT] = font;
    // A new memory device context holds a 1 x 1 monochrome bitmap until the caller selects one.
    s->defaultBitmap->bitmap = Bitmap{1, 1, 4, std::vector<uint8_t>(4, 0)};
    // The flag keeps Select and ReleaseSelections from counting selections of these shared
    // objects, and makes DeleteObject leave them alone.
    for (Object& object : s->objects) {
        object.stock = true;
    }
    return s;
}

const StockSet& Stock()
{
    // The language makes this first-use initialisation safe between threads; afterwards the set is
    // reached without a lock.
    static const StockSet* const set = NewStockSet();
    return *set;
}

// The index isn't checked here: callers pass a constant or, like GetStockObject, test the range
// first.
Object* StockObject(int index)
{
    return Stock().byIndex[index];
}

// Moves a selection from the slot's old object to the new one, keeping selections equal to the
// number of device context slots that hold an object. DeleteObject relies on that count. Selecting
// the object already there takes it from 1 to 0 and back to 1.
void Select(Object** slot, Object* object)
{
    if (*slot != nullptr && !(*slot)->stock) {
        --(*slot)->selections;
    }
    if (!object->stock) {
        ++object->selections;
    }
    *slot = object;
}

// A new device context with GDI's defaults selected.
Object* NewDc(Kind kind)
{
    // The bitmap slot isn't set here: CreateCompatibleDC gives a memory device context its default
    // bitmap, while a metafile one goes without.
    auto object = std::make_unique<Object>(kind);
    Select(&object->dc.brush, StockObject(WHITE_BRUSH));
    Select(&object->dc.pen, StockObject(BLACK_PEN));
    Select(&object->dc.font, StockObject(SYSTEM_FONT));
    return Register(std::move(object));
}

// Must run before a device context is destroyed; otherwise its brush, pen, font and bitmap would
// keep a selection nobody can undo, and DeleteObject would refuse them from then on.
void ReleaseSelections(DcState* dc)
{
    for (Object** slot : {&dc->brush, &dc->pen, &dc->font, &dc->bitmap}) {
        if (*slot != nullptr && !(*slot)->stock) {
            --(*slot)->selections;
        }
        *slot = nullptr;
    }
}

int64_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return std::min(std::max(value, low), high);
}

// Blackens or whitens [left, right) x [top, bottom) of a device context's bitmap, if it has one.
void FillArea(Object* bitmapObject, int64_t left, int64_t top, int64_t right, int64_t bottom, bool white)
{
    if (bitmapObject != nullptr) {
        FillClipped(&bitmapObject->bitmap, left, top, right, bottom, white);
    }
}

// Sets the text or background colour of a device context and records the call.
COLORREF SetColor(HDC dc, COLORREF DcState::*field, MetaFunction function, COLORREF color)
{
    Object* target = FindDc(dc);
    if (target == nullptr) {
        return CLR_INVALID;
    }
    // The member pointer lets the text and background colours share this path. The colour is
    // stored whole; IsWhite reduces one to black or white only when pixels are filled.
    COLORREF previous = target->dc.*field;
    target->dc.*field = color;
    if (target->dc.recorder) {
        RecordCall(&target->dc, function, {Word(static_cast<long>(color)), HighWord(color)});
    }
    return previous;
}

// The same span of bytes in a run of rows: a masked first byte, whole bytes between, a masked
// last byte; lastOffset is the last byte's distance from the first (0: one byte).
struct Span {
    size_t stride;
    uint8_t head;
    uint8_t tail;
    int lastOffset;
};

// One loop per colour and span shape: bars are narrow, most spans are one byte or two with nothing
// between, and with the colour fixed each masked byte is a single and/or in place.
template <bool White>
void FillSpans(uint8_t* row, const uint8_t* end, const Span& span)
{
    // Touches only the pixels whose bits are set, so neighbours sharing the byte keep their
    // colour. A set pixel bit is white.
    auto mask = [](uint8_t* byte, uint8_t bits) {
        *byte = static_cast<uint8_t>(White ? (*byte | bits) : (*byte & ~bits));
    };
    const size_t stride = span.stride;
    // With a single byte FillBits has already merged both masks into head, so tail is not applied.
    if (span.lastOffset == 0) {
        for (; row != end; row += stride) {
            mask(row, span.head);
        }
    } else if (span.lastOffset == 1) {
        for (; row != end; row += stride) {
            mask(row, span.head);
            mask(row + 1, span.tail);
        }
    } else {
        // For lastOffset 4 the middle is bytes 1 to 3 and the tail falls on byte 4, which is
        // middle + 1.
        const auto middle = static_cast<size_t>(span.lastOffset - 1);
        const uint8_t fill = White ? 0xFF : 0x00;
        for (; row != end; row += stride) {
            mask(row, span.head);
            if (middle <= 8) {
                for (size_t i = 1; i <= middle; ++i) {
                    row[i] = fill; // shorter than a call
                }
            } else {
                std::memset(row + 1, fill, middle);
            }
            mask(row + middle + 1, span.tail);
        }
    }
}

} // namespace

// Ownership passes to the handle table: the raw pointer returned is the handle itself, and the
// object lives until Destroy.
Object* Register(std::unique_ptr<Object> object)
{
    Table& table = Handles();
    std::lock_guard<SpinLock> guard(table.lock);
    Object* raw = object.release();
    table.live.Insert(raw);
    return raw;
}

// Bumped whenever an object is destroyed, so a remembered lookup is never trusted after one.
std::atomic<uint64_t> Destructions{0};

// The live object behind a handle, or null. Drawing calls look up the same device context
// again and again: each thread remembers its last answers while no object has been destroyed.
Object* FindAny(const void* handle)
{
    // The last two answers: a device context and the object being selected into it alternate.
    thread_local const void* recent[2] = {nullptr, nullptr};
    // Starts at a value the counter doesn't hold at first, so a thread's first call takes the
    // reset branch.
    thread_local uint64_t recentDestructions = ~uint64_t{0};
    // Pairs with the release half of the increment in Destroy. The count is read before the table
    // is searched, so a destruction that comes later shows as a changed count on the next call.
    uint64_t destructions = Destructions.load(std::memory_order_acquire);
    Object* object = static_cast<Object*>(const_cast<void*>(handle));
    if (destructions != recentDestructions) {
        recent[0] = recent[1] = nullptr;
        recentDestructions = destructions;
    }
    // Null has to be ruled out first, since unused entries of recent are null and would match it.
    // Stock handles are answered here because the table doesn't hold them.
    if (handle != nullptr && (handle == recent[0] || handle == recent[1] || Stock().Holds(handle))) {
        return object;
    }
    Table& table = Handles();
    std::lock_guard<SpinLock> guard(table.lock);
    // The handle is only compared until it is known to be live; callers may read the object's kind
    // only after a non-null answer.
    if (!table.live.Contains(object)) {
        return nullptr;
    }
    // The older answer drops out: after looking up a device context and then a brush, both are
    // remembered, the brush first. Failed lookups are not kept.
    recent[1] = recent[0];
    recent[0] = handle;
    return object;
}

// A live handle of another kind is treated just like a dead one, which lets callers cast and use
// the result without a further check.
Object* Find(const void* handle, Kind kind)
{
    Object* object = FindAny(handle);
    return object != nullptr && object->kind == kind ? object : nullptr;
}

Object* FindDc(HDC dc)
{
    Object* object = FindAny(dc);
    return object != nullptr && (object->kind == Kind::MemoryDc || object->kind == Kind::MetaDc) ? object
                                                                                                 : nullptr;
}

// Takes the object out of the table and frees it. A device context must have gone through
// ReleaseSelections first, and other objects must not be selected anywhere, as nothing here clears
// the slots that point to them.
void Destroy(Object* object)
{
    {
        Table& table = Handles();
        std::lock_guard<SpinLock> guard(table.lock);
        table.live.Erase(object);
        // Raised before the delete, and under the same lock as the erasure, so a thread that sees
        // the new count forgets its remembered handles and finds this one gone from the table.
        Destructions.fetch_add(1, std::memory_order_acq_rel);
    }
    // Freed after the lock is let go, so other threads don't spin while the object's memory is
    // returned.
    delete object;
}

void FillClipped(Bitmap* bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom, bool white)
{
    // Corners may come in either order here. FillRect, which must fill nothing for an inverted
    // rectangle, therefore has to test for that itself.
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // An area wholly outside collapses onto one edge: on a bitmap 16 wide, 20 to 30 becomes 16 to
    // 16, which the test below drops. One partly outside, -5 to 20, becomes 0 to 16.
    left = Clamp(left, 0, bitmap->width);
    right = Clamp(right, 0, bitmap->width);
    top = Clamp(top, 0, bitmap->height);
    bottom = Clamp(bottom, 0, bitmap->height);
    if (left < right && top < bottom) {
        FillBits(bitmap, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                 static_cast<int>(bottom), white);
    }
}

// The area must be non-empty and inside the bitmap, as FillClipped ensures: nothing is checked
// here, and the last byte is worked out from right - 1.
void FillBits(Bitmap* bitmap, int left, int top, int right, int bottom, bool white)
{
    // A row span is a masked first byte, whole bytes set at once, and a masked last byte.
    int firstByte = left / 8;
    int lastByte = (right - 1) / 8;
    // The leftmost pixel is the highest bit. From 3 to 13, head is 0x1F (pixels 3 to 7 of byte 0)
    // and tail is 0xF8 (pixels 8 to 12, in byte 1).
    auto head = static_cast<uint8_t>(0xFFu >> (left % 8));
    auto tail = static_cast<uint8_t>(0xFFu << (7 - (right - 1) % 8));
    // Both ends lie in one byte, so only pixels in both masks count: from 3 to 6, 0x1F and 0xFC
    // leave 0x1C.
    if (firstByte == lastByte) {
        head &= tail;
    }
    const auto stride = static_cast<size_t>(bitmap->stride);
    uint8_t* row = bitmap->bits.data() + static_cast<size_t>(top) * stride + static_cast<size_t>(firstByte);
    const Span span = {stride, head, tail, lastByte - firstByte};
    uint8_t* const end = row + static_cast<size_t>(bottom - top) * stride;
    if (white) {
        FillSpans<true>(row, end, span);
    } else {
        FillSpans<false>(row, end, span);
    }
}

// Coordinates are not clipped, so the caller must keep them inside the bitmap.
void SetPixel(Bitmap* bitmap, int x, int y, bool white)
{
    uint8_t* byte = &bitmap->bits[static_cast<size_t>(y) * static_cast<size_t>(bitmap->stride) +
                                  static_cast<size_t>(x / 8)];
    // For x = 10 this is 0x20, the third bit from the left of byte 1.
    auto mask = static_cast<uint8_t>(0x80u >> (x % 8));
    *byte = static_cast<uint8_t>(white ? (*byte | mask) : (*byte & ~mask));
}

bool IsWhite(COLORREF color)
{
    // The three channels weigh the same, and their sum runs from 0 to 765. A grey of 128 reaches
    // 384 and is white, one of 127 gives 381 and is black, and pure red at 255 is black too.
    unsigned int sum = (color & 0xFFu) + ((color >> 8) & 0xFFu) + ((color >> 16) & 0xFFu);
    return sum >= 384;
}

} // namespace gdi

using gdi::Kind;
using gdi::Object;

extern "C" {

// Counts everything registered and not yet destroyed, device contexts and metafiles included, but
// no stock object.
int LinoraLiveGdiObjects(void)
{
    gdi::Table& table = gdi::Handles();
    std::lock_guard<gdi::SpinLock> guard(table.lock);
    return static_cast<int>(table.live.count);
}

HGDIOBJ WINAPI GetStockObject(int object)
{
    if (object < 0 || object > SYSTEM_FONT) {
        return nullptr;
    }
    return gdi::StockObject(object);
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle)
{
    Object* target = gdi::FindDc(dc);
    if (target == nullptr) {
        return nullptr;
    }
    gdi::DcState* state = &target->dc;
    // Also checks the handle is live before its kind picks the slot.
    Object* object = gdi::FindAny(handle);
    Object** slot = nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    if (object->kind == Kind::Brush) {
        slot = &state->brush;
    } else if (object->kind == Kind::Pen) {
        slot = &state->pen;
    } else if (object->kind == Kind::Font) {
        slot = &state->font;
    } else if (object->kind == Kind::Bitmap && target->kind == Kind::MemoryDc) {
        // A bitmap lives in at most one device context at a time.
        if (object->selections > 0 && state->bitmap != object) {
            // Selecting a bitmap again into the device context that already holds it is allowed;
            // only a different one is refused.
            return nullptr;
        }
        slot = &state->bitmap;
    } else {
        // Device contexts and metafiles can't be selected, nor can a bitmap into a metafile device
        // context.
        return nullptr;
    }
    // Read before Select overwrites the slot: the caller needs it to put the old object back, and
    // so to make its own deletable.
    Object* previous = *slot;
    gdi::Select(slot, object);
    if (state->recorder) {
        gdi::RecordSelect(state, object);
    }
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle)
{
    Object* object = gdi::FindAny(handle);
    // Device contexts and metafiles are refused, since they end through DeleteDC, CloseMetaFile
    // and DeleteMetaFile.
    if (object == nullptr || (object->kind != Kind::Brush && object->kind != Kind::Pen &&
                              object->kind != Kind::Font && object->kind != Kind::Bitmap)) {
        return FALSE;
    }
    // Reported as success though nothing is destroyed, so callers may delete a stock handle as
    // they would their own.
    if (object->stock) {
        return TRUE;
    }
    if (object->selections > 0) {
        return FALSE; // still selected: it stays usable where it is
    }
    // Has to come before Destroy, while the object it is given still exists.
    gdi::RecordDeleteEverywhere(object);
    gdi::Destroy(object);
    return TRUE;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type)
{
    Object* target = gdi::FindDc(dc);
    if (target == nullptr) {
        return nullptr;
    }
    switch (type) {
    case OBJ_BRUSH:
        return target->dc.brush;
    case OBJ_PEN:
        return target->dc.pen;
    case OBJ_FONT:
        return target->dc.font;
    case OBJ_BITMAP:
        return target->dc.bitmap;
    default:
        return nullptr;
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ handle)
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
    for (const KindType& entry : types) {
        // Find gives null for a wrong kind as well as a dead handle, so at most one row can match,
        // and a dead handle falls through to 0.
        if (gdi::Find(handle, entry.kind) != nullptr) {
            return entry.type;
        }
    }
    return 0;
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr) {
        return nullptr;
    }
    auto object = std::make_unique<Object>(Kind::Font);
    object->font = *font;
    // The caller's name may fill the whole array without a terminator; this one bounds later reads
    // of it as a string.
    object->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return reinterpret_cast<HFONT>(gdi::Register(std::move(object)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    auto object = std::make_unique<Object>(Kind::Brush);
    object->color = color;
    return reinterpret_cast<HBRUSH>(gdi::Register(std::move(object)));
}

UINT WINAPI SetTextAlign(HDC dc, UINT align)
{
    Object* target = gdi::FindDc(dc);
    if (target == nullptr) {
        return GDI_ERROR;
    }
    UINT previous = target->dc.textAlign;
    target->dc.textAlign = align;
    if (target->dc.recorder) {
        gdi::RecordCall(&target->dc, gdi::MetaSetTextAlign, {gdi::Word(static_cast<int>(align))});
    }
    return previous;
}

UINT WINAPI GetTextAlign(HDC dc)
{
    Object* target = gdi::FindDc(dc);
    return target == nullptr ? GDI_ERROR : target->dc.textAlign;
}

int WINAPI SetBkMode(HDC dc, int mode)
{
    Object* target = gdi::FindDc(dc);
    // A mode other than these two changes nothing. Neither of them is 0, so a return of 0 can only
    // mean failure.
    if (target == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    int previous = target->dc.bkMode;
    target->dc.bkMode = mode;
    if (target->dc.recorder) {
        gdi::RecordCall(&target->dc, gdi::MetaSetBkMode, {gdi::Word(mode)});
    }
    return previous;
}

int WINAPI GetBkMode(HDC dc)
{
    Object* target = gdi::FindDc(dc);
    return target == nullptr ? 0 : target->dc.bkMode;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color)
{
    return gdi::SetColor(dc, &gdi::DcState::textColor, gdi::MetaSetTextColor, color);
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color)
{
    return gdi::SetColor(dc, &gdi::DcState::bkColor, gdi::MetaSetBkColor, color);
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    Object* target = gdi::FindDc(dc);
    if (target == nullptr) {
        return FALSE;
    }
    gdi::DcState* state = &target->dc;
    // A recording device context keeps the call and paints no pixels.
    if (state->recorder) {
        // Metafile records hold a call's parameters in reverse order, hence bottom first and left
        // last.
        gdi::RecordCall(state, gdi::MetaRectangle,
                        {gdi::Word(bottom), gdi::Word(right), gdi::Word(top), gdi::Word(left)});
        return TRUE;
    }
    // The pen outlines the area's edge pixels and the brush fills the inside; a pen and brush of
    // one colour, as every bar is drawn, make one filled area.
    int64_t l = std::min(left, right), r = std::max(left, right);
    int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1) {
        return TRUE;
    }
    const Object* pen = state->pen;
    const Object* brush = state->brush;
    // Colours are compared as they will be painted, so a dark grey pen with a black brush also
    // takes this single fill.
    if (!pen->hollow && !brush->hollow && gdi::IsWhite(pen->color) == gdi::IsWhite(brush->color)) {
        gdi::FillArea(state->bitmap, l, t, r, b, gdi::IsWhite(brush->color));
        return TRUE;
    }
    // The inside leaves out one pixel on each side: an area 3 wide has one inner column, while one
    // 2 wide is all edge.
    if (!brush->hollow && r - l > 2 && b - t > 2) {
        gdi::FillArea(state->bitmap, l + 1, t + 1, r - 1, b - 1, gdi::IsWhite(brush->color));
    }
    // Four strips one pixel thick; they overlap at the corners, which does no harm in one colour.
    // With a hollow pen the edge pixels stay as they were, since the brush doesn't reach them.
    if (!pen->hollow) {
        bool white = gdi::IsWhite(pen->color);
        gdi::FillArea(state->bitmap, l, t, r, t + 1, white);
        gdi::FillArea(state->bitmap, l, b - 1, r, b, white);
        gdi::FillArea(state->bitmap, l, t, l + 1, b, white);
        gdi::FillArea(state->bitmap, r - 1, t, r, b, white);
    }
    return TRUE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    Object* target = gdi::FindDc(dc);
    // Null text is accepted when count is 0. Such an empty call is still recorded, but draws
    // nothing on a bitmap.
    if (target == nullptr || count < 0 || (count > 0 && text == nullptr)) {
        return FALSE;
    }
    gdi::DcState* state = &target->dc;
    if (state->recorder) {
        gdi::RecordTextOut(state, x, y, text, count);
    } else if (state->bitmap != nullptr && count > 0) {
        gdi::DrawText(&state->bitmap->bitmap, state, x, y, text, count);
    }
    return TRUE;
}

HDC WINAPI CreateCompatibleDC(HDC)
{
    if (gdi::Faulted(LINORA_FAULT_MEMORY_DC)) {
        return nullptr;
    }
    Object* dc = gdi::NewDc(Kind::MemoryDc);
    // Stored directly instead of through Select: the slot holds nothing yet, and a stock bitmap's
    // selections aren't counted.
    dc->dc.bitmap = gdi::Stock().defaultBitmap;
    return reinterpret_cast<HDC>(dc);
}

BOOL WINAPI DeleteDC(HDC dc)
{
    // A metafile device context is refused here; CloseMetaFile ends it.
    Object* target = gdi::Find(dc, Kind::MemoryDc);
    if (target == nullptr) {
        return FALSE;
    }
    gdi::ReleaseSelections(&target->dc);
    gdi::Destroy(target);
    return TRUE;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Only the monochrome form: one plane of one bit; rows of the caller's bits are 16-bit aligned.
    if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel != 1 || width > 0x7FFFFFE0 ||
        gdi::Faulted(LINORA_FAULT_BITMAP)) {
        return nullptr;
    }
    // Rows are padded to 32 bits: 33 pixels take 8 bytes. The width limit above keeps width + 31
    // within an int.
    int stride = (width + 31) / 32 * 4;
    // Keeps the byte count below from wrapping round to a small buffer that the later row
    // arithmetic would overrun.
    if (static_cast<size_t>(height) > SIZE_MAX / static_cast<size_t>(stride)) {
        return nullptr;
    }
    auto object = std::make_unique<Object>(Kind::Bitmap);
    object->bitmap.width = width;
    object->bitmap.height = height;
    object->bitmap.stride = stride;
    try {
        // Zero bits make the bitmap black, and the padding zero, until the caller's rows are
        // copied in.
        object->bitmap.bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (bits != nullptr) {
        // The caller's rows can be shorter than ours, so they are copied one by one: at 33 pixels
        // 6 bytes come in and the last 2 of our 8 stay zero.
        size_t sourceStride = static_cast<size_t>((width + 15) / 16 * 2);
        for (int y = 0; y < height; ++y) {
            std::memcpy(&object->bitmap.bits[static_cast<size_t>(y) * static_cast<size_t>(stride)],
                        static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * sourceStride,
                        sourceStride);
        }
    }
    return reinterpret_cast<HBITMAP>(gdi::Register(std::move(object)));
}

int WINAPI GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT)
{
    Object* object = gdi::Find(handle, Kind::Bitmap);
    if (object == nullptr || info == nullptr || gdi::Faulted(LINORA_FAULT_DIB_BITS)) {
        return 0;
    }
    const gdi::Bitmap& bitmap = object->bitmap;
    BITMAPINFOHEADER* header = &info->bmiHeader;
    // A null buffer with a zero bit count asks for the bitmap's format: the header is filled in
    // and no colour table is written.
    if (bits == nullptr && header->biBitCount == 0) {
        header->biWidth = bitmap.width;
        header->biHeight = bitmap.height;
        header->biPlanes = 1;
        header->biBitCount = 1;
        header->biCompression = BI_RGB;
        header->biSizeImage = static_cast<DWORD>(bitmap.stride) * static_cast<DWORD>(bitmap.height);
        return bitmap.height;
    }
    if (header->biBitCount != 1 || header->biWidth != bitmap.width) {
        return 0;
    }
    // Index 0 is black and 1 is white, matching the stored bits. The caller's structure needs room
    // for two colours, although the type declares just one, which is why the second is reached
    // through a pointer.
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
    if (bits == nullptr) {
        return bitmap.height;
    }
    // Scan line n counts from the bottom for a bottom-up request, from the top otherwise.
    bool bottomUp = header->biHeight > 0;
    UINT total = static_cast<UINT>(bitmap.height);
    // Capping lines first lets a caller ask for more than there are. A start at or past the height
    // leaves the loop nothing to do, and the result is 0.
    UINT end = std::min(total, start + std::min(lines, total));
    UINT copied = 0;
    for (UINT line = start; line < end; ++line, ++copied) {
        UINT row = bottomUp ? total - 1 - line : line;
        // The output is placed by copied, not line, so the first line asked for lands at the start
        // of the buffer. Stored rows already have the 32-bit alignment a DIB needs and go over
        // unchanged.
        std::memcpy(static_cast<uint8_t*>(bits) +
                        static_cast<size_t>(copied) * static_cast<size_t>(bitmap.stride),
                    &bitmap.bits[static_cast<size_t>(row) * static_cast<size_t>(bitmap.stride)],
                    static_cast<size_t>(bitmap.stride));
    }
    return static_cast<int>(copied);
}

HDC WINAPI CreateMetaFileA(LPCSTR file)
{
    if (file != nullptr || gdi::Faulted(LINORA_FAULT_METAFILE_DC)) {
        return nullptr; // only memory metafiles
    }
    Object* dc = gdi::NewDc(Kind::MetaDc);
    // A non-null recorder is what makes the drawing and setting calls record.
    dc->dc.recorder = gdi::NewRecording();
    return reinterpret_cast<HDC>(dc);
}

HMETAFILE WINAPI CloseMetaFile(HDC dc)
{
    Object* target = gdi::Find(dc, Kind::MetaDc);
    if (target == nullptr) {
        return nullptr;
    }
    auto metafile = std::make_unique<Object>(Kind::Metafile);
    // The recording is moved out before its device context is destroyed. From here on the old
    // handle is dead, the objects selected into it can be deleted, and the new metafile handle
    // owns the bytes.
    metafile->metafileBits = gdi::FinishRecording(std::move(target->dc.recorder));
    gdi::ReleaseSelections(&target->dc);
    gdi::Destroy(target);
    return reinterpret_cast<HMETAFILE>(gdi::Register(std::move(metafile)));
}

UINT WINAPI GetMetaFileBitsEx(HMETAFILE handle, UINT size, LPVOID data)
{
    Object* metafile = gdi::Find(handle, Kind::Metafile);
    if (metafile == nullptr || gdi::Faulted(LINORA_FAULT_METAFILE_BITS)) {
        return 0;
    }
    auto length = static_cast<UINT>(metafile->metafileBits.size());
    // A null buffer asks for the size, so callers can allocate and call again.
    if (data == nullptr) {
        return length;
    }
    // Too small a buffer gets nothing at all, not a truncated metafile.
    if (size < length) {
        return 0;
    }
    std::memcpy(data, metafile->metafileBits.data(), length);
    return length;
}

BOOL WINAPI DeleteMetaFile(HMETAFILE handle)
{
    Object* metafile = gdi::Find(handle, Kind::Metafile);
    if (metafile == nullptr) {
        return FALSE;
    }
    gdi::Destroy(metafile);
    return TRUE;
}

int WINAPI SetMapMode(HDC dc, int mode)
{
    Object* target = gdi::FindDc(dc);
    if (target == nullptr) {
        return 0;
    }
    int previous = target->dc.mapMode;
    // Kept for the return value of the next call and for the recording; Rectangle and FillRect
    // work in pixels whatever the mode.
    target->dc.mapMode = mode;
    if (target->dc.recorder) {
        gdi::RecordCall(&target->dc, gdi::MetaSetMapMode, {gdi::Word(mode)});
    }
    return previous;
}

BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    Object* target = gdi::Find(dc, Kind::MetaDc);
    if (target == nullptr) {
        return FALSE; // only recorded: memory device contexts here stay in MM_TEXT
    }
    if (previous != nullptr) {
        *previous = SIZE{1, 1};
    }
    // The height goes first, in the reversed order of metafile parameters.
    gdi::RecordCall(&target->dc, gdi::MetaSetWindowExt, {gdi::Word(y), gdi::Word(x)});
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    Object* target = gdi::Find(dc, Kind::MetaDc);
    if (target == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = POINT{0, 0};
    }
    gdi::RecordCall(&target->dc, gdi::MetaSetWindowOrg, {gdi::Word(y), gdi::Word(x)});
    return TRUE;
}

BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    // The edges are stored as given, without sorting them; FillRect treats an inverted result as
    // empty.
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH handle)
{
    Object* target = gdi::FindDc(dc);
    Object* brush = gdi::Find(handle, Kind::Brush);
    if (target == nullptr || brush == nullptr || rect == nullptr) {
        return 0;
    }
    if (target->dc.recorder) {
        return 0; // not recorded: the output targets fill only memory bitmaps
    }
    // FillRect takes [left, right) x [top, bottom) as given: an inverted rectangle fills nothing.
    if (!brush->hollow && rect->left < rect->right && rect->top < rect->bottom) {
        gdi::FillArea(target->dc.bitmap, rect->left, rect->top, rect->right, rect->bottom,
                      gdi::IsWhite(brush->color));
    }
    // A hollow brush or an empty rectangle is still a success, just one that paints nothing.
    return 1;
}

} // extern "C"
