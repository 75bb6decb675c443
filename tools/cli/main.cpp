// linora: the command-line tool. The commands and their options are declared once, on CLI11; the
// help each command prints is made from those declarations. A picture goes through the stages
// once each: options, plan, draw, encode, write.
// SPDX-License-Identifier: Apache-2.0
#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "batches/batch.h"
#include "batches/layout.h"
#include "batches/sheet.h"
#include "formats/format.h"
#include "plan/plan.h"
#include "request/list.h"
#include "request/meaning.h"
#include "request/names.h"
#include "request/options.h"
#include "request/text.h"
#include "write/write.h"

#if defined(_WIN32)
#include <shellapi.h>
#endif

namespace {

// clang-format off
const char BatchFooter[] =
    "LIST is a CSV file whose header names its columns, in any letter case: the text (text, EAN,\n"
    "GTIN, Inhalt or Daten) and, where the list gives them, format, code (Typ, Symbologie), file\n"
    "(Datei), module (Modul), magnification (Vergr\xC3\xB6\xC3\x9F" "erung), height (H\xC3\xB6he) and dpi; or it holds\n"
    "FORMAT;CODE;TEXT;FILE lines. A text cell is taken as it is, spaces and all; the others are\n"
    "trimmed. A line's cell wins over --format, --code and --name, and its sizes over the options;\n"
    "an option a line's symbology does not take is left out for that line (--magnification sizes\n"
    "the EAN and UPC lines, a QR Code keeps its 0.5 mm module). --name fills {text}, {line},\n"
    "{line:04} and {column:NAME} (or {NAME}); a value that would make a folder, . or .. fails its\n"
    "line. A list without a file column or --name names its files {text}.FORMAT. The list is\n"
    "UTF-8 or, where its first line beyond ASCII is not, code page 1252. Bad lines are reported\n"
    "with their number; the exit code is 1 if any failed, 130 when interrupted (the files written\n"
    "so far stay whole).";
// clang-format on

const char SheetFooter[] =
    "LIST is read as batch reads it: CSV with a header row naming its columns (the symbol's text\n"
    "under text or EAN, the others by their names for a layout's texts), or FORMAT;CODE;TEXT;FILE\n"
    "lines. Each line's label goes in the next free place, row by row: a refused line is reported\n"
    "with its number and leaves no empty label. Symbols are drawn at their size exactly (EAN, UPC\n"
    "and ISBN at 100 % unless the options or the layout say otherwise); one that does not fit its\n"
    "box refuses its line, unless --fit draws it smaller. The output's ending picks its format:\n"
    ".pdf (vector symbols, one page a sheet or roll label), .png (the pages one below the other,\n"
    "at --dpi, default 300) or .zpl (a roll's labels for ZPL II printers, each one graphic field\n"
    "at --dpi 203, 300 or 600). Sizes are millimetres; a roll's WxH may end in mm or in (4x6in,\n"
    "100x150, 102x76, 57x32). Exit code 0 when every line was printed, 1 when any was refused, 2\n"
    "for a usage error.";

// What the user asked for once the command line is read.
struct Request {
    SheetRequest sheet;
    PictureOptions options;
    std::string file, text, list, code = "-1";
    BatchSettings batch; // its jobs 0 for the default
};

// The commands besides the formats', to tell which one was given.
struct Commands {
    CLI::App* sheet;
    CLI::App* batch;
    CLI::App* type;
    CLI::App* name;
    CLI::App* isbn;
};

// A usage error: what is wrong, and where the command's options are told.
int Usage(const std::string& command, const std::string& problem)
{
    std::fprintf(stderr, "linora: %s; see 'linora %s--help'\n", problem.c_str(),
                 command.empty() ? "" : (command + " ").c_str());
    return 2;
}

// A failure that is no usage error: what went wrong, on standard error.
int Failure(const std::string& what)
{
    std::fprintf(stderr, "linora: %s\n", what.c_str());
    return 1;
}

int PictureCommand(Format format, const Request& request)
{
    std::string text;
    if (!Cp1252FromUtf8(request.text, &text)) {
        return Usage(FactsOf(format).word, "TEXT has a character that code page 1252 does not have");
    }
    Planned planned = PlanPicture(format, text, request.options);
    if (!planned.problem.empty()) {
        return Usage(FactsOf(format).word, Utf8FromCp1252(planned.problem.c_str()));
    }
    // With the picture on standard output, by whatever name, the report goes to standard error.
    const bool toStandardOutput = IsStandardOutput(request.file);
    CatchInterrupts();
    Written written = WritePicture(planned.plan, request.file);
    const std::string file = Quoted(request.file);
    if (written.result != BAR_OUT_OK) {
        Failure(file + ": not written: " + written.reason);
        return Interrupted != 0 ? 130 : 1;
    }
    std::fprintf(toStandardOutput ? stderr : stdout, "%s: written (%s), %s%s%s\n", file.c_str(),
                 PictureName(planned.plan.parts).c_str(), planned.plan.note.c_str(),
                 written.inPlace ? "; " : "", written.inPlace ? InPlaceWords : "");
    return Interrupted != 0 ? 130 : 0;
}

int TypeCommand(const Request& request)
{
    int code = -1;
    ParseCode(request.code, &code);
    std::string text;
    if (!Cp1252FromUtf8(request.text, &text)) {
        return Usage("type", "TEXT has a character that code page 1252 does not have");
    }
    int kind = BarCodeTyp(text.c_str(), code);
    if (kind == BAR_INVALID) {
        return Failure("no symbology of " + request.code + " accepts the text");
    }
    std::printf("%d %s\n", kind, SymbologyName(kind).c_str());
    return 0;
}

// The library's own name of a code, the answer asked for; none for a set of codes or none.
int NameCommand(const Request& request)
{
    int code = 0;
    ParseCode(request.code, &code);
    if (SymbologyName(code).empty()) {
        return Failure(request.code + " is no single symbology code (the library names it \"" +
                       Utf8FromCp1252(BarCodeName(code)) + "\")");
    }
    std::printf("%s\n", Utf8FromCp1252(BarCodeName(code)).c_str());
    return 0;
}

// isbn: the ISBN of a 978 EAN-13 number.
int IsbnCommand(const std::string& text)
{
    char output[32] = {};
    if (BarIsbnFromEan(output, text.c_str()) != 1) {
        return Failure(text +
                       " is no 978 EAN-13 number (12 or 13 digits beginning 978, the 13th its check digit)");
    }
    std::printf("%s\n", output);
    return 0;
}

// ean: the EAN-13 number of an ISBN, ten characters or the 978 ISBN-13 itself, as printed.
int EanCommand(const std::string& text)
{
    std::string isbn;
    Meaning meaning = Cp1252FromUtf8(text, &isbn) ? MeaningOf(isbn, BAR_ISBN, "") : Meaning{};
    char output[32] = {};
    if (!meaning.problem.empty() || BarEanFromIsbn(output, meaning.parts.main.c_str()) != 1) {
        return Failure(meaning.problem.empty() ? text + " is no ISBN" : Utf8FromCp1252(meaning.problem));
    }
    std::printf("%s\n", output);
    return 0;
}

int BatchCommand(const Request& request)
{
    BatchSettings settings = request.batch;
    int& jobs = settings.jobs;
    if (jobs == 0) {
        // The files of a batch go into one folder, and naming them takes the folder's lock: two
        // threads keep it busy, one drawing while the other's file goes in, and more only queue
        // for it (measured on ext4 and tmpfs: BMP, WMF and SVG fastest with 2, PNG near it).
        jobs = static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
    }
    return RunBatch(request.list, request.options, settings);
}

int SheetCommand(const Request& request)
{
    SheetRequest sheet = request.sheet;
    sheet.options = request.options;
    sheet.dpi = request.options.dpi;
    return RunSheet(sheet);
}

// A positional argument, shown by its name alone.
CLI::Option* Positional(CLI::App* command, const char* name, std::string& value, const char* description)
{
    return command->add_option(name, value, description)->type_name("");
}

// A command for each format this build writes.
void AddFormatCommands(CLI::App* app, Request* request)
{
    for (const FormatFacts& f : Formats) {
        if (!BuildLacks(f.format).empty()) {
            continue; // not offered where it cannot be written
        }
        CLI::App* command = app->add_subcommand(f.word, f.description);
        Positional(command, "FILE", request->file, "the file to write; - writes to standard output")
            ->required();
        Positional(command, "TEXT", request->text, "the text to encode (UTF-8)")->required();
        AddPictureOptions(command, &request->options, nullptr);
    }
}

// What a batch takes besides the picture options: the folder, and a format and file name for the
// lines that leave them empty.
void AddListOptions(CLI::App* batch, BatchSettings* settings)
{
    batch
        ->add_option(
            "--output-dir", settings->outputDir,
            "write every FILE of the list inside DIR and nowhere else, DIR made with its parents where "
            "missing: a name that is absolute, climbs out by '..' or leads out through a link is "
            "refused (without it a list writes wherever its names say)")
        ->type_name("DIR");
    batch
        ->add_option("--format", settings->format,
                     "the format of every line whose format cell is empty or missing (a format column wins)")
        ->type_name("FORMAT")
        ->check(CLI::Validator(
            [](std::string& word) {
                Format format = Format::Bmp;
                return !ParseFormat(word, &format)
                           ? "not a format: " + word + " (bmp, png, wmf, svg, pdf, eps)"
                           : BuildLacks(format);
            },
            ""));
    batch
        ->add_option(
            "--name", settings->name,
            "the file name of every line whose file cell is empty or missing (a file column wins), "
            "from {text}, {line}, {line:04} (zero-padded) and {column:NAME} or {NAME}, a column by "
            "its header's name; {{ and }} are braces; the name has no folder (--output-dir gives it)")
        ->type_name("TEMPLATE")
        ->check(CLI::Validator(
            [](std::string& pattern) {
                const std::string problem = TemplateProblem(pattern);
                return !problem.empty() ? problem
                       : pattern.find_first_of("/\\") != std::string::npos
                           ? std::string("a file name, without '/' or '\\' (--output-dir gives the folder)")
                           : std::string();
            },
            ""));
}

// linora sheet's options of where the labels go: a maker's sheet, a grid of one's own or a roll.
void AddSheetGeometry(CLI::App* sheet, SheetRequest* s)
{
    sheet->add_option("--template", s->templateName, "a maker's sheet: " + TemplateNames())->type_name("NAME");
    sheet->add_option("--grid", s->grid, "a sheet of your own: COLUMNSxROWS labels, with --label")->type_name("CxR");
    sheet->add_option("--label", s->label, "--grid: a label's width and height in millimetres")->type_name("WxH");
    sheet->add_option("--margins", s->margins,
                      "--grid: millimetres from the page's top and left edges to the first label (default: "
                      "the grid centred)")
        ->type_name("TOPxLEFT");
    sheet->add_option("--gap", s->gap, "--grid: millimetres between labels across and down (default 0x0)")
        ->type_name("HxV");
    sheet->add_option("--page", s->page, "--grid: a4 (the default) or letter")->type_name("a4|letter");
    sheet->add_option("--roll", s->roll, "one label a page of WxH (mm, or inches with in): 4x6in, 100x150, "
                                         "102x76, 57x32; portrait unless --landscape")
        ->type_name("WxH[mm|in]");
    sheet->add_flag("--landscape", s->landscape, "--roll: the label wider than tall");
}

// linora sheet and its options besides the picture options.
CLI::App* AddSheetCommand(CLI::App* app, Request* request)
{
    SheetRequest& s = request->sheet;
    CLI::App* sheet = app->add_subcommand("sheet", "Print the labels of a list on sheets or a roll");
    sheet->footer(SheetFooter);
    Positional(sheet, "LIST", s.list, "the list of labels; - reads standard input")->required();
    sheet->add_option("-o,--output", s.output, "the file to write: .pdf, .png or .zpl")->type_name("FILE")->required();
    AddSheetGeometry(sheet, &s);
    sheet->add_flag("--fit", s.fit,
                    "a symbol larger than its box is drawn smaller until it fits (EAN, UPC and ISBN by whole "
                    "percents, down to GS1's least: 80 %), not refused");
    sheet
        ->add_option("--skip", s.skip, "labels of the first sheet already used: the first label goes after them")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& v) {
                return AllDigits(v) && v.size() <= 5 && std::stoi(v) <= 10000
                           ? std::string()
                           : "bad value '" + v + "', expected a whole number from 0 to 10000";
            },
            ""));
    sheet->add_option("--layout", s.layout, "the label's symbol box and texts: " + LayoutNames() +
                                                ", or a JSON file (see docs/label-layout.schema.json)")
        ->type_name("NAME|FILE");
    sheet->add_option("--preview", s.preview, "also a PNG of the first page at 150 dpi")->type_name("FILE.png");
    AddPictureOptions(sheet, &request->options, nullptr);
    return sheet;
}

Commands AddOtherCommands(CLI::App* app, Request* request)
{
    CLI::App* sheet = AddSheetCommand(app, request);
    CLI::App* batch = app->add_subcommand("batch", "Draw one picture a line of a list");
    batch->footer(BatchFooter);
    Positional(batch, "LIST", request->list, "the list of pictures; - reads standard input")->required();
    AddPictureOptions(batch, &request->options, &request->batch.jobs);
    AddListOptions(batch, &request->batch);
    CLI::App* type =
        app->add_subcommand("type", "Print the first symbology of CODE that accepts TEXT; exit 1 "
                                    "when none does");
    Positional(type, "TEXT", request->text, "the text")->required();
    Positional(type, "CODE", request->code, "a symbology word or code (default -1: all of them)")
        ->check(CodeValidator());
    CLI::App* name = app->add_subcommand("name", "Print the display name of a symbology code");
    Positional(name, "CODE", request->code, "a symbology word or code")->required()->check(CodeValidator());
    CLI::App* isbn = app->add_subcommand("isbn", "Print the ISBN of a 978 EAN-13 number");
    Positional(isbn, "EAN", request->text, "12 or 13 digits")->required();
    CLI::App* ean = app->add_subcommand("ean", "Print the EAN-13 number of an ISBN");
    Positional(ean, "ISBN", request->text,
               "ten characters (hyphens allowed, x in either case) or a 978 ISBN-13")
        ->required();
    return Commands{sheet, batch, type, name, isbn};
}

// A format this build cannot write is refused in one line, not as an unknown command; true when
// argv asks for one.
bool RefusedFormat(int argc, char** argv)
{
    for (const FormatFacts& f : Formats) {
        std::string lacking = argc > 1 && std::string(argv[1]) == f.word ? BuildLacks(f.format) : "";
        if (!lacking.empty()) {
            std::fprintf(stderr, "linora: %s\n", lacking.c_str());
            return true;
        }
    }
    return false;
}

// Reads the command line into the app's commands; -1 when a command is to run, else the exit
// code (help, version, or a usage error followed by the help of the command it concerns).
int Parse(CLI::App& app, int argc, char** argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string command;
        for (const CLI::App* sub : app.get_subcommands()) {
            command = sub->get_name();
        }
        return Usage(command, e.what());
    }
    return -1;
}

// Runs the command the user gave.
int Dispatch(const CLI::App& app, const Commands& commands, const Request& request)
{
    for (const FormatFacts& f : Formats) {
        if (BuildLacks(f.format).empty() && app.got_subcommand(f.word)) {
            return PictureCommand(f.format, request);
        }
    }
    if (commands.batch->parsed()) {
        return BatchCommand(request);
    }
    if (commands.sheet->parsed()) {
        return SheetCommand(request);
    }
    if (commands.type->parsed()) {
        return TypeCommand(request);
    }
    if (commands.name->parsed()) {
        return NameCommand(request);
    }
    return commands.isbn->parsed() ? IsbnCommand(request.text) : EanCommand(request.text);
}

int Run(int argc, char** argv)
{
#if defined(LINORA_HAVE_CAIRO)
    CLI::App app{"Barcodes as BMP, PNG, WMF, SVG, PDF and EPS files.", "linora"};
#else
    CLI::App app{"Barcodes as BMP, PNG, WMF and SVG files.", "linora"};
#endif
    app.set_version_flag("--version", "linora " LINORA_VERSION, "print the version and exit");
    // A file name such as /labels/a.png is a file name on Windows too, never an option.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.footer("linora COMMAND --help shows one command's options.");
    Request request;
    AddFormatCommands(&app, &request);
    Commands commands = AddOtherCommands(&app, &request);
    if (RefusedFormat(argc, argv)) {
        return 2;
    }
    int parsed = Parse(app, argc, argv);
    return parsed >= 0 ? parsed : Dispatch(app, commands, request);
}

} // namespace

#if defined(_WIN32)
namespace {

// The console's output code page before the tool set UTF-8, given back when it leaves.
UINT ConsoleCodePage = 0;

extern "C" void RestoreConsole()
{
    SetConsoleOutputCP(ConsoleCodePage);
}

// The tool speaks UTF-8 (names and file names beyond ASCII, the library's German words): a console
// shows them as such while the tool runs, whatever its own code page.
void SpeakUtf8ToTheConsole()
{
    DWORD mode = 0;
    bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                   GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
    ConsoleCodePage = console ? GetConsoleOutputCP() : 0;
    if (ConsoleCodePage != 0 && ConsoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreConsole);
    }
}

} // namespace
#endif

#if defined(_WIN32)
namespace {

// Whether a UTF-16 argument is well formed: every surrogate one of a pair.
bool WellFormed(const wchar_t* argument)
{
    for (const wchar_t* at = argument; *at != L'\0'; ++at) {
        const bool high = *at >= 0xD800 && *at <= 0xDBFF, low = *at >= 0xDC00 && *at <= 0xDFFF;
        if (low || (high && !(at[1] >= 0xDC00 && at[1] <= 0xDFFF))) {
            return false;
        }
        at += high ? 1 : 0;
    }
    return true;
}

// The command line as the system holds it, in UTF-16, each argument in UTF-8 and argv pointing
// at them: main's own argv is in the ANSI code page, which lacks most characters and puts
// look-alikes for some (a Greek capital omega in a file name becomes an O). Returns the exit
// code of a command line that cannot be read so, or -1.
int Utf8Arguments(std::vector<std::string>* arguments, std::vector<char*>* argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return Failure("the command line cannot be read");
    }
    int broken = 0;
    for (int i = 0; i < count && broken == 0; ++i) {
        broken = WellFormed(wide[i]) ? 0 : i;
        arguments->push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    for (std::string& argument : *arguments) {
        argv->push_back(&argument[0]);
    }
    argv->push_back(nullptr);
    // A lone surrogate has no UTF-8, so neither a text nor a file name holding one can be given on.
    return broken == 0 ? -1
                       : Usage("", "argument " + std::to_string(broken) +
                                       " holds a lone UTF-16 surrogate, which is no character");
}

} // namespace
#endif

int main(int argc, char** argv)
{
#if defined(_WIN32)
    SpeakUtf8ToTheConsole();
    std::vector<std::string> arguments;
    std::vector<char*> utf8;
    try {
        int refused = Utf8Arguments(&arguments, &utf8);
        if (refused >= 0) {
            return refused;
        }
    } catch (const std::bad_alloc&) {
        std::fputs("linora: out of memory\n", stderr);
        return 1;
    }
    argc = static_cast<int>(arguments.size());
    argv = utf8.data();
#else
    // A closed pipe or a file size limit is a failed write with its reason (EPIPE, EFBIG), not
    // the end of the process with nothing said and a batch's summary lost.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("linora: out of memory\n", stderr);
        return 1;
    }
}
