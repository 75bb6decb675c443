// A label's layout in millimetres: the symbol's box and text boxes filled from a list's columns,
// built in by name or read from a JSON file.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_LAYOUT_H
#define LINORA_CLI_LAYOUT_H

#include <string>
#include <vector>

// A box on a label in millimetres from its top left corner; a width of 0 reaches the label's right
// edge less the box's left margin, a height of 0 the label's bottom edge.
struct LabelBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// A line of text in a box: its pattern (see ExpandTemplate; {ai:NN} the data of an AI of the
// symbol's element strings), face, size in points, least size it may shrink to to fit its box
// (its size: none), alignment (-1 left, 0 centre, 1 right) and weight.
struct TextBox {
    LabelBox box;
    std::string pattern;
    std::string face = "Arial";
    double pt = 8, leastPt = 0;
    int align = -1;
    bool bold = false;
};

// What a label holds: the symbol's box (the symbol centred in it at its size) and code ("" for the
// options'), the module, bar height and magnification it is drawn at (0 for the options' or the
// symbology's 100 %), whether it is drawn smaller where it does not fit its box (else the line is
// refused), and the text boxes.
struct LabelLayout {
    LabelBox symbol;
    std::string code;
    double moduleMm = 0, heightMm = 0;
    int magnification = 0;
    bool label = true, fit = false;
    std::vector<TextBox> texts;
};

// The most bytes and levels of nesting a layout file may have.
constexpr size_t MostLayoutBytes = 65536;
constexpr int MostLayoutDepth = 8;

// The layout of a JSON text, or "" in problem: what is wrong and at which line and column.
std::string ParseLayout(const std::string& json, LabelLayout* layout);

// The layout built in under name (shelf, book, pharmacy, logistic) or, for any other name, read
// from that file; "" or what is wrong.
std::string LoadLayout(const std::string& name, LabelLayout* layout);

// The names of the built-in layouts, for help texts: "shelf, book, pharmacy, logistic".
std::string LayoutNames();

#endif
