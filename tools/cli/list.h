// A list of pictures, read as it comes: CSV as spreadsheets export it (RFC 4180 quoting, the
// separator and the columns found from a header row), or the tool's own FORMAT;CODE;TEXT;FILE
// lines; in UTF-8 or code page 1252.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_LIST_H
#define LINORA_CLI_LIST_H

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The longest record a list may have: memory stays bounded whatever the list.
constexpr size_t MaxRecord = 65536;

// A cell of a list's line under its header's name, as the list has it (a text cell exact, the others trimmed).
struct Cell {
    std::string name, value;
};

// One picture of a list, its cells trimmed.
struct Job {
    std::string format, code, text, file;
    std::vector<Cell> cells;
};

// One record of a list: the number of its first line, and its job or what is wrong with it.
// Blank lines and comments (#) are records with nothing to draw.
struct Record {
    size_t line = 0;
    Job job;
    std::string problem;
    bool blank = false;
};

// A label's text from pattern: {text} the job's text, {line} or {line:04} the line's number (zero-
// padded to the width given), {column:NAME} or {NAME} a cell by its header's name (any letter
// case), {{ and }} braces. "" with the reason in problem for a name no cell has or an open brace.
std::string ExpandTemplate(const std::string& pattern, const Job& job, size_t line, std::string* problem);

class ListReader {
  public:
    // Reads in; a quiet pipe is watched, and the reading ends once *stop is set.
    ListReader(std::FILE* in, const volatile std::sig_atomic_t* stop);
    ~ListReader();

    // The next record; false at the list's end or where it cannot be read on, Stopped() saying why
    // ("" at its end).
    bool Next(Record* record);
    const std::string& Stopped() const;

    // The list is UTF-8 (a byte-order mark, or its first line beyond ASCII is UTF-8) or, where that
    // line is no UTF-8, code page 1252 throughout; records come in UTF-8 either way. The line that
    // made it code page 1252, or 0.
    size_t Cp1252Line() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

#endif
