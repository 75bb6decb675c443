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
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  GetLastError(), 0, words, sizeof words, nullptr);
    std::string text(words, std::min<size_t>(length, sizeof words - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

// The library's own picture, written by the library; standard output is a device it writes
// straight to.
int WriteByLibrary(const Plan& plan, const std::string& path, std::string* note)
{
#if defined(_WIN32)
    if (path == "-") {
        *note = "standard output takes BMP and WMF with quiet zones only here";
        return BAR_OUT_FILE_ERROR;
    }
#endif
    (void)note;
    const Canvas& c = plan.canvas;
    const char* file = path == "-" ? "/dev/stdout" : path.c_str();
    return plan.format == Format::Bmp
               ? BarToBmp(file, plan.parts.main.c_str(), plan.Font(), c.width, c.height, c.printWidth,
                          c.printHeight, plan.code)
               : BarToWmf(file, plan.parts.main.c_str(), plan.Font(), c.width, c.height, plan.code);
}

int WriteDrawn(const Plan& plan, const std::string& path, std::string* note)
{
    Bytes drawn, file;
    int result = DrawPlan(plan, &drawn);
    if (result == BAR_OUT_OK) {
        result = EncodePicture(plan, drawn, &file, note);
    }
    if (result != BAR_OUT_OK) {
        return result;
    }
    return path == "-" ? (WriteStandardOutput(file) ? BAR_OUT_OK : BAR_OUT_FILE_ERROR)
                       : WriteWholeFile(path.c_str(), file.data(), static_cast<UINT>(file.size()));
}

} // namespace

int WritePicture(const Plan& plan, const std::string& path, std::string* note)
{
    *note = plan.note;
    int result = plan.library ? WriteByLibrary(plan, path, note) : WriteDrawn(plan, path, note);
    if (result == BAR_OUT_FILE_ERROR) { // the file writer's reason, or that of standard output
        std::string why = path == "-" ? std::strerror(errno) : LastErrorWords();
        *note += (note->empty() ? "" : ", ") + why;
    }
    return result;
}

const char* ResultWords(int result)
{
    switch (result) {
    case BAR_OUT_OK:
        return "written";
    case BAR_OUT_INVALID:
        return "not written: no requested symbology accepts the text";
    case BAR_OUT_FILE_ERROR:
        return "not written: the file cannot be written";
    default:
        return "not written: out of graphics resources or memory";
    }
}
