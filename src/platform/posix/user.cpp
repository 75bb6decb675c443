// USER part of our Win32 subset: rectangles, FillRect and the process's clipboard.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <mutex>
#include <pthread.h>

#include "platform/posix/device.h"
#include "platform/posix/faults.h"
#include "platform/posix/kernel.h"

namespace {

// The process's clipboard: open on at most one thread, holding at most one metafile picture.
struct Clipboard {
    std::mutex lock;
    bool open = false;
    pthread_t owner{};
    HGLOBAL picture = nullptr;
};

Clipboard& TheClipboard() noexcept
{
    static Clipboard* clipboard = new Clipboard; // never destroyed, as the pictures it holds
    return *clipboard;
}

bool OpenedHere(const Clipboard& c) noexcept
{
    return c.open && pthread_equal(c.owner, pthread_self()) != 0;
}

// Frees a METAFILEPICT block and the metafile it names, as the clipboard does when emptied.
void ReleasePicture(HGLOBAL picture) noexcept
{
    size_t size = 0;
    const unsigned char* bytes = kernel::BlockBytes(picture, &size);
    if (bytes == nullptr) {
        return;
    }
    if (size >= sizeof(METAFILEPICT)) {
        DeleteMetaFile(reinterpret_cast<const METAFILEPICT*>(bytes)->hMF);
    }
    GlobalFree(picture);
}

} // namespace

extern "C" {

BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) noexcept
{
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH handle) noexcept
{
    auto* target = gdi::Find<gdi::DeviceContext>(dc);
    const auto* brush = gdi::Find<gdi::Paint>(handle, gdi::Kind::Brush);
    if (target == nullptr || brush == nullptr || rect == nullptr) {
        return 0;
    }
    return target->device->Fill(*rect, *brush) ? 1 : 0;
}

HWND WINAPI GetFocus(void) noexcept
{
    return nullptr; // no windows here
}

BOOL WINAPI OpenClipboard(HWND) noexcept
{
    Clipboard& c = TheClipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (faults::Faulted(LINORA_FAULT_CLIPBOARD_OPEN) || (c.open && !OpenedHere(c))) {
        return FALSE;
    }
    c.open = true;
    c.owner = pthread_self();
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) noexcept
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

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) noexcept
{
    Clipboard& c = TheClipboard();
    HGLOBAL old = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!OpenedHere(c) || format != CF_METAFILEPICT || !kernel::IsBlock(data) ||
            faults::Faulted(LINORA_FAULT_CLIPBOARD_SET)) {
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

HANDLE WINAPI GetClipboardData(UINT format) noexcept
{
    Clipboard& c = TheClipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    return OpenedHere(c) && format == CF_METAFILEPICT ? c.picture : nullptr;
}

BOOL WINAPI CloseClipboard(void) noexcept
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
