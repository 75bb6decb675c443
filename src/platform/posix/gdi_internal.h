// Objects of our GDI subset, shared by the files of the layer; nothing above the layer sees them.
#ifndef LINORA_POSIX_GDI_INTERNAL_H
#define LINORA_POSIX_GDI_INTERNAL_H

#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace gdi {

// Function numbers of the Windows Metafile Format records the recorder writes.
enum MetaFunction : uint16_t {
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
    MetaSelectObject = 0x012D,
    MetaDeleteObject = 0x01F0,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
};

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

// A 1-bit bitmap: rows top-down, each padded to 32 bits, most significant bit leftmost, 1 = white.
struct Bitmap {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bits;
};

struct Object;

// What a recording device context has written so far and its object table.
struct Recorder {
    std::vector<uint8_t> bytes;       // header and records, little-endian, as the file holds them
    size_t used = 0;                  // bytes of it written so far
    std::vector<const Object*> slots; // object table; null marks a free slot
    size_t slotsInUse = 0;            // slots holding an object
    size_t mostSlots = 0;             // most slots in use at once
    uint32_t largestRecord = 0;       // in words
};

// Drawing state of a device context.
struct DcState {
    Object* brush = nullptr;
    Object* pen = nullptr;
    Object* font = nullptr;
    Object* bitmap = nullptr; // memory device contexts only
    UINT textAlign = TA_LEFT | TA_TOP;
    int bkMode = OPAQUE;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int mapMode = MM_TEXT;
    std::unique_ptr<Recorder> recorder; // metafile device contexts only
};

struct Object {
    Kind kind;
    bool stock = false;
    std::atomic<int> selections{0}; // device contexts this object is selected into
    COLORREF color = 0;             // brush and pen
    bool hollow = false;            // NULL_BRUSH, NULL_PEN
    LOGFONTA font{};
    Bitmap bitmap;
    DcState dc;
    std::vector<uint8_t> metafileBits;

    explicit Object(Kind k) : kind(k) {}
};

// Adds an object to the handle table and returns it; its address is its handle.
Object* Register(std::unique_ptr<Object> object);

// The live object of that kind behind a handle, or null.
Object* Find(const void* handle, Kind kind);

// The live object of any kind behind a handle, or null.
Object* FindAny(const void* handle);

// The live device context (memory or recording) behind a handle, or null.
Object* FindDc(HDC dc);

// Removes an object from the handle table and frees it.
void Destroy(Object* object);

// Recording: records of a call, object selection and deletion in every recording that holds it.
void RecordCall(DcState* dc, uint16_t function, std::initializer_list<uint16_t> params);
void RecordTextOut(DcState* dc, int x, int y, const char* text, int count);
void RecordSelect(DcState* dc, const Object* object);
void RecordDeleteEverywhere(const Object* object);
std::unique_ptr<Recorder> NewRecording();
std::vector<uint8_t> FinishRecording(std::unique_ptr<Recorder> recorder);

// Text: draws count characters into the bitmap with the device context's font, alignment,
// colours and background mode.
void DrawText(Bitmap* bitmap, const DcState* dc, int x, int y, const char* text, int count);

// Fills the area between two corners, in any order, clipped to the bitmap, with white or black.
void FillClipped(Bitmap* bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom, bool white);

// The low 16 bits of a value, as metafile records store coordinates and colour halves.
inline uint16_t Word(long value)
{
    return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
}

inline uint16_t HighWord(uint32_t value)
{
    return static_cast<uint16_t>(value >> 16);
}

// Fills [left, right) x [top, bottom), already clipped, with white (1) or black (0).
void FillBits(Bitmap* bitmap, int left, int top, int right, int bottom, bool white);

// The Unicode character of a code page 1252 byte; U+FFFD for the five bytes it leaves undefined.
uint16_t UnicodeFromCp1252(uint8_t byte);

// True once, and disarms it, when a test has armed a fault of this kind on this thread.
bool Faulted(int fault);

// Sets one pixel inside the bitmap to white or black.
void SetPixel(Bitmap* bitmap, int x, int y, bool white);

// A colour as a 1-bit pixel: white when it is at least half bright.
bool IsWhite(COLORREF color);

} // namespace gdi

#endif
