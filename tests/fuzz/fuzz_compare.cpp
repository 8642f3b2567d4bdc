// libFuzzer target for the Compare window's computation: reads two solutions from the input,
// compares them, lays out the tables, the exchange text and the printout, and runs a short
// chance baseline and a short oblique rotation; checks on every input what a researcher relies
// on, not only that nothing crashes. The input layout is in input.h (SplitPairInput).
#include "calc/compare/compare.h"
#include "calc/compare/comparetext.h"
#include "calc/compare/oblique.h"
#include "calc/compare/solution.h"
#include "calc/text.h"
#include "tests/fuzz/input.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kavotest;

// The draws of the short baseline, and the largest pair (variables x factors) it runs on, so
// that an input takes milliseconds.
constexpr std::int64_t kDraws = 6;
constexpr std::size_t kBaselineCells = 2000;
// The oblique rotation's random starts, steps a start and factors, so that an input whose
// starts all fail (B's factors dependent, or barely more variables than factors) still takes
// milliseconds; it runs on pairs of up to kBaselineCells.
constexpr int kObliqueStarts = 2;
constexpr int kObliqueIterations = 1000;
constexpr std::size_t kObliqueFactors = 8;
// The largest pair whose matching is checked against every assignment.
constexpr std::size_t kBruteForceFactors = 7;
// Rounding allowed where two ways of taking a figure are compared.
constexpr double kSlack = 1e-9;

[[noreturn]] void Fail(const char *what, const PairInput &input) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::fprintf(stderr, "Solution A %zu bytes, Solution B %zu bytes\n", input.a.size(),
                 input.b.size());
    std::abort();
}

void Require(bool holds, const char *what, const PairInput &input) {
    if (!holds) {
        Fail(what, input);
    }
}

bool InRange(double c) {
    return c >= -1 && c <= 1;
}

// The digits at the start of text, as a number (0 when there are none); text loses them.
std::size_t TakeNumber(std::string_view &text) {
    std::size_t value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = value * 10 + static_cast<std::size_t>(text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

bool Take(std::string_view &text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

std::size_t Lines(std::string_view text) {
    std::size_t lines = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = calc::LineEndLength(text, pos);
        lines += end > 0 ? 1 : 0;
        pos += end > 0 ? end : 1;
    }
    return lines;
}

// A refused pair says which solution first; where it names a row, the row lies in that
// solution's text; a refused cell is named by its row and its column.
void CheckRefusal(const calc::PairReading &reading, const PairInput &input) {
    Require(!reading.Problems.empty(), "a refused pair says why", input);
    for (const std::string &problem : reading.Problems) {
        std::string_view rest = problem;
        const bool ofA = Take(rest, "Solution A");
        Require(ofA || Take(rest, "Solution B"), "a problem names its solution first", input);
        if (!Take(rest, ", row ")) {
            continue;
        }
        const std::size_t row = TakeNumber(rest);
        Require(row >= 1 && row <= Lines(ofA ? input.a : input.b),
                "a problem's row lies in the text", input);
        if (Take(rest, ", column ")) {
            Require(TakeNumber(rest) >= 1, "a problem's column is counted from 1", input);
            continue;
        }
        const bool aboutCell = rest == ": the cell is empty." ||
                               rest.substr(0, 14) == ": the loading " ||
                               rest.substr(0, 3) == ": \"";
        Require(!aboutCell, "a refused cell is named by row and column", input);
    }
}

// The largest sum of |c| of any assignment of min(rows, cols) pairs, by trying them all.
double BestSum(const calc::Matrix<double> &weights, std::size_t row, std::vector<bool> &usedColumns,
               std::size_t pairsLeft) {
    if (pairsLeft == 0) {
        return 0;
    }
    if (weights.Rows() - row < pairsLeft) {
        return -1e300; // too few rows left to make the pairs
    }
    double best = BestSum(weights, row + 1, usedColumns, pairsLeft); // row unmatched
    for (std::size_t j = 0; j < weights.Columns(); ++j) {
        if (usedColumns[j]) {
            continue;
        }
        usedColumns[j] = true;
        best = std::max(best, std::fabs(weights.At(row, j)) +
                                  BestSum(weights, row + 1, usedColumns, pairsLeft - 1));
        usedColumns[j] = false;
    }
    return best;
}

void CheckMatching(const calc::Comparison &c, const PairInput &input) {
    const std::size_t pairs = std::min(c.FactorsA, c.FactorsB);
    Require(c.Pairs.size() == pairs, "the matching pairs min(kA, kB) factors", input);
    Require(c.UnmatchedA.size() == c.FactorsA - pairs && c.UnmatchedB.size() == c.FactorsB - pairs,
            "every factor is matched or listed as unmatched", input);
    std::vector<int> usesA(c.FactorsA, 0);
    std::vector<int> usesB(c.FactorsB, 0);
    double sum = 0;
    for (const calc::FactorPair &p : c.Pairs) {
        Require(p.A < c.FactorsA && p.B < c.FactorsB, "a pair's factors exist", input);
        ++usesA[p.A];
        ++usesB[p.B];
        Require(p.C == c.Congruence.At(p.A, p.B), "a pair's c is its matrix cell", input);
        Require(p.Reflected == (p.C < 0), "a pair is reflected exactly when its c is negative",
                input);
        sum += std::fabs(p.C);
    }
    for (const std::size_t i : c.UnmatchedA) {
        Require(i < c.FactorsA, "an unmatched factor of A exists", input);
        ++usesA[i];
    }
    for (const std::size_t j : c.UnmatchedB) {
        Require(j < c.FactorsB, "an unmatched factor of B exists", input);
        ++usesB[j];
    }
    Require(std::all_of(usesA.begin(), usesA.end(), [](int n) { return n == 1; }) &&
                std::all_of(usesB.begin(), usesB.end(), [](int n) { return n == 1; }),
            "each factor is paired or unmatched exactly once", input);
    if (c.FactorsA <= kBruteForceFactors && c.FactorsB <= kBruteForceFactors) {
        std::vector<bool> used(c.FactorsB, false);
        const double best = BestSum(c.Congruence, 0, used, pairs);
        Require(sum >= best - kSlack, "no assignment has a larger sum of |c|", input);
    }
}

void CheckRotation(const calc::Comparison &c, const PairInput &input) {
    const std::size_t k = c.FactorsA;
    Require(c.Rotation.Rows() == k && c.Rotation.Columns() == k &&
                c.Rotated.Rows() == c.Variables && c.Rotated.Columns() == k &&
                c.ProcrustesC.size() == k && c.VariableC.size() == c.Variables,
            "the rotation's figures have their sizes", input);
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            double dot = 0;
            for (std::size_t r = 0; r < k; ++r) {
                dot += c.Rotation.At(r, p) * c.Rotation.At(r, q);
            }
            Require(std::fabs(dot - (p == q ? 1.0 : 0.0)) <= kSlack, "T'T = I", input);
        }
    }
    Require(c.ProcrustesCongruence >= c.AlignedCongruence - kSlack,
            "the rotation comes at least as close to A as the matching", input);
    for (const double v : c.ProcrustesC) {
        Require(InRange(v), "every c after the rotation lies within -1 to 1", input);
    }
    Require(InRange(c.ProcrustesCongruence), "the rotated solution's c lies within -1 to 1", input);
    for (const double v : c.VariableC) {
        Require(InRange(v), "every variable's c lies within -1 to 1", input);
    }
    Require(std::isfinite(c.ProcrustesRms), "the rotated RMS is a number", input);
}

// No number cell shows or exchanges a NaN or an infinity.
void CheckCells(const std::vector<calc::ResultTable> &tables, const PairInput &input) {
    for (const calc::ResultTable &table : tables) {
        for (std::size_t r = 0; r < table.Rows(); ++r) {
            for (std::size_t j = 0; j < table.Columns(); ++j) {
                const calc::ResultCell cell = table.Cell(r, j);
                if (!cell.IsNumber) {
                    continue;
                }
                Require(std::isfinite(cell.Value), "a number cell holds a number", input);
                for (const std::string &text : {calc::Shown(cell), calc::Exact(cell)}) {
                    Require(text.find("nan") == std::string::npos &&
                                text.find("inf") == std::string::npos,
                            "no NaN or infinity is shown", input);
                }
            }
        }
    }
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

// The exchange text read back: one block per table, its title, its header and its
// rows with the exchanged columns only, and every number the cell's value to 15 digits.
void CheckExchange(const std::vector<calc::ResultTable> &tables, const PairInput &input) {
    const std::string text = calc::ExchangeText(tables);
    Require(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n",
            "the exchange text ends with a line end", input);
    const std::vector<std::string_view> blocks =
        Split(std::string_view(text).substr(0, text.size() - 2), "\r\n\r\n");
    std::size_t block = 0;
    for (const calc::ResultTable &table : tables) {
        Require(block < blocks.size(), "every exchanged table is in the exchange text", input);
        const std::vector<std::string_view> lines = Split(blocks[block++], "\r\n");
        Require(lines.size() == table.Rows() + 2 && lines[0] == table.Title(),
                "a table reads back as its title, its header and its rows", input);
        for (std::size_t r = 0; r <= table.Rows(); ++r) {
            const std::vector<std::string_view> fields = Split(lines[r + 1], "\t");
            std::size_t field = 0;
            for (std::size_t j = 0; j < table.Columns(); ++j) {
                if (!table.Exchanged(j)) {
                    continue;
                }
                Require(field < fields.size(), "a row reads back as wide as its table", input);
                const std::string_view read = fields[field++];
                if (r == 0) {
                    Require(read == calc::SpreadsheetText(table.Header(j)),
                            "the header reads back as itself, kept as text", input);
                    continue;
                }
                const calc::ResultCell cell = table.Cell(r - 1, j);
                if (cell.IsNumber && cell.Exchanged) {
                    const double back = std::strtod(std::string(read).c_str(), nullptr);
                    Require(std::fabs(back - cell.Value) <= 1e-14 * std::fabs(cell.Value),
                            "an exchanged number reads back as its value to 15 digits", input);
                } else {
                    Require(read == calc::Exact(cell), "a text cell reads back as itself", input);
                }
            }
            Require(field == fields.size(), "a row reads back as wide as its table", input);
        }
    }
    Require(block == blocks.size(), "the exchange text holds the exchanged tables only", input);
}

void CheckBaseline(const calc::SolutionPair &pair, const calc::Comparison &c,
                   const PairInput &input) {
    if (!c.HasProcrustes || c.Variables * c.FactorsA > kBaselineCells) {
        return;
    }
    const calc::DrawnCongruences one = calc::BaselineDraws(pair, kDraws, 1);
    const calc::DrawnCongruences three = calc::BaselineDraws(pair, kDraws, 3);
    Require(one.Values.size() == three.Values.size() && one.Defined == three.Defined &&
                std::memcmp(one.Values.data(), three.Values.data(),
                            one.Values.size() * sizeof(double)) == 0,
            "the draws are the same with 1 and 3 threads", input);
    for (const double v : one.Values) {
        Require(InRange(v), "every drawn c lies within -1 to 1", input);
    }
    const calc::Baseline baseline = calc::RunBaseline(pair, c, kDraws, 2, {}, {});
    // Up to kLargestExactBaseline variables every ordering is taken, whatever was asked.
    const std::int64_t draws = calc::BaselineDrawCount(c.Variables, kDraws);
    Require(baseline.Complete && baseline.Done == draws && baseline.Draws == draws &&
                baseline.Exact == calc::ExactBaseline(c.Variables),
            "a baseline makes all its draws, every ordering where it is exact", input);
    for (std::size_t j = 0; j < c.FactorsA; ++j) {
        const calc::ChanceFigures &f = baseline.Factors[j];
        Require(f.Observed.has_value() == c.ProcrustesDefined[j] &&
                    f.Share.has_value() == c.ProcrustesDefined[j] &&
                    f.P95.has_value() == (f.Undefined < draws),
                "a baseline figure is defined exactly when what it rests on is", input);
    }
    std::vector<calc::ResultTable> tables = calc::ResultTables(pair, c, &baseline);
    CheckCells(tables, input);
    CheckExchange(tables, input);
    const std::string print = calc::PrintText(tables);
    Require(!print.empty(), "the printout is made", input);
}

// The tables, their exchange text, the notes and the printout with the oblique rotation chosen.
void CheckObliqueTables(const calc::SolutionPair &pair, const calc::Comparison &c,
                        const calc::ObliqueRotation &r, const PairInput &input) {
    const calc::Results results{&pair, &c, nullptr, nullptr, &r};
    const std::vector<calc::ResultTable> tables = calc::ResultTables(results);
    CheckCells(tables, input);
    CheckExchange(tables, input);
    Require(!calc::PrintText(tables).empty(), "the printout is made", input);
    const std::string said = calc::PageLine(calc::DesignOf(calc::ResultKind::Oblique), results);
    Require(said.find("nan") == std::string::npos && said.find("inf") == std::string::npos,
            "the oblique rotation's page line shows no NaN or infinity", input);
    const bool shown = std::any_of(tables.begin(), tables.end(), [](const auto &table) {
        return table.Kind() == calc::ResultKind::Oblique;
    });
    Require(shown == r.Rotated, "the oblique tables are there exactly when a start converged",
            input);
    Require(r.Rotated || said.rfind("No start of the oblique rotation converged", 0) == 0,
            "a rotation without a converged start says so", input);
    const std::vector<std::string> notes = calc::ResultNotes(pair, c, &r);
    Require(std::find(notes.begin(), notes.end(), said) != notes.end(),
            "the notes say how the oblique rotation's starts ended", input);
}

// ||X - A||^2 in long double, whose range holds the squares of tiny loadings.
long double SquaredDistance(std::span<const double> x, std::span<const double> a) {
    long double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double d = static_cast<long double>(x[i]) - a[i];
        sum += d * d;
    }
    return sum;
}

double Largest(const calc::SolutionPair &pair) {
    double largest = 0;
    for (const calc::Solution *s : {&pair.A, &pair.B}) {
        for (const double v : s->Loadings.Values()) {
            largest = std::max(largest, std::fabs(v));
        }
    }
    return largest;
}

// The norm of the criterion's gradient in T, -2 M (Lambda - A)' Lambda with M = (T')^-1, less
// each column's part along T's (which leaves the columns of unit length), in long double from
// the loadings as read and the rotation's T and pattern. It grows with the square of the
// loadings, so small loadings make it small wherever T is.
long double ProjectedGradient(const calc::SolutionPair &pair, const calc::ObliqueRotation &r) {
    using Long = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;
    const auto longOf = [](const calc::Matrix<double> &m) {
        return Eigen::Map<const Eigen::MatrixXd>(m.Data(), static_cast<Eigen::Index>(m.Rows()),
                                                 static_cast<Eigen::Index>(m.Columns()))
            .cast<long double>()
            .eval();
    };
    const Long t = longOf(r.Rotation);
    const Long pattern = longOf(r.Pattern);
    const Long gradient =
        -2 * t.transpose().inverse() * (pattern - longOf(pair.A.Loadings)).transpose() * pattern;
    Long projected = gradient;
    for (Eigen::Index j = 0; j < t.cols(); ++j) {
        projected.col(j) -= t.col(j) * t.col(j).dot(gradient.col(j));
    }
    return projected.norm();
}

// The figures of a rotated pair: T's columns of unit length, Phi = T'T, the pattern times T'
// giving B back, every c and coefficient within -1 to 1, the best start converged at a
// stationary point, and no converged start, nor the orthogonal Procrustes rotation it starts
// from, fitting better.
void CheckObliqueFigures(const calc::SolutionPair &pair, const calc::Comparison &c,
                         const calc::ObliqueRotation &r, const PairInput &input) {
    const std::size_t k = c.FactorsA;
    const std::size_t n = c.Variables;
    Require(r.Rotation.Rows() == k && r.Rotation.Columns() == k && r.Correlations.Rows() == k &&
                r.Pattern.Rows() == n && r.Pattern.Columns() == k && r.FactorC.size() == k &&
                r.Coefficients.size() == k,
            "the oblique rotation's figures have their sizes", input);
    const calc::ObliqueStart &best = r.Starts[r.Best];
    Require(best.End == calc::StartEnd::Converged &&
                best.GradientNorm < calc::ObliqueOptions{}.Tolerance,
            "the best start converged", input);
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            long double dot = 0;
            for (std::size_t i = 0; i < k; ++i) {
                dot += static_cast<long double>(r.Rotation.At(i, p)) * r.Rotation.At(i, q);
            }
            Require(p != q || std::fabs(static_cast<double>(dot) - 1) <= kSlack,
                    "T's columns have unit length", input);
            Require(std::fabs(static_cast<double>(dot) - r.Correlations.At(p, q)) <= kSlack,
                    "Phi = T'T", input);
            Require(r.Correlations.At(p, q) == r.Correlations.At(q, p), "Phi is symmetric", input);
        }
    }
    double largest = 0;
    double off = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            long double back = 0;
            for (std::size_t q = 0; q < k; ++q) {
                back += static_cast<long double>(r.Pattern.At(i, q)) * r.Rotation.At(j, q);
            }
            largest = std::max(largest, std::fabs(pair.B.At(i, j)));
            off = std::max(off, std::fabs(static_cast<double>(back - pair.B.At(i, j))));
        }
    }
    Require(off <= 1e-8 * largest, "the pattern times T' gives B back", input);
    Require(ProjectedGradient(pair, r) <= 1e-7L * Largest(pair) * Largest(pair),
            "the best start ends where the criterion is stationary, at any scale", input);
    for (std::size_t j = 0; j < k; ++j) {
        const calc::CrossCultural &f = r.Coefficients[j];
        Require(InRange(r.FactorC[j]) && InRange(f.Identity.Value) && InRange(f.Additivity.Value) &&
                    InRange(f.Linearity.Value),
                "every oblique c and coefficient lies within -1 to 1", input);
    }
    Require(InRange(r.Congruence) && std::isfinite(r.Rms),
            "the oblique solution's c lies within -1 to 1 and its RMS is a number", input);
    // The criteria on one scale, long double, where tiny loadings' squares do not underflow.
    const long double pattern = SquaredDistance(r.Pattern.Values(), pair.A.Loadings.Values());
    const long double procrustes = SquaredDistance(c.Rotated.Values(), pair.A.Loadings.Values());
    const long double scale =
        SquaredDistance(pair.A.Loadings.Values(), std::vector<double>(n * k)) +
        SquaredDistance(pair.B.Loadings.Values(), std::vector<double>(n * k));
    const long double slack = 1e-9L * scale + std::numeric_limits<double>::min();
    Require(std::fabs(best.Criterion - pattern) <= slack, "the criterion is the pattern's", input);
    // The start from the Procrustes rotation only descends; once it converged, the best start
    // fits at least as well.
    const calc::ObliqueStart &fromProcrustes = r.Starts[1];
    Require(fromProcrustes.Criterion <= procrustes + slack,
            "the start from the orthogonal rotation ends no worse than it starts", input);
    Require(fromProcrustes.End != calc::StartEnd::Converged || pattern <= procrustes + slack,
            "the oblique rotation fits no worse than the orthogonal one it starts from", input);
    for (const calc::ObliqueStart &start : r.Starts) {
        Require(start.End != calc::StartEnd::Converged || best.Criterion <= start.Criterion,
                "no converged start fits better than the best", input);
    }
}

void CheckOblique(const calc::SolutionPair &pair, const calc::Comparison &c,
                  const PairInput &input) {
    if (!c.HasProcrustes || c.FactorsA < 2 || c.FactorsA > kObliqueFactors ||
        c.Variables * c.FactorsA > kBaselineCells) {
        return;
    }
    calc::ObliqueOptions options;
    options.RandomStarts = kObliqueStarts;
    options.MaxIterations = kObliqueIterations;
    const calc::ObliqueRotation r = calc::RotateObliquely(pair, c, options, 1, {}, {});
    Require(r.Complete && r.Starts.size() == 2 + kObliqueStarts, "every start is run", input);
    std::size_t failed = 0;
    for (const calc::ObliqueStart &start : r.Starts) {
        failed += start.End == calc::StartEnd::Converged ? 0 : 1;
    }
    Require(r.Failed == failed && r.Rotated == (failed < r.Starts.size()),
            "a rotation exactly when a start converged, the others counted", input);
    Require(!r.Rotated ||
                (r.Reaching >= 1 && r.Minima >= 1 && r.Reaching + r.Failed <= r.Starts.size() &&
                 r.Minima + r.Failed <= r.Starts.size()),
            "the starts reaching the best and the minima are counted among the converged", input);
    if (r.Rotated) {
        CheckObliqueFigures(pair, c, r, input);
    }
    CheckObliqueTables(pair, c, r, input);
}

// Where each line of a text starts and ends, in bytes, line 1 first.
std::vector<std::pair<std::size_t, std::size_t>> LineSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = calc::LineEndLength(text, pos);
        if (end > 0) {
            spans.emplace_back(start, pos);
            pos += end;
            start = pos;
        } else {
            ++pos;
        }
    }
    spans.emplace_back(start, text.size());
    return spans;
}

// The reader's promise: a solution is read to what the text prints, or refused. Every loading
// comes from a cell within one line, the factors' cells of a row that share a line stand left
// to right without overlapping (R's wrapped column blocks put a row on several lines), the cell's
// text reads to the loading, a blank cell reads as 0 only when the option allows it, no loading
// lies beyond 1.5 in size, and the matrix written out again as a spreadsheet writes it reads back
// to itself.
void CheckSolution(std::string_view text, const PairInput &input) {
    const calc::SolutionReading strict = calc::ReadSolution(text, "A");
    const calc::SolutionReading loose = calc::ReadSolution(text, "A", {.BlankCellsAsZero = true});
    Require(strict.Read || !strict.Problem.empty(), "a refused solution says why", input);
    if (strict.Read) {
        Require(loose.Read && loose.Result.Loadings == strict.Result.Loadings &&
                    strict.Result.BlankCells == 0,
                "a solution without blank cells reads alike with the option", input);
    }
    if (!loose.Read) {
        return;
    }
    const calc::Solution &s = loose.Result;
    const auto lines = LineSpans(text);
    std::size_t blanks = 0;
    for (std::size_t i = 0; i < s.Variables; ++i) {
        Require(s.Rows[i] >= 1 && s.Rows[i] <= lines.size(), "a variable's row is a line", input);
        Require(i == 0 || s.Rows[i] > s.Rows[i - 1], "the rows keep the text's order", input);
        std::size_t line = lines.size();
        std::size_t after = 0;
        for (std::size_t j = 0; j < s.Factors; ++j) {
            const double v = s.At(i, j);
            Require(std::fabs(v) <= 1.5, "no loading lies beyond 1.5 in size", input);
            Require(calc::TextToNumber(s.CellText(i, j)) == v, "a cell's text reads to its loading",
                    input);
            const calc::Solution::CellSpan &span = s.Cells.At(i, j);
            if (span.Start >= text.size()) {
                blanks += s.CellText(i, j) == "0" ? 1 : 0;
                continue; // made by the reader: a blank cell's 0, a minus joined to its number
            }
            std::size_t here = 0;
            while (here + 1 < lines.size() && lines[here + 1].first <= span.Start) {
                ++here;
            }
            Require(span.Start + span.Length <= lines[here].second,
                    "a loading's cell lies within one line", input);
            Require(here != line || span.Start >= after,
                    "a row's loadings in one line stand left to right", input);
            line = here;
            after = span.Start + span.Length;
        }
    }
    Require(blanks >= s.BlankCells, "every blank cell read as 0 is counted", input);
    std::string written;
    for (std::size_t i = 0; i < s.Variables; ++i) {
        for (std::size_t j = 0; j < s.Factors; ++j) {
            written += (j == 0 ? "" : "\t") + std::string(s.CellText(i, j));
        }
        written += "\n";
    }
    const calc::SolutionReading again = calc::ReadSolution(written, "A");
    Require(!again.Read || again.Result.Loadings == s.Loadings,
            "the matrix written out reads back to itself", input);
}

// The lines a note names: "lines 1 to 3 (...) and 7 (rules)", "rows 4 to 27", "line 12".
std::vector<bool> NamedInNotes(const std::vector<std::string> &notes, std::size_t lineCount) {
    std::vector<bool> named(lineCount + 1, false);
    for (const std::string &note : notes) {
        std::vector<std::size_t> numbers;
        for (std::size_t pos = 0; pos < note.size();) {
            if (!calc::IsDigit(note[pos])) {
                ++pos;
                continue;
            }
            std::size_t end = pos;
            while (end < note.size() && calc::IsDigit(note[end])) {
                ++end;
            }
            const std::size_t number = end - pos > 9 ? 0 : std::stoul(note.substr(pos, end - pos));
            if (note.compare(end, 4, " to ") == 0 && !numbers.empty()) {
                numbers.push_back(number);
            } else if (!numbers.empty() && pos >= 4 && note.compare(pos - 4, 4, " to ") == 0) {
                for (std::size_t k = numbers.back(); k <= number && k <= lineCount; ++k) {
                    named[k] = true;
                }
                numbers.pop_back();
            } else {
                numbers.push_back(number);
            }
            if (number <= lineCount) {
                named[number] = true;
            }
            pos = end;
        }
    }
    return named;
}

// Nothing is dropped in silence: a line that holds a number and is no row of the solution is
// named in a note (passed over, joined, read from), and a row whose line holds more numbers
// than the solution has factors (and a name) has a note that says what was set aside.
void CheckNothingDroppedInSilence(std::string_view text, const calc::Solution &s,
                                  const PairInput &input) {
    const auto lines = LineSpans(text);
    const std::vector<bool> named = NamedInNotes(s.Notes, lines.size());
    const auto numbersIn = [&](std::size_t line) {
        const std::string_view t =
            text.substr(lines[line].first, lines[line].second - lines[line].first);
        std::size_t count = 0;
        std::size_t pos = 0;
        while (pos < t.size()) {
            // Commas are left alone: a decimal comma is no separator.
            const std::size_t end = std::min(t.find_first_of(" \t;|", pos), t.size());
            count += end > pos && calc::IsPlainNumber(t.substr(pos, end - pos)) ? 1 : 0;
            pos = end + 1;
        }
        return count;
    };
    std::vector<bool> isRow(lines.size() + 1, false);
    for (const std::size_t row : s.Rows) {
        isRow[row] = true;
    }
    const bool setAside = std::any_of(s.Notes.begin(), s.Notes.end(), [](const std::string &n) {
        return n.find("set aside") != std::string::npos ||
               n.find("passed over") != std::string::npos ||
               n.find("long table") != std::string::npos || n.find("joined") != std::string::npos;
    });
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t numbers = numbersIn(k);
        if (numbers == 0) {
            continue;
        }
        if (!isRow[k + 1]) {
            Require(named[k + 1], "a line with numbers that is no row is named in a note", input);
        } else if (numbers > s.Factors + 1) {
            Require(setAside, "a row's numbers that are no loadings are noted as set aside", input);
        }
    }
}

void Check(const PairInput &input) {
    for (const std::string_view text : {input.a, input.b}) {
        const calc::SolutionReading loose =
            calc::ReadSolution(text, "A", {.BlankCellsAsZero = true});
        if (loose.Read) {
            CheckNothingDroppedInSilence(text, loose.Result, input);
        }
    }
    CheckSolution(input.a, input);
    CheckSolution(input.b, input);
    const calc::PairReading reading = calc::ReadSolutions(input.a, input.b);
    if (!reading.Read) {
        CheckRefusal(reading, input);
        return;
    }
    const calc::SolutionPair &pair = reading.Pair;
    const calc::Comparison c = calc::Compare(pair);
    Require(c.Congruence.Rows() == c.FactorsA && c.Congruence.Columns() == c.FactorsB,
            "the matrix has kA x kB cells", input);
    for (const double v : c.Congruence.Values()) {
        Require(InRange(v), "every c of the matrix lies within -1 to 1", input);
    }
    Require(InRange(c.AlignedCongruence), "the aligned solution's c lies within -1 to 1", input);
    Require(std::isfinite(c.AlignedRms), "the aligned RMS is a number", input);
    CheckMatching(c, input);
    Require(c.HasProcrustes == calc::Rotates(pair), "a rotation exactly when the sizes agree",
            input);
    if (c.HasProcrustes) {
        CheckRotation(c, input);
    }
    const std::vector<calc::ResultTable> tables = calc::ResultTables(pair, c, nullptr);
    CheckCells(tables, input);
    CheckExchange(tables, input);
    calc::ResultNotes(pair, c);
    calc::PrintText(tables);
    CheckBaseline(pair, c, input);
    CheckOblique(pair, c, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Check(SplitPairInput(data, size));
    return 0;
}
