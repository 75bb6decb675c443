// The label layout reader and the text patterns on any bytes: a layout or a complaint with its
// line and column, never a read past the text, a nesting beyond its bound or a size out of range.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstdint>
#include <string>

#include "batches/layout.h"
#include "request/list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LabelLayout layout;
    const std::string problem = ParseLayout(text, &layout);
    if (problem.empty()) {
        for (const TextBox& t : layout.texts) {
            if (t.pt < 1 || t.pt > 200 || t.leastPt > t.pt || t.box.x < 0 || t.box.width > 1000) {
                __builtin_trap();
            }
        }
    } else if (problem.compare(0, 5, "line ") != 0 && problem.compare(0, 9, "a layout ") != 0) {
        __builtin_trap();
    }
    // The same bytes as a pattern of a line's texts.
    Job job;
    job.text = "4006381333931";
    job.cells = {{"Preis", "1,19"}, {"Bezeichnung", text}};
    std::string why;
    ExpandTemplate(text, job, 12, &why);
    return 0;
}
