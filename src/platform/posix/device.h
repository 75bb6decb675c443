// What a device context draws on. A memory device context draws into its bitmap's pixels (the
// raster device), a metafile device context records each call (the recording device); the GDI
// calls keep the state and hand the drawing to the device, never asking which one it is.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_POSIX_DEVICE_H
#define LINORA_POSIX_DEVICE_H

#include "platform/posix/objects.h"

namespace gdi {

// The state a call has just changed.
enum class Setting { TextAlign, BkMode, TextColor, BkColor, MapMode };

// Each returns what the GDI call returns for it (true: TRUE).
class Device {
  public:
    virtual ~Device() = default;

    virtual bool Set(Setting setting, const DcState& state) noexcept = 0;
    // A brush, pen or font about to go into the state.
    virtual bool Selecting(const Object& object) noexcept = 0;
    // Takes a bitmap; returns the one it replaces, or null when this device takes none.
    virtual Bitmap* SelectBitmap(Bitmap* bitmap) noexcept = 0;
    virtual Bitmap* CurrentBitmap() const noexcept = 0;
    virtual bool SetWindowOrg(int x, int y) noexcept = 0;
    virtual bool SetWindowExt(int x, int y) noexcept = 0;
    virtual bool Rectangle(const DcState& state, int left, int top, int right, int bottom) noexcept = 0;
    virtual bool Text(const DcState& state, int x, int y, const char* text, int count) noexcept = 0;
    // FillRect's [left, right) x [top, bottom) in one brush.
    virtual bool Fill(const RECT& rect, const Paint& brush) noexcept = 0;
};

// A new device context on device with GDI's defaults selected, registered, as its handle; null
// when device is null or there is no memory.
void* NewDc(Kind kind, std::unique_ptr<Device> device) noexcept;

// Takes a device context out of the handle table and lets go of what is selected into it, to be
// kept with its device for the thread's next one.
void RetireDc(DeviceContext* dc) noexcept;

// A retired device context made new with GDI's defaults and registered again, as its handle.
void* RenewDc(DeviceContext* dc) noexcept;

// Null when there is no memory for one.
std::unique_ptr<Device> NewRasterDevice() noexcept;

// A new metafile device context, registered, made from the thread's last closed one where it has
// one, as its handle; null without memory.
void* NewMetafileDc() noexcept;

// Every open recording that holds the object records its deletion.
void RecordDeleteEverywhere(const Object& object) noexcept;

} // namespace gdi

#endif
