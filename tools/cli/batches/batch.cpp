// linora batch: many pictures from a list, going on past bad lines.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "batches/batch.h"
#include "formats/format.h"
#include "output/output.h"
#include "plan/plan.h"
#include "request/list.h"
#include "request/names.h"
#include "request/text.h"
#include "write/write.h"

namespace {

// Which file a name or an open stream is, as the system tells files apart; known is false where it
// cannot say, regular whether it is a file on a disk.
struct FileIdentity {
    bool known = false, regular = false;
    unsigned long long device = 0, index = 0;
};

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

#if defined(_WIN32)
// What stat says of a name in UTF-8, asked by its UTF-16 form: the ANSI calls would miss a name
// beyond the ANSI code page, or find a look-alike. The C runtime finds no folder by a name ending
// in a separator, so a folder's goes, unless it is a root's ("/", "C:\").
using Stat = struct _stat64;

int StatOf(std::string path, Stat* info)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') &&
           !(path.size() == 3 && path[1] == ':')) {
        path.pop_back();
    }
    return _wstat64(WideFromUtf8(path).c_str(), info);
}

FileIdentity IdentityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    FileIdentity id;
    id.known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info) &&
               GetFileType(file) == FILE_TYPE_DISK;
    id.regular = id.known;
    id.device = info.dwVolumeSerialNumber;
    id.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return id;
}
#else
using Stat = struct stat;

int StatOf(const std::string& path, Stat* info)
{
    return stat(path.c_str(), info);
}

FileIdentity IdentityOf(int found, const struct stat& info)
{
    FileIdentity id;
    id.known = found == 0;
    id.regular = id.known && S_ISREG(info.st_mode);
    id.device = info.st_dev;
    id.index = info.st_ino;
    return id;
}
#endif

// Where a list's files go: as each line names them, or confined to an output folder, opened once;
// and what no line may write: the list's own file, and standard output, which has the summary.
struct Destination {
    std::string folder; // "" where the lines name their files as they are
#if !defined(_WIN32)
    int fd = -1;
#endif
    FileIdentity list, out;
};

// Why a line's file may not be written within the output folder: an absolute name or one that
// climbs out by "..". Links out of it are refused as the file is written, by the kernel.
std::string OutsideFolder(const std::string& file)
{
#if defined(_WIN32)
    const bool absolute = file.find(':') != std::string::npos || file[0] == '/' || file[0] == '\\';
    const char* separators = "/\\";
#else
    const bool absolute = file[0] == '/';
    const char* separators = "/";
#endif
    if (absolute) {
        return "an absolute file name, where --output-dir takes names inside its folder";
    }
    for (size_t at = 0; at <= file.size();) {
        size_t end = std::min(file.find_first_of(separators, at), file.size());
        if (file.compare(at, end - at, "..") == 0) {
            return "a file name with '..', where --output-dir takes names inside its folder";
        }
        at = end + 1;
    }
    return "";
}

// The path a line's file is written by: within the output folder as the folder's own name on
// Windows; elsewhere the name itself, which the confined writer takes relative to the folder.
std::string PathOf(const Destination& to, const std::string& file)
{
#if defined(_WIN32)
    return to.folder.empty() ? file : to.folder + "\\" + file;
#else
    (void)to;
    return file;
#endif
}

// Whether a line may not write its file, and why in problem: it is standard output by any of its
// names ("-", /dev/stdout, the file it was sent to), or the list being read (by another name, a
// link or a second name). On Linux looked up only for a line that failed, as the writer keeps
// off both files itself.
bool Taken(const Destination& to, const std::string& file, std::string* problem)
{
    const char* output = "standard output takes no picture in a batch"; // it has the summary
    if (to.folder.empty() && file == "-") {
        *problem = output;
        return true;
    }
#if defined(_WIN32)
    HANDLE named = CreateFileW(WideFromUtf8(PathOf(to, file)).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity id = IdentityOf(named);
    if (named != INVALID_HANDLE_VALUE) {
        CloseHandle(named);
    }
#else
    struct stat info = {};
    const FileIdentity id =
        IdentityOf(to.fd >= 0 ? fstatat(to.fd, file.c_str(), &info, 0) : stat(file.c_str(), &info), info);
    if (to.folder.empty() && SameFile(id, to.out)) {
        *problem = output;
        return true;
    }
#endif
    if (to.list.regular && id.regular && SameFile(id, to.list)) {
        *problem = "the file is the list being read";
        return true;
    }
    return false;
}

// The sizes a line may give in columns of its own, and the names the report gives them.
struct SizeColumn {
    LineSize size;
    std::string Job::*cell;
    const char* name;
};

const SizeColumn SizeColumns[] = {
    {LineSize::Module,        &Job::module,        "module"       },
    {LineSize::Magnification, &Job::magnification, "magnification"},
    {LineSize::Height,        &Job::height,        "height"       },
    {LineSize::Dpi,           &Job::dpi,           "dpi"          },
};

// Why a line's symbology or format cannot take a size its own column gives; "" where it can.
std::string SizeRefused(LineSize size, int kind, Format format)
{
    if (size == LineSize::Magnification && !HasMagnification(kind)) {
        return SymbologyName(kind) + " has none (EAN, UPC, ISBN and ITF-14 have one); give it a module";
    }
    if (size == LineSize::Height && SymbolIs2D(kind)) {
        return SymbologyName(kind) + " has no bars to be that tall; give it a module";
    }
    if (size == LineSize::Dpi && !IsBitmap(format)) {
        return std::string("for bmp and png pictures; ") + FactsOf(format).word + " has no printer dots";
    }
    return "";
}

// A line's size column wins over the options it would clash with on the command line.
void PutAside(LineSize size, PictureOptions* p)
{
    const PictureOptions none;
    if (size == LineSize::Module || size == LineSize::Magnification || size == LineSize::Height) {
        p->width = none.width;
        p->height = none.height;
        p->printWidth = none.printWidth;
        p->printHeight = none.printHeight;
    }
    p->magnification = size == LineSize::Module ? none.magnification : p->magnification;
    p->moduleMm = size == LineSize::Magnification ? none.moduleMm : p->moduleMm;
}

// A line's options: the batch's where its symbology takes them, its own size columns over them;
// "" or why the line cannot take a size it gives.
std::string LineOptions(const Job& job, Format format, const std::string& text, PictureOptions* p)
{
    const int kind = PictureKind(text, *p);
    *p = kind == BAR_INVALID ? *p : OptionsTaken(kind, *p);
    if (!job.module.empty() && !job.magnification.empty()) {
        return "a module and a magnification; a line gives one of them";
    }
    for (const SizeColumn& column : SizeColumns) {
        const std::string& value = job.*column.cell;
        if (value.empty()) {
            continue;
        }
        const std::string expected = ReadLineSize(column.size, value, p);
        const std::string refused = kind == BAR_INVALID ? "" : SizeRefused(column.size, kind, format);
        if (!expected.empty() || !refused.empty()) {
            return std::string(column.name) + " " + InQuotes(value) + ": " +
                   (expected.empty() ? refused : "expected " + expected);
        }
        PutAside(column.size, p);
    }
    return "";
}

// What is wrong with a line's fields before its picture is planned; "" where nothing is.
std::string FieldsProblem(const Job& job, Format* format, PictureOptions* options, const Destination& to)
{
    if (job.format.empty()) {
        return "no format (a format column, or --format for the lines that leave it empty)";
    }
    if (!ParseFormat(job.format, format)) {
        return "unknown format " + InQuotes(job.format) +
               " (bmp, png, wmf, svg, pdf, eps, in any letter case)";
    }
    if (!BuildLacks(*format).empty()) {
        return BuildLacks(*format);
    }
    if (!job.code.empty() && !ParseCode(job.code, &options->code, &options->key, &options->digitalLink)) {
        return "unknown code " + InQuotes(job.code) + " (" + CodeWordList() +
               ", in any letter case, or a number)";
    }
    if (job.text.empty()) {
        return "no text";
    }
    if (job.file.empty()) {
        return "no file name";
    }
    std::string problem = to.folder.empty() ? "" : OutsideFolder(job.file);
    if (problem.empty() && to.folder.empty() && job.file == "-") {
        Taken(to, job.file, &problem);
    }
#if defined(_WIN32)
    // Linux's writer keeps off the list and standard output itself (KeepWrites), so that a new
    // file costs no look at its name; which one a failed line met is looked up then (Taken).
    if (problem.empty()) {
        Taken(to, job.file, &problem); // problem says which, where it is
    }
#endif
    return problem;
}

// The plan of a line's picture, or what is wrong with its fields, before anything is drawn (in
// UTF-8).
Planned PlanJob(const Job& job, const PictureOptions& defaults, const Destination& to)
{
    Planned planned;
    Format format = Format::Bmp;
    PictureOptions options = defaults;
    std::string text;
    planned.problem = FieldsProblem(job, &format, &options, to);
    if (!planned.problem.empty()) {
        return planned;
    }
    if (!Cp1252FromUtf8(job.text, &text)) {
        planned.problem = "the text has a character that code page 1252 does not have";
    }
    if (planned.problem.empty()) {
        planned.problem = LineOptions(job, format, text, &options);
    }
    if (planned.problem.empty()) {
        planned = PlanPicture(format, text, options);
        planned.problem = Utf8FromCp1252(planned.problem.c_str());
    }
    if (!planned.problem.empty()) {
        Taken(to, job.file, &planned.problem); // a file the line may not write comes first
    }
    return planned;
}

#if defined(_WIN32)
// Whether Windows takes a name for one of its devices, which it opens by that name in any folder
// and with any extension (CON, NUL.png, com1.svg).
bool DeviceName(const std::string& name)
{
    std::string base = Lowercase(name.substr(0, name.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    const bool numbered = base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
                          std::isdigit(static_cast<unsigned char>(base[3])) != 0;
    return numbered || base == "con" || base == "prn" || base == "aux" || base == "nul";
}
#endif

// The name of a line's file from --name's template, or "" with the reason in problem. The values
// are the list's: the name they make stays one name in the output folder (no folder of its own,
// not . or .., no control character, on Windows no stream or device), whatever the list holds.
std::string NameFromTemplate(const std::string& pattern, const Job& job, size_t line, std::string* problem)
{
    std::string name = ExpandTemplate(pattern, job, line, problem);
#if defined(_WIN32)
    const char* separators = "/\\:";
#else
    const char* separators = "/\\";
#endif
    const std::string made = "the file name " + InQuotes(pattern) + " makes " + InQuotes(name);
    if (!problem->empty()) {
        *problem = "the file name " + InQuotes(pattern) + ": " + *problem;
    } else if (name.find_first_of(separators) != std::string::npos) {
        *problem = made + ", and a name from the list holds no " +
                   (std::strchr(separators, ':') != nullptr ? "'/', '\\' or ':'" : "'/' or '\\'") +
                   " (--output-dir gives the folder)";
    } else if (name == "." || name == ".." || Quoted(name) != name) {
        *problem = made + ", which is no file name";
    }
#if defined(_WIN32)
    if (problem->empty() && DeviceName(name)) {
        *problem = made + ", which Windows takes for a device";
    }
#endif
    return problem->empty() ? name : "";
}

// A line's file and text as its report shows them, before what happened to it.
std::string Shown(const Job& job)
{
    const std::string text = Quoted(job.text);
    return (job.file.empty() ? "" : Quoted(job.file) + ", ") + "text " +
           (text == job.text ? "\"" + text + "\"" : text) + ": ";
}

// A line's format and file where it leaves them to --format and --name: without --name, the file
// of a list that names none is the text with the format's extension ({text}.png). The record's
// problem says why the template gives it none.
void Resolve(const BatchSettings& settings, bool namesFiles, Record* record)
{
    Job& job = record->job;
    Format format = Format::Bmp;
    if (record->blank || !record->problem.empty()) {
        return;
    }
    job.format = job.format.empty() ? settings.format : job.format;
    const std::string pattern = !settings.name.empty() ? settings.name
                                : namesFiles || job.text.empty() || !ParseFormat(job.format, &format)
                                    ? ""
                                    : std::string("{text}.") + FactsOf(format).word;
    if (job.file.empty() && !pattern.empty()) {
        std::string problem;
        job.file = NameFromTemplate(pattern, job, record->line, &problem);
        record->problem = problem.empty() ? "" : Shown(job) + problem;
    }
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

// What one record of the list comes to: "" when its picture was written or it holds nothing to
// draw, else its report: its line, its file and text, and why it failed.
std::string RunRecord(const Record& record, const PictureOptions& defaults, const Destination& to,
                      bool* inPlace)
{
    if (record.blank) {
        return "";
    }
    const std::string line = "line " + std::to_string(record.line) + ": ";
    if (!record.problem.empty()) {
        return line + record.problem;
    }
    const Job& job = record.job;
    Planned planned = PlanJob(job, defaults, to);
    if (!planned.problem.empty()) {
        return line + Shown(job) + Escaped(planned.problem);
    }
    Written written = WritePicture(planned.plan, PathOf(to, job.file));
    *inPlace = written.inPlace;
    std::string taken;
    if (written.result != BAR_OUT_OK && Taken(to, job.file, &taken)) {
        return line + Shown(job) + Escaped(taken);
    }
    return written.result == BAR_OUT_OK ? "" : line + Shown(job) + "not written: " + written.reason;
}

// Keeps the calling thread's writes off the list and, where the lines name their files as they
// are, standard output: what Taken tells of a line, found by the writer only where a file is.
void KeepWrites(const Destination& to)
{
#if defined(_WIN32)
    (void)to;
#else
    ConfineFileWrites(to.fd);
    unsigned long long devices[2] = {}, inodes[2] = {};
    int count = 0;
    for (const FileIdentity* id : {to.list.regular ? &to.list : nullptr, to.folder.empty() ? &to.out : nullptr}) {
        if (id != nullptr && id->known) {
            devices[count] = id->device;
            inodes[count++] = id->index;
        }
    }
    KeepFileWritesOff(devices, inodes, count);
#endif
    BeginFileBatch();
}

// Ends what KeepWrites began on the calling thread.
void ReleaseWrites()
{
    EndFileBatch();
#if !defined(_WIN32)
    KeepFileWritesOff(nullptr, nullptr, 0);
    ConfineFileWrites(-1);
#endif
}

// How many records are read ahead of the last one reported: memory stays bounded whatever the
// list, and a pipe's first lines are drawn before it ends.
constexpr size_t Window = 4096;

// Several jobs hand lines over in runs: the reporter is woken once the next Chunk lines are done
// (or the last one read), and a reader waiting for room once a quarter of the window is free.
constexpr size_t Chunk = 64;
constexpr size_t Room = Window / 4;

// One record on its way: its place in the list's order and the record.
struct Item {
    size_t line = 0;
    Record record;
};

// What became of one line: its report ("" for none) and whether its picture was written, in place.
struct Outcome {
    std::string problem;
    bool written = false, inPlace = false;
};

// The lines done so far and the pictures written, for the progress line and the summary.
struct Tally {
    size_t finished = 0, written = 0, inPlace = 0;

    void Add(const Outcome& outcome)
    {
        ++finished;
        written += outcome.written ? 1 : 0;
        inPlace += outcome.inPlace ? 1 : 0;
    }
};

// Draws and writes one line's picture.
Outcome RunItem(const Item& item, const PictureOptions& defaults, const Destination& to)
{
    Outcome outcome;
    bool inPlace = false;
    outcome.problem = RunRecord(item.record, defaults, to, &inPlace);
    outcome.written = !item.record.blank && outcome.problem.empty();
    outcome.inPlace = outcome.written && inPlace;
    return outcome;
}

// What a batch came to: its tally, the lines read and failed, and why the list was not read to
// its end ("" where it was).
struct Ran {
    Tally tally;
    size_t read = 0, failed = 0;
    std::string stopped;
};

// Where the records read go: each given in turn (false stops the reading), and told when the list
// has nothing more in hand and the reading is about to wait (may be empty).
struct Sink {
    std::function<bool(Item&&)> give;
    std::function<void()> quiet;
};

// The folders a list's files go into that do not exist, each told once at the head of the report
// rather than in every line's failure; a bounded memory of the folders looked at.
class MissingFolders {
  public:
    explicit MissingFolders(const Destination& to) : to_(to) {}

    void Tell(const std::string& file)
    {
        size_t slash = file.find_last_of(Slashes);
        std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
        if (folder.empty() || seen_.count(folder) != 0) {
            return;
        }
        if (seen_.size() >= 4096) {
            seen_.clear();
        }
        seen_.insert(folder);
#if defined(_WIN32)
        Stat info = {};
        int found = StatOf(PathOf(to_, folder), &info);
#else
        struct stat info = {};
        int found = to_.fd >= 0 ? fstatat(to_.fd, folder.c_str(), &info, 0) : stat(folder.c_str(), &info);
#endif
        if (found != 0 || !S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "batch: no folder %s: the lines writing into it fail\n",
                         Quoted(folder).c_str());
        }
    }

  private:
#if defined(_WIN32)
    static constexpr const char* Slashes = "/\\";
#else
    static constexpr const char* Slashes = "/";
#endif
    const Destination& to_;
    std::set<std::string> seen_;
};

// Tells once, at the head of the report, that the list is read as code page 1252, when its first
// line beyond ASCII has shown it; whether it has been told.
bool TellCp1252(const ListReader& reader, const std::string& listPath)
{
    if (reader.Cp1252Line() == 0) {
        return false;
    }
    std::fprintf(stderr, "batch: %s: line %zu is not UTF-8; the list is read as code page 1252\n",
                 Quoted(listPath).c_str(), reader.Cp1252Line());
    return true;
}

// What is wrong with --name for the list's header: a column it names that the list lacks; "".
std::string TemplateColumnsProblem(const std::string& pattern, const std::vector<std::string>& header)
{
    Job probe;
    for (const std::string& name : header) {
        probe.cells.push_back(Cell{name, ""});
    }
    std::string problem;
    ExpandTemplate(pattern, probe, 1, &problem);
    return problem.empty() ? "" : "--name " + InQuotes(pattern) + ": " + problem;
}

// Writes a report line to standard error; a closed pipe there ends the batch as an interrupt does.
void Report(const std::string& line, bool terminal)
{
    if (std::fprintf(stderr, "%s%s\n", terminal ? "\r" : "", line.c_str()) < 0 || std::fflush(stderr) != 0) {
        if (errno == EPIPE) {
            Interrupted = 1;
        }
    }
}

// Reads the list line by line and gives each to the sink, with its format and file from
// --format and --name where it leaves them; the problems of lines that cannot be drawn at all go
// with them. A --name naming a column the list lacks stops the list at its first line to draw.
// Returns the reason the list could not be read to its end, or "".
std::string ReadList(std::FILE* in, const std::string& listPath, const BatchSettings& settings, const Sink& sink,
                     const Destination& to)
{
    ListReader reader(in, &Interrupted, sink.quiet);
    MissingFolders missing(to);
    Item item;
    bool told = false, checked = settings.name.empty();
    std::string stopped;
    for (size_t order = 0; stopped.empty() && reader.Next(&item.record); ++order) {
        told = told || TellCp1252(reader, listPath);
        if (!checked && !item.record.blank && item.record.problem.empty()) {
            checked = true;
            stopped = TemplateColumnsProblem(settings.name, reader.Header());
        }
        Resolve(settings, reader.NamesFiles(), &item.record);
        item.line = order;
        missing.Tell(item.record.job.file);
        if (!stopped.empty() || !sink.give(std::move(item))) {
            break;
        }
    }
    if (!told) {
        TellCp1252(reader, listPath);
    }
    return stopped.empty() ? reader.Stopped() : stopped;
}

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
            ran_.tally.Add(outcome);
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

// One drawing thread's lines as the reader hands them over, in line order.
struct Lane {
    std::mutex lock;
    std::condition_variable woken;
    std::deque<Item> items;
    bool closed = false, waiting = false;
};

// What the reader, the drawing threads and the reporter of several jobs share. Lines are read at
// most Window ahead of the last one reported, and outcomes wait in a ring of that size: a few
// bytes a line in flight, however long the list. Each waiting thread is woken alone and only when
// there is a run of work for it: a drawing thread when lines come to its empty lane, the reporter
// when the next Chunk lines are done, the reader when a quarter of the window is free.
class Handoff {
  public:
    explicit Handoff(int jobs) : lanes_(static_cast<size_t>(jobs)), slots_(Window) {}

    // The reader: waits for room in the window, then gives the line to the thread of its file.
    bool Give(Item item, const std::string& key)
    {
        if (Interrupted != 0 || (item.line >= roomUntil_ && !WaitForRoom(item.line))) {
            return false;
        }
        const size_t line = item.line;
        Lane& lane = lanes_[std::hash<std::string>()(key) % lanes_.size()];
        std::unique_lock<std::mutex> guard(lane.lock);
        lane.items.push_back(std::move(item));
        const bool wake = lane.waiting;
        guard.unlock();
        read_.store(line + 1);
        if (wake) {
            lane.woken.notify_one();
        }
        return true;
    }

    // The reader has come to the list's end (or stopped).
    void Close()
    {
        for (Lane& lane : lanes_) {
            std::lock_guard<std::mutex> guard(lane.lock);
            lane.closed = true;
            lane.woken.notify_one();
        }
        std::lock_guard<std::mutex> guard(lock_);
        ended_ = true;
        reporterWakes_.notify_one();
    }

    // A drawing thread: every line its lane holds, once it holds any; false when none will come or
    // the batch was interrupted (the lines not yet begun are left).
    bool Take(size_t thread, std::deque<Item>* items)
    {
        Lane& lane = lanes_[thread];
        std::unique_lock<std::mutex> guard(lane.lock);
        while (lane.items.empty() && !lane.closed && Interrupted == 0) {
            lane.waiting = true;
            lane.woken.wait(guard);
            lane.waiting = false;
        }
        if (lane.items.empty() || Interrupted != 0) {
            return false;
        }
        items->swap(lane.items);
        return true;
    }

    // A drawing thread's outcome for a line.
    void Set(size_t line, Outcome outcome)
    {
        std::unique_lock<std::mutex> guard(lock_);
        Slot& slot = slots_[line % Window];
        slot.done = true;
        tally_.Add(outcome);
        slot.problem = std::move(outcome.problem);
        const bool wake = reporterWaiting_ && (line == from_ || line == until_) && RunDone();
        guard.unlock();
        if (wake) {
            reporterWakes_.notify_one();
        }
    }

    // A drawing thread has left.
    void Leave()
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++left_;
        reporterWakes_.notify_one();
    }

    // The reporter: the problems of the lines from line on that are done, in order, waiting at
    // most a while for a run of them; *over once no line is left to report.
    void Next(size_t line, std::vector<std::string>* problems, bool* over, std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> guard(lock_);
        from_ = line;
        const size_t read = read_.load();
        until_ = read > line ? std::min(line + Chunk, read) - 1 : line;
        reporterWaiting_ = true;
        reporterWakes_.wait_for(guard, most, [&] { return RunDone() || Over(line); });
        reporterWaiting_ = false;
        for (; slots_[line % Window].done; ++line) {
            Slot& slot = slots_[line % Window];
            problems->push_back(std::move(slot.problem));
            slot = Slot();
        }
        *over = Over(line);
        reported_ = line;
        const bool room = readerWaiting_ && (reported_ + Window >= readerLine_ + Room || *over);
        guard.unlock();
        if (room) {
            roomWakes_.notify_one();
        }
    }

    // Wakes every thread to look at the interrupt.
    void Wake()
    {
        for (Lane& lane : lanes_) {
            std::lock_guard<std::mutex> guard(lane.lock);
            lane.woken.notify_one();
        }
        std::lock_guard<std::mutex> guard(lock_);
        roomWakes_.notify_one();
        reporterWakes_.notify_one();
    }

    Tally Counts()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return tally_;
    }

    // Lines in the list once its end is known, else 0.
    size_t Total()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return ended_ ? read_.load() : 0;
    }

  private:
    struct Slot {
        bool done = false;
        std::string problem;
    };

    // Waits until line fits the window; false once interrupted.
    bool WaitForRoom(size_t line)
    {
        std::unique_lock<std::mutex> guard(lock_);
        readerLine_ = line;
        readerWaiting_ = true;
        roomWakes_.wait(guard, [&] { return line < reported_ + Window || Interrupted != 0; });
        readerWaiting_ = false;
        roomUntil_ = reported_ + Window;
        return Interrupted == 0;
    }

    // Whether the run the reporter waits for is done.
    bool RunDone() const
    {
        return slots_[from_ % Window].done && slots_[until_ % Window].done;
    }

    // Whether no line from line on is left to report.
    bool Over(size_t line) const
    {
        return !slots_[line % Window].done && ((ended_ && line >= read_) || left_ == lanes_.size());
    }

    std::vector<Lane> lanes_;
    std::mutex lock_;
    std::condition_variable roomWakes_, reporterWakes_;
    std::vector<Slot> slots_;
    Tally tally_;
    std::atomic<size_t> read_{0}; // lines given, set by the reader alone
    size_t reported_ = 0, left_ = 0, from_ = 0, until_ = 0, readerLine_ = 0;
    size_t roomUntil_ = 0; // the reader's own: lines before it fit the window
    bool ended_ = false, reporterWaiting_ = false, readerWaiting_ = false;
};

// Starts the drawing threads: each takes the lines of its files in order, a run at a time, until
// its lane ends or the batch is interrupted, and finishes the picture in hand.
std::vector<std::thread> StartDrawing(Handoff* handoff, int jobs, const PictureOptions& defaults,
                                      const Destination& to)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back([handoff, t, &defaults, &to] {
            KeepWrites(to);
            std::deque<Item> items;
            while (handoff->Take(static_cast<size_t>(t), &items)) {
                for (; !items.empty() && Interrupted == 0; items.pop_front()) {
                    handoff->Set(items.front().line, RunItem(items.front(), defaults, to));
                }
                items.clear();
            }
            ReleaseWrites();
            handoff->Leave();
        });
    }
    return threads;
}

// Reports, in line order, each line's problem as it is done, with progress on a terminal; returns
// the number of lines that failed.
size_t ReportInOrder(Handoff* handoff, bool terminal, std::chrono::steady_clock::time_point start)
{
    size_t failed = 0;
    bool woken = false;
    for (size_t i = 0;;) {
        std::vector<std::string> problems;
        bool over = false;
        handoff->Next(i, &problems, &over, std::chrono::milliseconds(50));
        for (const std::string& problem : problems) {
            if (!problem.empty()) {
                ++failed;
                Report(problem, terminal);
            }
        }
        i += problems.size();
        if (over) {
            return failed;
        }
        if (Interrupted != 0 && !woken) {
            woken = true; // the waiting threads look at the interrupt
            handoff->Wake();
        }
        if (problems.empty() && terminal) {
            ShowProgress(handoff->Counts().finished, handoff->Total(), start);
        }
    }
}

// The batch on a reading thread, settings.jobs drawing threads and this one reporting.
Ran RunJobs(std::FILE* in, const std::string& listPath, const BatchSettings& settings,
            const PictureOptions& defaults, const Destination& to, bool terminal,
            std::chrono::steady_clock::time_point start)
{
    Handoff handoff(settings.jobs);
    Ran ran;
    std::thread reader([&] {
        // Lines naming the same file go to one drawing thread and are written in list order.
        Sink sink{[&handoff](Item&& item) {
                      const std::string key = item.record.job.file;
                      return handoff.Give(std::move(item), key);
                  },
                  nullptr};
        ran.stopped = ReadList(in, listPath, settings, sink, to);
        handoff.Close();
    });
    std::vector<std::thread> threads = StartDrawing(&handoff, settings.jobs, defaults, to);
    ran.failed = ReportInOrder(&handoff, terminal, start);
    handoff.Wake();
    reader.join();
    for (std::thread& thread : threads) {
        thread.join();
    }
    ran.tally = handoff.Counts();
    ran.read = handoff.Total();
    return ran;
}

// Closes the list and the output folder, and ends the progress line on a terminal.
void Finish(std::FILE* in, const Destination& to, bool terminal)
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
    Finish(in, to, terminal);
    return Summary(ran, listPath);
}
