// One picture into one file or standard output.
#include "write.h"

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

#include "draw.h"
#include "encode.h"
#include "output/output.h"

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
#if defined(_WIN32)
    if (path == "-") {
        return WriteStandardOutput(file) ? Written{BAR_OUT_OK, ""}
                                         : Written{BAR_OUT_FILE_ERROR, std::strerror(errno)};
    }
#endif
    // Standard output is the library writer's too: it waits for a slow reader only until the tool
    // is told to stop.
    result = WriteWholeFile(path == "-" ? "/dev/stdout" : path.c_str(), file.data(), static_cast<UINT>(file.size()));
    return Written{result, result == BAR_OUT_FILE_ERROR ? LastErrorWords() : ""};
}

} // namespace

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
    Written written = plan.library ? WriteByLibrary(plan, path) : WriteDrawn(plan, path);
    written.inPlace = written.result == BAR_OUT_OK && LastWriteWasInPlace();
    if (written.result != BAR_OUT_OK && written.reason.empty()) {
        written.reason = written.result == BAR_OUT_INVALID ? "no requested symbology accepts the text"
                                                           : "out of graphics resources or memory";
    }
    return written;
}
