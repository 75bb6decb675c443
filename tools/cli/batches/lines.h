// One line of a batch on its way from the list to its file: where the files go, the list read
// into records, and one record drawn, written and reported.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_BATCH_LINES_H
#define LINORA_CLI_BATCH_LINES_H

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "batches/batch.h"
#include "linora.h"
#include "request/list.h"
#include "request/options.h"

// Which file a name or an open stream is, as the system tells files apart; known is false where it
// cannot say, regular whether it is a file on a disk.
struct FileIdentity {
    bool known = false, regular = false;
    unsigned long long device = 0, index = 0;
};

#if defined(_WIN32)
// What stat says of a name in UTF-8, asked by its UTF-16 form: the ANSI calls would miss a name
// beyond the ANSI code page, or find a look-alike. The C runtime finds no folder by a name ending
// in a separator, so a folder's goes, unless it is a root's ("/", "C:\").
using Stat = struct _stat64;
int StatOf(std::string path, Stat* info);

// Which file an open handle is.
FileIdentity IdentityOf(HANDLE file);
#else
using Stat = struct stat;
int StatOf(const std::string& path, Stat* info);

// Which file stat found (found its result).
FileIdentity IdentityOf(int found, const struct stat& info);
#endif

// Where a list's files go: as each line names them, or confined to an output folder, opened once;
// and what no line may write: the list's own file, and standard output, which has the summary.
struct Destination {
    std::string folder; // "" where the lines name their files as they are
#if !defined(_WIN32)
    int fd = -1;
#endif
    FileIdentity list, out;
};

// The progress line on a terminal: count, rate and, once the list's end is known, time left.
void ShowProgress(size_t done, size_t total, std::chrono::steady_clock::time_point start);

// Keeps the calling thread's writes off the list and, where the lines name their files as they
// are, standard output: what Taken tells of a line, found by the writer only where a file is.
void KeepWrites(const Destination& to);

// Ends what KeepWrites began on the calling thread.
void ReleaseWrites();

// How many records are read ahead of the last one reported: memory stays bounded whatever the
// list, and a pipe's first lines are drawn before it ends.
constexpr size_t Window = 4096;

// One record on its way: its place in the list's order and the record.
struct Item {
    size_t line = 0;
    Record record;
};

// What became of one line: its report ("" for none) and whether its picture was written, in place.
struct Outcome {
    std::string problem;
    bool written = false, inPlace = false;
};

// The lines done so far and the pictures written, for the progress line and the summary.
struct Tally {
    size_t finished = 0, written = 0, inPlace = 0;

    void Count(const Outcome& outcome)
    {
        ++finished;
        written += outcome.written ? 1 : 0;
        inPlace += outcome.inPlace ? 1 : 0;
    }
};

// Draws and writes one line's picture.
Outcome RunItem(const Item& item, const PictureOptions& defaults, const Destination& to);

// What a batch came to: its tally, the lines read and failed, and why the list was not read to
// its end ("" where it was).
struct Ran {
    Tally tally;
    size_t read = 0, failed = 0;
    std::string stopped;
};

// Where the records read go: each given in turn (false stops the reading), and told when the list
// has nothing more in hand and the reading is about to wait (may be empty).
struct Sink {
    std::function<bool(Item&&)> give;
    std::function<void()> quiet;
};

// Writes a report line to standard error; a closed pipe there ends the batch as an interrupt does.
void Report(const std::string& line, bool terminal);

// Reads the list line by line and gives each to the sink, with its format and file from
// --format and --name where it leaves them; the problems of lines that cannot be drawn at all go
// with them. A --name naming a column the list lacks stops the list at its first line to draw.
// Returns the reason the list could not be read to its end, or "".
std::string ReadList(std::FILE* in, const std::string& listPath, const BatchSettings& settings, const Sink& sink,
                     const Destination& to);

#endif
