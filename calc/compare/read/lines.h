// The first phase of the reader: the paste as lines, each with its number in the field, and the
// marks around a table that are no part of it taken off: console prefixes ("## ", "#> ") at any
// indent, a comment or quotation mark on every line ("# ", "> ", "//", "%"), a C comment
// around the whole, Markdown code fences, and the blank lines of a double-spaced paste.
#pragma once

#include "calc/compare/read/grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace calc::read {

// The lines of a text at every line end the calculator accepts, numbered from 1.
std::vector<Line> SplitLines(std::string_view text);

// Blanks and Tabs only.
bool IsBlankLine(std::string_view text);

struct PreparedLines {
    std::vector<Line> lines; // numbered as in the paste; a double spacing's blank lines left out
    std::vector<std::string> notes; // what was taken off, whole sentences that begin with name
    std::string problem;            // a quoted cell that runs over a line end
};

// name is "Solution A" and begins the notes; label ("A") the message.
PreparedLines PrepareLines(std::string_view text, const std::string &name, std::string_view label);

} // namespace calc::read
