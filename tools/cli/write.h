// Writing a planned picture: by the library's own writer where the plan says so, else drawn,
// encoded and written by the library's one file writer; "-" is standard output.
#ifndef LINORA_CLI_WRITE_H
#define LINORA_CLI_WRITE_H

#include <string>

#include "plan.h"

// Writes the plan's picture to path and returns a BAR_OUT_ code; note receives the plan's note
// and what went wrong besides.
int WritePicture(const Plan& plan, const std::string& path, std::string* note);

// The library's result code in words.
const char* ResultWords(int result);

#endif
