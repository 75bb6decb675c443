// The memory a call works its symbols out in: one block the call owns, made when a symbology first
// asks for it and released when the call ends, so that the encoders' large arrays never lie on the
// caller's stack.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_WORK_H
#define LINORA_SYMBOLS_WORK_H

#include "platform/win32.h"

#include <cstddef>
#include <cstring>

// A call's block, none until a symbology asks; failed once one could not be made, which the call
// reports as its failure (Bar2Hdc's 0, the file writers' BAR_OUT_NO_RESOURCE); kept names what the
// block holds made for later askers in the call (a symbology code), 0 nothing.
struct SymbolWork {
    HGLOBAL block;
    void* bytes;
    size_t size;
    bool failed;
    int kept;
};

constexpr SymbolWork NoSymbolWork = {nullptr, nullptr, 0, false, 0};

// size bytes of the call's block, as the last user left them: the call's block, or a new one when
// it has none or a smaller one (whose bytes are then gone). Null, with failed set, when the
// memory cannot be had; null for a null work (no call's memory).
void* SymbolWorkArea(SymbolWork* work, size_t size);

// The call's block as a T, made as SymbolWorkArea makes it; null when it cannot be had.
template <typename T> T* SymbolWorkAs(SymbolWork* work)
{
    static_assert(alignof(T) <= 8, "a block is aligned to 8 bytes on every platform");
    return static_cast<T*>(SymbolWorkArea(work, sizeof(T)));
}

// The call's block as its holder left it when it holds what kept names, else null: what a check made
// for the painter of the same call to read.
void* SymbolWorkKept(const SymbolWork* work, int kept);

// Marks the call's block as holding what kept names, until the next SymbolWorkArea.
void SymbolWorkKeep(SymbolWork* work, int kept);

// What a symbol kept in the call's block was made of: its text (Size - 1 characters at most) and
// the caller's choice it was made with (a QR level, a Data Matrix shape, 0 for none).
template <size_t Size> struct SymbolKey {
    char text[Size];
    int choice;
};

// The call's block as a T when it holds code's symbol made of text with choice, as T's key says;
// else null.
template <typename T> T* SymbolKeptAs(const SymbolWork* work, int code, const char* text, int choice)
{
    auto* kept = static_cast<T*>(SymbolWorkKept(work, code));
    return kept != nullptr && kept->key.choice == choice && std::strcmp(kept->key.text, text) == 0 ? kept : nullptr;
}

// Keeps code's symbol, just made of text with choice, for the call's later askers: its key in key
// and the block marked; nothing kept where the text does not fit the key.
template <size_t Size>
void SymbolWorkKeepAs(SymbolWork* work, int code, SymbolKey<Size>* key, const char* text, int choice)
{
    if (lstrlenA(text) < static_cast<int>(Size)) {
        lstrcpyA(key->text, text);
        key->choice = choice;
        SymbolWorkKeep(work, code);
    }
}

// Counts one encoding of a text by an encoder that searches (QR Code, Data Matrix, Code 128 and their
// GS1 forms), for the tests (symbols/encoding_count.h). The count is the one state kept per thread,
// so that tests on other threads never change it; nothing in the library reads it.
void SymbolCountEncoding();

// Releases the call's block, if it has one.
void SymbolWorkRelease(SymbolWork* work);

#endif
