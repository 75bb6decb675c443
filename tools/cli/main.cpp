// linora: command-line tool over the library's public interface.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"

namespace {

const char PictureHelp[] =
    "usage: linora bmp|png|wmf|svg FILE TEXT [options]     FILE - writes to standard output\n"
    "  --code CODE         symbology: isbn ean13 ean8 upca ean5 ean2 2of5 codabar code39, a number\n"
    "                      (a code or a set of codes, -1 for all) or auto (the default: the first\n"
    "                      symbology that accepts the text)\n"
    "  --size WxH          bmp, png: pixels (default 600x300); wmf, svg: hundredths of a millimetre\n"
    "                      (default 5000x2500)\n"
    "  --dpi N             bmp, png: printer resolution (default 300); sets the printed size\n"
    "  --module MM         bmp, png: narrow bar or module width; the width becomes a whole number of\n"
    "                      printer dots per module (instead of the width of --size)\n"
    "  --print WxH         bmp, png: printed size in hundredths of a millimetre\n"
    "  --no-label          no human-readable text\n"
    "  --font FACE         label face (default Courier New)\n"
    "  --font-height N     label height in 64ths of the symbol height (default 8)\n";

const char BatchHelp[] = "usage: linora batch LIST [options]     LIST - reads standard input\n"
                         "  LIST holds one picture a line, FORMAT;CODE;TEXT;FILE, or is a CSV file whose\n"
                         "  header is format,code,text,file. The options of bmp apply to every line.\n"
                         "  --jobs N    threads drawing at once (default: one a core); the report and\n"
                         "              the files are the same for any N\n"
                         "  Bad lines are reported with their number; the exit code is 1 if any failed,\n"
                         "  130 when interrupted (the files written so far stay whole).\n";

const char TypeHelp[] = "usage: linora type TEXT [CODE]   the first symbology of CODE (default all) that\n"
                        "                                  accepts TEXT; exit 1 when none does\n";
const char NameHelp[] = "usage: linora name CODE          the display name of a symbology code\n";
const char IsbnHelp[] = "usage: linora isbn EAN           the ISBN of a 978 EAN-13 number\n";
const char EanHelp[] = "usage: linora ean ISBN           the EAN-13 number of an ISBN\n";

int UsageError(const char* help)
{
    std::fputs(help, stderr);
    return 2;
}

int Picture(Format format, const std::vector<std::string>& args)
{
    PictureOptions options;
    std::vector<std::string> words;
    std::string problem = ParseOptions(args, 2, &options, &words);
    std::string text;
    if (problem.empty() && options.jobs != 0) {
        problem = "--jobs is an option of batch";
    } else if (problem.empty() && words.size() != 2) {
        problem = "FILE and TEXT are needed, and nothing else";
    } else if (problem.empty() && !Cp1252FromUtf8(words[1], &text)) {
        problem = "TEXT has a character that code page 1252 does not have";
    }
    if (problem.empty()) {
        problem = CheckSizes(format, options);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "linora: %s\n", problem.c_str());
        return UsageError(PictureHelp);
    }
    const std::string& path = words[0];
    std::string note;
    int result = WritePicture(format, path, text, options, &note);
    // With the picture on standard output, the report goes to standard error.
    std::FILE* report = path == "-" ? stderr : stdout;
    std::fprintf(report, "%s: %s (%s)%s%s\n", path.c_str(), ResultWords(result),
                 Utf8FromCp1252(BarCodeName(BarCodeTyp(text.c_str(), options.code))).c_str(),
                 note.empty() ? "" : ", ", note.c_str());
    return result == BAR_OUT_OK ? 0 : 1;
}

int Batch(const std::vector<std::string>& args)
{
    PictureOptions options;
    std::vector<std::string> words;
    std::string problem = ParseOptions(args, 2, &options, &words);
    if (problem.empty() && words.size() != 1) {
        problem = "one LIST is needed";
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "linora: %s\n", problem.c_str());
        return UsageError(BatchHelp);
    }
    int jobs = options.jobs;
    if (jobs == 0) {
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return RunBatch(words[0], options, jobs);
}

int Type(const std::vector<std::string>& args)
{
    int code = -1;
    if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && !ParseCode(args[3], &code))) {
        return UsageError(TypeHelp);
    }
    int kind = BarCodeTyp(args[2].c_str(), code);
    if (kind == BAR_INVALID) {
        std::printf("0 %s: no requested symbology accepts the text\n",
                    Utf8FromCp1252(BarCodeName(0)).c_str());
        return 1;
    }
    std::printf("%d %s\n", kind, Utf8FromCp1252(BarCodeName(kind)).c_str());
    return 0;
}

int Name(const std::vector<std::string>& args)
{
    int code = 0;
    if (args.size() != 3 || !ParseCode(args[2], &code)) {
        return UsageError(NameHelp);
    }
    std::printf("%s\n", Utf8FromCp1252(BarCodeName(code)).c_str());
    return 0;
}

// isbn and ean: a conversion whose output is the result or the library's message.
int Convert(const std::vector<std::string>& args, int(BAR_CALL* convert)(char*, const char*) noexcept,
            const char* help)
{
    if (args.size() != 3) {
        return UsageError(help);
    }
    char output[32] = {};
    int converted = convert(output, args[2].c_str());
    std::printf("%s\n", Utf8FromCp1252(output).c_str());
    return converted == 1 ? 0 : 1;
}

struct Command {
    const char* name;
    const char* help;
};

constexpr Command Commands[] = {
    {"bmp",   PictureHelp},
    {"png",   PictureHelp},
    {"wmf",   PictureHelp},
    {"svg",   PictureHelp},
    {"batch", BatchHelp  },
    {"type",  TypeHelp   },
    {"name",  NameHelp   },
    {"isbn",  IsbnHelp   },
    {"ean",   EanHelp    },
};

void AllHelp(std::FILE* out)
{
    std::fputs("linora: barcodes as BMP, PNG, WMF and SVG files\n", out);
    for (const Command& c : Commands) {
        if (std::strcmp(c.name, "png") != 0 && std::strcmp(c.name, "wmf") != 0 &&
            std::strcmp(c.name, "svg") != 0) {
            std::fputs(c.help, out);
        }
    }
    std::fputs("linora COMMAND --help shows one command; linora --version the version.\n", out);
}

} // namespace

int Run(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    if (args.size() < 2) {
        AllHelp(stderr);
        return 2;
    }
    const std::string& command = args[1];
    if (command == "--help" || command == "-h") {
        AllHelp(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("linora %s\n", LINORA_VERSION);
        return 0;
    }
    for (const Command& c : Commands) {
        if (command == c.name && args.size() > 2 && (args[2] == "--help" || args[2] == "-h")) {
            std::fputs(c.help, stdout);
            return 0;
        }
    }
    Format format = Format::Bmp;
    if (ParseFormat(command, &format)) {
        return Picture(format, args);
    }
    if (command == "batch") {
        return Batch(args);
    }
    if (command == "type") {
        return Type(args);
    }
    if (command == "name") {
        return Name(args);
    }
    if (command == "isbn") {
        return Convert(args, BarIsbnFromEan, IsbnHelp);
    }
    if (command == "ean") {
        return Convert(args, BarEanFromIsbn, EanHelp);
    }
    std::fprintf(stderr, "linora: unknown command %s\n", command.c_str());
    AllHelp(stderr);
    return 2;
}

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("linora: out of memory\n", stderr);
        return 1;
    }
}
