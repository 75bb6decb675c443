// linora batch: the pictures of a list.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_BATCH_H
#define LINORA_CLI_BATCH_H

#include <string>

#include "options.h"

// One picture per line of the list ("-": standard input) with defaults' options, drawn on jobs
// threads and reported in line order; with an outputDir, every file of the list within that
// folder and none outside it. Returns the exit code.
int RunBatch(const std::string& listPath, const PictureOptions& defaults, int jobs,
             const std::string& outputDir);

#endif
