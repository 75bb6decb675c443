// The labels of the symbologies beyond the nine kept inside the caller's rectangle: measured in
// their face, moved in, set in a smaller face or broken into lines.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdint>

#include "render/render.h"

namespace {

// The most lines a label is broken into.
constexpr int MostLabelLines = 16;

// A memory device context with the label's face at some height selected, for measuring: a
// label is measured in the face and height it is drawn in, as glyphs are fitted to whole units.
struct Ruler {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    int height;
};

// Selects the label's face at height into the ruler; false when it cannot be had.
bool SetHeight(Ruler* ruler, const LOGFONTA& face, int height)
{
    LOGFONTA upright = face;
    upright.lfHeight = height;
    upright.lfEscapement = upright.lfOrientation = 0;
    HFONT font = CreateFontIndirectA(&upright);
    HGDIOBJ old = font != nullptr ? SelectObject(ruler->dc, font) : nullptr;
    if (old == nullptr) {
        if (font != nullptr) {
            DeleteObject(font);
        }
        return false;
    }
    if (ruler->font != nullptr) {
        DeleteObject(ruler->font); // the one just selected out
    } else {
        ruler->old = old;
    }
    ruler->font = font;
    ruler->height = height;
    return true;
}

bool OpenRuler(Ruler* ruler, const LabelRoom& room)
{
    *ruler = Ruler{CreateCompatibleDC(nullptr), nullptr, nullptr, 0};
    return ruler->dc != nullptr && SetHeight(ruler, room.face, room.height);
}

void CloseRuler(Ruler* ruler)
{
    if (ruler->old != nullptr) {
        SelectObject(ruler->dc, ruler->old);
    }
    if (ruler->font != nullptr) {
        DeleteObject(ruler->font);
    }
    if (ruler->dc != nullptr) {
        DeleteDC(ruler->dc);
    }
}

// The width of count characters at the ruler's height; -1 when they cannot be measured.
int Measure(const Ruler& ruler, const char* text, int count)
{
    SIZE size = {0, 0};
    return GetTextExtentPoint32A(ruler.dc, text, count, &size) != 0 && size.cx >= 0 ? size.cx : -1;
}

// x moved so that a line extent wide centred on it lies within the room, where it can.
int Inside(int x, int extent, const LabelRoom& room)
{
    const int64_t lo = static_cast<int64_t>(room.left) + extent / 2;
    const int64_t hi = static_cast<int64_t>(room.right) - (extent - extent / 2);
    return lo > hi ? x : x < lo ? static_cast<int>(lo) : x > hi ? static_cast<int>(hi) : x;
}

// Marks the call failed: a label that cannot be measured or set in its face is not drawn as
// another picture.
void Fail(const DrawContext& draw)
{
    if (draw.failed != nullptr) {
        *draw.failed = true;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether an AI in parentheses, "(" then 2 to 4 digits and ")", begins the text at at.
bool AiAt(const char* text, int at, int count)
{
    if (text[at] != '(') {
        return false;
    }
    int digits = 0;
    while (digits <= 4 && at + 1 + digits < count && IsDigit(text[at + 1 + digits])) {
        ++digits;
    }
    return digits >= 2 && digits <= 4 && at + 1 + digits < count && text[at + 1 + digits] == ')';
}

// Where the piece that begins at start ends: before the next AI, or at the end.
int PieceEnd(const char* text, int start, int count)
{
    int end = start + 1;
    while (end < count && !AiAt(text, end, count)) {
        ++end;
    }
    return end;
}

// The length of the line beginning at start: as many whole pieces as perLine characters hold,
// else its first piece, whole where it is an element string, else cut at its last space within
// perLine (left out) or at perLine. next receives where the next line begins.
int NextLine(const char* text, int start, int count, int perLine, int* next)
{
    int end = start;
    for (int piece = PieceEnd(text, start, count); piece - start <= perLine; piece = PieceEnd(text, piece, count)) {
        end = piece;
        if (piece >= count) {
            break;
        }
    }
    const int first = PieceEnd(text, start, count);
    if (end == start && AiAt(text, start, count)) {
        end = first; // an element string is never cut
    }
    if (end > start) {
        *next = end;
        return end - start;
    }
    for (int space = start + perLine; space > start; --space) {
        if (text[space] == ' ') {
            *next = space + 1;
            return space - start;
        }
    }
    *next = start + perLine;
    return perLine;
}

// A label broken into lines: where each begins, its length and its width as last measured.
struct Lines {
    int count;
    int start[MostLabelLines];
    int length[MostLabelLines];
    int width[MostLabelLines];
};

// The label in lines of at most perLine characters; false when that takes more than
// MostLabelLines (PerLine of at most as many lines never does).
bool BreakLines(const char* text, int count, int perLine, Lines* lines)
{
    lines->count = 0;
    for (int start = 0, next = 0; start < count; start = next) {
        if (lines->count == MostLabelLines) {
            return false;
        }
        lines->start[lines->count] = start;
        lines->length[lines->count] = NextLine(text, start, count, perLine, &next);
        ++lines->count;
    }
    return true;
}

// The face height at which the lines fit the room, in proportion to the widest at the ruler's
// height, each line's width measured into lines; 0 when none does, -1 when a line cannot be
// measured.
int FittingHeight(const Ruler& ruler, int roomHeight, const char* text, Lines* lines, int width)
{
    int widest = 0;
    for (int k = 0; k < lines->count; ++k) {
        const int line = Measure(ruler, text + lines->start[k], lines->length[k]);
        if (line < 0) {
            return -1;
        }
        lines->width[k] = line;
        widest = line > widest ? line : widest;
    }
    const int64_t across = widest > 0 ? static_cast<int64_t>(width) * ruler.height / widest : INT32_MAX;
    const int down = roomHeight / (lines->count > 0 ? lines->count : 1);
    return across < down ? static_cast<int>(across) : down;
}

// The label in its lines, each height tall, in the label's face, each moved in by its width.
void DrawLines(const DrawContext& draw, int x, int y, const char* text, const Lines& lines, int height)
{
    LOGFONTA face = draw.label.face;
    face.lfHeight = height;
    HFONT font = CreateFontIndirectA(&face);
    HGDIOBJ old = font != nullptr ? SelectObject(draw.dc, font) : nullptr;
    if (old == nullptr) {
        Fail(draw);
    }
    for (int k = 0; old != nullptr && k < lines.count; ++k, y = WrapAdd(y, height)) {
        DrawLabel(draw, Inside(x, lines.width[k], draw.label), y, text + lines.start[k], lines.length[k]);
    }
    if (old != nullptr) {
        SelectObject(draw.dc, old);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
}

// The lines of the label at most perLine characters each.
int LineCount(const char* text, int count, int perLine)
{
    int lines = 0;
    for (int start = 0, next = 0; start < count; start = next, ++lines) {
        NextLine(text, start, count, perLine, &next);
    }
    return lines;
}

// The fewest characters a line that break the label into at most lines lines (an element string
// is never cut, so more may be needed than the label's share).
int PerLine(const char* text, int count, int lines)
{
    int low = (count + lines - 1) / lines, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (LineCount(text, count, middle) <= lines) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The height at which the lines fit width as measured, from the estimate height down: the ruler
// left at it and the lines' widths measured at it. 0 when none fits, -1 for a failure.
int MeasuredHeight(Ruler* ruler, const LabelRoom& room, const char* text, Lines* lines, int width, int height)
{
    while (height >= 1) {
        // The ruler already at the height measures as a face made afresh at it would.
        if (ruler->height != height && !SetHeight(ruler, room.face, height)) {
            return -1;
        }
        const int fits = FittingHeight(*ruler, room.height, text, lines, width);
        if (fits < 0 || fits >= height) {
            return fits < 0 ? -1 : height;
        }
        height = fits < height - 1 ? fits : height - 1; // the glyphs' whole units wider than in proportion
    }
    return 0;
}

// The face height of FittingHeight for the label on one line, whose extent at the ruler's height
// is known: no line to find or measure again.
int OneLineHeight(const Ruler& ruler, int roomHeight, int extent, int width)
{
    const int64_t across = extent > 0 ? static_cast<int64_t>(width) * ruler.height / extent : INT32_MAX;
    return across < roomHeight ? static_cast<int>(across) : roomHeight;
}

// DrawFittedLabel of a label the room's width does not hold as it is, extent wide on one line at
// the ruler's height: the lines and face that give the largest characters. A count of lines that
// takes as many characters a line as one fewer did fits no larger and is not measured again.
void DrawSmaller(const DrawContext& draw, int x, int y, const char* text, int count, int width, int extent,
                 Ruler* ruler)
{
    int best = 0, bestPerLine = count;
    for (int k = 1, previous = 0; k <= MostLabelLines && draw.label.height / k > best; ++k) {
        const int perLine = k == 1 ? count : PerLine(text, count, k);
        if (perLine == previous) {
            continue;
        }
        previous = perLine;
        Lines lines = {};
        const int height = k == 1 ? OneLineHeight(*ruler, draw.label.height, extent, width)
                           : BreakLines(text, count, perLine, &lines)
                               ? FittingHeight(*ruler, draw.label.height, text, &lines, width)
                               : -1;
        if (height < 0) {
            Fail(draw);
            return;
        }
        if (height > best) {
            best = height;
            bestPerLine = perLine;
        }
    }
    Lines lines = {};
    const bool broken = best >= 1 && BreakLines(text, count, bestPerLine, &lines);
    const int measured = best < 1  ? 0
                         : !broken ? -1
                                   : MeasuredHeight(ruler, draw.label, text, &lines, width, best);
    if (measured < 0) {
        Fail(draw);
    } else if (measured >= 1) {
        DrawLines(draw, x, y, text, lines, measured);
    }
}

} // namespace

int LabelFitHeight(const DrawContext& draw, const char* text, int count, int width)
{
    Ruler ruler = {nullptr, nullptr, nullptr, 0};
    // One line: the whole text, none when it is empty.
    Lines lines = {count > 0 ? 1 : 0, {0}, {count}, {0}};
    const int height = OpenRuler(&ruler, draw.label)
                           ? MeasuredHeight(&ruler, draw.label, text, &lines, width, ruler.height)
                           : -1;
    CloseRuler(&ruler);
    return height;
}

HFONT SelectLabelFace(const DrawContext& draw, int height, HGDIOBJ* old)
{
    LOGFONTA face = draw.label.face;
    face.lfHeight = height;
    HFONT font = CreateFontIndirectA(&face);
    *old = font != nullptr ? SelectObject(draw.dc, font) : nullptr;
    if (*old == nullptr) {
        Fail(draw);
        if (font != nullptr) {
            DeleteObject(font);
        }
        return nullptr;
    }
    return font;
}

void DrawFittedLabel(const DrawContext& draw, int x, int y, const char* text, int count)
{
    const LabelRoom& room = draw.label;
    const int width = WrapAbs(WrapSub(room.right, room.left));
    // No face is wider a character than its cell is tall: a label within that needs no measure.
    const int64_t most = static_cast<int64_t>(count) * room.height;
    if (count <= 0 || (most <= width && Inside(x, static_cast<int>(most), room) == x)) {
        DrawLabel(draw, x, y, text, count);
        return;
    }
    Ruler ruler = {nullptr, nullptr, nullptr, 0};
    const int extent = OpenRuler(&ruler, room) ? Measure(ruler, text, count) : -1;
    if (extent < 0) {
        Fail(draw);
    } else if (extent <= width) {
        DrawLabel(draw, Inside(x, extent, room), y, text, count);
    } else {
        DrawSmaller(draw, x, y, text, count, width, extent, &ruler);
    }
    CloseRuler(&ruler);
}
