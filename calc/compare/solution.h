// Reading factor solutions for the Compare window: a loading matrix pasted as it comes out of a
// spreadsheet, a statistics program or R, often with the printout around it, with or without a
// header row of factor names and a first column of variable names, and two such solutions lined
// up row by row. No GUI; the texts given are only read, never changed.
#pragma once

#include "calc/matrix.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// The largest solutions the comparison takes.
inline constexpr std::size_t kMaxVariables = 10'000;
inline constexpr std::size_t kMaxFactors = 50;

// One loading matrix as read: one row per variable, one column per factor.
struct Solution {
    std::size_t Variables = 0;
    std::size_t Factors = 0;
    Matrix<double> Loadings; // Variables x Factors
    // The text as pasted, then the texts of cells it does not hold as the calculator reads them
    // (a blank cell's "0", a minus with its blank taken out), and where each loading's cell lies
    // in it (blanks and significance marks left out): the calculator reads these texts to
    // exactly the same numbers.
    std::string Source;
    struct CellSpan {
        std::size_t Start = 0, Length = 0;
    };
    Matrix<CellSpan> Cells;                 // Variables x Factors, like Loadings
    std::vector<std::string> VariableNames; // empty when the solution names no variables
    std::vector<std::string> FactorNames;   // empty when it has no header row
    std::vector<std::size_t> Rows;          // the line of the text each variable came from, from 1
    std::size_t BlankCells = 0; // blank or suppressed cells read as 0 (when the options allow)
    // The factor correlations Phi (Factors x Factors: symmetric, unit diagonal, positive
    // definite) when the text holds them; none: the factors are taken as uncorrelated.
    std::optional<Matrix<double>> Correlations;
    // Where the text says the solution is oblique ("line 3: 'Pattern Matrix'") while it holds
    // no factor correlations; empty otherwise.
    std::string ObliqueSign;
    // What the reading passed over, set aside or changed, for the notes: whole sentences that
    // begin with "Solution A" or "Solution B".
    std::vector<std::string> Notes;

    std::span<const double> Column(std::size_t j) const { return Loadings.Column(j); }
    double At(std::size_t variable, std::size_t factor) const {
        return Loadings.At(variable, factor);
    }
    std::string_view CellText(std::size_t variable, std::size_t factor) const {
        const CellSpan &span = Cells.At(variable, factor);
        return std::string_view(Source).substr(span.Start, span.Length);
    }
};

struct ReadOptions {
    // Blank and suppressed cells (a cutoff's gaps, ".", a dash) read as 0; else they stop the
    // reading with a message that names the first.
    bool BlankCellsAsZero = false;
};

struct SolutionReading {
    bool Read = false;
    Solution Result;     // meaningful when Read
    std::string Problem; // when not Read: what is wrong, naming the row and column
};

// Reads one solution; label names it in the message ("A" gives "Solution A, row 4, ...").
// Rows are lines (any line end the calculator accepts); a row of the text is a line of it, from
// 1, in every message and note. The table of loadings is found inside whatever else was pasted
// with it (titles, spanners, rules, footnotes, sums of squares, factor correlations, a block of
// uniquenesses, "## " prefixes), which is passed over and listed in the notes; R's column blocks
// wrapped at the console width are joined by row name; two tables stop the reading.
// Cells are split outside quoted cells by Tab, else ';', else ',' (decimal commas then read as
// points in ';' text; a comma that may as well be a decimal comma stops the reading), else
// placed by the columns their characters stand in, as blank-aligned printouts align them
// (Stata's '|' rules included). A header row of factor names (numbered ones take the spanner
// above them) and a first column of names are optional; columns whose header says they are no
// loadings (h2, u2, com, Uniqueness, Communality, Extraction, Initial, unique.var, ...), and a
// column of whole numbers that counts the rows, are set aside. Each loading is a number as a
// whole, with significance marks dropped; a loading beyond 1 in size is taken up to 1.5 with a
// note, and beyond it stops the reading. Blank and suppressed cells stop the reading unless
// options.BlankCellsAsZero. The first problem found stops the reading, with a message that names
// the row, the column and its header: among them ragged rows, cells that cannot be placed for
// certain, a cell that is not a number or is a bound ("<.01"), an empty header over loadings,
// duplicate names, more than kMaxVariables rows or kMaxFactors factors, a factor whose loadings
// are all 0, a single variable.
SolutionReading ReadSolution(std::string_view text, std::string_view label,
                             const ReadOptions &options = {});

// Two solutions with B's rows in A's order, and the names every table uses.
struct SolutionPair {
    Solution A;
    Solution B; // rows reordered to A's when they were matched by name
    bool MatchedByName = false;
    std::vector<std::string> VariableNames; // A's, else B's, else V1, V2, ...
    std::vector<std::string> FactorNamesA;  // the header's, else F1, F2, ...
    std::vector<std::string> FactorNamesB;
    std::vector<std::string> Notes; // how the rows were matched, and what was passed over
    std::size_t BlankCellsA = 0, BlankCellsB = 0; // cells read as 0
};

struct PairReading {
    bool Read = false;
    SolutionPair Pair;                 // meaningful when Read
    std::vector<std::string> Problems; // in order: A's, B's, then those of the pair
};

// Reads both solutions with the same options and lines them up. When both name their
// variables, the names must be the same set, and B's rows are put in A's order; otherwise rows
// are matched by position. Both must hold the same number of variables. The notes say how the
// rows were matched, then what each reading noted, then how many blank cells each read as 0.
PairReading ReadSolutions(std::string_view textA, std::string_view textB,
                          const ReadOptions &options = {});

} // namespace calc
