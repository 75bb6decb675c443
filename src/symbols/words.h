// Reasons in words: one bounded writer of English words into a caller's buffer, which every
// symbology's words and the library's reasons share.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_WORDS_H
#define LINORA_SYMBOLS_WORDS_H

// Words being written into a caller's buffer of size bytes: terminated whenever size is at least
// 1, cut short where they do not fit (nothing is written after the cut). length counts every byte
// added, written or not (at most INT_MAX), so that a caller can size a buffer by it.
struct Words {
    char* buffer;
    int size;
    int length;
    bool cut;
};

// Empty words into buffer of size bytes; a null buffer or a size below 1 holds none.
Words WordsInto(char* buffer, int size);

// Adds a terminated text, n bytes, one byte, a decimal number.
void AddWords(Words* words, const char* text);
void AddBytes(Words* words, const char* bytes, int n);
void AddByte(Words* words, char c);
void AddNumber(Words* words, int number);

// Adds the n bytes of one character whole, or none of them and cuts the words there.
void AddWhole(Words* words, const char* bytes, int n);

// Where a function that writes words of its own into a buffer goes on (null once cut), the room
// it has there, and the count of words it wrote there (its result) added.
char* WordsRest(const Words* words);
int WordsRoom(const Words* words);
void AddWritten(Words* words, int length);

// Adds a character of a text as it is quoted where a byte's code matters: 'c' for printable ASCII,
// "the byte 0xNN" for any other.
void AddPrintable(Words* words, char c);

#endif
