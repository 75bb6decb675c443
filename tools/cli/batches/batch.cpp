// linora batch: many pictures from a list, going on past bad lines, on one job in the reading
// thread or on several (batches/jobs.h).
// SPDX-License-Identifier: Apache-2.0
#include "batches/batch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "batches/jobs.h"
#include "request/text.h"
#include "write/write.h"

namespace {

// One job: the reading thread draws, writes and reports each line itself, with no other thread
// and no lock. Lines are read ahead up to the window while the list has them in hand, so that
// what the reading says of the list comes before the lines' reports, as with several jobs.
class InlineRun {
  public:
    InlineRun(const PictureOptions& defaults, const Destination& to, bool terminal,
              std::chrono::steady_clock::time_point start)
        : defaults_(defaults), to_(to), terminal_(terminal), start_(start), shown_(start)
    {
    }

    bool Give(Item&& item)
    {
        pending_.push_back(std::move(item));
        ++ran_.read;
        if (pending_.size() >= Window) {
            Drain(false);
        }
        return Interrupted == 0;
    }

    // Runs the lines read so far, in order, until the batch is interrupted; ended once the list's
    // end is known (the progress line has its total).
    void Drain(bool ended)
    {
        for (const Item& item : pending_) {
            if (Interrupted != 0) {
                break;
            }
            const Outcome outcome = RunItem(item, defaults_, to_);
            ran_.tally.Count(outcome);
            if (!outcome.problem.empty()) {
                ++ran_.failed;
                Report(outcome.problem, terminal_);
            }
            Progress(ended);
        }
        pending_.clear();
    }

    Ran& Result()
    {
        return ran_;
    }

  private:
    // The progress line on a terminal, at most every 50 ms.
    void Progress(bool ended)
    {
        const auto now = std::chrono::steady_clock::now();
        if (terminal_ && now - shown_ >= std::chrono::milliseconds(50)) {
            shown_ = now;
            ShowProgress(ran_.tally.finished, ended ? ran_.read : 0, start_);
        }
    }

    const PictureOptions& defaults_;
    const Destination& to_;
    const bool terminal_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
    std::vector<Item> pending_;
    Ran ran_;
};

// The batch on the calling thread, for --jobs 1.
Ran RunInline(std::FILE* in, const std::string& listPath, const BatchSettings& settings,
              const PictureOptions& defaults, const Destination& to, bool terminal,
              std::chrono::steady_clock::time_point start)
{
    KeepWrites(to);
    InlineRun run(defaults, to, terminal, start);
    Sink sink{[&run](Item&& item) { return run.Give(std::move(item)); }, [&run] { run.Drain(false); }};
    std::string stopped = ReadList(in, listPath, settings, sink, to);
    run.Drain(true);
    ReleaseWrites();
    run.Result().stopped = std::move(stopped);
    return std::move(run.Result());
}

// Closes the list and the output folder, and ends the progress line on a terminal.
void CloseBatch(std::FILE* in, const Destination& to, bool terminal)
{
    if (in != stdin) {
        std::fclose(in);
    }
#if !defined(_WIN32)
    if (to.fd >= 0) {
        close(to.fd);
    }
#else
    (void)to;
#endif
    if (terminal) {
        std::fputc('\n', stderr);
    }
}

// Makes a folder and those above it that are missing, as mkdir -p does, each with the mode the
// umask leaves; false with the system's reason where one cannot be made.
bool MakeFolders(const std::string& folder, std::string* problem)
{
#if defined(_WIN32)
    const char* separators = "/\\";
#else
    const char* separators = "/";
#endif
    for (size_t end = folder.find_first_of(separators, 1);; end = folder.find_first_of(separators, end + 1)) {
        const std::string part = folder.substr(0, end);
#if defined(_WIN32)
        const bool made = _wmkdir(WideFromUtf8(part).c_str()) == 0;
#else
        const bool made = mkdir(part.c_str(), 0777) == 0;
#endif
        const int error = errno; // the making's, not the look that follows it
        Stat info = {};
        const bool there = made || (StatOf(part, &info) == 0 && S_ISDIR(info.st_mode));
        if (end >= folder.size()) {
            *problem = there ? "" : std::strerror(error);
            return there;
        }
    }
}

// Opens the output folder once, where there is one, made where it is missing, and notes the
// list's own file; false with the reason in problem.
bool OpenDestination(const std::string& folder, std::FILE* list, Destination* to, std::string* problem)
{
    to->folder = folder;
#if defined(_WIN32)
    to->list = IdentityOf(reinterpret_cast<HANDLE>(_get_osfhandle(fileno(list))));
#else
    struct stat info = {};
    to->list = IdentityOf(fstat(fileno(list), &info), info);
    to->out = IdentityOf(fstat(1, &info), info);
#endif
    if (folder.empty()) {
        return true;
    }
    if (!MakeFolders(folder, problem)) {
        return false;
    }
#if defined(_WIN32)
    Stat info = {};
    if (StatOf(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
        *problem = S_ISDIR(info.st_mode) || info.st_mode != 0 ? "it is no folder" : std::strerror(errno);
        return false;
    }
#else
    to->fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (to->fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
#endif
    return true;
}

// Tells the batch's counts, and why the list was not read to its end (a failure of its own);
// returns the exit code: 130 when interrupted, 1 when any line failed, else 0.
int Summary(const Ran& ran, const std::string& listPath)
{
    size_t failed = ran.failed;
    if (!ran.stopped.empty() && Interrupted == 0) {
        ++failed;
        std::fprintf(stderr, "batch: %s: %s; the rest is not read\n", Quoted(listPath).c_str(),
                     ran.stopped.c_str());
    }
    std::printf("batch: %zu written, %zu failed%s\n", ran.tally.written, failed,
                Interrupted != 0 ? ", interrupted" : "");
    if (ran.tally.inPlace > 0) {
        std::printf("batch: %zu of them %s\n", ran.tally.inPlace, InPlaceWords);
    }
    return Interrupted != 0 ? 130 : failed == 0 ? 0 : 1;
}

} // namespace

int RunBatch(const std::string& listPath, const PictureOptions& defaults, const BatchSettings& settings)
{
    std::string unreadable;
    std::FILE* in = OpenList(listPath, &unreadable);
    if (in == nullptr) {
        std::fprintf(stderr, "batch: cannot read %s: %s\n", Quoted(listPath).c_str(), unreadable.c_str());
        return 1;
    }
    Destination to;
    if (!OpenDestination(settings.outputDir, in, &to, &unreadable)) {
        std::fprintf(stderr, "batch: cannot write into %s: %s\n", Quoted(settings.outputDir).c_str(),
                     unreadable.c_str());
        return 1;
    }
    CatchInterrupts();
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto start = std::chrono::steady_clock::now();
    const Ran ran = settings.jobs == 1 ? RunInline(in, listPath, settings, defaults, to, terminal, start)
                                       : RunJobs(in, listPath, settings, defaults, to, terminal, start);
    if (terminal) {
        ShowProgress(ran.tally.finished, ran.read, start);
    }
    CloseBatch(in, to, terminal);
    return Summary(ran, listPath);
}
