// linora batch: many pictures from a list, going on past bad lines.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "cli.h"

namespace {

struct Job {
    std::string format, code, text, file;
};

// Set by SIGINT or SIGTERM: the picture in hand is finished, then the batch stops.
volatile std::sig_atomic_t Interrupted = 0;

extern "C" void Interrupt(int)
{
    Interrupted = 1;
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

// The lines of a list file ("-": standard input), without line ends; false with the reason in
// problem when it is not a file that can be read.
bool ReadLines(const std::string& path, std::vector<std::string>* lines, std::string* problem)
{
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    struct stat info = {};
    if (in == nullptr || (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode))) {
        *problem = in == nullptr ? std::strerror(errno) : "it is a folder";
        if (in != nullptr && in != stdin) {
            std::fclose(in);
        }
        return false;
    }
    std::string line;
    for (int c; (c = std::getc(in)) != EOF;) {
        if (c == '\n') {
            lines->push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    bool failed = std::ferror(in) != 0;
    if (!line.empty()) {
        lines->push_back(line);
    }
    if (in != stdin) {
        std::fclose(in);
    }
    for (std::string& each : *lines) {
        if (!each.empty() && each.back() == '\r') {
            each.pop_back();
        }
    }
    if (!lines->empty() && lines->front().compare(0, 3, "\xEF\xBB\xBF") == 0) {
        lines->front().erase(0, 3); // a UTF-8 byte-order mark
    }
    *problem = failed ? "it cannot be read to its end" : "";
    return !failed;
}

bool IsCsvHeader(const std::string& line)
{
    std::string lower;
    for (char c : line) {
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower == "format,code,text,file";
}

// What is wrong with a line's fields before anything is drawn; "" when nothing is.
std::string CheckJob(const Job& job, Format* format, PictureOptions* options, std::string* text)
{
    if (!ParseFormat(job.format, format)) {
        return "unknown format '" + job.format + "'";
    }
    if (!ParseCode(job.code, &options->code)) {
        return "unknown code '" + job.code + "'";
    }
    if (job.file.empty()) {
        return "no file name";
    }
    if (job.file == "-") {
        return "standard output takes no picture in a batch";
    }
    if (!Cp1252FromUtf8(job.text, text)) {
        return "the text has a character that code page 1252 does not have";
    }
    return CheckSizes(*format, *options);
}

// Splits a CSV line: fields by commas, a field in double quotes may hold commas and "" for ".
bool SplitCsv(const std::string& line, std::vector<std::string>* fields)
{
    fields->assign(1, "");
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields->back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields->push_back("");
        } else {
            fields->back() += c;
        }
    }
    return !quoted;
}

// FORMAT;CODE;TEXT;FILE - the text may hold semicolons, so the file is the last field.
bool SplitSemicolons(const std::string& line, Job* job)
{
    size_t first = line.find(';');
    size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    size_t last = line.rfind(';');
    if (second == std::string::npos || last <= second) {
        return false;
    }
    *job = Job{line.substr(0, first), line.substr(first + 1, second - first - 1),
               line.substr(second + 1, last - second - 1), line.substr(last + 1)};
    return true;
}

// The progress line on a terminal: count, rate and time left.
void ShowProgress(size_t done, size_t total, std::chrono::steady_clock::time_point start)
{
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    int left = rate > 0 ? static_cast<int>(static_cast<double>(total - done) / rate) : 0;
    const int width = 30;
    int filled = total > 0 ? static_cast<int>(width * done / total) : width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu %.0f/s %d:%02d left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(), done, total, rate, left / 60,
                 left % 60);
}

} // namespace

int RunBatch(const std::string& listPath, const PictureOptions& defaults)
{
    std::vector<std::string> lines;
    std::string unreadable;
    if (!ReadLines(listPath, &lines, &unreadable)) {
        std::fprintf(stderr, "batch: cannot read %s: %s\n", listPath.c_str(), unreadable.c_str());
        return 1;
    }
    CatchInterrupts();
    bool csv = !lines.empty() && IsCsvHeader(lines[0]);
    bool terminal = isatty(fileno(stderr)) != 0;
    auto start = std::chrono::steady_clock::now();
    auto shown = start;
    size_t written = 0, failed = 0;
    for (size_t i = csv ? 1 : 0; i < lines.size() && Interrupted == 0; ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Job job;
        std::vector<std::string> fields;
        std::string problem, text;
        Format format = Format::Bmp;
        PictureOptions options = defaults;
        if (line.find('\0') != std::string::npos) {
            problem = "a NUL byte in the line";
        } else if (csv ? !(SplitCsv(line, &fields) && fields.size() == 4) : !SplitSemicolons(line, &job)) {
            problem = csv ? "expected format,code,text,file" : "expected FORMAT;CODE;TEXT;FILE";
        } else {
            if (csv) {
                job = Job{fields[0], fields[1], fields[2], fields[3]};
            }
            problem = CheckJob(job, &format, &options, &text);
        }
        if (problem.empty()) {
            std::string note;
            int result = WritePicture(format, job.file, text, options, &note);
            if (result != BAR_OUT_OK) {
                problem = job.file + ": " + ResultWords(result) + (note.empty() ? "" : " (" + note + ")");
            }
        }
        if (problem.empty()) {
            ++written;
        } else {
            ++failed;
            std::fprintf(stderr, "%sline %zu: %s\n", terminal ? "\r" : "", i + 1, problem.c_str());
        }
        auto now = std::chrono::steady_clock::now();
        if (terminal && now - shown > std::chrono::milliseconds(100)) {
            ShowProgress(i + 1, lines.size(), start);
            shown = now;
        }
    }
    if (terminal) {
        ShowProgress(lines.size(), lines.size(), start);
        std::fputc('\n', stderr);
    }
    std::printf("batch: %zu written, %zu failed%s\n", written, failed,
                Interrupted != 0 ? ", interrupted" : "");
    return Interrupted != 0 ? 130 : failed == 0 ? 0 : 1;
}
