// Writing a planned picture: by the library's own writer where the plan says so, else drawn,
// encoded and written by the library's one file writer; "-" is standard output.
#ifndef LINORA_CLI_WRITE_H
#define LINORA_CLI_WRITE_H

#include <string>

#include "plan.h"

// What became of a picture: a BAR_OUT_ code and, when it was not written, why.
struct Written {
    int result;
    std::string reason;
};

// Writes the plan's picture to path.
Written WritePicture(const Plan& plan, const std::string& path);

#endif
