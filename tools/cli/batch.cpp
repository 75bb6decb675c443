// linora batch: many pictures from a list, going on past bad lines.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "batch.h"
#include "format.h"
#include "plan.h"
#include "text.h"
#include "write.h"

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

// The longest line a list may have, and how many lines are read ahead of the last one reported:
// memory stays bounded whatever the list, and a pipe's first lines are drawn before it ends.
constexpr size_t MaxLine = 65536;
constexpr size_t Window = 4096;

// A list read as it comes, a line at a time, keeping at most MaxLine bytes of a line.
class LineReader {
  public:
    enum class Got { Line, TooLong, NotText, End, Failed };

    explicit LineReader(std::FILE* in) : in_(in) {}

    // The next line without its line end ("\n", CRs before it dropped). TooLong: the line had
    // more than MaxLine bytes and is skipped; NotText: such a line holds NUL bytes, so the list is
    // no text and the rest is not read.
    Got Next(std::string* line)
    {
        line->clear();
        bool tooLong = false, nul = false;
        for (;;) {
            if (at_ == end_ && !Fill()) {
                if (failed_) {
                    return Got::Failed;
                }
                if (line->empty() && !tooLong && !started_) {
                    return Got::End;
                }
                break;
            }
            started_ = true;
            const char* newline =
                static_cast<const char*>(std::memchr(at_, '\n', static_cast<size_t>(end_ - at_)));
            const char* stop = newline != nullptr ? newline : end_;
            size_t length = static_cast<size_t>(stop - at_);
            if (!tooLong && line->size() + length <= MaxLine) {
                line->append(at_, length);
            } else {
                nul =
                    nul || std::memchr(at_, '\0', length) != nullptr || line->find('\0') != std::string::npos;
                tooLong = true;
                line->clear();
                if (nul) {
                    return Got::NotText; // its end may never come (/dev/zero)
                }
            }
            at_ = newline != nullptr ? newline + 1 : end_;
            if (newline != nullptr) {
                break;
            }
        }
        started_ = false;
        Trim(line);
        return nul ? Got::NotText : tooLong ? Got::TooLong : Got::Line;
    }

  private:
    // A line's UTF-8 byte-order mark (on the first line) and carriage returns before its end go.
    void Trim(std::string* line)
    {
        if (first_) {
            first_ = false;
            if (line->compare(0, 3, "\xEF\xBB\xBF") == 0) {
                line->erase(0, 3);
            }
        }
        while (!line->empty() && line->back() == '\r') {
            line->pop_back();
        }
    }

    // Reads what has come, as soon as it comes: a pipe's first lines are not held back until a
    // buffer is full. A quiet pipe is watched rather than waited on, so that an interrupt ends it.
    bool Fill()
    {
        int fd = fileno(in_);
        long n = -1;
        do {
#if defined(_WIN32)
            n = _read(fd, buffer_, static_cast<unsigned int>(sizeof buffer_));
#else
            struct pollfd ready = {fd, POLLIN, 0};
            while (Interrupted == 0 && ::poll(&ready, 1, 100) == 0) {
            }
            if (Interrupted != 0) {
                return false;
            }
            n = ::read(fd, buffer_, sizeof buffer_);
#endif
        } while (n < 0 && errno == EINTR);
        failed_ = n < 0;
        at_ = buffer_;
        end_ = buffer_ + (n > 0 ? n : 0);
        return n > 0;
    }

    std::FILE* in_;
    char buffer_[65536];
    const char* at_ = buffer_;
    const char* end_ = buffer_;
    bool first_ = true, started_ = false, failed_ = false;
};

bool IsCsvHeader(const std::string& line)
{
    std::string lower;
    for (char c : line) {
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower == "format,code,text,file";
}

// The plan of a line's picture, or what is wrong with its fields, before anything is drawn.
Planned PlanJob(const Job& job, const PictureOptions& defaults)
{
    Planned planned;
    Format format = Format::Bmp;
    PictureOptions options = defaults;
    std::string text;
    std::string& problem = planned.problem;
    if (!ParseFormat(job.format, &format)) {
        problem = "unknown format '" + job.format + "'";
    } else if (!BuildLacks(format).empty()) {
        problem = BuildLacks(format);
    } else if (!ParseCode(job.code, &options.code)) {
        problem = "unknown code '" + job.code + "'";
    } else if (job.file.find_first_not_of(" \t") == std::string::npos) {
        problem = "no file name";
    } else if (job.file == "-") {
        problem = "standard output takes no picture in a batch";
    } else if (!Cp1252FromUtf8(job.text, &text)) {
        problem = "the text has a character that code page 1252 does not have";
    } else {
        planned = PlanPicture(format, text, options);
    }
    return planned;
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

// The progress line on a terminal: count, rate and, once the list's end is known, time left.
void ShowProgress(size_t done, size_t total, std::chrono::steady_clock::time_point start)
{
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    if (total == 0) {
        std::fprintf(stderr, "\r%zu lines %.0f/s ", done, rate);
        return;
    }
    int left = rate > 0 ? static_cast<int>(static_cast<double>(total - done) / rate) : 0;
    const int width = 30;
    int filled = static_cast<int>(width * done / total);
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
    if (line.find('\0') != std::string::npos) {
        return "a NUL byte in the line";
    }
    if (csv ? !(SplitCsv(line, &fields) && fields.size() == 4) : !SplitSemicolons(line, &job)) {
        return csv ? "expected format,code,text,file" : "expected FORMAT;CODE;TEXT;FILE";
    }
    if (csv) {
        job = Job{fields[0], fields[1], fields[2], fields[3]};
    }
    Planned planned = PlanJob(job, defaults);
    if (!planned.problem.empty()) {
        return planned.problem;
    }
    std::string note;
    int result = WritePicture(planned.plan, job.file, &note);
    return result == BAR_OUT_OK
               ? ""
               : job.file + ": " + ResultWords(result) + (note.empty() ? "" : " (" + note + ")");
}

bool Drawable(const std::string& line)
{
    return !line.empty() && line[0] != '#';
}

// The key by which lines are shared out: the FILE field as written, so that lines naming the same
// file go to one drawing thread and are written in line order.
std::string FileKey(const std::string& line, bool csv)
{
    Job job;
    std::vector<std::string> fields;
    if (csv) {
        return SplitCsv(line, &fields) && fields.size() == 4 ? fields[3] : "";
    }
    return SplitSemicolons(line, &job) ? job.file : "";
}

// One line on its way: its number, its text and the list's kind, or the problem the reader
// found with it.
struct Item {
    size_t line = 0;
    std::string text, problem;
    bool csv = false;
};

// The lines given to one drawing thread, in line order.
struct Queue {
    std::deque<Item> items;
    bool closed = false;
};

// What the reader, the drawing threads and the reporter share. Lines are read at most Window
// ahead of the last one reported, and outcomes wait in a ring of that size: a few bytes a line
// in flight, however long the list.
class Batch {
  public:
    explicit Batch(int jobs) : queues_(static_cast<size_t>(jobs)), slots_(Window) {}

    // The reader: waits for room in the window, then gives the line to the thread of its file.
    bool Give(Item item, const std::string& key)
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [&] { return item.line < reported_ + Window || Interrupted != 0; });
        if (Interrupted != 0) {
            return false;
        }
        queues_[std::hash<std::string>()(key) % queues_.size()].items.push_back(std::move(item));
        ++read_;
        changed_.notify_all();
        return true;
    }

    // The reader has come to the list's end (or stopped).
    void Close()
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (Queue& queue : queues_) {
            queue.closed = true;
        }
        ended_ = true;
        changed_.notify_all();
    }

    // A drawing thread: the next line of its queue; false when there is none and none will come,
    // or the batch was interrupted (the lines not yet begun are left).
    bool Take(size_t thread, Item* item)
    {
        std::unique_lock<std::mutex> guard(lock_);
        Queue& queue = queues_[thread];
        changed_.wait(guard, [&] { return !queue.items.empty() || queue.closed || Interrupted != 0; });
        if (queue.items.empty() || Interrupted != 0) {
            return false;
        }
        *item = std::move(queue.items.front());
        queue.items.pop_front();
        return true;
    }

    // A drawing thread's outcome for a line: "" when its picture was written or it had nothing
    // to draw.
    void Set(size_t line, bool written, std::string problem)
    {
        std::lock_guard<std::mutex> guard(lock_);
        Slot& slot = slots_[line % Window];
        slot.done = true;
        slot.problem = std::move(problem);
        written_ += written ? 1 : 0;
        ++finished_;
        changed_.notify_all();
    }

    // A drawing thread has left.
    void Leave()
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++left_;
        changed_.notify_all();
    }

    // The reporter: the outcome of the next line in order, waiting at most a while for it; false
    // when it is not done yet. *over once no line is left to report.
    bool Next(size_t line, std::string* problem, bool* over, std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> guard(lock_);
        Slot& slot = slots_[line % Window];
        auto ready = [&] {
            return line < first_ || slot.done || (ended_ && line >= first_ + read_) ||
                   left_ == queues_.size();
        };
        changed_.wait_for(guard, most, ready);
        if (line < first_) { // the header
            problem->clear();
            return true;
        }
        *over = !slot.done && ((ended_ && line >= first_ + read_) || left_ == queues_.size());
        if (!slot.done) {
            return false;
        }
        *problem = std::move(slot.problem);
        slot = Slot();
        reported_ = line + 1;
        changed_.notify_all();
        return true;
    }

    // Wakes every thread to look at the interrupt.
    void Wake()
    {
        std::lock_guard<std::mutex> guard(lock_);
        changed_.notify_all();
    }

    // The list's first line of pictures: 1 behind a CSV header.
    void SetFirstLine(size_t line)
    {
        std::lock_guard<std::mutex> guard(lock_);
        first_ = line;
        reported_ = line;
        changed_.notify_all();
    }

    size_t Written()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return written_;
    }

    size_t Finished()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return finished_;
    }

    // Lines in the list once its end is known, else 0.
    size_t Total()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return ended_ ? read_ : 0;
    }

  private:
    struct Slot {
        bool done = false;
        std::string problem;
    };

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Queue> queues_;
    std::vector<Slot> slots_;
    size_t first_ = 0, reported_ = 0, read_ = 0, written_ = 0, finished_ = 0, left_ = 0;
    bool ended_ = false;
};

// Opens a list ("-": standard input); null with the reason in problem when it is not a file that
// can be read.
std::FILE* OpenList(const std::string& path, std::string* problem)
{
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    struct stat info = {};
    if (in == nullptr || (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode))) {
        *problem = in == nullptr ? std::strerror(errno) : "it is a folder";
        if (in != nullptr && in != stdin) {
            std::fclose(in);
        }
        return nullptr;
    }
    return in;
}

// Reads the list line by line and gives each to its drawing thread; the problems of lines that
// cannot be drawn at all go with them. Returns the reason the list could not be read to its end,
// or "".
std::string ReadList(std::FILE* in, Batch* batch)
{
    LineReader reader(in);
    std::string line, stopped;
    bool csv = false;
    for (size_t number = 0;; ++number) {
        LineReader::Got got = reader.Next(&line);
        if (got == LineReader::Got::End || got == LineReader::Got::Failed ||
            got == LineReader::Got::NotText) {
            stopped = got == LineReader::Got::Failed    ? "it cannot be read to its end"
                      : got == LineReader::Got::NotText ? "line " + std::to_string(number + 1) +
                                                              " is no text (NUL bytes, no line end within " +
                                                              std::to_string(MaxLine) + " bytes)"
                                                        : "";
            break;
        }
        if (number == 0 && got == LineReader::Got::Line && IsCsvHeader(line)) {
            csv = true;
            batch->SetFirstLine(1);
            continue;
        }
        Item item;
        item.line = number;
        item.csv = csv;
        std::string key;
        if (got == LineReader::Got::TooLong) {
            item.problem = "longer than " + std::to_string(MaxLine) + " bytes";
        } else {
            key = FileKey(line, csv);
            item.text = std::move(line);
        }
        if (!batch->Give(std::move(item), key)) {
            break;
        }
    }
    batch->Close();
    return stopped;
}

// Writes a report line to standard error; a closed pipe there ends the batch as an interrupt does.
void Report(const char* format, size_t line, const char* problem, bool terminal)
{
    if (std::fprintf(stderr, format, terminal ? "\r" : "", line, problem) < 0 || std::fflush(stderr) != 0) {
        if (errno == EPIPE) {
            Interrupted = 1;
        }
    }
}

// Starts the drawing threads: each takes the lines of its files in order until its queue ends or
// the batch is interrupted, and finishes the picture in hand.
std::vector<std::thread> StartDrawing(Batch* batch, int jobs, const PictureOptions& defaults)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back([batch, t, &defaults] {
            for (Item item; batch->Take(static_cast<size_t>(t), &item);) {
                bool drawable = item.problem.empty() && Drawable(item.text);
                std::string problem = !item.problem.empty() ? item.problem
                                      : drawable            ? RunLine(item.text, item.csv, defaults)
                                                            : "";
                bool written = drawable && problem.empty();
                batch->Set(item.line, written, std::move(problem));
            }
            batch->Leave();
        });
    }
    return threads;
}

// Reports, in line order, each line's problem as it is done, with progress on a terminal; returns
// the number of lines that failed.
size_t ReportInOrder(Batch* batch, bool terminal, std::chrono::steady_clock::time_point start)
{
    size_t failed = 0;
    bool woken = false;
    for (size_t i = 0;;) {
        std::string problem;
        bool over = false;
        if (batch->Next(i, &problem, &over, std::chrono::milliseconds(50))) {
            if (!problem.empty()) {
                ++failed;
                Report("%sline %zu: %s\n", i + 1, problem.c_str(), terminal);
            }
            ++i;
            continue;
        }
        if (over) {
            return failed;
        }
        if (Interrupted != 0 && !woken) {
            woken = true; // the waiting threads look at the interrupt
            batch->Wake();
        }
        if (terminal) {
            ShowProgress(batch->Finished(), batch->Total(), start);
        }
    }
}

} // namespace

int RunBatch(const std::string& listPath, const PictureOptions& defaults, int jobs)
{
    std::string unreadable;
    std::FILE* in = OpenList(listPath, &unreadable);
    if (in == nullptr) {
        std::fprintf(stderr, "batch: cannot read %s: %s\n", listPath.c_str(), unreadable.c_str());
        return 1;
    }
    CatchInterrupts();
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto start = std::chrono::steady_clock::now();
    Batch batch(jobs);
    std::string stopped;
    std::thread reader([&] { stopped = ReadList(in, &batch); });
    std::vector<std::thread> threads = StartDrawing(&batch, jobs, defaults);
    size_t failed = ReportInOrder(&batch, terminal, start);
    batch.Wake();
    reader.join();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (in != stdin) {
        std::fclose(in);
    }
    if (terminal) {
        ShowProgress(batch.Finished(), batch.Total(), start);
        std::fputc('\n', stderr);
    }
    if (!stopped.empty() && Interrupted == 0) {
        ++failed;
        std::fprintf(stderr, "batch: %s: %s; the rest is not read\n", listPath.c_str(), stopped.c_str());
    }
    std::printf("batch: %zu written, %zu failed%s\n", batch.Written(), failed,
                Interrupted != 0 ? ", interrupted" : "");
    return Interrupted != 0 ? 130 : failed == 0 ? 0 : 1;
}
