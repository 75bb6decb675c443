// Text bytes appended in place.
// SPDX-License-Identifier: Apache-2.0
#include "formats/text_bytes.h"

#include <charconv>

#if defined(_WIN32)
// No buffer a thread on Windows: an object a thread destroys at its end would bring the loader's
// calls into the tool for a gain of a few per cent.
TextBytes AppendingTo(Bytes* target)
{
    return TextBytes{target, target->size(), nullptr};
}
#else
namespace {

// The thread's buffer, and whether a text is being written into it.
thread_local Bytes Room;
thread_local bool RoomTaken = false;

} // namespace

TextBytes AppendingTo(Bytes* target)
{
    if (RoomTaken) {
        return TextBytes{target, target->size(), nullptr};
    }
    RoomTaken = true;
    return TextBytes{&Room, 0, target};
}
#endif

void Finish(TextBytes* out)
{
    if (out->target == nullptr) {
        out->bytes->resize(out->length);
        return;
    }
    out->target->insert(out->target->end(), out->bytes->begin(),
                        out->bytes->begin() + static_cast<std::ptrdiff_t>(out->length));
    out->length = 0;
#if !defined(_WIN32)
    RoomTaken = false;
#endif
}

void Grow(TextBytes* out, size_t more)
{
    out->bytes->resize(2 * (out->length + more) + 4096);
}

void PutInt(TextBytes* out, long long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    Put(out, std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
}
