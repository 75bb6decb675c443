// Lists: lines as they come, records of one line or more, a header's separator and columns.
// SPDX-License-Identifier: Apache-2.0
#include "list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define fileno _fileno
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "text.h"

namespace {

// A list read as it comes, a line at a time, keeping at most MaxRecord bytes of a line.
class LineReader {
  public:
    enum class Got { Line, TooLong, NotText, End, Failed };

    LineReader(std::FILE* in, const volatile std::sig_atomic_t* stop) : in_(in), stop_(stop) {}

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
            n = _read(fd, buffer_, static_cast<unsigned int>(sizeof buffer_));
#else
            struct pollfd ready = {fd, POLLIN, 0};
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

// The cells of a CSV record (RFC 4180): fields by separator; a field in double quotes may hold
// separators, line breaks and "" for ". false when a quote is left open.
bool SplitCsv(const std::string& record, char separator, std::vector<std::string>* fields)
{
    fields->assign(1, "");
    bool quoted = false;
    for (size_t i = 0; i < record.size(); ++i) {
        char c = record[i];
        if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
            fields->back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields->push_back("");
        } else {
            fields->back() += c;
        }
    }
    return !quoted;
}

// Where a CSV list's cells are: its separator, the column of each field (npos for none) and the
// header's names of all columns.
struct Columns {
    char separator = 0;
    size_t format = 0, code = 0, text = 0, file = 0, count = 0;
    std::vector<std::string> names;
};

// The header's names of the text column: the tool's own, and the retail number's.
bool TextColumn(const std::string& name)
{
    return name == "text" || name == "ean";
}

// The columns of a header row: the separator (semicolon, comma or tab) for which its cells name
// the text (text or EAN) and any of format, code and file, in any letter case, quoted or not, other
// columns besides; false for a line that is no header.
bool HeaderOf(const std::string& line, Columns* columns)
{
    const char* const names[] = {"format", "code", "text", "file"};
    for (char separator : {';', ',', '\t'}) {
        std::vector<std::string> cells;
        const size_t none = std::string::npos;
        size_t found[4] = {none, none, none, none};
        SplitCsv(line, separator, &cells);
        for (size_t i = cells.size(); i-- > 0;) {
            const std::string name = Lowercase(Trim(cells[i]));
            for (size_t k = 0; k < 4; ++k) {
                found[k] = name == names[k] || (k == 2 && TextColumn(name)) ? i : found[k];
            }
        }
        if (found[2] != none) {
            *columns = Columns{separator, found[0], found[1], found[2], found[3], cells.size(), {}};
            for (const std::string& cell : cells) {
                columns->names.push_back(Trim(cell));
            }
            return true;
        }
    }
    return false;
}

// Whether a record's quotes are all closed: doubled quotes come in pairs, so an odd count leaves a
// field open and the record goes on on the next line.
bool QuotesClosed(const std::string& text)
{
    return std::count(text.begin(), text.end(), '"') % 2 == 0;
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
    *job = Job{Trim(line.substr(0, first)), Trim(line.substr(first + 1, second - first - 1)),
               Trim(line.substr(second + 1, last - second - 1)), Trim(line.substr(last + 1)), {}};
    return true;
}

} // namespace

struct ListReader::State {
    State(std::FILE* in, const volatile std::sig_atomic_t* stop) : lines(in, stop) {}

    bool Next(Record* record);

  private:
    bool NextLine(std::string* line, std::string* problem);
    void Decode(std::string* line);
    void JoinQuoted(std::string* text, std::string* problem);
    void CsvJob(const std::string& text, Record* record) const;

    LineReader lines;
    size_t read = 0; // lines read
    bool started = false, csv = false, over = false;
    bool notUtf8 = false; // a line of the record is no UTF-8 in a list read as UTF-8
    Columns columns;

  public:
    std::string stopped;
    // How the list's bytes are read: UTF-8 until the first line beyond ASCII shows otherwise;
    // cp1252Line is that line's number where it was no UTF-8 and made the list code page 1252.
    enum class Encoding { Unknown, Utf8, Cp1252 } encoding = Encoding::Unknown;
    size_t cp1252Line = 0;
};

// The next line of the list into line; false at its end or where it cannot be read on, with the
// reason in stopped. A line too long for a record is the record's problem.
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
    if (got == LineReader::Got::TooLong) {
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

// A line in UTF-8. The list is one encoding throughout, told by its first line beyond ASCII (a
// byte-order mark says UTF-8 at once): UTF-8 where that line is, else code page 1252, as a
// spreadsheet on a Western Windows saves its CSV; its ASCII lines before are the same either way.
// A later line that is no UTF-8 in a UTF-8 list is its record's problem, not guessed at.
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

// A CSV record goes on over the lines a quoted field holds.
void ListReader::State::JoinQuoted(std::string* text, std::string* problem)
{
    std::string more;
    while (!QuotesClosed(*text)) {
        if (text->size() > MaxRecord || !NextLine(&more, problem) || !problem->empty()) {
            *problem = "a quoted field does not end within " + std::to_string(MaxRecord) + " bytes";
            return;
        }
        *text += '\n';
        *text += more;
    }
}

// A CSV record's job from the cells of the header's columns.
void ListReader::State::CsvJob(const std::string& text, Record* record) const
{
    std::vector<std::string> cells;
    SplitCsv(text, columns.separator, &cells);
    for (std::string& cell : cells) {
        cell = Trim(cell);
    }
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }) ||
        cells[0].compare(0, 1, "#") == 0) {
        record->blank = true;
        return;
    }
    const size_t none = std::string::npos;
    size_t most = columns.text;
    for (size_t column : {columns.format, columns.code, columns.file}) {
        most = column == none ? most : std::max(most, column);
    }
    if (cells.size() <= most) {
        std::string separator =
            columns.separator == '\t' ? "tabs" : std::string("'") + columns.separator + "'";
        record->problem = "expected " + std::to_string(columns.count) + " cells separated by " + separator +
                          " as in the header, found " + std::to_string(cells.size());
        return;
    }
    auto at = [&](size_t column) { return column == none ? std::string() : cells[column]; };
    record->job = Job{at(columns.format), at(columns.code), cells[columns.text], at(columns.file), {}};
    for (size_t i = 0; i < cells.size() && i < columns.names.size(); ++i) {
        record->job.cells.push_back(Cell{columns.names[i], cells[i]});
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
    if (!started) {
        started = true;
        if (problem.empty() && HeaderOf(line, &columns)) {
            csv = true;
            return Next(record);
        }
    }
    record->line = read;
    if (problem.empty() && csv) {
        JoinQuoted(&line, &problem);
    }
    if (problem.empty() && line.find('\0') != std::string::npos) {
        problem = "a NUL byte in the line";
    }
    if (problem.empty() && notUtf8) {
        problem = "not UTF-8, though the list is (by its byte-order mark or an earlier line)";
    }
    record->problem = problem;
    if (!problem.empty() || csv) {
        if (problem.empty()) {
            CsvJob(line, record);
        }
        return true;
    }
    record->blank = line.empty() || line[0] == '#';
    if (!record->blank && !SplitSemicolons(line, &record->job)) {
        record->problem =
            "expected FORMAT;CODE;TEXT;FILE, or a header row naming format, code, text and file";
    }
    return true;
}

ListReader::ListReader(std::FILE* in, const volatile std::sig_atomic_t* stop) : state_(new State(in, stop)) {}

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

namespace {

// The cell of a header's name in any letter case, or null.
const Cell* CellNamed(const Job& job, const std::string& name)
{
    for (const Cell& cell : job.cells) {
        if (Lowercase(cell.name) == Lowercase(name)) {
            return &cell;
        }
    }
    return nullptr;
}

// What one field {NAME} stands for, or false with the reason in problem.
bool Field(const std::string& field, const Job& job, size_t line, std::string* out, std::string* problem)
{
    if (field == "text") {
        *out += job.text;
        return true;
    }
    if (field == "line" || field.compare(0, 5, "line:") == 0) {
        const std::string width = field.size() > 5 ? field.substr(5) : "0";
        if (!AllDigits(width) || width.size() > 2) {
            *problem = "{" + field + "}: the line's width is one or two digits, as {line:04}";
            return false;
        }
        std::string number = std::to_string(line);
        *out += std::string(number.size() < std::stoul(width) ? std::stoul(width) - number.size() : 0, '0') + number;
        return true;
    }
    // NAME|OTHER: the first of the names the list has, for layouts that serve lists in either language.
    const std::string names = field.compare(0, 7, "column:") == 0 ? field.substr(7) : field;
    const Cell* cell = nullptr;
    for (size_t at = 0; cell == nullptr && at <= names.size();) {
        const size_t bar = std::min(names.find('|', at), names.size());
        cell = CellNamed(job, names.substr(at, bar - at));
        at = bar + 1;
    }
    const std::string name = names;
    if (cell == nullptr) {
        *problem = "{" + field + "}: the list has no column " + name;
        return false;
    }
    *out += cell->value;
    return true;
}

} // namespace

std::string ExpandTemplate(const std::string& pattern, const Job& job, size_t line, std::string* problem)
{
    std::string out;
    problem->clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t end = pattern.find('}', i);
        if (end == std::string::npos) {
            *problem = "an open brace in \"" + pattern + "\"";
            return "";
        }
        if (!Field(pattern.substr(i + 1, end - i - 1), job, line, &out, problem)) {
            return "";
        }
        i = end;
    }
    return out;
}
