// linora batch: many pictures from a list, going on past bad lines.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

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

// The lines of a list, kept as the file's bytes and where each line starts: a few bytes a line
// beyond the text itself, however long the list.
class List {
  public:
    size_t Size() const
    {
        return starts_.size();
    }

    // Line i without its line end ("\n" or "\r\n").
    std::string Line(size_t i) const
    {
        size_t start = starts_[i];
        size_t end = std::min(bytes_.find('\n', start), bytes_.size());
        if (end > start && bytes_[end - 1] == '\r') {
            --end;
        }
        return bytes_.substr(start, end - start);
    }

    // Reads a list file ("-": standard input); false with the reason in problem when it is not a
    // file that can be read.
    bool Read(const std::string& path, std::string* problem)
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
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            bytes_.append(buffer, n);
        }
        bool failed = std::ferror(in) != 0;
        if (in != stdin) {
            std::fclose(in);
        }
        size_t first = bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; // a UTF-8 byte-order mark
        for (size_t at = first; at < bytes_.size();) {
            starts_.push_back(at);
            size_t end = bytes_.find('\n', at);
            at = end == std::string::npos ? bytes_.size() : end + 1;
        }
        *problem = failed ? "it cannot be read to its end" : "";
        return !failed;
    }

  private:
    std::string bytes_;
    std::vector<size_t> starts_;
};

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
    return CheckPicture(*format, *text, *options);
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

// What one line of the list comes to: "" when its picture was written or it holds nothing to
// draw, else the reason it failed.
std::string RunLine(const std::string& line, bool csv, const PictureOptions& defaults)
{
    Job job;
    std::vector<std::string> fields;
    std::string problem, text;
    Format format = Format::Bmp;
    PictureOptions options = defaults;
    if (line.find('\0') != std::string::npos) {
        return "a NUL byte in the line";
    }
    if (csv ? !(SplitCsv(line, &fields) && fields.size() == 4) : !SplitSemicolons(line, &job)) {
        return csv ? "expected format,code,text,file" : "expected FORMAT;CODE;TEXT;FILE";
    }
    if (csv) {
        job = Job{fields[0], fields[1], fields[2], fields[3]};
    }
    problem = CheckJob(job, &format, &options, &text);
    if (!problem.empty()) {
        return problem;
    }
    std::string note;
    int result = WritePicture(format, job.file, text, options, &note);
    return result == BAR_OUT_OK
               ? ""
               : job.file + ": " + ResultWords(result) + (note.empty() ? "" : " (" + note + ")");
}

bool Drawable(const std::string& line)
{
    return !line.empty() && line[0] != '#';
}

// The lines' outcomes, set by the drawing threads, read in line order by the reporting one. The
// reporter looks now and then rather than being woken for every line: a wake-up a line would cost
// the drawing threads more than the drawing.
class Outcomes {
  public:
    explicit Outcomes(size_t count) : done_(new std::atomic<bool>[count])
    {
        for (size_t i = 0; i < count; ++i) {
            done_[i].store(false, std::memory_order_relaxed);
        }
    }

    // Only failures have something to say, so only they are kept; a picture written is counted.
    void Set(size_t line, bool drawable, std::string problem)
    {
        if (!problem.empty()) {
            std::lock_guard<std::mutex> guard(lock_);
            problems_.emplace(line, std::move(problem));
        } else if (drawable) {
            written_.fetch_add(1, std::memory_order_relaxed);
        }
        done_[line].store(true, std::memory_order_release);
        finished_.fetch_add(1, std::memory_order_relaxed);
    }

    bool Done(size_t line) const
    {
        return done_[line].load(std::memory_order_acquire);
    }

    // The outcome of a line that is done: "" when it has nothing to report.
    std::string Take(size_t line)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = problems_.find(line);
        if (found == problems_.end()) {
            return "";
        }
        std::string problem = std::move(found->second);
        problems_.erase(found);
        return problem;
    }

    size_t Finished() const
    {
        return finished_.load(std::memory_order_relaxed);
    }

    // Pictures written; complete once the drawing threads have left.
    size_t Written() const
    {
        return written_.load(std::memory_order_relaxed);
    }

    // A drawing thread has taken its last line.
    void Leave()
    {
        std::lock_guard<std::mutex> guard(lock_);
        --working_;
        left_.notify_one();
    }

    void Enter()
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++working_;
    }

    // Waits a while, or less when the last drawing thread leaves; true when none is left.
    bool Rest(std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> guard(lock_);
        return left_.wait_for(guard, most, [&] { return working_ == 0; });
    }

  private:
    std::map<size_t, std::string> problems_;
    std::unique_ptr<std::atomic<bool>[]> done_;
    std::atomic<size_t> finished_{0};
    std::atomic<size_t> written_{0};
    std::mutex lock_;
    std::condition_variable left_;
    int working_ = 0;
};

} // namespace

int RunBatch(const std::string& listPath, const PictureOptions& defaults, int jobs)
{
    List lines;
    std::string unreadable;
    if (!lines.Read(listPath, &unreadable)) {
        std::fprintf(stderr, "batch: cannot read %s: %s\n", listPath.c_str(), unreadable.c_str());
        return 1;
    }
    CatchInterrupts();
    const bool csv = lines.Size() > 0 && IsCsvHeader(lines.Line(0));
    const size_t first = csv ? 1 : 0;
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto start = std::chrono::steady_clock::now();

    // The threads take lines in order, one at a time, until the list ends or the batch is
    // interrupted; each picture in hand is finished.
    Outcomes outcomes(lines.Size());
    std::atomic<size_t> next{first};
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        outcomes.Enter();
        threads.emplace_back([&] {
            for (size_t i; Interrupted == 0 && (i = next++) < lines.Size();) {
                std::string line = lines.Line(i);
                bool drawable = Drawable(line);
                outcomes.Set(i, drawable, drawable ? RunLine(line, csv, defaults) : "");
            }
            outcomes.Leave();
        });
    }

    // This thread reports, in line order, what is done so far, then rests a little.
    size_t failed = 0;
    for (size_t i = first;;) {
        for (; i < lines.Size() && outcomes.Done(i); ++i) {
            std::string problem = outcomes.Take(i);
            if (!problem.empty()) {
                ++failed;
                std::fprintf(stderr, "%sline %zu: %s\n", terminal ? "\r" : "", i + 1, problem.c_str());
            }
        }
        if (i == lines.Size()) {
            break;
        }
        bool idle = outcomes.Rest(std::chrono::milliseconds(50));
        if (idle && !outcomes.Done(i)) {
            break; // every line taken is done: the rest were never taken
        }
        if (terminal) {
            ShowProgress(outcomes.Finished(), lines.Size() - first, start);
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (terminal) {
        ShowProgress(outcomes.Finished(), lines.Size() - first, start);
        std::fputc('\n', stderr);
    }
    std::printf("batch: %zu written, %zu failed%s\n", outcomes.Written(), failed,
                Interrupted != 0 ? ", interrupted" : "");
    return Interrupted != 0 ? 130 : failed == 0 ? 0 : 1;
}
