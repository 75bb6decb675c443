// The registry of symbologies against the lists kept by hand beside it: the public header's and the
// bindings' constants, the tool's --code words, its help, its bash completion and its manual page.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "linora.h"
#include "request/names.h"
#include "symbols/registry.h"

namespace {

// A file of the source tree, "" when it cannot be read.
std::string SourceFile(const std::string& path)
{
    std::ifstream in(std::string(LINORA_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each match of pattern in text: its first group, a name, and its second, the number.
std::map<std::string, long> Constants(const std::string& text, const std::string& pattern)
{
    std::map<std::string, long> found;
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m) {
        found[(*m)[1].str()] = std::stol((*m)[2].str());
    }
    return found;
}

// The words of text that match pattern.
std::set<std::string> Words(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m) {
        found.insert(m->str());
    }
    return found;
}

std::vector<std::string> WordsOf(const Symbology& row)
{
    std::vector<std::string> words;
    std::istringstream in(row.words);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// C# names the constants as members of its class Bar, without the prefix, and spells out a leading
// digit, which no C# name may begin with.
std::string CSharpName(const std::string& constant)
{
    const std::string bare = constant.substr(4);
    return bare == "2OF5" ? "TWO_OF_FIVE" : bare == "3OF9" ? "THREE_OF_NINE" : bare;
}

struct ConstantsCase {
    const char* path;
    const char* pattern; // a name and its value
    bool csharp;
};

// clang-format off
const ConstantsCase CONSTANTS_CASES[] = {
    /* 0*/ {"include/linora.h",           R"(#define (BAR_\w+) (-?\d+))",                  false},
    /* 1*/ {"bindings/csharp/Linora.cs",  R"(\b([A-Z][A-Z0-9_]*) = (-?\d+))",              true },
    /* 2*/ {"bindings/delphi/Linora.pas", R"(\b(BAR_\w+) = (-?\d+);)",                     false},
    /* 3*/ {"bindings/vba/Linora.bas",    R"(Public Const (BAR_\w+) As Long = (-?\d+))",   false},
};

// clang-format on

TEST(Registry, EveryCodeIsTheSameConstantInTheHeaderAndEachBinding)
{
    for (const ConstantsCase& c : CONSTANTS_CASES) {
        SCOPED_TRACE(c.path);
        const std::string text = SourceFile(c.path);
        ASSERT_FALSE(text.empty());
        const std::map<std::string, long> constants = Constants(text, c.pattern);
        for (const Symbology& row : Symbologies) {
            const std::string name = c.csharp ? CSharpName(row.constant) : row.constant;
            const auto found = constants.find(name);
            EXPECT_EQ(found != constants.end() ? found->second : 0, row.code) << name;
        }
    }
}

TEST(Registry, EveryWordOfARowNamesItsCodeInTheTool)
{
    for (const Symbology& row : Symbologies) {
        for (const std::string& word : WordsOf(row)) {
            int code = 0;
            EXPECT_TRUE(CodeOfWord(word, &code)) << word;
            EXPECT_EQ(code, row.code) << word;
        }
        EXPECT_EQ(SymbologyName(row.code), row.name);
    }
}

// A code word is one whole word of a row, in any letter case: not a part of one, nor two together.
TEST(Registry, ACodeWordIsOneWholeWord)
{
    const struct {
        const char* word;
        int code; // 0: no symbology
    } cases[] = {
        {"EAN-13", BAR_EAN13}, {"sscc-18", BAR_GS1_128}, {"ean", BAR_EAN13}, {"ea", 0},
        {"ean1", 0}, {"ean13 ", 0}, {"sscc sscc18", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        int code = 0;
        EXPECT_EQ(CodeOfWord(c.word, &code), c.code != 0) << '"' << c.word << '"';
        EXPECT_EQ(code, c.code) << '"' << c.word << '"';
    }
}

// The words a list offers: the help's, the completion's "codes", the manual's bold words of --code.
std::set<std::string> HelpWords()
{
    return Words(CodeWordList(), "[a-z0-9][a-z0-9-]*");
}

std::set<std::string> CompletionWords()
{
    const std::string text = SourceFile("tools/cli/linora.bash");
    std::smatch codes;
    std::regex_search(text, codes, std::regex("local codes=\"([^\"]*)\""));
    return Words(codes[1].str(), "[^ ]+");
}

std::set<std::string> ManualWords()
{
    const std::string text = SourceFile("tools/cli/linora.1.in");
    const size_t from = text.find(".BI \\-\\-code \" CODE\"");
    const size_t to = text.find("\n.TP", from);
    std::istringstream section(from == std::string::npos ? "" : text.substr(from, to - from));
    std::string marked;
    for (std::string line; std::getline(section, line);) {
        marked += line.rfind(".B", 0) == 0 || line.rfind(".RB", 0) == 0 ? line + "\n" : "";
    }
    return Words(std::regex_replace(marked, std::regex(R"(\\-)"), "-"), "[a-z0-9][a-z0-9-]*");
}

struct WordsCase {
    const char* list;
    std::set<std::string> (*words)();
};

// clang-format off
const WordsCase WORDS_CASES[] = {
    /* 0*/ {"the tool's help",           HelpWords      },
    /* 1*/ {"tools/cli/linora.bash",     CompletionWords},
    /* 2*/ {"tools/cli/linora.1.in",     ManualWords    },
};

// clang-format on

TEST(Registry, EveryWordOfARowIsInTheHelpTheCompletionAndTheManual)
{
    for (const WordsCase& c : WORDS_CASES) {
        SCOPED_TRACE(c.list);
        const std::set<std::string> words = c.words();
        ASSERT_FALSE(words.empty());
        for (const Symbology& row : Symbologies) {
            for (const std::string& word : WordsOf(row)) {
                EXPECT_EQ(words.count(word), 1u) << word << " is missing";
            }
        }
    }
}

} // namespace
