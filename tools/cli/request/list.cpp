// Lists: lines as they come, records of one line or more, a header's separator and columns.
// SPDX-License-Identifier: Apache-2.0
#include "request/list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include "platform/win32.h"

#include <io.h>
#define fileno _fileno
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "formats/format.h"
#include "request/text.h"

namespace {

// A list read as it comes, a line at a time, keeping at most MaxRecord bytes of a line.
class LineReader {
  public:
    enum class Got { Line, TooLong, NotText, End, Failed };

    LineReader(std::FILE* in, const volatile std::sig_atomic_t* stop, std::function<void()> quiet)
        : in_(in), stop_(stop), quiet_(std::move(quiet))
    {
    }

    // The next line without its line end: LF, CRLF or a lone CR (a Mac spreadsheet's), in any
    // mix, CRs run together before an LF making one end (a CRLF file converted twice). TooLong:
    // the line had more than MaxRecord bytes and is skipped; NotText: such a line holds NUL
    // bytes, so the list is no text and the rest is not read.
    Got Next(std::string* line)
    {
        line->clear();
        if (crs_ > 0 && !SettleCrs()) {
            return Got::Failed;
        }
        if (crs_ > 0) {
            return Got::Line; // a blank line between two lone CRs
        }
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
            const char* stop = std::find_if(at_, end_, [](char c) { return c == '\n' || c == '\r'; });
            size_t length = static_cast<size_t>(stop - at_);
            if (!tooLong && line->size() + length <= MaxRecord) {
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
            at_ = stop == end_ ? end_ : stop + 1;
            if (stop != end_) {
                crs_ = *stop == '\r' ? 1 : 0;
                break;
            }
        }
        started_ = false;
        Trim(line);
        return nul ? Got::NotText : tooLong ? Got::TooLong : Got::Line;
    }

  private:
  public:
    // Whether the first line began with UTF-8's byte-order mark.
    bool Bom() const
    {
        return bom_;
    }

  private:
    // The first line's UTF-8 byte-order mark goes.
    void Trim(std::string* line)
    {
        if (first_) {
            first_ = false;
            bom_ = line->compare(0, 3, "\xEF\xBB\xBF") == 0;
            if (bom_) {
                line->erase(0, 3);
            }
        }
    }

    // After a line that a CR ended: the CRs that follow it and an LF after them are that one line
    // end; CRs followed by anything else are each a line end of its own, and crs_ keeps one for
    // every blank line still to give. False when the list cannot be read on.
    bool SettleCrs()
    {
        for (;;) {
            if (at_ == end_ && !Fill()) {
                if (failed_) {
                    return false;
                }
                break;
            }
            if (*at_ == '\r') {
                ++crs_;
                ++at_;
                continue;
            }
            if (*at_ == '\n') {
                ++at_;
                crs_ = 0;
            }
            break;
        }
        crs_ = crs_ > 0 ? crs_ - 1 : 0;
        return true;
    }

    // Reads what has come, as soon as it comes: a pipe's first lines are not held back until a
    // buffer is full. A quiet pipe is watched rather than waited on, so that an interrupt ends it.
    bool Fill()
    {
        int fd = fileno(in_);
        long n = -1;
        do {
#if defined(_WIN32)
            if (quiet_ && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
                quiet_(); // a pipe's read may wait, and nothing tells beforehand whether it will
            }
            n = _read(fd, buffer_, static_cast<unsigned int>(sizeof buffer_));
#else
            struct pollfd ready = {fd, POLLIN, 0};
            if (quiet_ && ::poll(&ready, 1, 0) == 0) {
                quiet_();
            }
            while (*stop_ == 0 && ::poll(&ready, 1, 100) == 0) {
            }
            if (*stop_ != 0) {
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
    const volatile std::sig_atomic_t* stop_;
    std::function<void()> quiet_;
    char buffer_[65536];
    const char* at_ = buffer_;
    const char* end_ = buffer_;
    bool first_ = true, started_ = false, failed_ = false, bom_ = false;
    size_t crs_ = 0; // the CRs of the last line end, while it is not known how many lines they end
};

std::string Trim(const std::string& cell)
{
    size_t first = cell.find_first_not_of(" \t"), last = cell.find_last_not_of(" \t");
    return first == std::string::npos ? "" : cell.substr(first, last - first + 1);
}

// A CSV record read a character at a time, as spreadsheets write RFC 4180: a field whose first
// character past its blanks is a quote is quoted up to the lone quote that closes it, "" within it
// standing for one quote, and the blanks outside its quotes are padding; a quote anywhere else is
// the text's own. Without a separator ('\0') the record is one field.
class CsvRecord {
  public:
    explicit CsvRecord(char separator) : separator_(separator), fields_(1) {}

    void Add(const std::string& text)
    {
        for (char c : text) {
            Take(c);
        }
    }

    // Whether a quoted field is still open, so that the record goes on over the next line.
    bool Open() const
    {
        return at_ == At::Quoted;
    }

    // The record's fields, once it is whole.
    std::vector<std::string> Finish()
    {
        EndField();
        return std::move(fields_);
    }

  private:
    enum class At { Start, Plain, Quoted, Quote, Closed }; // Quote: a quote seen in a quoted field

    void Take(char c)
    {
        std::string& field = fields_.back();
        if (at_ == At::Quote && c == '"') {
            field += '"';
            at_ = At::Quoted;
            return;
        }
        if (at_ == At::Quoted) {
            if (c == '"') {
                at_ = At::Quote;
            } else {
                field += c;
            }
            return;
        }
        if (separator_ != '\0' && c == separator_) {
            EndField();
            fields_.emplace_back();
            at_ = At::Start;
            return;
        }
        EndQuote();
        if (at_ == At::Start && c == '"') {
            field.clear(); // the blanks before the quote
            at_ = At::Quoted;
            return;
        }
        at_ = at_ == At::Start && c != ' ' && c != '\t' ? At::Plain : at_;
        field += c;
    }

    // A quote that no second one follows closes its field.
    void EndQuote()
    {
        if (at_ == At::Quote) {
            at_ = At::Closed;
            closed_ = fields_.back().size();
        }
    }

    // The blanks after a closing quote are padding; what else follows it is kept.
    void EndField()
    {
        EndQuote();
        std::string& field = fields_.back();
        if (at_ == At::Closed && field.find_first_not_of(" \t", closed_) == std::string::npos) {
            field.erase(closed_);
        }
    }

    char separator_;
    std::vector<std::string> fields_;
    At at_ = At::Start;
    size_t closed_ = 0; // the field's length at its closing quote
};

// A column's name as names are compared: ASCII letters in lower case, and the umlauts and sharp s
// (UTF-8, either case) as the two letters German writes for them, so that Höhe, HÖHE and Hoehe
// are one name.
std::string NameKey(const std::string& name)
{
    // clang-format off
    static const char* const Letters[][2] = {
        {"\xC3\x84", "ae"}, {"\xC3\xA4", "ae"}, {"\xC3\x96", "oe"}, {"\xC3\xB6", "oe"},
        {"\xC3\x9C", "ue"}, {"\xC3\xBC", "ue"}, {"\xC3\x9F", "ss"}, {"\xE1\xBA\x9E", "ss"},
    };
    // clang-format on
    std::string key;
    for (size_t at = 0; at < name.size();) {
        const auto* letter = std::find_if(std::begin(Letters), std::end(Letters), [&](const auto& l) {
            return name.compare(at, std::strlen(l[0]), l[0]) == 0;
        });
        if (letter != std::end(Letters)) {
            key += (*letter)[1];
            at += std::strlen((*letter)[0]);
        } else {
            key += Lowercase(std::string(1, name[at++]));
        }
    }
    return key;
}

// The columns the tool reads, each by the names it knows it by (English, then German), compared
// as NameKey compares them; the first name is the one the tool calls it.
struct Role {
    std::string Job::*cell;
    const char* names; // ", " between them
};

// clang-format off
const Role Roles[] = {
    {&Job::format,        "format"                                        },
    {&Job::code,          "code, Typ, Symbologie"                         },
    {&Job::text,          "text, EAN, GTIN, Inhalt, Daten"                },
    {&Job::file,          "file, Datei"                                   },
    {&Job::module,        "module, Modul"                                 },
    {&Job::magnification, "magnification, Vergr\xC3\xB6\xC3\x9F" "erung"},
    {&Job::height,        "height, H\xC3\xB6he"                           },
    {&Job::dpi,           "dpi"                                           },
};
// clang-format on
constexpr size_t RoleCount = sizeof Roles / sizeof Roles[0], TextRole = 2, FileRole = 3;

// Whether a name (its NameKey) is one of a role's.
bool Names(const Role& role, const std::string& key)
{
    const std::string names = role.names;
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(", ", at), names.size());
        if (NameKey(names.substr(at, end - at)) == key) {
            return true;
        }
        at = end + 2;
    }
    return false;
}

// The names of some of a list's columns as a report shows them, at most 16.
std::string NamesShown(const std::vector<std::string>& names)
{
    std::string shown;
    for (size_t i = 0; i < names.size() && i < 16; ++i) {
        shown += (i == 0 ? "" : ", ") + InQuotes(names[i]);
    }
    return names.size() > 16 ? shown + ", ... (" + std::to_string(names.size()) + " in all)" : shown;
}

// Where a CSV list's cells are: its separator ('\0' for a single column), the header's names and
// each role's column (names.size() where the header has none).
struct Columns {
    char separator = 0;
    std::vector<std::string> names;
    size_t at[RoleCount] = {};
};

// The columns of a header row under one separator; false where no column is the text, or with the
// reason in problem where two columns are one role's.
bool MapColumns(const std::string& line, char separator, Columns* columns, std::string* problem)
{
    CsvRecord record(separator);
    record.Add(line);
    if (record.Open()) {
        return false;
    }
    columns->separator = separator;
    columns->names = record.Finish();
    std::vector<std::string>& names = columns->names;
    std::fill(std::begin(columns->at), std::end(columns->at), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = Trim(names[i]);
        for (size_t r = 0; r < RoleCount; ++r) {
            if (!Names(Roles[r], NameKey(names[i]))) {
                continue;
            }
            if (columns->at[r] < names.size()) {
                const std::string role = Roles[r].names;
                *problem = "two columns for the " + role.substr(0, role.find(',')) + ", " +
                           InQuotes(names[columns->at[r]]) + " and " + InQuotes(names[i]) +
                           "; rename the one that is not";
                return false;
            }
            columns->at[r] = i;
        }
    }
    return columns->at[TextRole] < names.size();
}

// The columns of a header row: the separator (semicolon, comma or tab) under which a cell names
// the text, the one giving the most cells where several do, none for a single column; false where
// no cell is the text, problem saying why where two cells name one column.
bool HeaderOf(const std::string& line, Columns* columns, std::string* problem)
{
    bool found = false;
    for (char separator : {';', ',', '\t'}) {
        Columns mapped;
        if (MapColumns(line, separator, &mapped, problem) &&
            (!found || mapped.names.size() > columns->names.size())) {
            *columns = std::move(mapped);
            found = true;
        }
    }
    if (found) {
        problem->clear();
        columns->separator = columns->names.size() == 1 ? '\0' : columns->separator;
    }
    return found;
}

// Why a first line is neither a header nor a FORMAT;CODE;TEXT;FILE line: the cells it has and the
// names the tool reads.
std::string NoHeader(const std::string& line)
{
    std::vector<std::string> most;
    for (char separator : {';', ',', '\t'}) {
        CsvRecord record(separator);
        record.Add(line);
        std::vector<std::string> cells = record.Finish();
        most = cells.size() > most.size() ? cells : most;
    }
    std::transform(most.begin(), most.end(), most.begin(), Trim);
    std::string names;
    for (const Role& role : Roles) {
        names += std::string(names.empty() ? "" : "; ") + role.names;
    }
    return " is neither a header with a text column nor a FORMAT;CODE;TEXT;FILE line (a format word "
           "first): its cells are " +
           NamesShown(most) + "; a header's text column is named " + Roles[TextRole].names +
           ", and it may have columns named " + names + " (any letter case)";
}

// A field of a FORMAT;CODE;TEXT;FILE line, quoted or not, read as one CSV cell (RFC 4180); a
// quote left open is taken as it is.
std::string FieldOf(const std::string& field)
{
    if (field.find('"') == std::string::npos) {
        return field; // nothing quoted: the cell is the field as it is
    }
    CsvRecord cell('\0');
    cell.Add(field);
    return cell.Open() ? field : cell.Finish()[0];
}

// FORMAT;CODE;TEXT;FILE - the text may hold semicolons, so the file is the last field. The text
// exactly as the line has it, the others trimmed.
bool SplitSemicolons(const std::string& line, Job* job)
{
    size_t first = line.find(';');
    size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    size_t last = line.rfind(';');
    if (second == std::string::npos || last <= second) {
        return false;
    }
    job->format = Trim(FieldOf(line.substr(0, first)));
    job->code = Trim(FieldOf(line.substr(first + 1, second - first - 1)));
    job->text = FieldOf(line.substr(second + 1, last - second - 1));
    job->file = Trim(FieldOf(line.substr(last + 1)));
    return true;
}

// Whether a line is blank or a comment, with nothing to draw.
bool Nothing(const std::string& line)
{
    return line.empty() || line[0] == '#';
}

} // namespace

struct ListReader::State {
    State(std::FILE* in, const volatile std::sig_atomic_t* stop, std::function<void()> quiet)
        : lines(in, stop, std::move(quiet))
    {
    }

    bool Next(Record* record);

  private:
    bool NextLine(std::string* line, std::string* problem);
    void Decode(std::string* line);
    bool Decide(const std::string& line);
    std::vector<std::string> JoinQuoted(const std::string& first, std::string* problem);
    void CsvJob(const std::vector<std::string>& fields, Record* record) const;

    LineReader lines;
    size_t read = 0; // lines read
    bool over = false;
    bool notUtf8 = false; // a line of the record is no UTF-8 in a list read as UTF-8

  public:
    // What the list is, told by its first line that is not blank or a comment.
    enum class Kind { Unknown, Lines, Csv } kind = Kind::Unknown;
    Columns columns;
    std::string stopped;
    // How the list's bytes are read: UTF-8 until the first line beyond ASCII shows otherwise;
    // cp1252Line is that line's number where it was no UTF-8 and made the list code page 1252.
    enum class Encoding { Unknown, Utf8, Cp1252 } encoding = Encoding::Unknown;
    size_t cp1252Line = 0;
};

// The next line of the list into line; false at its end or where it cannot be read on, with the
// reason in stopped. A line too long for a record, or with a NUL byte, is the record's problem.
bool ListReader::State::NextLine(std::string* line, std::string* problem)
{
    LineReader::Got got = lines.Next(line);
    ++read;
    if (got == LineReader::Got::Line && read == 1 &&
        (line->compare(0, 2, "\xFF\xFE") == 0 || line->compare(0, 2, "\xFE\xFF") == 0)) {
        stopped = "it is UTF-16 text; save it as UTF-8 (a spreadsheet's \"CSV UTF-8\")";
        over = true;
        return false;
    }
    if (got == LineReader::Got::Line) {
        Decode(line);
    }
    if (got == LineReader::Got::Line && line->find('\0') != std::string::npos) {
        *problem = "a NUL byte in the line";
    } else if (got == LineReader::Got::TooLong) {
        *problem = "longer than " + std::to_string(MaxRecord) + " bytes";
    } else if (got == LineReader::Got::NotText) {
        stopped = "line " + std::to_string(read) + " is no text (NUL bytes, no line end within " +
                  std::to_string(MaxRecord) + " bytes)";
    } else if (got == LineReader::Got::Failed) {
        stopped = "it cannot be read to its end";
    }
    over = got == LineReader::Got::End || got == LineReader::Got::NotText || got == LineReader::Got::Failed;
    return !over;
}

void ListReader::State::Decode(std::string* line)
{
    if (encoding == Encoding::Unknown && lines.Bom()) {
        encoding = Encoding::Utf8;
    }
    if (encoding == Encoding::Cp1252) {
        *line = Utf8FromCp1252(*line);
        return;
    }
    if (std::all_of(line->begin(), line->end(), [](char c) { return (c & 0x80) == 0; })) {
        return;
    }
    if (IsUtf8(*line)) {
        encoding = Encoding::Utf8;
    } else if (encoding == Encoding::Unknown) {
        encoding = Encoding::Cp1252;
        cp1252Line = read;
        *line = Utf8FromCp1252(*line);
    } else {
        notUtf8 = true;
    }
}

// What the list is, told by its first line that is not blank or a comment: FORMAT;CODE;TEXT;FILE
// lines where that line is one (a format word first), else CSV under the header it is. False with
// the reason in stopped for a line that is neither: the list is refused once, not line by line.
bool ListReader::State::Decide(const std::string& line)
{
    Job job;
    Format format = Format::Bmp;
    std::string problem;
    if (SplitSemicolons(line, &job) && ParseFormat(job.format, &format)) {
        kind = Kind::Lines;
    } else if (HeaderOf(line, &columns, &problem)) {
        kind = Kind::Csv;
    } else {
        stopped = "line " + std::to_string(read) + (problem.empty() ? NoHeader(line) : ": " + problem);
        over = true;
    }
    return !over;
}

// A CSV record's fields, going on over the lines a quoted field holds; problem says where it
// cannot.
std::vector<std::string> ListReader::State::JoinQuoted(const std::string& first, std::string* problem)
{
    CsvRecord record(columns.separator);
    record.Add(first);
    size_t size = first.size();
    std::string more;
    while (record.Open()) {
        if (size > MaxRecord || !NextLine(&more, problem)) {
            const std::string unclosed =
                size > MaxRecord
                    ? "a quoted field does not end within " + std::to_string(MaxRecord) + " bytes"
                    : "a quoted field is not closed before the list ends";
            *problem = problem->empty() ? unclosed : *problem;
            return {};
        }
        if (!problem->empty()) {
            return {};
        }
        record.Add("\n");
        record.Add(more);
        size += 1 + more.size();
    }
    return record.Finish();
}

// A CSV record's job from the cells of the header's columns: the text's exact, the others trimmed.
void ListReader::State::CsvJob(const std::vector<std::string>& fields, Record* record) const
{
    const std::vector<std::string>& names = columns.names;
    std::vector<std::string> cells(fields.size());
    std::transform(fields.begin(), fields.end(), cells.begin(), Trim);
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }) ||
        cells[0].compare(0, 1, "#") == 0) {
        record->blank = true;
        return;
    }
    size_t needed = 0;
    for (size_t at : columns.at) {
        needed = at < names.size() ? std::max(needed, at + 1) : needed;
    }
    if (cells.size() < needed) {
        std::string separator =
            columns.separator == '\t' ? "tabs" : std::string("'") + columns.separator + "'";
        record->problem = "expected " + std::to_string(names.size()) + " cells separated by " + separator +
                          " as in the header, found " + std::to_string(cells.size());
        return;
    }
    cells[columns.at[TextRole]] = fields[columns.at[TextRole]];
    for (size_t r = 0; r < RoleCount; ++r) {
        record->job.*Roles[r].cell = columns.at[r] < names.size() ? cells[columns.at[r]] : "";
    }
    for (size_t i = 0; i < names.size(); ++i) {
        record->job.cells.push_back(Cell{names[i], i < cells.size() ? cells[i] : ""});
    }
}

bool ListReader::State::Next(Record* record)
{
    std::string line, problem;
    *record = Record{};
    notUtf8 = false;
    if (over || !NextLine(&line, &problem)) {
        return false;
    }
    record->line = read;
    if (kind == Kind::Unknown && problem.empty() && !notUtf8 && !Nothing(line)) {
        if (!Decide(line)) {
            return false;
        }
        if (kind == Kind::Csv) {
            return Next(record);
        }
    }
    std::vector<std::string> fields;
    if (problem.empty() && kind == Kind::Csv) {
        fields = JoinQuoted(line, &problem);
    }
    if (problem.empty() && notUtf8) {
        problem = "not UTF-8, though the list is (by its byte-order mark or an earlier line)";
    }
    record->problem = problem;
    if (problem.empty() && kind == Kind::Csv) {
        CsvJob(fields, record);
    } else if (problem.empty()) {
        record->blank = Nothing(line);
        if (!record->blank && !SplitSemicolons(line, &record->job)) {
            record->problem = "expected FORMAT;CODE;TEXT;FILE as the list's first line is";
        }
    }
    return true;
}

ListReader::ListReader(std::FILE* in, const volatile std::sig_atomic_t* stop, std::function<void()> quiet)
    : state_(new State(in, stop, std::move(quiet)))
{
}

ListReader::~ListReader() = default;

bool ListReader::Next(Record* record)
{
    return state_->Next(record);
}

const std::string& ListReader::Stopped() const
{
    return state_->stopped;
}

size_t ListReader::Cp1252Line() const
{
    return state_->encoding == State::Encoding::Cp1252 ? state_->cp1252Line : 0;
}

const std::vector<std::string>& ListReader::Header() const
{
    return state_->columns.names;
}

bool ListReader::NamesFiles() const
{
    const State& s = *state_;
    return s.kind != State::Kind::Csv || s.columns.at[FileRole] < s.columns.names.size();
}

namespace {

// The cell of a job under a column's name, compared as headers are; false where it has none.
bool CellNamed(const Job& job, const std::string& name, std::string* value)
{
    const std::string key = NameKey(Trim(name));
    auto cell = std::find_if(job.cells.begin(), job.cells.end(),
                             [&](const Cell& c) { return NameKey(c.name) == key; });
    if (cell == job.cells.end()) {
        return false;
    }
    *value = cell->value;
    return true;
}

// {line} or {line:W}: the line number, zero-padded to W digits (1 to 20, a leading 0 or not).
bool LineNumber(const std::string& word, size_t line, std::string* value, std::string* problem)
{
    const std::string width = word.size() > 5 ? word.substr(5) : "";
    if (word.size() > 4 && (width.empty() || width.size() > 2 || !AllDigits(width) || std::stoi(width) < 1 ||
                            std::stoi(width) > 20)) {
        *problem = "{" + word + "}: the width of {line:W} is 1 to 20 digits";
        return false;
    }
    *value = std::to_string(line);
    const size_t digits = width.empty() ? 0 : static_cast<size_t>(std::stoi(width));
    value->insert(0, digits > value->size() ? digits - value->size() : 0, '0');
    return true;
}

// One {word} of a template: its value from job and line, or where job is null only whether the
// word can be read; false with the reason in problem.
bool Placeholder(const std::string& word, const Job* job, size_t line, std::string* value,
                 std::string* problem)
{
    const std::string key = NameKey(word);
    const bool column = key.compare(0, 7, "column:") == 0;
    if (Trim(column ? word.substr(7) : word).empty()) {
        *problem = "{" + word + "} names nothing ({{ and }} are braces)";
        return false;
    }
    if (key == "text") {
        *value = job != nullptr ? job->text : "";
        return true;
    }
    if (key == "line" || key.compare(0, 5, "line:") == 0) {
        return LineNumber(key, line, value, problem);
    }
    // NAME|OTHER: the first of the names the list has, for layouts that serve lists in either
    // language.
    const std::string name = column ? word.substr(7) : word;
    for (size_t at = 0; job != nullptr && at <= name.size();) {
        const size_t bar = std::min(name.find('|', at), name.size());
        if (CellNamed(*job, name.substr(at, bar - at), value)) {
            return true;
        }
        at = bar + 1;
    }
    if (job == nullptr) {
        return true;
    }
    std::vector<std::string> names;
    for (const Cell& cell : job->cells) {
        names.push_back(cell.name);
    }
    *problem = "no column " + InQuotes(Trim(name)) +
               (names.empty() ? " in a list without a header" : " (the list has " + NamesShown(names) + ")");
    return false;
}

// A template filled from job and line, or read through where job is null; "" with the reason in
// problem where it cannot be.
std::string Expand(const std::string& pattern, const Job* job, size_t line, std::string* problem)
{
    std::string out;
    problem->clear();
    for (size_t at = 0; at < pattern.size() && out.size() <= MaxRecord; ++at) {
        const char c = pattern[at];
        if ((c == '{' || c == '}') && at + 1 < pattern.size() && pattern[at + 1] == c) {
            out += c;
            ++at;
            continue;
        }
        const size_t end = c == '{' ? pattern.find('}', at) : at;
        if (c == '}' || end == std::string::npos) {
            *problem = c == '}' ? "a } without its { (}} for one)" : "a { without its } ({{ for one)";
            return "";
        }
        std::string value(1, c);
        if (c == '{' && !Placeholder(pattern.substr(at + 1, end - at - 1), job, line, &value, problem)) {
            return "";
        }
        out += value;
        at = end;
    }
    if (out.size() > MaxRecord) {
        *problem = "it makes more than " + std::to_string(MaxRecord) + " bytes";
        return "";
    }
    return out;
}

} // namespace

std::string ExpandTemplate(const std::string& pattern, const Job& job, size_t line, std::string* problem)
{
    return Expand(pattern, &job, line, problem);
}

std::string TemplateProblem(const std::string& pattern)
{
    std::string problem;
    Expand(pattern, nullptr, 1, &problem);
    return problem;
}

std::FILE* OpenList(const std::string& path, std::string* problem)
{
#if defined(_WIN32)
    std::FILE* in = path == "-" ? stdin : _wfopen(WideFromUtf8(path).c_str(), L"rb");
#else
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
#endif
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
