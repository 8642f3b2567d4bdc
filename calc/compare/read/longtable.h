// lavaan's long tables of loadings: one row per loading, the factor, "=~" and the variable,
// as parameterEstimates() and standardizedSolution() print them ("lhs op rhs est.std ...") and
// as summary() prints its "Latent Variables" block ("f1 =~" over the rows of its variables).
// Read by pivoting into a grid of one row per variable and one column per factor, or refused
// with a message that says how to print the matrix itself.
#pragma once

#include "calc/compare/read/grid.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc::read {

struct LongTable {
    Grid grid;                 // column 0 the variables' names, then one column per factor
    std::string valueColumn;   // the column read: std.all, est.std, Std.all or est
    std::size_t firstLine = 0; // the lines the rows of loadings take, from 1
    std::size_t lastLine = 0;
    std::size_t absentCells = 0;     // pairs the table does not list, read as 0
    std::size_t otherParameters = 0; // rows of variances, covariances and intercepts passed over
};

struct LongReading {
    std::optional<LongTable> table; // when read
    std::string problem;            // when refused
};

// Nothing when no line holds a loading written "f =~ x"; else the pivoted table, or the reason
// it cannot be read for certain ("Solution A, row 3: ..."). The made tokens (names, the 0 of
// pairs not listed) live in owned and made.
std::optional<LongReading> ReadLongTable(const std::vector<Line> &lines, std::string_view label,
                                         Owned &owned, std::deque<Token> &made);

} // namespace calc::read
