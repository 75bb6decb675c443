// Resource accounting under Windows: the test program's import table is patched so that every
// GDI object, metafile and memory block it or the library creates is seen; the count of those
// still alive (GetObjectType, GlobalSize) is what the tests compare before and after a call.
// SPDX-License-Identifier: Apache-2.0
#if defined(_WIN32)

#include "platform/win32.h"

#include <mutex>
#include <vector>

namespace {

struct Seen {
    std::mutex lock;
    std::vector<HANDLE> handles;
    std::vector<bool> isMemory;
};

Seen& AllSeen()
{
    static Seen* seen = new Seen;
    return *seen;
}

template <typename H> H Note(H handle, bool memory = false)
{
    if (handle != nullptr) {
        std::lock_guard<std::mutex> guard(AllSeen().lock);
        AllSeen().handles.push_back(reinterpret_cast<HANDLE>(handle));
        AllSeen().isMemory.push_back(memory);
    }
    return handle;
}

// The originals, taken before the table is patched.
decltype(&CreateFontIndirectA) RealCreateFontIndirectA;
decltype(&CreateSolidBrush) RealCreateSolidBrush;
decltype(&CreateCompatibleDC) RealCreateCompatibleDC;
decltype(&CreateBitmap) RealCreateBitmap;
decltype(&CreateMetaFileA) RealCreateMetaFileA;
decltype(&CloseMetaFile) RealCloseMetaFile;
decltype(&GlobalAlloc) RealGlobalAlloc;

HFONT WINAPI SeenCreateFontIndirectA(const LOGFONTA* font)
{
    return Note(RealCreateFontIndirectA(font));
}

HBRUSH WINAPI SeenCreateSolidBrush(COLORREF color)
{
    return Note(RealCreateSolidBrush(color));
}

HDC WINAPI SeenCreateCompatibleDC(HDC dc)
{
    return Note(RealCreateCompatibleDC(dc));
}

HBITMAP WINAPI SeenCreateBitmap(int width, int height, UINT planes, UINT bits, const void* data)
{
    return Note(RealCreateBitmap(width, height, planes, bits, data));
}

HDC WINAPI SeenCreateMetaFileA(LPCSTR file)
{
    return Note(RealCreateMetaFileA(file));
}

HMETAFILE WINAPI SeenCloseMetaFile(HDC dc)
{
    return Note(RealCloseMetaFile(dc));
}

HGLOBAL WINAPI SeenGlobalAlloc(UINT flags, SIZE_T bytes)
{
    return Note(RealGlobalAlloc(flags, bytes), true);
}

struct Hook {
    const char* module;
    const char* name;
    void** real;
    void* replacement;
};

template <typename F> void** Slot(F* real)
{
    return reinterpret_cast<void**>(real);
}

template <typename F> void* Fn(F function)
{
    return reinterpret_cast<void*>(function);
}

// Points every import-table entry of the program that names a hooked function at its hook.
void Patch(const Hook* hooks, size_t count)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
        for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); t->u1.Function != 0; ++t) {
            for (size_t i = 0; i < count; ++i) {
                if (reinterpret_cast<void*>(t->u1.Function) == *hooks[i].real) {
                    DWORD old = 0;
                    VirtualProtect(&t->u1.Function, sizeof t->u1.Function, PAGE_READWRITE, &old);
                    t->u1.Function = reinterpret_cast<decltype(t->u1.Function)>(hooks[i].replacement);
                    VirtualProtect(&t->u1.Function, sizeof t->u1.Function, old, &old);
                }
            }
        }
    }
}

const bool Installed = [] {
    const Hook hooks[] = {
        {"gdi32.dll",    "CreateFontIndirectA", Slot(&RealCreateFontIndirectA), Fn(SeenCreateFontIndirectA)},
        {"gdi32.dll",    "CreateSolidBrush",    Slot(&RealCreateSolidBrush),    Fn(SeenCreateSolidBrush)   },
        {"gdi32.dll",    "CreateCompatibleDC",  Slot(&RealCreateCompatibleDC),  Fn(SeenCreateCompatibleDC) },
        {"gdi32.dll",    "CreateBitmap",        Slot(&RealCreateBitmap),        Fn(SeenCreateBitmap)       },
        {"gdi32.dll",    "CreateMetaFileA",     Slot(&RealCreateMetaFileA),     Fn(SeenCreateMetaFileA)    },
        {"gdi32.dll",    "CloseMetaFile",       Slot(&RealCloseMetaFile),       Fn(SeenCloseMetaFile)      },
        {"kernel32.dll", "GlobalAlloc",         Slot(&RealGlobalAlloc),         Fn(SeenGlobalAlloc)        },
    };
    for (const Hook& hook : hooks) {
        *hook.real = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(hook.module), hook.name));
    }
    Patch(hooks, sizeof hooks / sizeof hooks[0]);
    return true;
}();

} // namespace

namespace probe {

// Handles seen created and not yet deleted or freed.
int WindowsLiveObjects()
{
    std::lock_guard<std::mutex> guard(AllSeen().lock);
    int alive = 0;
    for (size_t i = 0; i < AllSeen().handles.size(); ++i) {
        HANDLE h = AllSeen().handles[i];
        bool live = AllSeen().isMemory[i] ? GlobalSize(h) != 0 : GetObjectType(h) != 0;
        alive += live ? 1 : 0;
    }
    return alive;
}

} // namespace probe

#endif
