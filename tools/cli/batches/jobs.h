// A batch on several jobs: a reading thread hands the lines to drawing threads in runs, each
// thread woken alone, and the calling thread reports them in the list's order.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_BATCH_JOBS_H
#define LINORA_CLI_BATCH_JOBS_H

#include "batches/lines.h"

// The batch on a reading thread, settings.jobs drawing threads and this one reporting.
Ran RunJobs(std::FILE* in, const std::string& listPath, const BatchSettings& settings,
            const PictureOptions& defaults, const Destination& to, bool terminal,
            std::chrono::steady_clock::time_point start);

#endif
