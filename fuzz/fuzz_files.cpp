// BarToBmp and BarToWmf into a temporary folder with any sizes; the result code matches what is
// on disk, and nothing is left allocated or behind.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "linora.h"
#include "platform/posix/layer.h"

namespace {

// The folder lives as long as the process: a run that ends by time or by count leaves through
// exit(), which runs this remover.
struct ScratchFolder {
    std::string path;

    ScratchFolder()
    {
        std::string base = std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/linora-fuzz-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        path = made != nullptr ? std::string(made) : base;
    }

    ~ScratchFolder()
    {
        std::error_code ignored;
        if (path != std::filesystem::temp_directory_path(ignored).string()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
};

const std::string& Folder()
{
    static const ScratchFolder folder;
    return folder.path;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    int code = in.ConsumeIntegral<int32_t>();
    int width = in.ConsumeIntegral<int32_t>(), height = in.ConsumeIntegral<int32_t>(),
        widthHmm = in.ConsumeIntegral<int32_t>(), heightHmm = in.ConsumeIntegral<int32_t>();
    bool label = in.ConsumeIntegral<uint8_t>() % 2 == 0;
    std::string text = in.ConsumeRemainingBytesAsString();
    // Bitmaps beyond four million pixels are real allocations the fuzzer need not make.
    if (static_cast<long long>(width) * height > 4000000LL) {
        width = width % 2048;
        height = height % 2048;
    }
    const LOGFONTA* font = label ? nullptr : BAR_NO_LABEL;
    std::string bmp = Folder() + "/out.bmp", wmf = Folder() + "/out.wmf";
    int gdi = LinoraLiveGdiObjects(), blocks = LinoraLiveMemoryBlocks();
    int bmpResult = BarToBmp(bmp.c_str(), text.c_str(), font, width, height, widthHmm, heightHmm, code);
    int wmfResult = BarToWmf(wmf.c_str(), text.c_str(), font, width, height, code);
    bool consistent = (bmpResult == BAR_OUT_OK) == Exists(bmp) && (wmfResult == BAR_OUT_OK) == Exists(wmf);
    std::remove(bmp.c_str());
    std::remove(wmf.c_str());
    if (!consistent || bmpResult < 0 || bmpResult > 3 || wmfResult < 0 || wmfResult > 3 ||
        LinoraLiveGdiObjects() != gdi || LinoraLiveMemoryBlocks() != blocks) {
        __builtin_trap();
    }
    return 0;
}
