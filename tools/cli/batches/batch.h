// linora batch: the pictures of a list.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_BATCH_H
#define LINORA_CLI_BATCH_H

#include <string>

#include "request/options.h"

// What a batch is told for all its lines besides the picture options.
struct BatchSettings {
    int jobs = 1;          // threads drawing
    std::string outputDir; // --output-dir: the folder every file goes into ("" for none)
    std::string format;    // --format: the format of a line that names none ("" for none)
    std::string name;      // --name: the template of the file name of a line that names none
};

// One picture per line of the list ("-": standard input) with defaults' options (each line taking
// those its symbology takes, its own size columns over them), drawn on settings.jobs threads and
// reported in line order; with an output folder (made where it is missing), every file of the list
// within that folder and none outside it. Returns the exit code.
int RunBatch(const std::string& listPath, const PictureOptions& defaults, const BatchSettings& settings);

#endif
