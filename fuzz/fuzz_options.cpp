// The tool's option parser and text conversion on any words: a defined answer, no read past a
// word, numbers always in their range.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "request/options.h"
#include "request/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Words separated by NUL bytes, as a command line holds them.
    std::vector<std::string> args = {"linora", "bmp"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    args.push_back(word);
    PictureOptions options;
    std::vector<std::string> words;
    if (ParseOptions(args, 2, &options, &words).empty()) {
        if (options.width < 0 || options.height < 0 || options.dpi < 0 || options.dpi > 100000 ||
            options.font.lfHeight < 0 || options.font.lfHeight > 64 ||
            options.font.lfFaceName[LF_FACESIZE - 1] != 0) {
            __builtin_trap();
        }
        SizeProblem(Format::Svg, options.width, options.height);
    }
    std::string cp1252;
    int code = 0;
    for (const std::string& each : words) {
        Cp1252FromUtf8(each, &cp1252);
        ParseCode(each, &code);
    }
    return 0;
}
