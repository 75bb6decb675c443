// Writing a planned picture: the library's own file where the plan says so, else drawn and encoded,
// written by the library's one file writer under its UTF-8 name; "-" is standard output.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_WRITE_H
#define LINORA_CLI_WRITE_H

#include <csignal>
#include <string>

#include "plan/plan.h"

// What became of a picture: a BAR_OUT_ code and, when it was not written, why; inPlace when an
// existing file was rewritten in place (a kill or crash meanwhile could have left it torn).
struct Written {
    int result;
    std::string reason;
    bool inPlace = false;
};

// Set once SIGINT or SIGTERM came after CatchInterrupts: the picture in hand is finished, and a
// write that waits (a lock, a pipe nobody reads) gives up.
extern volatile std::sig_atomic_t Interrupted;
void CatchInterrupts();

// Whether path names this process's standard output, by "-" or any other name (/dev/stdout,
// /dev/fd/1, a link to it, the file it was sent to).
bool IsStandardOutput(const std::string& path);

// What a report says of a picture rewritten in place.
constexpr const char* InPlaceWords =
    "rewritten in place, as another user's or a many-named file is: a kill or a crash during the "
    "write could have left it part old, part new";

// Writes a file's bytes to path, a name in UTF-8 ("-": standard output), by the library's one writer.
Written WriteBytes(const Bytes& file, const std::string& path);

// Writes the plan's picture to path, a name in UTF-8.
Written WritePicture(const Plan& plan, const std::string& path);

#endif
