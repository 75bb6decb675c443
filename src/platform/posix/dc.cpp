// Device contexts of our GDI subset: their state, what is selected into them, and the drawing
// calls, which each hand the work to the context's device.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include "platform/posix/device.h"
#include "platform/posix/faults.h"
#include "platform/posix/objects.h"
#include "platform/posix/raster.h"

namespace gdi {

namespace {

// The stock objects a new device context starts with.
struct Defaults {
    Paint* brush;
    Paint* pen;
    Font* font;
};

const Defaults& DefaultObjects() noexcept
{
    static const Defaults defaults = {static_cast<Paint*>(StockObject(WHITE_BRUSH)),
                                      static_cast<Paint*>(StockObject(BLACK_PEN)),
                                      static_cast<Font*>(StockObject(SYSTEM_FONT))};
    return defaults;
}

// GDI's defaults of a new device context, into a state that holds nothing: stock objects keep no
// count of their selections.
void SelectDefaults(DcState* state) noexcept
{
    const Defaults& defaults = DefaultObjects();
    *state = DcState{};
    state->brush = defaults.brush;
    state->pen = defaults.pen;
    state->font = defaults.font;
}

// Lets go of what is selected, so that it may be deleted.
void DeselectAll(DcState* state) noexcept
{
    Select(&state->brush, static_cast<Paint*>(nullptr));
    Select(&state->pen, static_cast<Paint*>(nullptr));
    Select(&state->font, static_cast<Font*>(nullptr));
}

} // namespace

DeviceContext::DeviceContext(Kind k, std::unique_ptr<Device> d) noexcept : Object(k), device(std::move(d))
{
    SelectDefaults(&state);
}

DeviceContext::~DeviceContext()
{
    DeselectAll(&state);
}

void RetireDc(DeviceContext* dc) noexcept
{
    Unregister(dc);
    DeselectAll(&dc->state);
}

void* RenewDc(DeviceContext* dc) noexcept
{
    SelectDefaults(&dc->state);
    return Register(dc);
}

void* NewDc(Kind kind, std::unique_ptr<Device> device) noexcept
{
    if (device == nullptr) {
        return nullptr;
    }
    return Register(new (std::nothrow) DeviceContext(kind, std::move(device)));
}

namespace {

// Changes one field of a device context's state and tells its device; the previous value, or
// failure when the handle is no device context or the device could not take the change.
template <typename T> T Change(HDC dc, T DcState::*field, Setting setting, T value, T failure) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr) {
        return failure;
    }
    T previous = target->state.*field;
    target->state.*field = value;
    if (!target->device->Set(setting, target->state)) {
        target->state.*field = previous;
        return failure;
    }
    return previous;
}

// Selects a brush, pen or font into its slot of the state once the device has taken it; the
// handle of what it replaces, or null.
template <typename T> HGDIOBJ SelectInto(DeviceContext* target, T** slot, T* object) noexcept
{
    if (!target->device->Selecting(*object)) {
        return nullptr;
    }
    T* previous = *slot;
    Select(slot, object);
    return HandleOf(previous);
}

} // namespace
} // namespace gdi

using gdi::DeviceContext;
using gdi::Find;
using gdi::Kind;
using gdi::Object;

extern "C" {

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    Object* object = gdi::FindAny(handle);
    if (target == nullptr || object == nullptr) {
        return nullptr;
    }
    gdi::DcState& state = target->state;
    switch (object->kind) {
    case Kind::Brush:
        return gdi::SelectInto(target, &state.brush, static_cast<gdi::Paint*>(object));
    case Kind::Pen:
        return gdi::SelectInto(target, &state.pen, static_cast<gdi::Paint*>(object));
    case Kind::Font:
        return gdi::SelectInto(target, &state.font, static_cast<gdi::Font*>(object));
    case Kind::Bitmap:
        return gdi::HandleOf(target->device->SelectBitmap(static_cast<gdi::Bitmap*>(object)));
    default:
        return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) noexcept
{
    const DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr) {
        return nullptr;
    }
    switch (type) {
    case OBJ_BRUSH:
        return gdi::HandleOf(target->state.brush);
    case OBJ_PEN:
        return gdi::HandleOf(target->state.pen);
    case OBJ_FONT:
        return gdi::HandleOf(target->state.font);
    case OBJ_BITMAP:
        return gdi::HandleOf(target->device->CurrentBitmap());
    default:
        return nullptr;
    }
}

UINT WINAPI SetTextAlign(HDC dc, UINT align) noexcept
{
    return gdi::Change<UINT>(dc, &gdi::DcState::textAlign, gdi::Setting::TextAlign, align, GDI_ERROR);
}

UINT WINAPI GetTextAlign(HDC dc) noexcept
{
    const DeviceContext* target = Find<DeviceContext>(dc);
    return target == nullptr ? GDI_ERROR : target->state.textAlign;
}

int WINAPI SetBkMode(HDC dc, int mode) noexcept
{
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    return gdi::Change<int>(dc, &gdi::DcState::bkMode, gdi::Setting::BkMode, mode, 0);
}

int WINAPI GetBkMode(HDC dc) noexcept
{
    const DeviceContext* target = Find<DeviceContext>(dc);
    return target == nullptr ? 0 : target->state.bkMode;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) noexcept
{
    return gdi::Change<COLORREF>(dc, &gdi::DcState::textColor, gdi::Setting::TextColor, color, CLR_INVALID);
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) noexcept
{
    return gdi::Change<COLORREF>(dc, &gdi::DcState::bkColor, gdi::Setting::BkColor, color, CLR_INVALID);
}

int WINAPI SetMapMode(HDC dc, int mode) noexcept
{
    return gdi::Change<int>(dc, &gdi::DcState::mapMode, gdi::Setting::MapMode, mode, 0);
}

BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr || !target->device->SetWindowExt(x, y)) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = SIZE{1, 1};
    }
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr || !target->device->SetWindowOrg(x, y)) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = POINT{0, 0};
    }
    return TRUE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    return target != nullptr && target->device->Rectangle(target->state, left, top, right, bottom) ? TRUE
                                                                                                   : FALSE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr || count < 0 || (count > 0 && text == nullptr)) {
        return FALSE;
    }
    return target->device->Text(target->state, x, y, text, count) ? TRUE : FALSE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc);
    if (target == nullptr || size == nullptr || count < 0 || (count > 0 && text == nullptr)) {
        return FALSE;
    }
    return gdi::TextExtent(target->state.font->logFont, text, count, size) ? TRUE : FALSE;
}

HDC WINAPI CreateCompatibleDC(HDC) noexcept
{
    if (faults::Faulted(LINORA_FAULT_MEMORY_DC)) {
        return nullptr;
    }
    std::unique_ptr<DeviceContext>& spare = gdi::ThreadSpare<gdi::DeviceContext>();
    if (spare != nullptr) {
        return reinterpret_cast<HDC>(gdi::RenewDc(spare.release()));
    }
    return reinterpret_cast<HDC>(gdi::NewDc(Kind::MemoryDc, gdi::NewRasterDevice()));
}

BOOL WINAPI DeleteDC(HDC dc) noexcept
{
    DeviceContext* target = Find<DeviceContext>(dc, Kind::MemoryDc);
    if (target == nullptr) {
        return FALSE;
    }
    // Kept, with its device, for the thread's next one, as a new one starts: nothing selected, the
    // 1 x 1 bitmap in.
    target->device->SelectBitmap(gdi::DefaultBitmap());
    gdi::RetireDc(target);
    gdi::ThreadSpare<gdi::DeviceContext>().reset(target);
    return TRUE;
}

} // extern "C"
