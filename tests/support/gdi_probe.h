// Test helpers that observe drawing through the Win32 calls only, so the same tests run on our
// layer and on real GDI: metafile records and the dark runs of a memory bitmap.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_GDI_PROBE_H
#define LINORA_TESTS_GDI_PROBE_H

#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/metafile_records.h"

namespace probe {

// The metafile records the tests look at, as the one record reader gives them.
using Record = wmf::Record;

// Records draw(dc) into a memory metafile and returns its bytes.
std::vector<uint8_t> RecordMetafile(const std::function<void(HDC)>& draw);

// The records after the 18-byte header, the end record included.
std::vector<Record> ParseRecords(const std::vector<uint8_t>& bytes);

// Readable lines for the records that show geometry and text, in call argument order:
// "RECT l t r b", "TEXT x y chars" (META_TEXTOUT or META_EXTTEXTOUT), "FONT height escapement
// weight face". Other records are left out.
std::vector<std::string> Describe(const std::vector<Record>& records);

// Only the lines of Describe that start with prefix ("RECT", "TEXT", "FONT").
std::vector<std::string> Lines(const std::vector<uint8_t>& metafile, const std::string& prefix);

// A white 1-bit memory bitmap selected into a memory device context, released when the canvas
// goes, however the test ends.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int w, int h);
    Canvas(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();
};

Canvas NewCanvas(int width, int height);

// Releases the canvas's objects now, so that a test can count what is left; the canvas is empty.
void FreeCanvas(Canvas* canvas);

// The canvas read back with GetDIBits, top row first, one char per pixel: '#' dark, '.' light.
std::vector<std::string> ReadPixels(const Canvas& canvas);

// Dark runs along a row or a column as "a-b c-d" (half-open pixel intervals).
std::string RowRuns(const std::vector<std::string>& pixels, int y);
std::string ColumnRuns(const std::vector<std::string>& pixels, int x);

// Whether any row from first up to (not including) last has a dark pixel: where a label is.
bool InkInRows(const std::vector<std::string>& pixels, int first, int last);

// Dark runs of a module string ("1" dark, "0" light, spaces ignored) laid from x = left with
// modules w wide, in the form of RowRuns: the expectation for a symbol worked out by hand.
std::string ModuleRuns(const std::string& modules, int left, int w);

// Runs along a layout's x axis as a portrait symbol shows them down a device column: each
// layout interval [a, b) lands on [span - b, span - a), listed from the top.
std::string PortraitRuns(const std::string& layoutRuns, int span);

// GDI objects this process holds: our layer's count; under Windows the objects, metafiles and
// memory blocks the program was seen creating that are still alive.
int LiveGdiObjects();

} // namespace probe

#endif
