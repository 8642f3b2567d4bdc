// The reader's shared shapes: the lines of a paste, the cells a line splits into, and the grid
// of one table that the checks turn into a solution. Plain data; each phase of the reader makes
// its own and reads those of the phases before it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace calc::read {

struct Line {
    std::size_t number = 0; // from 1
    std::string_view text;
};

// A cell of a line: by the separators, or a run of characters between blanks.
struct Token {
    std::string_view text; // blanks around it and enclosing quotes taken off
    bool quoted = false;
    bool rule = false;            // a '|' of a blank-aligned table
    std::size_t from = 0, to = 0; // the display cells of the line it covers, blank-aligned text
};

// Texts made while reading (quoted cells with doubled quotes, names joined from words), which
// no longer lie in the paste; a deque keeps the views into them valid.
using Owned = std::deque<std::string>;

struct Column {
    std::string header;               // empty when the header names none
    std::vector<const Token *> cells; // per row; null where the row has no cell
    bool afterLastRule = false;       // Stata's columns after the last '|'
};

struct Grid {
    bool hasHeader = false;
    std::size_t headerRow = 0;   // the header's line
    std::size_t headerNames = 0; // the names the header holds, for the message on its width
    std::string spanner;
    bool namesFromWords = false; // blank-aligned: column 0 holds the words before the values
    std::vector<Column> columns;
    std::vector<std::size_t> rows;          // line numbers
    std::vector<std::size_t> columnNumbers; // each column's number in the paste, from 1
    std::vector<std::size_t> emptyColumns;  // empty throughout: a separator doubled, from 1
};

} // namespace calc::read
