// Text bytes appended in place.
// SPDX-License-Identifier: Apache-2.0
#include "formats/text_bytes.h"

#include <charconv>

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

void Finish(TextBytes* out)
{
    if (out->target == nullptr) {
        out->bytes->resize(out->length);
        return;
    }
    out->target->insert(out->target->end(), out->bytes->begin(),
                        out->bytes->begin() + static_cast<std::ptrdiff_t>(out->length));
    out->length = 0;
    RoomTaken = false;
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
