// A solution's factor correlations, read from the text pasted with its loadings: psych's "With
// factor correlations of", factanal's "Factor Correlations:", SPSS's "Factor (or Component)
// Correlation Matrix", Stata's "Correlation matrix of the rotated common factors", Mplus's
// "FACTOR CORRELATIONS", lavaan's "Factor correlations:" and its standardised latent
// covariances, or a square block under any title that names correlations. And the sign that a
// solution is oblique when no such block is there. No GUI; the lines are only read.
#pragma once

#include "calc/compare/solution.h"
#include "calc/matrix.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// A line of the pasted text, numbered from 1.
struct TextLine {
    std::size_t Number = 0;
    std::string_view Text;
};

enum class CorrelationsFound {
    None,    // no block of factor correlations
    Read,    // read and checked
    Refused, // a block that fails a check: never used in part
};

struct FactorCorrelationsReading {
    CorrelationsFound Found = CorrelationsFound::None;
    Matrix<double> Phi;                      // Factors x Factors, when Read
    std::size_t FirstLine = 0, LastLine = 0; // its title to its last row, when Read
    std::string Problem;                     // when Refused: names the row, column and factor
};

// The lines of every block under a title of factor correlations (or lavaan's covariances),
// from the title to the blank line after its rows, for the reader to pass over as no loadings.
struct LineSpan {
    std::size_t First = 0, Last = 0;
};
std::vector<LineSpan> FactorCorrelationsLines(std::span<const TextLine> lines);

// Looks among the lines outside the table of loadings (lines tableFirst to tableLast) for a
// block of factor correlations over the solution's factors: a full square or its lower triangle,
// with or without a header of the factors' names (or 1, 2, ...) and row names, significance
// marks dropped. It must be square over the same factors in the same order, every |r| at most 1,
// its diagonal 1 and symmetric within the printed rounding, and positive definite; the two
// halves of a pair are averaged and the diagonal set to exactly 1. label names the solution in
// the messages ("B": "Solution B, row 33, column 3 (MR1): ...").
FactorCorrelationsReading ReadFactorCorrelations(std::span<const TextLine> lines,
                                                 std::size_t tableFirst, std::size_t tableLast,
                                                 std::size_t factors,
                                                 const std::vector<std::string> &factorNames,
                                                 std::string_view label);

// Where the text says the solution is oblique (its title or call names a pattern matrix,
// oblimin, promax, geomin, quartimin or an oblique rotation, and no line names an orthogonal
// one): "line 3: 'Pattern Matrix'"; empty when it does not.
std::string ObliqueSignOf(std::span<const TextLine> lines);

// The warning where a solution looks oblique without its factor correlations, sign as
// ObliqueSignOf gives it.
std::string ObliqueWarning(std::string_view label, const std::string &sign);

// The reading of a solution completed with its factor correlations: Correlations set and a note
// where they were read, or ObliqueSign and its warning among the notes where the text looks
// oblique without them; a refused block makes the reading fail with its problem.
SolutionReading WithFactorCorrelations(SolutionReading reading, std::span<const TextLine> lines,
                                       std::size_t tableFirst, std::size_t tableLast,
                                       std::string_view label);

} // namespace calc
