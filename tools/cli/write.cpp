// One picture into one file or standard output.
#include "write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "draw.h"
#include "encode.h"
#include "output/output.h"

namespace {

bool WriteStandardOutput(const Bytes& bytes)
{
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// The system's words for the last error, for a file that could not be written.
std::string LastErrorWords()
{
    char words[256] = "";
    const DWORD error = GetLastError();
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, words, sizeof words, nullptr);
    std::string text(words, std::min<size_t>(length, sizeof words - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "system error " + std::to_string(error) : text;
}

// The library's own picture, written by the library; standard output is a device it writes
// straight to.
Written WriteByLibrary(const Plan& plan, const std::string& path)
{
#if defined(_WIN32)
    if (path == "-") {
        return Written{BAR_OUT_FILE_ERROR, "standard output takes BMP and WMF with quiet zones only here"};
    }
#endif
    const Canvas& c = plan.canvas;
    const char* file = path == "-" ? "/dev/stdout" : path.c_str();
    const char* text = plan.parts.main.c_str();
    int result = plan.format == Format::Bmp ? BarToBmp(file, text, plan.Font(), c.width, c.height,
                                                       c.printWidth, c.printHeight, plan.code)
                                            : BarToWmf(file, text, plan.Font(), c.width, c.height, plan.code);
    return Written{result, result == BAR_OUT_FILE_ERROR ? LastErrorWords() : ""};
}

Written WriteDrawn(const Plan& plan, const std::string& path)
{
    Bytes drawn, file;
    std::string failure;
    int result = DrawPlan(plan, &drawn);
    if (result == BAR_OUT_OK) {
        result = EncodePicture(plan, drawn, &file, &failure);
    }
    if (result != BAR_OUT_OK) {
        return Written{result, failure};
    }
    if (path == "-") {
        return WriteStandardOutput(file) ? Written{BAR_OUT_OK, ""}
                                         : Written{BAR_OUT_FILE_ERROR, std::strerror(errno)};
    }
    result = WriteWholeFile(path.c_str(), file.data(), static_cast<UINT>(file.size()));
    return Written{result, result == BAR_OUT_FILE_ERROR ? LastErrorWords() : ""};
}

} // namespace

Written WritePicture(const Plan& plan, const std::string& path)
{
    Written written = plan.library ? WriteByLibrary(plan, path) : WriteDrawn(plan, path);
    if (written.result != BAR_OUT_OK && written.reason.empty()) {
        written.reason = written.result == BAR_OUT_INVALID ? "no requested symbology accepts the text"
                                                           : "out of graphics resources or memory";
    }
    return written;
}
