// Kernel and USER parts of our Win32 subset: movable memory, the process, the clipboard and
// faults on demand for the tests.
#include "platform/win32.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "platform/posix/gdi_internal.h"
#include "platform/posix/layer.h"

namespace {

thread_local bool ArmedFaults[LINORA_FAULT_KINDS] = {};

// A movable block: its bytes and how often it is locked.
struct Block {
    size_t size;
    int locks;
    unsigned char* bytes;
};

struct Blocks {
    std::mutex lock;
    std::unordered_set<Block*> live;
};

Blocks& AllBlocks()
{
    static Blocks* blocks = new Blocks;
    return *blocks;
}

Block* FindBlock(HGLOBAL handle)
{
    Block* block = static_cast<Block*>(handle);
    std::lock_guard<std::mutex> guard(AllBlocks().lock);
    return AllBlocks().live.count(block) != 0 ? block : nullptr;
}

// The process's clipboard: open on at most one thread, holding at most one metafile picture.
struct Clipboard {
    std::mutex lock;
    bool open = false;
    pthread_t owner{};
    HGLOBAL picture = nullptr;
};

Clipboard& TheClipboard()
{
    static Clipboard* clipboard = new Clipboard;
    return *clipboard;
}

bool OpenedHere(const Clipboard& c)
{
    return c.open && pthread_equal(c.owner, pthread_self()) != 0;
}

// Frees a METAFILEPICT block and the metafile it names, as the clipboard does when emptied.
void ReleasePicture(HGLOBAL picture)
{
    Block* block = FindBlock(picture);
    if (block == nullptr) {
        return;
    }
    if (block->size >= sizeof(METAFILEPICT)) {
        DeleteMetaFile(reinterpret_cast<const METAFILEPICT*>(block->bytes)->hMF);
    }
    GlobalFree(picture);
}

} // namespace

bool gdi::Faulted(int fault)
{
    if (fault < 0 || fault >= LINORA_FAULT_KINDS || !ArmedFaults[fault]) {
        return false;
    }
    ArmedFaults[fault] = false;
    return true;
}

extern "C" {

void LinoraFailNext(enum LinoraFault fault)
{
    if (fault >= 0 && fault < LINORA_FAULT_KINDS) {
        ArmedFaults[fault] = true;
    }
}

void LinoraClearFaults(void)
{
    for (bool& armed : ArmedFaults) {
        armed = false;
    }
}

int LinoraLiveMemoryBlocks(void)
{
    std::lock_guard<std::mutex> guard(AllBlocks().lock);
    return static_cast<int>(AllBlocks().live.size());
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes)
{
    if (gdi::Faulted(LINORA_FAULT_ALLOC)) {
        return nullptr;
    }
    // Every block is zero-filled; GMEM_ZEROINIT only says so.
    (void)flags;
    auto* data = static_cast<unsigned char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (data == nullptr) {
        return nullptr;
    }
    auto* block = new Block{bytes, 0, data};
    std::lock_guard<std::mutex> guard(AllBlocks().lock);
    AllBlocks().live.insert(block);
    return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    if (block == nullptr || gdi::Faulted(LINORA_FAULT_LOCK)) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    if (block == nullptr || block->locks == 0) {
        return FALSE;
    }
    return --block->locks > 0 ? TRUE : FALSE;
}

size_t WINAPI GlobalSize(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    return block == nullptr ? 0 : block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    if (block == nullptr) {
        return handle; // as Windows: the handle back means it was not freed
    }
    {
        std::lock_guard<std::mutex> guard(AllBlocks().lock);
        AllBlocks().live.erase(block);
    }
    std::free(block->bytes);
    delete block;
    return nullptr;
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return static_cast<DWORD>(::getpid());
}

DWORD WINAPI GetCurrentThreadId(void)
{
    thread_local const DWORD id = [] {
        static std::atomic<DWORD> next{1};
        return next++;
    }();
    return id;
}

HWND WINAPI GetFocus(void)
{
    return nullptr; // no windows here
}

BOOL WINAPI OpenClipboard(HWND)
{
    Clipboard& c = TheClipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (gdi::Faulted(LINORA_FAULT_CLIPBOARD_OPEN) || (c.open && !OpenedHere(c))) {
        return FALSE;
    }
    c.open = true;
    c.owner = pthread_self();
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    Clipboard& c = TheClipboard();
    HGLOBAL old = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!OpenedHere(c)) {
            return FALSE;
        }
        old = c.picture;
        c.picture = nullptr;
    }
    ReleasePicture(old);
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& c = TheClipboard();
    HGLOBAL old = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!OpenedHere(c) || format != CF_METAFILEPICT || FindBlock(data) == nullptr ||
            gdi::Faulted(LINORA_FAULT_CLIPBOARD_SET)) {
            return nullptr;
        }
        old = c.picture;
        c.picture = data;
    }
    if (old != data) {
        ReleasePicture(old);
    }
    return data;
}

HANDLE WINAPI GetClipboardData(UINT format)
{
    Clipboard& c = TheClipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    return OpenedHere(c) && format == CF_METAFILEPICT ? c.picture : nullptr;
}

BOOL WINAPI CloseClipboard(void)
{
    Clipboard& c = TheClipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedHere(c)) {
        return FALSE;
    }
    c.open = false;
    return TRUE;
}

} // extern "C"
