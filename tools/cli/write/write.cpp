// One picture into one file or standard output.
// SPDX-License-Identifier: Apache-2.0
#include "write/write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <signal.h>
#endif

#include "draw/draw.h"
#include "formats/encode.h"
#include "output/output.h"
#include "request/text.h"

volatile std::sig_atomic_t Interrupted = 0;

namespace {

extern "C" void Interrupt(int)
{
    Interrupted = 1;
    StopFileWaits();
}

#if defined(_WIN32)
bool WriteStandardOutput(const Bytes& bytes)
{
    _setmode(_fileno(stdout), _O_BINARY);
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}
#endif

// The system's words for the last error, for a file that could not be written: in UTF-8, as
// everything the tool says is.
std::string LastErrorWords()
{
    const DWORD error = GetLastError();
#if defined(_WIN32)
    wchar_t wide[256] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, wide, 256, nullptr);
    std::string text = Utf8FromWide(std::wstring(wide, std::min<DWORD>(length, 255)));
#else
    char words[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, words, sizeof words, nullptr);
    std::string text(words, std::min<size_t>(length, sizeof words - 1));
#endif
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "system error " + std::to_string(error) : text;
}

// The picture's file in memory: the library's own, as BarToBmp or BarToWmf write it, or drawn
// and encoded (failure says why an encoder failed). Returns a BAR_OUT_ code.
int PictureFile(const Plan& plan, Bytes* file, std::string* failure)
{
    if (plan.library) {
        return DrawLibraryFile(plan, file);
    }
    Bytes drawn;
    int result = DrawPlan(plan, &drawn);
    return result == BAR_OUT_OK ? EncodePicture(plan, drawn, file, failure) : result;
}

} // namespace

Written WriteBytes(const Bytes& file, const std::string& path)
{
#if defined(_WIN32)
    if (path == "-") {
        return WriteStandardOutput(file) ? Written{BAR_OUT_OK, ""}
                                         : Written{BAR_OUT_FILE_ERROR, std::strerror(errno)};
    }
#endif
    // Standard output is the library writer's too: it waits for a slow reader only until the tool
    // is told to stop.
    int result = WriteWholeFileUtf8(path == "-" ? "/dev/stdout" : path.c_str(), file.data(),
                                    static_cast<UINT>(file.size()));
    return Written{result, result == BAR_OUT_FILE_ERROR ? LastErrorWords() : ""};
}

void CatchInterrupts()
{
#if defined(_WIN32)
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
#else
    struct sigaction action = {};
    action.sa_handler = Interrupt;
    action.sa_flags = SA_RESTART; // the write in hand goes on to its end
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool IsStandardOutput(const std::string& path)
{
    if (path == "-") {
        return true;
    }
#if defined(_WIN32)
    return false;
#else
    struct stat named = {}, out = {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(1, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
#endif
}

Written WritePicture(const Plan& plan, const std::string& path)
{
    Bytes file;
    std::string failure;
    int result = PictureFile(plan, &file, &failure);
    Written written = result == BAR_OUT_OK ? WriteBytes(file, path) : Written{result, failure};
    written.inPlace = written.result == BAR_OUT_OK && LastWriteWasInPlace();
    if (written.result != BAR_OUT_OK && written.reason.empty()) {
        written.reason = written.result == BAR_OUT_INVALID ? "no requested symbology accepts the text"
                                                           : "out of graphics resources or memory";
    }
    return written;
}
