// The tool run with names and texts beyond ASCII (a UTF-16 command line on Windows): its files, lists and
// words.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "linora.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// A path by its UTF-8 name, whatever the system's own form of names.
fs::path Utf8Path(const std::string& name)
{
    return fs::u8path(name);
}

// What the tool did: its exit code and both its streams.
struct Outcome {
    int exit = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#if defined(_WIN32)
// UTF-16 of UTF-8 read without judging it, so that a test can give the tool a lone surrogate
// (ED A0 80 and the like stand for one, as in WTF-8).
std::wstring Utf16Of(const std::string& utf8)
{
    std::wstring wide;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned long value = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            value = value << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        if (value >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((value - 0x10000) >> 10));
            value = 0xDC00 + ((value - 0x10000) & 0x3FF);
        }
        wide += static_cast<wchar_t>(value);
        i += length;
    }
    return wide;
}

// One argument as the C runtime and CommandLineToArgvW read it back: in quotes, a backslash
// doubled only before a quote or the closing quote.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    return quoted.append(backslashes * 2, L'\\') + L"\"";
}

// linora.exe beside this test program, started by CreateProcessW in folder with the UTF-16
// command line of the arguments, its streams into files.
int Start(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& out,
          const fs::path& err)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring tool = fs::path(self).parent_path() / L"linora.exe";
    std::wstring line = Quoted(tool);
    for (const std::string& argument : arguments) {
        line += L" " + Quoted(Utf16Of(argument));
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    auto create = [&](const fs::path& path) {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    };
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = CreateFileW(L"NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    start.hStdOutput = create(out);
    start.hStdError = create(err);
    PROCESS_INFORMATION process = {};
    DWORD code = 255;
    if (CreateProcessW(tool.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &start,
                       &process)) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {start.hStdInput, start.hStdOutput, start.hStdError}) {
        CloseHandle(handle);
    }
    return static_cast<int>(code);
}
#else
// The tool started in folder with the arguments as they are, its streams into files.
int Start(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& out,
          const fs::path& err)
{
    std::vector<char*> argv = {const_cast<char*>(LINORA_TOOL)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
            e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(folder.c_str()) == 0 && dup2(in, 0) == 0 && dup2(o, 1) == 1 && dup2(e, 2) == 2) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// The tool run in folder.
Outcome RunTool(const std::vector<std::string>& arguments, const fs::path& folder)
{
    const fs::path out = probe::TempPath("stdout"), err = probe::TempPath("stderr");
    Outcome run;
    run.exit = Start(arguments, folder, out, err);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    // Wine's own processes, started with the first program, may hold them a while longer.
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    return run;
}

// Whether bytes are UTF-8 (RFC 3629), checked here by its table of lead and continuation bytes
// rather than by the tool's own reader.
bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        auto b = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        auto tail = [&](size_t k, int low, int high) { return b(k) >= low && b(k) <= high; };
        size_t length =
            b(0) < 0x80                                                  ? 1
            : b(0) >= 0xC2 && b(0) <= 0xDF && tail(1, 0x80, 0xBF)        ? 2
            : b(0) == 0xE0 && tail(1, 0xA0, 0xBF) && tail(2, 0x80, 0xBF) ? 3
            : ((b(0) >= 0xE1 && b(0) <= 0xEC) || b(0) == 0xEE || b(0) == 0xEF) && tail(1, 0x80, 0xBF) &&
                    tail(2, 0x80, 0xBF)
                ? 3
            : b(0) == 0xED && tail(1, 0x80, 0x9F) && tail(2, 0x80, 0xBF)                        ? 3
            : b(0) == 0xF0 && tail(1, 0x90, 0xBF) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4
            : b(0) >= 0xF1 && b(0) <= 0xF3 && tail(1, 0x80, 0xBF) && tail(2, 0x80, 0xBF) &&
                    tail(3, 0x80, 0xBF)
                ? 4
            : b(0) == 0xF4 && tail(1, 0x80, 0x8F) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4
                                                                                                : 0;
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// A fresh folder of the running test's own, by a UTF-8 name.
fs::path Folder(const std::string& name)
{
    fs::path folder = Utf8Path(probe::TempPath(name));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The names in a folder, in UTF-8.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().u8string());
    }
    return names;
}

// Words split at '|' ("" for none).
std::vector<std::string> Split(const std::string& words)
{
    std::vector<std::string> split;
    for (size_t at = 0; !words.empty() && at <= words.size();) {
        size_t end = std::min(words.find('|', at), words.size());
        split.push_back(words.substr(at, end - at));
        at = end + 1;
    }
    return split;
}

// A table's row by its number.
template <typename Case> std::string RowName(const testing::TestParamInfo<Case>& row)
{
    return "row" + std::to_string(row.index);
}

// A command line of UTF-8 arguments ('|' between them) run in a fresh folder: its exit code, a
// line it prints on either stream, and the folder's names afterwards, all of them.
struct CommandCase {
    const char* arguments;
    int exit;
    const char* said;
    const char* names; // '|' between them
    bool windowsOnly = false;
};

// clang-format off
constexpr CommandCase COMMANDS[] = {
    /* 0*/ {"png|\xCE\xA9mega.png|Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 123|--code|qr", 0,
            "\xCE\xA9mega.png: written (QR Code)", "\xCE\xA9mega.png"},           // a name beyond code page 1252, a text within it
    /* 1*/ {"bmp|Z\xC3\xA4hler \xCE\xA9.bmp|4006381333931|--quiet-zone|off", 0,
            "Z\xC3\xA4hler \xCE\xA9.bmp: written (EAN-13)", "Z\xC3\xA4hler \xCE\xA9.bmp"}, // the library's own BMP
    /* 2*/ {"wmf|\xE2\x82\xAC.wmf|A40156B|--code|codabar|--quiet-zone|off", 0, "\xE2\x82\xAC.wmf: written (Codabar)",
            "\xE2\x82\xAC.wmf"},                                                   // the library's own WMF
    /* 3*/ {"type|Gr\xC3\xBC\xC3\x9F" "e|qr", 0, "8192 QR Code", ""},
    /* 4*/ {"type|\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC|code128", 0,
            "512 Code 128", ""},                                                   // 40 characters, 80 bytes of UTF-8
    /* 5*/ {"type|\xCE\xA9|qr", 2, "TEXT has a character that code page 1252 does not have", ""},
    /* 6*/ {"png|a.png|\xCE\xA9", 2, "TEXT has a character that code page 1252 does not have", ""},
    /* 7*/ {"ean|3-16-148410-\xC3\x84", 1, "3-16-148410-\xC3\x84", ""},               // the text told back in UTF-8
    /* 8*/ {"name|0", 1, "the library names it \"Ung\xC3\xBCltig\"", ""},              // the library's code page 1252
    /* 9*/ {"svg|N\xC3\xB6/a.svg|AB|--code|code39", 1, "N\xC3\xB6/a.svg: not written: ", ""},
    /*10*/ {"png|\xED\xA0\x80.png|AB", 2, "argument 2 holds a lone UTF-16 surrogate", "", true},
};

// clang-format on

// A row as a test's name shows it: its arguments, or its list's bytes, in ASCII (\xNN beyond it).
void PrintBytes(const char* bytes, std::ostream* out)
{
    for (const char* at = bytes; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        *out << (byte >= 0x20 && byte < 0x7F ? std::string(1, *at) : std::string(escaped));
    }
}

void PrintTo(const CommandCase& c, std::ostream* out)
{
    PrintBytes(c.arguments, out);
}

class ToolUnicodeCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(ToolUnicodeCommand, TakesWritesAndSaysUtf8)
{
    const CommandCase& c = GetParam();
#if !defined(_WIN32)
    if (c.windowsOnly) {
        GTEST_SKIP() << "names are bytes here";
    }
#endif
    const fs::path folder = Folder("run");
    Outcome run = RunTool(Split(c.arguments), folder);
    const std::string said = run.out + run.err;
    EXPECT_EQ(run.exit, c.exit) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_TRUE(IsUtf8(said)) << said;
    std::vector<std::string> names = Split(c.names);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>(names.begin(), names.end()));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolUnicodeCommand, testing::ValuesIn(COMMANDS), RowName<CommandCase>);

// The library's own pictures under names beyond code page 1252 are BarToBmp's and BarToWmf's
// files of ASCII names, byte for byte.
TEST(ToolUnicode, LibraryPicturesByUtf8NamesAreTheLibrarysFiles)
{
    const fs::path folder = Folder("library");
    const std::string name = "\xCE\xA9\xE2\x82\xAC";
    ASSERT_EQ(RunTool({"bmp", name + ".bmp", "4006381333931", "--size", "428x200", "--print", "3624x1693",
                       "--quiet-zone", "off"},
                      folder)
                  .exit,
              0);
    ASSERT_EQ(RunTool({"wmf", name + ".wmf", "A40156B", "--code", "codabar", "--size", "5000x2500",
                       "--quiet-zone", "off"},
                      folder)
                  .exit,
              0);
    const std::string bmp = (folder / "library.bmp").u8string(), wmf = (folder / "library.wmf").u8string();
    ASSERT_EQ(BarToBmp(bmp.c_str(), "4006381333931", nullptr, 428, 200, 3624, 1693, -1), BAR_OUT_OK);
    ASSERT_EQ(BarToWmf(wmf.c_str(), "A40156B", nullptr, 5000, 2500, BAR_CODABAR), BAR_OUT_OK);
    EXPECT_EQ(ReadAll(folder / Utf8Path(name + ".bmp")), ReadAll(folder / "library.bmp"));
    EXPECT_EQ(ReadAll(folder / Utf8Path(name + ".wmf")), ReadAll(folder / "library.wmf"));
    fs::remove_all(folder);
}

// A list named beyond code page 1252, its bytes as written, run in a fresh folder that holds the
// folders given first: the exit code, lines the report must and must not hold, and the names
// the folder holds afterwards besides the list (a file in a folder as FOLDER/NAME).
struct ListCase {
    const char* list;
    int exit;
    const char* said;    // '|' between lines the report holds
    const char* unsaid;  // a line it must not hold, or ""
    const char* names;   // '|' between them
    const char* folders; // '|' between them, made before the run
    const char* options; // '|' between them
};

// The list's name in every row: beyond code page 1252.
const std::string ListName = "Liste \xCE\xA9.csv";

// clang-format off
constexpr ListCase LISTS[] = {
    /* 0*/ {"format;code;text;file\npng;qr;Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 1;Gr\xC3\xBC\xC3\x9F" "e QR.png\n"
            "bmp;ean13;4006381333931;\xCE\xA9mega.bmp\n", 0,
            "batch: 2 written, 0 failed", "not UTF-8",
            "Gr\xC3\xBC\xC3\x9F" "e QR.png|\xCE\xA9mega.bmp", "", ""},                       // UTF-8 names and texts
    /* 1*/ {"Format;Code;Text;File\r\npng;qr;Gr\xFC\xDF" "e \x80 1;Gr\xFC\xDF" "e QR.png\r\n"
            "bmp;ean13;4006381333931;\xC4pfel.bmp\r\nsvg;code128;\x81\x9D;\xE9t\xE9.svg\r\n", 0,
            "batch: Liste \xCE\xA9.csv: line 2 is not UTF-8; the list is read as code page 1252|batch: 3 written", "",
            "Gr\xC3\xBC\xC3\x9F" "e QR.png|\xC3\x84pfel.bmp|\xC3\xA9t\xC3\xA9.svg", "", ""}, // a Western spreadsheet's CSV
    /* 2*/ {"png;qr;Gr\xC3\xBC\xC3\x9F" "e;a.png\npng;qr;x;b\xFC.png\n", 1,
            "line 2: not UTF-8, though the list is|batch: 1 written, 1 failed", "code page 1252",
            "a.png", "", ""},                                                              // UTF-8 first, then not
    /* 3*/ {"\xEF\xBB\xBFpng;qr;x;\xFC.png\npng;qr;y;b.png\n", 1,
            "line 1: not UTF-8", "code page 1252", "b.png", "", ""},                       // a byte-order mark says UTF-8
    /* 4*/ {"png;qr;A;a.png\n# caf\xE9\npng;qr;\xE9;b.png\n", 0,
            "line 2 is not UTF-8; the list is read as code page 1252|batch: 2 written", "",
            "a.png|b.png", "", ""},                                                        // told by a comment
    /* 5*/ {"png;qr;x;\xCE\xA9 folder/a.png\n", 0, "batch: 1 written", "no folder",
            "\xCE\xA9 folder/a.png", "\xCE\xA9 folder", ""},                              // a folder beyond code page 1252
    /* 6*/ {"svg;code39;AB;Liste \xCE\xA9.csv\n", 1, "the file is the list being read", "", "", "", ""},
    /* 7*/ {"png;qr;\xE2\x82\xAC;Gr\xC3\xBC\xC3\x9F" "e.png\n", 0, "batch: 1 written", "",
            "Ausgabe \xCE\xA9/Gr\xC3\xBC\xC3\x9F" "e.png", "Ausgabe \xCE\xA9", "--output-dir|Ausgabe \xCE\xA9"},
    /* 8*/ {"png;ean13;12\x9D;b\x90.png\n", 1,
            "line 1: $'b\\302\\220.png', text $'12\\302\\235': ", "\xC2\x9D", "", "", ""},          // C1 controls reach no terminal
    /* 9*/ {"EAN;Bezeichnung\n4006381333931;K\xC3\xA4se\n", 0, "batch: 1 written", "",
            "Ausgabe \xCE\xA9/neu/4006381333931.png", "",
            "--output-dir|Ausgabe \xCE\xA9/neu|--format|png"},                            // a made folder, a named file
};

// clang-format on

void PrintTo(const ListCase& c, std::ostream* out)
{
    PrintBytes(c.list, out);
}

class ToolUnicodeList : public testing::TestWithParam<ListCase> {};

TEST_P(ToolUnicodeList, ReadsUtf8OrCodePage1252AndNamesFilesExactly)
{
    const ListCase& c = GetParam();
    const fs::path folder = Folder("list");
    std::ofstream(folder / Utf8Path(ListName), std::ios::binary) << c.list;
    std::set<std::string> expected = {ListName};
    for (const std::string& made : Split(c.folders)) {
        fs::create_directory(folder / Utf8Path(made));
    }
    std::vector<std::string> arguments = {"batch", ListName};
    for (const std::string& option : Split(c.options)) {
        arguments.push_back(option);
    }
    Outcome run = RunTool(arguments, folder);
    const std::string said = run.out + run.err;
    EXPECT_EQ(run.exit, c.exit) << said;
    for (const std::string& line : Split(c.said)) {
        EXPECT_NE(said.find(line), std::string::npos) << line << " not in\n" << said;
    }
    EXPECT_TRUE(std::string(c.unsaid).empty() || said.find(c.unsaid) == std::string::npos) << said;
    EXPECT_TRUE(IsUtf8(said)) << said;
    for (const std::string& name : Split(c.names)) {
        const fs::path file = folder / Utf8Path(name);
        EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file) > 0) << name;
        expected.insert(name.substr(0, name.find('/')));
    }
    EXPECT_EQ(NamesIn(folder), expected);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolUnicodeList, testing::ValuesIn(LISTS), RowName<ListCase>);

// File names a template makes of a list's values: one Windows takes for a device (whatever its
// extension) or a stream (':') fails its line there; elsewhere they are files like any other.
TEST(ToolUnicode, TemplateNamesAreNoWindowsDevicesOrStreams)
{
    const fs::path folder = Folder("devices");
    std::ofstream(folder / "list.csv", std::ios::binary) << "text\nCON\ncom1\nA:B\nok\n";
    Outcome run = RunTool({"batch", "list.csv", "--format", "svg", "--code", "code128"}, folder);
#if defined(_WIN32)
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.out.find("batch: 1 written, 3 failed"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("line 2: text \"CON\": the file name '{text}.svg' makes 'CON.svg', which Windows "
                           "takes for a device"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("line 3: text \"com1\":"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 4: text \"A:B\": the file name '{text}.svg' makes 'A:B.svg', and a name "
                           "from the list holds no '/', '\\' or ':'"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"list.csv", "ok.svg"}));
#else
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"list.csv", "CON.svg", "com1.svg", "A:B.svg", "ok.svg"}));
#endif
    fs::remove_all(folder);
}

} // namespace
