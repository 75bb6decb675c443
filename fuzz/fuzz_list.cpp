// The batch list reader and the {...} templates on any bytes: every record within its bound, a
// CSV line's cells under the header's names, every expansion defined and bounded.
// SPDX-License-Identifier: Apache-2.0
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "request/list.h"

namespace {

// The patterns a batch's --name and a label's text boxes are made of.
const char* const Patterns[] = {"{text}.png", "{line:04}-{column:Artikel}.png", "{Preis} EUR", "{EAN}{{}}"};

// Reads the list from a pipe, as the tool reads a list as it comes.
void ReadAll(const uint8_t* data, size_t size)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return;
    }
    const bool whole = write(ends[1], data, size) == static_cast<ssize_t>(size);
    close(ends[1]);
    std::FILE* in = fdopen(ends[0], "rb");
    static volatile std::sig_atomic_t stop = 0;
    if (in == nullptr || !whole) {
        if (in != nullptr) {
            std::fclose(in);
        }
        return;
    }
    ListReader reader(in, &stop);
    for (Record record; reader.Next(&record);) {
        const Job& job = record.job;
        if (job.text.size() > 2 * MaxRecord || (!job.cells.empty() && job.cells.size() != reader.Header().size())) {
            __builtin_trap();
        }
        for (const char* pattern : Patterns) {
            std::string problem;
            if (ExpandTemplate(pattern, job, record.line, &problem).size() > MaxRecord) {
                __builtin_trap();
            }
        }
    }
    reader.NamesFiles();
    std::fclose(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A pipe holds 64 KiB; a longer list would wait for a reader that has not started.
    if (size <= 60000) {
        ReadAll(data, size);
    }
    TemplateProblem(std::string(reinterpret_cast<const char*>(data), size < 200 ? size : 200));
    return 0;
}
