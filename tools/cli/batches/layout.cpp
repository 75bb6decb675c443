// Label layouts: a small JSON reader bounded in size and depth, the layout's fields read from it
// with their line and column in every complaint, and the built-in layouts written in the same JSON.
// SPDX-License-Identifier: Apache-2.0
#include "batches/layout.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "request/text.h"

namespace {

// A JSON value and where it began.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    double number = 0;
    bool flag = false;
    std::string text;
    std::vector<std::pair<std::string, Value>> members;
    std::vector<Value> items;
    size_t line = 1, column = 1;
};

// RFC 8259's grammar read at once; errors say where.
class JsonReader {
  public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // The document's one value, or "" with the reason in problem.
    bool Document(Value* value, std::string* problem)
    {
        bool read = Read(value, 0) && (Blank(), at_ == text_.size() || Fail("text after the layout's object"));
        *problem = problem_;
        return read;
    }

  private:
    bool Fail(const std::string& what)
    {
        if (problem_.empty()) {
            problem_ = "line " + std::to_string(line_) + ", column " + std::to_string(column_) + ": " + what;
        }
        return false;
    }

    void Step()
    {
        column_ = text_[at_] == '\n' ? 1 : column_ + 1;
        line_ += text_[at_] == '\n' ? 1u : 0u;
        ++at_;
    }

    void Blank()
    {
        while (at_ < text_.size() && std::string(" \t\r\n").find(text_[at_]) != std::string::npos) {
            Step();
        }
    }

    bool Word(const char* word)
    {
        const std::string w = word;
        if (text_.compare(at_, w.size(), w) != 0) {
            return Fail("expected a value (an object, array, string, number, true, false or null)");
        }
        for (size_t i = 0; i < w.size(); ++i) {
            Step();
        }
        return true;
    }

    bool Read(Value* value, int depth)
    {
        Blank();
        value->line = line_;
        value->column = column_;
        if (depth > MostLayoutDepth) {
            return Fail("nested more than " + std::to_string(MostLayoutDepth) + " levels deep");
        }
        if (at_ == text_.size()) {
            return Fail("the layout ends where a value is expected");
        }
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            return c == '{' ? Object(value, depth) : Array(value, depth);
        }
        if (c == '"') {
            value->kind = Value::Kind::String;
            return String(&value->text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return Number(value);
        }
        value->kind = c == 'n' ? Value::Kind::Null : Value::Kind::Bool;
        value->flag = c == 't';
        return Word(c == 't' ? "true" : c == 'f' ? "false" : "null");
    }

    bool Number(Value* value)
    {
        const size_t end = text_.find_first_not_of("+-0123456789.eE", at_);
        const std::string digits = text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
        char* stop = nullptr;
        errno = 0;
        value->number = std::strtod(digits.c_str(), &stop);
        if (stop != digits.c_str() + digits.size() || errno != 0 || !std::isfinite(value->number)) {
            return Fail("\"" + digits + "\" is no number");
        }
        value->kind = Value::Kind::Number;
        for (size_t i = 0; i < digits.size(); ++i) {
            Step();
        }
        return true;
    }

    // A string's characters: the escapes of RFC 8259 but \u, which a layout does not need.
    bool String(std::string* out)
    {
        Step();
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_];
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("a control character in a string");
            }
            if (c == '\\') {
                Step();
                const size_t escape = at_ < text_.size() ? std::string("\"\\/bfnrt").find(text_[at_]) : 0;
                if (at_ == text_.size() || escape == std::string::npos) {
                    return Fail("an escape other than \\\" \\\\ \\/ \\b \\f \\n \\r \\t");
                }
                *out += "\"\\/\b\f\n\r\t"[escape];
            } else {
                *out += c;
            }
            Step();
        }
        if (at_ == text_.size()) {
            return Fail("a string does not end");
        }
        Step();
        return true;
    }

    // The items of an array or the members of an object, separated by commas, up to close.
    template <typename Item> bool Items(char close, Item item)
    {
        Step();
        Blank();
        if (at_ < text_.size() && text_[at_] == close) {
            Step();
            return true;
        }
        for (;;) {
            if (!item()) {
                return false;
            }
            Blank();
            if (at_ < text_.size() && text_[at_] == close) {
                Step();
                return true;
            }
            if (at_ == text_.size() || text_[at_] != ',') {
                return Fail(std::string("expected ',' or '") + close + "'");
            }
            Step();
        }
    }

    bool Array(Value* value, int depth)
    {
        value->kind = Value::Kind::Array;
        return Items(']', [&] {
            value->items.emplace_back();
            return Read(&value->items.back(), depth + 1);
        });
    }

    bool Object(Value* value, int depth)
    {
        value->kind = Value::Kind::Object;
        return Items('}', [&] {
            Blank();
            std::string name;
            if (at_ == text_.size() || text_[at_] != '"' || !String(&name)) {
                return Fail("expected a member's name in quotes");
            }
            Blank();
            if (at_ == text_.size() || text_[at_] != ':') {
                return Fail("expected ':' after \"" + name + "\"");
            }
            Step();
            value->members.emplace_back(name, Value());
            return Read(&value->members.back().second, depth + 1);
        });
    }

    const std::string& text_;
    size_t at_ = 0, line_ = 1, column_ = 1;
    std::string problem_;
};

// What is wrong with a value, said where it stands.
std::string At(const Value& value, const std::string& what)
{
    return "line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ": " + what;
}

// A member's number within [least, most], into *target.
std::string NumberOf(const Value& value, const std::string& name, double least, double most, double* target)
{
    if (value.kind != Value::Kind::Number || value.number < least || value.number > most) {
        char words[96];
        std::snprintf(words, sizeof words, "\"%s\" is a number from %g to %g", name.c_str(), least, most);
        return At(value, words);
    }
    *target = value.number;
    return "";
}

std::string StringOf(const Value& value, const std::string& name, std::string* target)
{
    if (value.kind != Value::Kind::String || !IsUtf8(value.text)) {
        return At(value, "\"" + name + "\" is a string of UTF-8 text");
    }
    *target = value.text;
    return "";
}

// A box's members x, y, width and height, in millimetres.
std::string BoxOf(const Value& value, LabelBox* box)
{
    if (value.kind != Value::Kind::Object) {
        return At(value, "a box is an object of x, y, width and height in millimetres");
    }
    for (const auto& member : value.members) {
        const std::string& name = member.first;
        double* field = name == "x"       ? &box->x
                        : name == "y"     ? &box->y
                        : name == "width" ? &box->width
                        : name == "height" ? &box->height
                                          : nullptr;
        if (field == nullptr) {
            return At(member.second, "a box has x, y, width and height, not \"" + name + "\"");
        }
        std::string problem = NumberOf(member.second, name, 0, 1000, field);
        if (!problem.empty()) {
            return problem;
        }
    }
    return "";
}

// A text box's member.
std::string TextMember(const std::string& name, const Value& value, TextBox* text)
{
    if (name == "box") {
        return BoxOf(value, &text->box);
    }
    if (name == "text" || name == "face") {
        return StringOf(value, name, name == "text" ? &text->pattern : &text->face);
    }
    if (name == "size" || name == "least") {
        return NumberOf(value, name, 1, 200, name == "size" ? &text->pt : &text->leastPt);
    }
    if (name == "bold") {
        text->bold = value.flag;
        return value.kind == Value::Kind::Bool ? "" : At(value, "\"bold\" is true or false");
    }
    if (name == "align") {
        std::string word;
        const std::string problem = StringOf(value, name, &word);
        text->align = word == "left" ? -1 : word == "right" ? 1 : 0;
        return !problem.empty() || word == "left" || word == "centre" || word == "center" || word == "right"
                   ? problem
                   : At(value, "\"align\" is left, centre or right");
    }
    return At(value, "a text has box, text, face, size, least, align and bold, not \"" + name + "\"");
}

std::string TextsOf(const Value& value, std::vector<TextBox>* texts)
{
    if (value.kind != Value::Kind::Array || value.items.size() > 32) {
        return At(value, "\"texts\" is an array of at most 32 texts");
    }
    for (const Value& item : value.items) {
        if (item.kind != Value::Kind::Object) {
            return At(item, "a text is an object");
        }
        TextBox text;
        for (const auto& member : item.members) {
            std::string problem = TextMember(member.first, member.second, &text);
            if (!problem.empty()) {
                return problem;
            }
        }
        if (text.leastPt > text.pt) {
            return At(item, "a text's least size is at most its size");
        }
        texts->push_back(text);
    }
    return "";
}

// The symbol's member.
std::string SymbolMember(const std::string& name, const Value& value, LabelLayout* layout)
{
    if (name == "box") {
        return BoxOf(value, &layout->symbol);
    }
    if (name == "code") {
        return StringOf(value, name, &layout->code);
    }
    if (name == "module" || name == "height") {
        return NumberOf(value, name, 0.01, 999, name == "module" ? &layout->moduleMm : &layout->heightMm);
    }
    if (name == "magnification") {
        double percent = 0;
        std::string problem = NumberOf(value, name, 50, 200, &percent);
        layout->magnification = static_cast<int>(percent);
        return problem.empty() && percent != layout->magnification ? At(value, "a whole percent") : problem;
    }
    if (name == "label" || name == "fit") {
        (name == "label" ? layout->label : layout->fit) = value.flag;
        return value.kind == Value::Kind::Bool ? "" : At(value, "\"" + name + "\" is true or false");
    }
    return At(value, "the symbol has box, code, module, height, magnification, label and fit, not \"" + name + "\"");
}

std::string LayoutOf(const Value& root, LabelLayout* layout)
{
    if (root.kind != Value::Kind::Object) {
        return At(root, "a layout is an object of symbol and texts");
    }
    for (const auto& member : root.members) {
        if (member.first == "texts") {
            std::string problem = TextsOf(member.second, &layout->texts);
            if (!problem.empty()) {
                return problem;
            }
        } else if (member.first == "symbol" && member.second.kind == Value::Kind::Object) {
            for (const auto& field : member.second.members) {
                std::string problem = SymbolMember(field.first, field.second, layout);
                if (!problem.empty()) {
                    return problem;
                }
            }
        } else if (member.first != "$schema" && member.first != "comment") {
            return At(member.second, "a layout has symbol (an object) and texts, not \"" + member.first + "\"");
        }
    }
    return "";
}

// The built-in layouts, in the file format. shelf: a shelf label's name and price above the retail
// symbol the number is (--code retail: an EAN-13, EAN-8 or UPC-A, its check digit verified, so that
// a number is never made another product's), at 100 % (an EAN-13 37.29 x 25.93 mm with its digits
// and quiet zones: GS1's table 1 of sizes), for labels
// of 63.5 x 38.1 mm, 70 x 37 mm or larger. book: the title above the ISBN's EAN-13 at 100 % with
// its heading. pharmacy: a pack's GS1 DataMatrix (0.5 mm a module) beside its human-readable lines
// as healthcare packs print them, each a data title and its data from the element strings: GTIN
// (01), EXP (17, as a date), BATCH/LOT (10), SN (21), a line whose AI the symbol lacks left out.
// logistic: the GS1 logistic label of a 4 x 6 inch or A6 label (GS1, section 6.6): the free format
// of sender and receiver at its top (section 6.6.4.4); the text of data titles (section 3.2's:
// SSCC, CONTENT, COUNT, BATCH/LOT) with their data, 20 pt or 7 mm high (section 6.6.4.2: at least
// 7 mm, without the AIs); and the SSCC in GS1-128 in the lowest part of the label (section
// 6.6.4.1.1) at the logistic size the planner gives it (0.495 mm a module, bars 31.75 mm: GS1's
// table 5 of sizes) with its human-readable text.
struct BuiltIn {
    const char* name;
    const char* json;
};

// clang-format off
const BuiltIn BuiltIns[] = {
    {"shelf", R"({"symbol": {"box": {"x": 0, "y": 9, "width": 0, "height": 0}, "code": "retail",
                            "magnification": 100},
                 "texts": [{"box": {"x": 2, "y": 0.8, "width": 0, "height": 3.6}, "text": "{Bezeichnung|Name}",
                            "size": 9, "least": 6},
                           {"box": {"x": 2, "y": 4.4, "width": 0, "height": 4.6}, "text": "{Preis|Price} EUR",
                            "size": 12, "align": "right", "bold": true}]})"},
    {"book", R"({"symbol": {"box": {"x": 0, "y": 4.2, "width": 0, "height": 0}, "code": "isbn13",
                           "magnification": 100},
                "texts": [{"box": {"x": 2, "y": 0.8, "width": 0, "height": 3.2}, "text": "{Titel|Title}",
                           "size": 8, "least": 5, "align": "centre"}]})"},
    {"pharmacy", R"({"symbol": {"box": {"x": 1.5, "y": 1.5, "width": 15, "height": 15}, "code": "gs1-datamatrix",
                               "module": 0.5, "label": false},
                    "texts": [{"box": {"x": 18, "y": 1.5, "width": 0, "height": 3.5}, "text": "GTIN: {ai:01}", "size": 7, "least": 5},
                              {"box": {"x": 18, "y": 5, "width": 0, "height": 3.5}, "text": "EXP: {ai:17}", "size": 7, "least": 5},
                              {"box": {"x": 18, "y": 8.5, "width": 0, "height": 3.5}, "text": "BATCH/LOT: {ai:10}", "size": 7, "least": 5},
                              {"box": {"x": 18, "y": 12, "width": 0, "height": 3.5}, "text": "SN: {ai:21}", "size": 7, "least": 5}]})"},
    {"logistic", R"({"symbol": {"box": {"x": 2, "y": 98, "width": 0, "height": 0}, "code": "sscc"},
                    "texts": [{"box": {"x": 4, "y": 3, "width": 45, "height": 4}, "text": "FROM", "size": 8, "bold": true},
                              {"box": {"x": 4, "y": 7, "width": 45, "height": 5}, "text": "{Von|From}", "size": 10, "least": 6},
                              {"box": {"x": 52, "y": 3, "width": 45, "height": 4}, "text": "TO", "size": 8, "bold": true},
                              {"box": {"x": 52, "y": 7, "width": 45, "height": 5}, "text": "{An|To}", "size": 10, "least": 6},
                              {"box": {"x": 4, "y": 20, "width": 0, "height": 8}, "text": "SSCC {ai:00}", "size": 20},
                              {"box": {"x": 4, "y": 30, "width": 0, "height": 8}, "text": "CONTENT {ai:02}", "size": 20},
                              {"box": {"x": 4, "y": 40, "width": 0, "height": 8}, "text": "COUNT {ai:37}", "size": 20},
                              {"box": {"x": 4, "y": 50, "width": 0, "height": 8}, "text": "BATCH/LOT {ai:10}", "size": 20}]})"},
};
// clang-format on

} // namespace

std::string ParseLayout(const std::string& json, LabelLayout* layout)
{
    if (json.size() > MostLayoutBytes) {
        return "a layout is at most " + std::to_string(MostLayoutBytes) + " bytes";
    }
    Value root;
    std::string problem;
    JsonReader reader(json);
    if (!reader.Document(&root, &problem)) {
        return problem;
    }
    *layout = LabelLayout{};
    return LayoutOf(root, layout);
}

std::string LoadLayout(const std::string& name, LabelLayout* layout)
{
    for (const BuiltIn& built : BuiltIns) {
        if (Lowercase(name) == built.name) {
            return ParseLayout(built.json, layout);
        }
    }
#if defined(_WIN32)
    std::FILE* in = _wfopen(WideFromUtf8(name).c_str(), L"rb");
#else
    std::FILE* in = std::fopen(name.c_str(), "rb");
#endif
    if (in == nullptr) {
        return "no layout " + Quoted(name) + " (the built-in ones: " + LayoutNames() + "), and no such file";
    }
    // One byte beyond the most, so that a larger file is told apart.
    std::string json(MostLayoutBytes + 1, '\0');
    json.resize(std::fread(&json[0], 1, json.size(), in));
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        return Quoted(name) + ": it cannot be read";
    }
    std::string problem = ParseLayout(json, layout);
    return problem.empty() ? "" : Quoted(name) + ": " + problem;
}

std::string LayoutNames()
{
    std::string names;
    for (const BuiltIn& built : BuiltIns) {
        names += (names.empty() ? "" : ", ") + std::string(built.name);
    }
    return names;
}
