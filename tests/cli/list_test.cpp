// The batch list reader over lists as people keep them (headers in English or German, partial
// headers, exact text cells, the tool's own lines, code page 1252), and the {...} templates.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "request/list.h"
#include "support/files.h"

namespace {

// What a list reads as: its records, each on a line of its own ("L: format|code|[text]|file" and
// the sizes the line gives, or "L: !problem"; blank lines and comments left out), and why the
// reading stopped where it did.
struct Read {
    std::string records, stopped;
    size_t cp1252Line = 0;
    std::vector<Job> jobs;
};

std::string Described(const Record& record)
{
    const Job& j = record.job;
    std::string sizes = j.module + j.magnification + j.height + j.dpi;
    return std::to_string(record.line) + ": " +
           (!record.problem.empty()
                ? "!" + record.problem
                : j.format + "|" + j.code + "|[" + j.text + "]|" + j.file +
                      (sizes.empty() ? ""
                                     : " module " + j.module + " magnification " + j.magnification +
                                           " height " + j.height + " dpi " + j.dpi));
}

Read ReadList(const std::string& bytes)
{
    // The parameterised tests' names hold slashes.
    std::string path = probe::TempPath("list.csv");
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(testing::TempDir().size()), path.end(), '/', '.');
    probe::WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    static volatile std::sig_atomic_t stop = 0;
    Read read;
    {
        ListReader reader(in, &stop);
        for (Record record; reader.Next(&record);) {
            read.records += record.blank ? "" : (read.records.empty() ? "" : "\n") + Described(record);
            read.jobs.push_back(record.job);
        }
        read.stopped = reader.Stopped();
        read.cp1252Line = reader.Cp1252Line();
    }
    std::fclose(in);
    std::remove(path.c_str());
    return read;
}

struct ListCase {
    const char* name;
    std::string list;
    std::string records; // as Described, "\n" between them
    const char* stopped; // a part of the reason the reading stopped, "" for the list's end
};

const std::string Ean = "4006381333931";

// clang-format off
const ListCase Lists[] = {
    {"GermanShop", "Artikel;Bezeichnung;EAN;Preis\r\nA0001;Kaffee;" + Ean + ";4,99\r\nA0002;Tee;4006381333932;3,49\r\n",
     "2: ||[" + Ean + "]|\n3: ||[4006381333932]|", ""},
    {"EnglishHeader", "format,code,text,file\npng,ean13," + Ean + ",a.png\n", "2: png|ean13|[" + Ean + "]|a.png", ""},
    {"GermanNamesAnyCase", "DATEI;Typ;INHALT;fOrMaT;Symbol\na.svg;code39;AB;SVG;x\n", "2: SVG|code39|[AB]|a.svg", ""},
    {"Symbologie", "Daten,Symbologie\nAB,code128\n", "2: |code128|[AB]|", ""},
    {"OnlyText", "Text\nA;B, C\n", "2: ||[A;B, C]|", ""},
    {"NoCodeColumn", "Format\tGTIN\tDatei\npng\t09501101530003\tx.png\n", "2: png||[09501101530003]|x.png", ""},
    {"SizeColumns", "EAN;Modul;Vergroesserung;H\xC3\x96HE;DPI\n" + Ean + "; 0,33 ;;20;600\n",
     "2: ||[" + Ean + "]| module 0,33 magnification  height 20 dpi 600", ""},
    {"UmlautHeader", "gtin,Vergr\xC3\xB6\xC3\x9F" "erung,Hoehe,module\n" + Ean + ",100,,\n",
     "2: ||[" + Ean + "]| module  magnification 100 height  dpi ", ""},
    {"Cp1252", "Bezeichnung;EAN;H\xF6he\nK\xE4se;" + Ean + ";22\n", "2: ||[" + Ean + "]| module  magnification  height 22 dpi ", ""},
    {"QuotedTextKeepsSpaces", "text;file\n\"  A B  \";\" a.png \"\n", "2: ||[  A B  ]|a.png", ""},
    {"UnquotedTextKeepsSpaces", "text;file;code\n  A B  ; a.png ; code39 \n", "2: |code39|[  A B  ]|a.png", ""},
    {"BlanksAroundQuotes", "text;file\n  \"x\"  ;a\n", "2: ||[x]|a", ""},
    {"Quotes", "text;file\n\"say \"\"hi\"\"\";a\n5\" disk;b\n", "2: ||[say \"hi\"]|a\n3: ||[5\" disk]|b", ""},
    {"LineBreakInQuotes", "text,file\n\"TWO\nLINES\",a.svg\n,\nB,b.svg\n", "2: ||[TWO\nLINES]|a.svg\n5: ||[B]|b.svg", ""},
    {"CommentsBeforeHeader", "# Preise 2026\n\nEAN\n#" + Ean + "\n" + Ean + "\n", "5: ||[" + Ean + "]|", ""},
    {"FewerCells", "text;file\nAB\n", "2: !expected 2 cells separated by ';' as in the header, found 1", ""},
    {"OpenQuote", "text\n\"open\nB\n", "2: !a quoted field is not closed before the list ends", ""},
    {"Lines", "png;ean13; " + Ean + " ; a.png \n\nsvg;code39;AB;b.svg\n",
     "1: png|ean13|[ " + Ean + " ]|a.png\n3: svg|code39|[AB]|b.svg", ""},
    {"LinesQuotedText", "png;code128;\" A;B \";\"a b.png\"\npng;code128;say \"hi\";c.png\n",
     "1: png|code128|[ A;B ]|a b.png\n2: png|code128|[say \"hi\"]|c.png", ""},
    {"LinesLaterBadLine", "PNG;;" + Ean + ";a.png\nno separators\n",
     "1: PNG||[" + Ean + "]|a.png\n2: !expected FORMAT;CODE;TEXT;FILE as the list's first line is", ""},
    {"UnmappableHeader", "Artikel;Bezeichnung;Preis\nA1;Kaffee;4,99\nA2;Tee;3,49\n", "",
     "line 1 is neither a header with a text column nor a FORMAT;CODE;TEXT;FILE line (a format word first): "
     "its cells are 'Artikel', 'Bezeichnung', 'Preis'; a header's text column is named text, EAN, GTIN, "
     "Inhalt, Daten"},
    {"UnknownFormatFirst", "gif;ean13;" + Ean + ";a.gif\npng;ean13;" + Ean + ";a.png\n", "",
     "line 1 is neither a header"},
    {"TwoTextColumns", "# x\nText;EAN\nA;1\n", "", "line 2: two columns for the text, 'Text' and 'EAN'"},
};

// clang-format on

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class ListReaderTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListReaderTest, ReadsTheListAsItsMakerMeantIt)
{
    const ListCase& c = GetParam();
    const Read read = ReadList(c.list);
    EXPECT_EQ(read.records, c.records);
    EXPECT_NE(read.stopped.find(c.stopped), std::string::npos) << read.stopped;
    EXPECT_EQ(read.stopped.empty(), std::string(c.stopped).empty()) << read.stopped;
}

INSTANTIATE_TEST_SUITE_P(Dialects, ListReaderTest, testing::ValuesIn(Lists),
                         [](const testing::TestParamInfo<ListCase>& row) {
                             return std::string(row.param.name);
                         });

// The header's names stay as the list has them (in UTF-8), each line's cells under them in order,
// a missing last cell empty; a list that is no UTF-8 is code page 1252 from the line that shows it.
TEST(ListReader, GivesEveryCellUnderItsHeadersName)
{
    const Read read =
        ReadList("Artikel;Bezeichnung;EAN;Preis\nA0001; K\xE4se ; " + Ean + " ;4,99\nA0002;Tee;1\n");
    ASSERT_EQ(read.jobs.size(), 2u);
    std::string cells;
    for (const Job& job : read.jobs) {
        for (const Cell& cell : job.cells) {
            cells += cell.name + "=" + cell.value + ";";
        }
        cells += "\n";
    }
    EXPECT_EQ(cells, "Artikel=A0001;Bezeichnung=K\xC3\xA4se;EAN= " + Ean +
                         " ;Preis=4,99;\n"
                         "Artikel=A0002;Bezeichnung=Tee;EAN=1;Preis=;\n");
    EXPECT_EQ(read.cp1252Line, 2u);
    EXPECT_TRUE(ReadList("png;ean13;" + Ean + ";a.png\n").jobs.at(0).cells.empty());
}

// A quoted field that never closes holds at most a record's bound of the list; the lines after
// it are read on.
TEST(ListReader, BoundsAnOpenQuotedField)
{
    std::string list = "text\n\"open\n";
    for (int i = 0; i < 7000; ++i) {
        list += "xxxxxxxxx\n";
    }
    const Read read = ReadList(list + "last\n");
    const size_t first = read.records.find('\n');
    EXPECT_EQ(read.records.substr(0, first), "2: !a quoted field does not end within 65536 bytes");
    EXPECT_EQ(read.records.substr(read.records.rfind('\n') + 1), "7003: ||[last]|");
}

struct TemplateCase {
    const char* pattern;
    const char* expanded;
    const char* problem; // a part of the reason it cannot be expanded, "" where it can
};

// clang-format off
constexpr TemplateCase Templates[] = {
    /* 0*/ {"{text}.png",                     " AB .png",        ""},
    /* 1*/ {"{line:04}-{column:Artikel}.png", "0007-A0001.png",  ""},
    /* 2*/ {"{line}|{line:3}|{LINE:1}",       "7|007|7",         ""},
    /* 3*/ {"{Bezeichnung}: {Preis} EUR",     "K\xC3\xA4se: 4,99 EUR", ""},
    /* 4*/ {"{column:preis}{hoehe}",          "4,9912",          ""},       // any case, umlaut as two letters
    /* 5*/ {"{{text}} }}{{",                  "{text} }{",       ""},
    /* 6*/ {"{Gewicht}",                      "",                "no column 'Gewicht' (the list has 'Artikel', 'Bezeichnung', 'Preis', 'H\xC3\xB6he')"},
    /* 7*/ {"a{text",                         "",                "a { without its }"},
    /* 8*/ {"text}",                          "",                "a } without its {"},
    /* 9*/ {"{}",                             "",                "{} names nothing"},
    /*10*/ {"{column: }",                     "",                "names nothing"},
    /*11*/ {"{line:0}",                       "",                "the width of {line:W} is 1 to 20"},
    /*12*/ {"{line:21}",                      "",                "the width of {line:W} is 1 to 20"},
    /*13*/ {"{line:x}",                       "",                "the width of {line:W} is 1 to 20"},
};

// clang-format on

TEST(ListTemplate, FillsTextLineAndColumns)
{
    Job job;
    job.text = " AB ";
    job.cells = {
        {"Artikel",     "A0001"      },
        {"Bezeichnung", "K\xC3\xA4se"},
        {"Preis",       "4,99"       },
        {"H\xC3\xB6he", "12"         }
    };
    for (const TemplateCase& row : Templates) {
        SCOPED_TRACE(row.pattern);
        std::string problem = "stale";
        EXPECT_EQ(ExpandTemplate(row.pattern, job, 7, &problem), row.expanded);
        EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        EXPECT_EQ(problem.empty(), std::string(row.problem).empty()) << problem;
    }
}

// Columns are the list's to say: the pattern alone is read for its braces; a headerless line has
// no columns; an expansion stays within a record's bound whatever the cells hold.
TEST(ListTemplate, ReadsPatternsAloneAndBoundsWhatTheyMake)
{
    EXPECT_EQ(TemplateProblem("{line:04}-{Artikel}.png"), "");
    EXPECT_NE(TemplateProblem("{line:04"), "");
    Job headerless;
    headerless.text = std::string(40000, 'x');
    std::string problem;
    EXPECT_EQ(ExpandTemplate("{Artikel}", headerless, 1, &problem), "");
    EXPECT_EQ(problem, "no column 'Artikel' in a list without a header");
    EXPECT_EQ(ExpandTemplate("{text}{text}", headerless, 1, &problem), "");
    EXPECT_EQ(problem, "it makes more than 65536 bytes");
}

} // namespace
