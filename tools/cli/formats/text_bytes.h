// A text file's bytes as the tool's writers append them: in place, the buffer grown in large steps
// and cut to its length once written, as most of a picture's words are a few bytes and a vector's
// insert costs more than their copy.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_TEXT_BYTES_H
#define LINORA_CLI_TEXT_BYTES_H

#include <cstring>
#include <string_view>

#include "formats/format.h"

// Text on its way to target: written into bytes (the thread's own buffer, kept from picture to
// picture so that its room is never cleared again, or the target itself while another text uses
// that buffer) up to length; the bytes beyond it are room, not the text's.
struct TextBytes {
    Bytes* bytes;
    size_t length;
    Bytes* target;
};

// Text to be appended to target.
TextBytes AppendingTo(Bytes* target);

// Appends the text to its target and lets the thread's buffer go.
void Finish(TextBytes* out);

// Room for more bytes after what is written.
void Grow(TextBytes* out, size_t more);

// Inline, so that a word of a known length is copied in a move or two.
inline void Put(TextBytes* out, std::string_view text)
{
    if (out->length + text.size() > out->bytes->size()) {
        Grow(out, text.size());
    }
    std::memcpy(out->bytes->data() + out->length, text.data(), text.size());
    out->length += text.size();
}

inline void PutChar(TextBytes* out, char c)
{
    if (out->length == out->bytes->size()) {
        Grow(out, 1);
    }
    (*out->bytes)[out->length++] = static_cast<unsigned char>(c);
}

// A number as printf's %lld writes it.
void PutInt(TextBytes* out, long long value);

#endif
