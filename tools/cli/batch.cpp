// linora batch: many pictures from a list, going on past bad lines.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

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
    std::ifstream list(listPath, std::ios::binary);
    if (!list) {
        std::fprintf(stderr, "batch: cannot read %s\n", listPath.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    bool csv = !lines.empty() && lines[0].rfind("format,", 0) == 0;
    bool terminal = isatty(fileno(stderr)) != 0;
    auto start = std::chrono::steady_clock::now();
    auto shown = start;
    size_t written = 0, failed = 0;
    for (size_t i = csv ? 1 : 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Job job;
        std::vector<std::string> fields;
        std::string problem;
        Format format = Format::Bmp;
        PictureOptions options = defaults;
        if (csv ? !(SplitCsv(line, &fields) && fields.size() == 4) : !SplitSemicolons(line, &job)) {
            problem = csv ? "expected format,code,text,file" : "expected FORMAT;CODE;TEXT;FILE";
        } else {
            if (csv) {
                job = Job{fields[0], fields[1], fields[2], fields[3]};
            }
            if (!ParseFormat(job.format, &format)) {
                problem = "unknown format '" + job.format + "'";
            } else if (!ParseCode(job.code, &options.code)) {
                problem = "unknown code '" + job.code + "'";
            } else if (job.file.empty()) {
                problem = "no file name";
            }
        }
        if (problem.empty()) {
            std::string note;
            int result = WritePicture(format, job.file, job.text, options, &note);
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
    std::printf("batch: %zu written, %zu failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}
