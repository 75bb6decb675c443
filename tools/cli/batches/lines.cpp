// One line of a batch: where its file goes and what it may not overwrite, its options from the
// list's columns, its picture drawn and written, and its report; the list read into records.
// SPDX-License-Identifier: Apache-2.0
#include "batches/lines.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <vector>

#include "output/output.h"
#include "request/names.h"
#include "request/text.h"
#include "write/write.h"

namespace {

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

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
// "" or why the line cannot take a size it gives. The text is checked in the picture's work.
std::string LineOptions(const Job& job, Format format, const std::string& text, PictureWork* work,
                        PictureOptions* p)
{
    const int kind = PictureKind(text, *p, work);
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
    std::shared_ptr<PictureWork> work = NewPictureWork(); // the kind's check is the plan's
    if (planned.problem.empty()) {
        planned.problem = LineOptions(job, format, text, work.get(), &options);
    }
    if (planned.problem.empty()) {
        planned = PlanPicture(format, text, options, std::move(work));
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

} // namespace

#if defined(_WIN32)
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

void ReleaseWrites()
{
    EndFileBatch();
#if !defined(_WIN32)
    KeepFileWritesOff(nullptr, nullptr, 0);
    ConfineFileWrites(-1);
#endif
}

Outcome RunItem(const Item& item, const PictureOptions& defaults, const Destination& to)
{
    Outcome outcome;
    bool inPlace = false;
    outcome.problem = RunRecord(item.record, defaults, to, &inPlace);
    outcome.written = !item.record.blank && outcome.problem.empty();
    outcome.inPlace = outcome.written && inPlace;
    return outcome;
}

void Report(const std::string& line, bool terminal)
{
    if (std::fprintf(stderr, "%s%s\n", terminal ? "\r" : "", line.c_str()) < 0 || std::fflush(stderr) != 0) {
        if (errno == EPIPE) {
            Interrupted = 1;
        }
    }
}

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
