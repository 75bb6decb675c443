// A list of pictures, read as it comes: CSV as spreadsheets export it (RFC 4180 quoting, the
// separator and the columns found by their names in a header row), or the tool's own
// FORMAT;CODE;TEXT;FILE lines; in UTF-8 or code page 1252. And the {...} templates filled from a
// line's cells.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_LIST_H
#define LINORA_CLI_LIST_H

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The longest record a list may have: memory stays bounded whatever the list.
constexpr size_t MaxRecord = 65536;

// A cell of a list's line under its header's name, as the list has it (a text cell exact, the others trimmed).
struct Cell {
    std::string name, value;
};

// One picture of a list: the cells of the columns the tool reads, "" where the list has none; the
// text exactly as the list has it (in or out of quotes, spaces kept), the others trimmed. The
// sizes are the line's own, read as the options of their names read them.
struct Job {
    std::string format, code, text, file;
    std::string module, magnification, height, dpi;
    std::vector<Cell> cells; // every cell of a CSV line in header order; none for FORMAT;CODE;TEXT;FILE
};

// One record of a list: the number of its first line, and its job or what is wrong with it.
// Blank lines and comments (#) are records with nothing to draw.
struct Record {
    size_t line = 0;
    Job job;
    std::string problem;
    bool blank = false;
};

// Opens a list ("-": standard input; on Windows by its name's UTF-16 form); null with the reason
// in problem when it is not a file that can be read (a folder is not).
std::FILE* OpenList(const std::string& path, std::string* problem);

class ListReader {
  public:
    // Reads in; a quiet pipe is watched, and the reading ends once *stop is set. quiet, where
    // given, is called whenever the list has nothing more in hand and the reading is about to
    // wait for it, so that the records read so far need not wait with it.
    ListReader(std::FILE* in, const volatile std::sig_atomic_t* stop, std::function<void()> quiet = nullptr);
    ~ListReader();

    // The next record; false at the list's end or where it cannot be read on, Stopped() saying why
    // ("" at its end).
    bool Next(Record* record);
    const std::string& Stopped() const;

    // The list is UTF-8 (a byte-order mark, or its first line beyond ASCII is UTF-8) or, where that
    // line is no UTF-8, code page 1252 throughout; records come in UTF-8 either way. The line that
    // made it code page 1252, or 0.
    size_t Cp1252Line() const;

    // The names of the header's columns, as it has them (trimmed); none for a list of
    // FORMAT;CODE;TEXT;FILE lines. Known once the first record is read.
    const std::vector<std::string>& Header() const;

    // Whether the list names its files: FORMAT;CODE;TEXT;FILE lines, or a header with a file
    // column. Known once the first record is read.
    bool NamesFiles() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The pattern with each {...} filled from a job of line number line: {text} the text, {line} the
// line number ({line:4} or {line:04}: zero-padded to 4 digits, 1 to 20), {column:NAME} or {NAME}
// the cell under the header NAME ({A|B}: A's, else B's; in any letter case, umlauts or their two
// letters; a column named text or line only as {column:NAME}); {{ and }} are one brace. "" with
// the reason in problem for a pattern that cannot be read, a column the line lacks or a result
// longer than MaxRecord.
std::string ExpandTemplate(const std::string& pattern, const Job& job, size_t line, std::string* problem);

// What is wrong with a pattern's braces and words whatever the list ("" when nothing is): an
// unclosed brace, an empty {} or a {line:...} that is no width.
std::string TemplateProblem(const std::string& pattern);

#endif
