// The results of a comparison as tables of text; see comparetext.h.
#include "calc/compare/comparetext.h"

#include "calc/compare/dense.h"
#include "calc/compare/read/factorcorrelations.h"
#include "calc/references.h"
#include "calc/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

namespace calc {
namespace {

ResultCell Text(std::string text) {
    ResultCell cell;
    cell.Text = std::move(text);
    return cell;
}

// A cell the window and the printout fill in, but that stays empty in the exchange format.
ResultCell Blank(std::string shown) {
    ResultCell cell = Text(std::move(shown));
    cell.Exchanged = false;
    return cell;
}

ResultCell Number(double value, int decimals) {
    ResultCell cell;
    cell.IsNumber = true;
    cell.Value = value;
    cell.Places = decimals;
    return cell;
}

// A figure that may not be defined: a number, or the text "undefined" everywhere, the exchange
// format included.
ResultCell Figure(std::optional<double> value, int decimals) {
    return value ? Number(*value, decimals) : Text("undefined");
}

// Names go into tab-separated lines: a Tab inside one (possible in a quoted name) is a blank.
std::string Name(std::string name) {
    std::replace(name.begin(), name.end(), '\t', ' ');
    return name;
}

// Row r of the matching: its pairs in A's order, then A's unmatched factors, then B's.
struct MatchingRow {
    const FactorPair *Pair = nullptr;
    const std::string *A = nullptr; // the names of the row's factors, null where there is none
    const std::string *B = nullptr;
};

MatchingRow MatchingRowOf(const Results &r, std::size_t row) {
    const Comparison &c = *r.Figures;
    const SolutionPair &pair = *r.Pair;
    if (row < c.Pairs.size()) {
        const FactorPair &p = c.Pairs[row];
        return {&p, &pair.FactorNamesA[p.A], &pair.FactorNamesB[p.B]};
    }
    row -= c.Pairs.size();
    if (row < c.UnmatchedA.size()) {
        return {nullptr, &pair.FactorNamesA[c.UnmatchedA[row]], nullptr};
    }
    return {nullptr, nullptr, &pair.FactorNamesB[c.UnmatchedB[row - c.UnmatchedA.size()]]};
}

// The near tie of the matching, when another pairing comes within kNearTie of its sum of |c|.
std::string NearTieNote(const SolutionPair &pair, const Comparison &c) {
    if (c.RunnerUp.empty() || c.MatchedSum - c.RunnerUpSum > kNearTie) {
        return {};
    }
    std::string pairs;
    for (const FactorPair &p : c.RunnerUp) {
        pairs += (pairs.empty() ? "" : ", ") + pair.FactorNamesA[p.A] + " with " +
                 pair.FactorNamesB[p.B];
    }
    return "Near tie: the runner-up pairing, " + pairs + ", has a sum of |c| of " +
           Fixed(c.RunnerUpSum, 4) + ", within .01 of the best pairing's " +
           Fixed(c.MatchedSum, 4) + ".";
}

// Whether T turns B or also mirrors it: the sign of its determinant.
std::string RotationNote(const Comparison &c) {
    if (!c.HasProcrustes) {
        return {};
    }
    return std::string(c.RotationDeterminant < 0 ? "The rotation T includes a reflection"
                                                 : "The rotation T is a proper rotation") +
           " (det T = " + Fixed(c.RotationDeterminant, 3) + ").";
}

// Names in a sentence: "F1", "F1 and F2", "F1, F2 and F3".
std::string Listed(const std::vector<std::string> &names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

// Where a band of c is read after the rotation, the advice to read it beside the chance, and
// once the baseline is complete, which factors fall below its P95 (those are in bold).
std::string BandsNote(const Results &r) {
    if (!r.Figures->HasProcrustes) {
        return {};
    }
    std::string note = "A rotation toward A raises c by itself " +
                       std::string(references::kPaunonenCite) +
                       " and a band read on one value can overstate the similarity " +
                       std::string(references::kBroadbooksCite) +
                       ", so read a band after the rotation beside the chance baseline's P95 "
                       "and P99.";
    if (!r.Chance || !r.Chance->Complete) {
        return note;
    }
    std::vector<std::string> below;
    for (const FactorPair &p : r.Figures->Pairs) {
        if (BelowChance(r, p.A)) {
            below.push_back(r.Pair->FactorNamesA[p.A]);
        }
    }
    return note + (below.empty()
                       ? " After the rotation, no factor's c lies below the baseline's P95."
                       : " After the rotation, c lies below the baseline's P95 for " +
                             Listed(below) + " (in bold).");
}

// What the printout's "*" marks in the tables that mark a factor below its P95.
std::string BelowChanceHeading(const Results &r) {
    return r.Chance && r.Chance->Complete
               ? "; marked, a factor whose c after the rotation lies below its chance baseline's "
                 "P95"
               : "";
}

// The parts of a page line, either of which may be empty, joined by a blank.
std::string Joined(const std::string &first, const std::string &second) {
    if (first.empty() || second.empty()) {
        return first + second;
    }
    return first + " " + second;
}

// The starts that did not converge, each named with how it ended; empty for none.
std::string FailedStarts(const ObliqueRotation &o, std::size_t &count) {
    std::vector<std::string> failed;
    for (const ObliqueStart &start : o.Starts) {
        if (start.End == StartEnd::Converged) {
            continue;
        }
        failed.push_back(
            StartName(start) + " (" +
            (start.End == StartEnd::IterationLimit
                 ? "not converged after " + Counted(start.Iterations, "iteration", "iterations")
                 : "stalled after " + Counted(start.Iterations, "iteration", "iterations")) +
            ")");
    }
    count = failed.size();
    return Listed(failed);
}

std::string Scientific(double value) {
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.1e", value);
    return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

// A start in a sentence: "the identity start", "the Procrustes start", "random start 10".
std::string StartPhrase(const ObliqueStart &start) {
    return start.Kind == StartKind::Random ? StartName(start)
                                           : "the " + StartName(start) + " start";
}

// A criterion at six decimals, or in scientific notation where those would show 0; an exact
// fit's is 0.
std::string Criterion(double value) {
    if (value == 0) {
        return "0";
    }
    return std::fabs(value) < 5e-7 ? Scientific(value) : Fixed(value, 6);
}

// How the oblique rotation's starts ended: the best, how many reached it, the distinct minima,
// and each start that did not converge.
std::string ObliqueSummary(const ObliqueRotation &o) {
    std::size_t failed = 0;
    const std::string starts = FailedStarts(o, failed);
    if (!o.Rotated) {
        return "No start of the oblique rotation converged, so it has no figures to show: " +
               starts + ".";
    }
    const ObliqueStart &best = o.Starts[o.Best];
    return Joined("Oblique rotation: the lowest criterion, " + Criterion(best.Criterion) +
                      ", comes from " + StartPhrase(best) + ", converged after " +
                      Counted(best.Iterations, "iteration", "iterations") +
                      " (projected gradient " + Scientific(best.GradientNorm) + ", below " +
                      Scientific(ObliqueOptions{}.Tolerance) + "); " + std::to_string(o.Reaching) +
                      " of " + Counted(o.Starts.size(), "start", "starts") +
                      " reached it (within 1e-6), and the starts found " +
                      Counted(o.Minima, "distinct minimum", "distinct minima") + ".",
                  failed == 0 ? std::string()
                              : Counted(failed, "start", "starts") + " did not converge and " +
                                    (failed == 1 ? "is" : "are") + " not used: " + starts + ".");
}

// The name of a factor of the row, or what stands where the row has none.
ResultCell FactorOrUnmatched(const std::string *name) {
    return name ? Text(Name(*name)) : Blank("unmatched");
}

// The descriptions of the tables, and what more than one of them uses.

std::string Sizes(const Comparison &c) {
    return "A has " + std::to_string(c.FactorsA) + ", B has " + std::to_string(c.FactorsB) + ".";
}
std::string WithoutRotation(const Results &r) {
    return r.Figures->HasProcrustes
               ? std::string()
               : "Procrustes rotation needs the same number of factors in both solutions: " +
                     Sizes(*r.Figures);
}
std::string WithoutBaseline(const Results &r) {
    if (!r.Figures->HasProcrustes) {
        return "A chance baseline needs the Procrustes rotation, and so the same number of "
               "factors in both solutions: " +
               Sizes(*r.Figures);
    }
    if (!r.Chance) {
        return "The chance baseline has not finished: its figures come when all its draws are "
               "done.";
    }
    if (!r.Chance->Complete) {
        return BaselineState(*r.Chance, false);
    }
    return {};
}
std::string WithoutOblique(const Results &r) {
    if (!r.Oblique) {
        return "The oblique rotation was not chosen: choose Oblique (target) under Rotation and "
               "press Compare.";
    }
    if (!r.Figures->HasProcrustes) {
        return "The oblique rotation needs the same number of factors in both solutions: " +
               Sizes(*r.Figures);
    }
    if (r.Figures->FactorsA < 2) {
        return "With one factor the oblique rotation is the orthogonal one: see the Procrustes "
               "page.";
    }
    return r.Oblique->Rotated ? std::string() : ObliqueSummary(*r.Oblique);
}
bool Rotated(const Results &r) {
    return WithoutOblique(r).empty();
}
std::size_t FactorsOfA(const Results &r) {
    return r.Figures->FactorsA;
}

// B's factor correlations after the rotation: the oblique rotation's when it was chosen, else
// the orthogonal one's T' Phi_B T where B holds factor correlations; null where there are none
// to show.
const Matrix<double> *CorrelationsAfterRotation(const Results &r) {
    if (r.Oblique) {
        return Rotated(r) ? &r.Oblique->Correlations : nullptr;
    }
    return r.Figures->HasProcrustes && r.Pair->B.Correlations ? &r.Figures->RotatedCorrelations
                                                              : nullptr;
}

// Where a solution looks oblique but holds no factor correlations, its warning; else empty.
std::string ObliqueWarnings(const Results &r) {
    std::string text;
    for (const auto &[label, solution] : {std::pair{"A", &r.Pair->A}, std::pair{"B", &r.Pair->B}}) {
        if (!solution->ObliqueSign.empty()) {
            text = Joined(text, ObliqueWarning(label, solution->ObliqueSign));
        }
    }
    return text;
}

std::string WithoutCorrelations(const Results &r) {
    if (CorrelationsAfterRotation(r)) {
        return {};
    }
    if (!r.Oblique && r.Figures->HasProcrustes) {
        return Joined("B holds no factor correlations, so its factors stay uncorrelated under the "
                      "orthogonal rotation: choose Oblique (target) under Rotation and press "
                      "Compare for correlated factors.",
                      ObliqueWarnings(r));
    }
    return WithoutOblique(r);
}

// The rotated structure S = Lambda Phi, the correlations of the variables with B's rotated
// factors: the oblique rotation's when it was chosen, else the orthogonal one's B Phi_B T where
// either solution holds factor correlations (without them it is the rotated B itself).
struct StructureFit {
    const Matrix<double> *S = nullptr;
    double C = 0, Rms = 0;
};
StructureFit StructureAfterRotation(const Results &r) {
    if (r.Oblique) {
        if (!Rotated(r)) {
            return {};
        }
        return {&r.Oblique->Structure, r.Oblique->StructureCongruence, r.Oblique->StructureRms};
    }
    if (!r.Figures->HasProcrustes || (!r.Pair->A.Correlations && !r.Pair->B.Correlations)) {
        return {};
    }
    return {&r.Figures->RotatedStructure, r.Figures->StructureCongruence, r.Figures->StructureRms};
}

std::string WithoutStructure(const Results &r) {
    if (StructureAfterRotation(r).S) {
        return {};
    }
    if (!r.Oblique && r.Figures->HasProcrustes) {
        return "Neither solution holds factor correlations, so the structure after the "
               "orthogonal rotation is the rotated B itself: see the Rotated B page.";
    }
    return WithoutOblique(r);
}

// A's pairs of factors p < q, row by row: (0, 1), (0, 2), ..., (1, 2), ...
std::pair<std::size_t, std::size_t> FactorPairOf(std::size_t k, std::size_t row) {
    std::size_t p = 0;
    while (row >= k - 1 - p) {
        row -= k - 1 - p;
        ++p;
    }
    return {p, p + 1 + row};
}

// B's correlation of the factors matched with A's p and q: after the rotation B's factor j
// stands toward A's j; without one, through the matching, its sign reversed where one of the
// two is reflected, none where either is unmatched.
std::optional<double> BCorrelationOf(const Results &r, std::size_t p, std::size_t q) {
    if (const Matrix<double> *phi = CorrelationsAfterRotation(r)) {
        return phi->At(p, q);
    }
    if (r.Figures->HasProcrustes) {
        return p == q ? 1.0 : 0.0; // orthogonal, B's factors uncorrelated
    }
    const FactorPair *a = nullptr;
    const FactorPair *b = nullptr;
    for (const FactorPair &pair : r.Figures->Pairs) {
        a = pair.A == p ? &pair : a;
        b = pair.A == q ? &pair : b;
    }
    if (!a || !b) {
        return std::nullopt;
    }
    const double value = r.Pair->B.Correlations ? r.Pair->B.Correlations->At(a->B, b->B) : 0.0;
    return a->Reflected != b->Reflected ? -value : value;
}

std::string WithoutCorrelationsCompared(const Results &r) {
    if (!r.Pair->A.Correlations) {
        return "A holds no factor correlations to compare B's with: paste them below A's "
               "loadings.";
    }
    if (r.Oblique && !Rotated(r)) {
        return WithoutOblique(r);
    }
    return {};
}

// The largest |difference| of the compared correlations and their root mean square.
std::string CorrelationsComparedLine(const Results &r) {
    const std::size_t k = r.Figures->FactorsA;
    std::vector<double> a, b;
    double largest = -1;
    std::string where;
    for (std::size_t row = 0; row < k * (k - 1) / 2; ++row) {
        const auto [p, q] = FactorPairOf(k, row);
        const std::optional<double> other = BCorrelationOf(r, p, q);
        if (!other) {
            continue;
        }
        a.push_back(r.Pair->A.Correlations->At(p, q));
        b.push_back(*other);
        if (std::fabs(b.back() - a.back()) > largest) {
            largest = std::fabs(b.back() - a.back());
            where = r.Pair->FactorNamesA[p] + " with " + r.Pair->FactorNamesA[q];
        }
    }
    if (a.empty()) {
        return "No pair of A's factors has both its factors matched in B.";
    }
    return "Largest |difference| " + Fixed(largest, 3) + " (" + where +
           "); root mean square of the differences " + Fixed(Rms(b, a), 3) + ".";
}
std::size_t VariableRows(const Results &r) {
    return r.Figures->Variables;
}
ResultCell FactorNameA(const Results &r, std::size_t row, std::size_t) {
    return Text(Name(r.Pair->FactorNamesA[row]));
}
ResultCell VariableName(const Results &r, std::size_t row, std::size_t) {
    return Text(Name(r.Pair->VariableNames[row]));
}

const ColumnDesign kCongruenceColumns[] = {
    {.Header = "", .Cell = FactorNameA},
    {.Each = Repeat::PerFactorB,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(r.Figures->Congruence.At(row, j), 2); }},
};

const ColumnDesign kMatchingColumns[] = {
    {.Header = "A",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FactorOrUnmatched(MatchingRowOf(r, row).A); }},
    {.Header = "B",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FactorOrUnmatched(MatchingRowOf(r, row).B); }},
    {.Header = "Reflected",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const FactorPair *p = MatchingRowOf(r, row).Pair;
             return p ? Text(p->Reflected ? "yes" : "no") : Blank("");
         }},
    {.Header = "c",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const FactorPair *p = MatchingRowOf(r, row).Pair;
             return p ? Number(p->C, 3) : Blank("");
         }},
    {.Header = "Lorenzo-Seva & ten Berge",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const FactorPair *p = MatchingRowOf(r, row).Pair;
             return p ? Text(std::string(BandName(p->LorenzoSevaTenBerge))) : Blank("");
         }},
    {.Header = "MacCallum et al.",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const FactorPair *p = MatchingRowOf(r, row).Pair;
             return p ? Text(std::string(BandName(p->MacCallum))) : Blank("");
         }},
};

// The rows of the solution congruence: the congruence, then the root mean square.
const ColumnDesign kSolutionColumns[] = {
    {.Header = "Figure",
     .Cell = [](const Results &, std::size_t row,
                std::size_t) { return Text(row == 0 ? "c" : "RMS"); }},
    {.Header = "Aligned",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return Number(row == 0 ? r.Figures->AlignedCongruence : r.Figures->AlignedRms, 3);
         }},
    {.Header = "Procrustes",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const Comparison &c = *r.Figures;
             if (!c.HasProcrustes) {
                 return Blank("n/a");
             }
             return Number(row == 0 ? c.ProcrustesCongruence : c.ProcrustesRms, 3);
         }},
    {.Header = "Oblique",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             if (!Rotated(r)) {
                 return Blank("n/a");
             }
             return Number(row == 0 ? r.Oblique->Congruence : r.Oblique->Rms, 3);
         },
     .Present = [](const Results &r) { return r.Oblique != nullptr; }},
    // The rotated structure against A's, where the Structure table applies.
    {.Header = "Structure",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const StructureFit fit = StructureAfterRotation(r);
             if (!fit.S) {
                 return Blank("n/a");
             }
             return Number(row == 0 ? fit.C : fit.Rms, 3);
         },
     .Present =
         [](const Results &r) {
             return r.Oblique != nullptr || r.Pair->A.Correlations || r.Pair->B.Correlations;
         }},
};

// One of the coefficients of a matched pair after the rotation, or the word that it is not
// defined there.
ResultCell CoefficientCell(const DefinedValue &value) {
    return Figure(value.Defined ? std::optional<double>(value.Value) : std::nullopt, 3);
}
// What a table of the matched pairs after a rotation reads: per factor of A, its c with the
// rotated column, whether that is defined, and the cross-cultural coefficients.
// (The members are read in the columns' template, where cppcheck does not follow them.)
struct FitAfterRotation {
    // cppcheck-suppress unusedStructMember
    const std::vector<double> &C;
    // cppcheck-suppress unusedStructMember
    const std::vector<bool> &Defined;
    // cppcheck-suppress unusedStructMember
    const std::vector<CrossCultural> &Coefficients;
};
FitAfterRotation OrthogonalFit(const Results &r) {
    return {r.Figures->ProcrustesC, r.Figures->ProcrustesDefined,
            r.Figures->ProcrustesCoefficients};
}
FitAfterRotation ObliqueFit(const Results &r) {
    return {r.Oblique->FactorC, r.Oblique->FactorDefined, r.Oblique->Coefficients};
}

// A row per matched pair: its names, c after the rotation and the coefficients beside it.
template <FitAfterRotation (*Fit)(const Results &)>
const ColumnDesign kPairsAfterRotation[] = {
    {.Header = "A",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name(r.Pair->FactorNamesA[r.Figures->Pairs[row].A])); }},
    {.Header = "B",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name(r.Pair->FactorNamesB[r.Figures->Pairs[row].B])); }},
    {.Header = "c",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const std::size_t a = r.Figures->Pairs[row].A;
             const FitAfterRotation fit = Fit(r);
             return Figure(fit.Defined[a] ? std::optional<double>(fit.C[a]) : std::nullopt, 3);
         }},
    {.Header = "Identity",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return CoefficientCell(Fit(r).Coefficients[r.Figures->Pairs[row].A].Identity);
         }},
    {.Header = "Additivity",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return CoefficientCell(Fit(r).Coefficients[r.Figures->Pairs[row].A].Additivity);
         }},
    {.Header = "Linearity",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return CoefficientCell(Fit(r).Coefficients[r.Figures->Pairs[row].A].Linearity);
         }},
};

// T: a row per factor of B, a column per factor of A.
const ColumnDesign kRotationColumns[] = {
    {.Header = "B",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name(r.Pair->FactorNamesB[row])); }},
    {.Each = Repeat::PerFactorA,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(r.Figures->Rotation.At(row, j), 3); }},
};

const ColumnDesign kRotatedColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Each = Repeat::PerFactorA,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(r.Figures->Rotated.At(row, j), 3); }},
};

// Each variable left out, when it has been run to the end.
bool LeftOut(const Results &r) {
    return r.LeftOut && r.LeftOut->Complete;
}
ResultCell LeftOutCell(const Results &r, std::size_t row,
                       std::vector<double> LeaveOneOut::*figures) {
    if (!LeftOut(r)) {
        return Blank("");
    }
    return Figure(r.LeftOut->Defined[row] ? std::optional<double>((r.LeftOut->*figures)[row])
                                          : std::nullopt,
                  3);
}

// A change with at least two significant digits, so that the variables can be told apart: more
// decimals down to .001, scientific notation below it, and 0 as it is.
void SignificantChange(ResultCell &cell) {
    const double size = std::fabs(cell.Value);
    if (size == 0) {
        return;
    }
    if (size < .001) {
        cell.ShownAs = Scientific(cell.Value);
        return;
    }
    cell.Places = std::max(3, 1 - static_cast<int>(std::floor(std::log10(size))));
}

// What the columns of the Variables page are, said on the page.
std::string VariablesRemark(const Results &r) {
    std::string remark = "c: the variable's row in A against its row in the rotated B. Worst: the "
                         "tenth with the lowest c (in bold).";
    if (!LeftOut(r)) {
        return remark;
    }
    return remark + " Without: the solution congruence after the rotation found again with the "
                    "variable left out. Change: Without less the solution congruence with every "
                    "variable (positive: the variable lowers the fit). Raises most: the tenth "
                    "whose leaving out raises the congruence most.";
}

const ColumnDesign kVariablesColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Header = "c",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const Comparison &c = *r.Figures;
             return Figure(c.VariableDefined[row] ? std::optional<double>(c.VariableC[row])
                                                  : std::nullopt,
                           3);
         }},
    {.Header = "Without",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return LeftOutCell(r, row, &LeaveOneOut::Without); }},
    {.Header = "Change",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             ResultCell cell = LeftOutCell(r, row, &LeaveOneOut::Change);
             if (cell.IsNumber) {
                 SignificantChange(cell);
             }
             return cell;
         }},
    {.Header = "Worst",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(r.Figures->VariableWorst[row] ? "yes" : ""); }},
    {.Header = "Raises most",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(LeftOut(r) && r.LeftOut->Marked[row] ? "yes" : ""); }},
};

// The oblique rotation's pattern, and Phi.
const ColumnDesign kPatternColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Each = Repeat::PerFactorA,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(r.Oblique->Pattern.At(row, j), 3); }},
};

// Phi: the rotated factors, each toward A's factor of its name.
const ColumnDesign kCorrelationColumns[] = {
    {.Header = "Factor", .Cell = FactorNameA},
    {.Each = Repeat::PerFactorA,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(CorrelationsAfterRotation(r)->At(row, j), 3); }},
};

const ColumnDesign kCorrelationsComparedColumns[] = {
    {.Header = "A factor",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return FactorNameA(r, FactorPairOf(r.Figures->FactorsA, row).first, 0);
         }},
    {.Header = "A factor",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return FactorNameA(r, FactorPairOf(r.Figures->FactorsA, row).second, 0);
         }},
    {.Header = "A",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const auto [p, q] = FactorPairOf(r.Figures->FactorsA, row);
             return Number(r.Pair->A.Correlations->At(p, q), 3);
         }},
    {.Header = "B",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const auto [p, q] = FactorPairOf(r.Figures->FactorsA, row);
             const std::optional<double> b = BCorrelationOf(r, p, q);
             return b ? Number(*b, 3) : Blank("unmatched");
         }},
    {.Header = "Difference",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const auto [p, q] = FactorPairOf(r.Figures->FactorsA, row);
             const std::optional<double> b = BCorrelationOf(r, p, q);
             return b ? Number(*b - r.Pair->A.Correlations->At(p, q), 3) : Blank("");
         }},
};

const ColumnDesign kStructureColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Each = Repeat::PerFactorA,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t j) { return Number(StructureAfterRotation(r).S->At(row, j), 3); }},
};

// The baseline's rows: A's factors, then the whole solution.
const ChanceFigures &ChanceRow(const Results &r, std::size_t row) {
    return row < r.Chance->Factors.size() ? r.Chance->Factors[row] : r.Chance->Whole;
}

// A share at four decimals, never shown as 0: below .001 also as the count it is made of,
// "< 0.0001 (1 in 100,001)" where four decimals would show 0.
ResultCell ShareCell(const Baseline &chance, const ChanceFigures &f) {
    ResultCell cell = Figure(f.Share, 4);
    if (!f.Share || *f.Share >= .001) {
        return cell;
    }
    const std::int64_t defined = chance.Draws - f.Undefined;
    const std::string count =
        chance.Exact ? WithThousands(f.Reaching) + " in " + WithThousands(defined)
                     : WithThousands(f.Reaching + 1) + " in " + WithThousands(defined + 1);
    cell.ShownAs =
        (*f.Share < .00005 ? std::string("< 0.0001") : Fixed(*f.Share, 4)) + " (" + count + ")";
    return cell;
}

const ColumnDesign kBaselineColumns[] = {
    {.Header = "Factor",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return row < r.Chance->Factors.size() ? FactorNameA(r, row, 0) : Text("Solution");
         }},
    {.Header = "Observed",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Figure(ChanceRow(r, row).Observed, 3); }},
    {.Header = "Share",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return ShareCell(*r.Chance, ChanceRow(r, row)); }},
    {.Header = "P95",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Figure(ChanceRow(r, row).P95, 3); }},
    {.Header = "P99",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Figure(ChanceRow(r, row).P99, 3); }},
    {.Header = "Draws",
     .Cell = [](const Results &r, std::size_t,
                std::size_t) { return Number(static_cast<double>(r.Chance->Draws), 0); }},
    // Draws whose congruence is not defined, left out of the share and the percentiles.
    {.Header = "Undefined draws",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return Number(static_cast<double>(ChanceRow(r, row).Undefined), 0);
         }},
};

// The notes: the sizes, then what the tables do not say.
std::vector<std::string> NotesOf(const Results &r) {
    std::vector<std::string> notes{SizesNote(*r.Figures)};
    for (std::string &note : ResultNotes(*r.Pair, *r.Figures, r.Oblique)) {
        notes.push_back(std::move(note));
    }
    return notes;
}

const ColumnDesign kNotesColumns[] = {
    {.Header = "Note",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name(NotesOf(r)[row])); }},
};

// The record of a run, when the results carry it.
std::string WithoutSettings(const Results &r) {
    return r.Settings ? std::string() : "The settings of this comparison are not recorded.";
}
const std::vector<std::string> &WorksOf(const Results &r) {
    return r.Works ? *r.Works : ComparisonReferences();
}

const ColumnDesign kSettingsColumns[] = {
    {.Header = "Setting",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name((*r.Settings)[row].Setting)); }},
    // A count is a number, as a workbook keeps it; any other value a text.
    {.Header = "Value",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const std::string &value = (*r.Settings)[row].Value;
             return IsPlainNumber(value) ? Number(TextToNumber(value), 0) : Text(Name(value));
         }},
};

const ColumnDesign kReferencesColumns[] = {
    {.Header = "Reference",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return Text(Name(WorksOf(r)[row])); }},
};

// clang-format off
const TableDesign kSettingsDesign{
    .Kind = ResultKind::Settings, .Title = "Settings",
    .Heading = [](const Results &) -> std::string {
        return "Settings: what the comparison was made with";
    },
    .WhyNot = WithoutSettings,
    .Rows = [](const Results &r) { return r.Settings->size(); },
    .Marked = nullptr, .Columns = kSettingsColumns,
    .Page = {.Name = nullptr, .Caption = nullptr, .AccessibleName = nullptr,
             .AccessibleDescription = nullptr}};

const TableDesign kReferencesDesign{
    .Kind = ResultKind::References, .Title = "References",
    .Heading = [](const Results &) -> std::string { return "References"; },
    .WhyNot = WithoutSettings,
    .Rows = [](const Results &r) { return WorksOf(r).size(); },
    .Marked = nullptr, .Columns = kReferencesColumns,
    .Page = {.Name = nullptr, .Caption = nullptr, .AccessibleName = nullptr,
             .AccessibleDescription = nullptr}};

const TableDesign kTables[] = {
    kSettingsDesign,
    {.Kind = ResultKind::Notes, .Title = "Notes",
     .Heading = [](const Results &) -> std::string { return "Notes"; },
     .Rows = [](const Results &r) { return NotesOf(r).size(); },
     .Marked = nullptr, .Columns = kNotesColumns,
     .Page = {.Name = nullptr, .Caption = nullptr, .AccessibleName = nullptr,
              .AccessibleDescription = nullptr}},
    {.Kind = ResultKind::Congruence, .Title = "Congruence",
     .Heading = [](const Results &) -> std::string {
         return "Congruence of every factor of A (rows) with every factor of B (columns)";
     },
     .Rows = FactorsOfA, .Marked = nullptr,
     .Columns = kCongruenceColumns,
     .Page = {.Name = "CongruenceMap", .Caption = "Congruence",
              .AccessibleName = "Congruence matrix",
              .AccessibleDescription = "c of every factor of A (rows) with every factor of B "
                                       "(columns), to two decimals; the full value in the "
                                       "tooltip and the copy",
              .HeatMap = true}},
    {.Kind = ResultKind::Matching, .Title = "Matching",
     .Heading = [](const Results &r) {
         return "Matching: the pairing of the factors with the largest sum of |c| " +
                std::string(references::kKuhnCite) + BelowChanceHeading(r);
     },
     .Remark = [](const Results &r) {
         return Joined(NearTieNote(*r.Pair, *r.Figures), BandsNote(r));
     },
     .Rows = [](const Results &r) {
         const Comparison &c = *r.Figures;
         return c.Pairs.size() + c.UnmatchedA.size() + c.UnmatchedB.size();
     },
     .Marked = [](const Results &r, std::size_t row) -> bool {
         return row < r.Figures->Pairs.size() && BelowChance(r, r.Figures->Pairs[row].A);
     },
     .Columns = kMatchingColumns,
     .Page = {.Name = "MatchingTbl", .Caption = "Matching", .AccessibleName = "Matching",
              .AccessibleDescription = "The pairing of the factors with the largest sum of |c|"}},
    {.Kind = ResultKind::Solution, .Title = "Solution congruence",
     .Heading = [](const Results &) -> std::string {
         return "Solution congruence: all cells of the matched factors as one vector, B "
                "reflected where c < 0";
     },
     .Rows = [](const Results &) -> std::size_t { return 2; },
     .Marked = nullptr, .Columns = kSolutionColumns,
     .Page = {.Name = "SolutionTbl", .Caption = "Solution",
              .AccessibleName = "Solution congruence",
              .AccessibleDescription = "The congruence of the whole aligned and rotated "
                                       "solution, and the root mean square of the differences"}},
    {.Kind = ResultKind::Procrustes, .Title = "Procrustes congruence",
     .Heading = [](const Results &r) {
         return "Congruence after the orthogonal Procrustes rotation of B toward A " +
                std::string(references::kSchoenemannCite) +
                ", with the identity, additivity and linearity coefficients " +
                std::string(references::kZegersCite) + BelowChanceHeading(r);
     },
     .WhyNot = WithoutRotation, .Remark = BandsNote,
     .Rows = [](const Results &r) { return r.Figures->Pairs.size(); },
     .Marked = [](const Results &r, std::size_t row) -> bool {
         return BelowChance(r, r.Figures->Pairs[row].A);
     },
     .Columns = kPairsAfterRotation<OrthogonalFit>,
     .Page = {.Name = "ProcrustesTbl", .Caption = "Procrustes",
              .AccessibleName = "Procrustes congruence",
              .AccessibleDescription = "c of each factor after the rotation of B toward A, "
                                       "and its identity, additivity and linearity "
                                       "coefficients"}},
    {.Kind = ResultKind::Rotation, .Title = "Rotation",
     .Heading = [](const Results &) -> std::string {
         return "Rotation T of B toward A, B * T closest to A: a row per factor of B, a column "
                "per factor of A";
     },
     .WhyNot = WithoutRotation,
     .Remark = [](const Results &r) { return RotationNote(*r.Figures); },
     .Rows = [](const Results &r) { return r.Figures->FactorsB; },
     .Marked = nullptr, .Columns = kRotationColumns,
     .Page = {.Name = "RotationTbl", .Caption = "Rotation", .AccessibleName = "Rotation",
              .AccessibleDescription = "The rotation T of B toward A: a row per factor of B, a "
                                       "column per factor of A"}},
    {.Kind = ResultKind::Rotated, .Title = "Rotated loadings",
     .Heading = [](const Results &) -> std::string {
         return "Loadings of B after the rotation, each column toward A's factor";
     },
     .WhyNot = WithoutRotation, .Rows = VariableRows, .Marked = nullptr,
     .Columns = kRotatedColumns,
     .Page = {.Name = "RotatedTbl", .Caption = "Rotated B", .AccessibleName = "Rotated loadings",
              .AccessibleDescription = "The loadings of B after the rotation"}},
    {.Kind = ResultKind::Variables, .Title = "Variable congruence",
     .Heading = [](const Results &) -> std::string {
         return "Variable congruence: each variable's row in A against its row in the rotated "
                "B; marked, the tenth that replicates worst";
     },
     .WhyNot = WithoutRotation, .Remark = VariablesRemark, .Rows = VariableRows,
     .Marked = [](const Results &r, std::size_t row) -> bool {
         return r.Figures->VariableWorst[row];
     },
     .Columns = kVariablesColumns,
     .Page = {.Name = "VariablesTbl", .Caption = "Variables",
              .AccessibleName = "Variable congruence",
              .AccessibleDescription = "c of each variable's row in A with its row in the "
                                       "rotated B; the tenth that replicates worst in bold"}},
    {.Kind = ResultKind::Oblique, .Title = "Oblique congruence",
     .Heading = [](const Results &) {
         return "Congruence after the oblique target rotation of B toward A " +
                std::string(references::kBrowneCite) + " by gradient projection " +
                std::string(references::kBernaardsCite) +
                ", with the identity, additivity and linearity coefficients " +
                std::string(references::kZegersCite);
     },
     .WhyNot = WithoutOblique,
     .Remark = [](const Results &r) { return ObliqueSummary(*r.Oblique); },
     .Rows = [](const Results &r) { return r.Figures->Pairs.size(); },
     .Marked = nullptr, .Columns = kPairsAfterRotation<ObliqueFit>,
     .Page = {.Name = "ObliqueTbl", .Caption = "Oblique",
              .AccessibleName = "Oblique congruence",
              .AccessibleDescription = "c of each factor after the oblique rotation of B toward "
                                       "A, and its identity, additivity and linearity "
                                       "coefficients"}},
    {.Kind = ResultKind::Pattern, .Title = "Oblique pattern",
     .Heading = [](const Results &) -> std::string {
         return "Pattern of B after the oblique rotation, each column toward A's factor";
     },
     .WhyNot = WithoutOblique, .Rows = VariableRows, .Marked = nullptr,
     .Columns = kPatternColumns,
     .Page = {.Name = "PatternTbl", .Caption = "Pattern", .AccessibleName = "Oblique pattern",
              .AccessibleDescription = "The pattern loadings of B after the oblique rotation"}},
    {.Kind = ResultKind::FactorCorrelations, .Title = "Factor correlations",
     .Heading = [](const Results &r) -> std::string {
         return r.Oblique ? "Factor correlations of B after the oblique rotation, each factor "
                            "toward A's of its name"
                          : "Factor correlations of B after the orthogonal rotation, T' Phi_B T, "
                            "each factor toward A's of its name";
     },
     .WhyNot = WithoutCorrelations,
     .Remark = [](const Results &r) {
         return Joined(r.Oblique ? std::string()
                                 : "The orthogonal rotation turns B as pasted, so its factors' "
                                   "correlations are T' Phi_B T; their variances, on the "
                                   "diagonal, need not be 1.",
                       ObliqueWarnings(r));
     },
     .Rows = FactorsOfA, .Marked = nullptr,
     .Columns = kCorrelationColumns,
     .Page = {.Name = "CorrelationsTbl", .Caption = "Correlations",
              .AccessibleName = "Factor correlations",
              .AccessibleDescription = "The correlations of B's factors after the oblique "
                                       "rotation, each toward A's factor of its name"}},
    {.Kind = ResultKind::CorrelationsCompared, .Title = "Factor correlations compared",
     .Heading = [](const Results &) -> std::string {
         return "Factor correlations compared: a row per pair of A's factors, A's correlation "
                "and B's of the factors matched with them, and B's less A's";
     },
     .WhyNot = WithoutCorrelationsCompared, .Remark = CorrelationsComparedLine,
     .Rows = [](const Results &r) {
         return r.Figures->FactorsA * (r.Figures->FactorsA - 1) / 2;
     },
     .Marked = nullptr, .Columns = kCorrelationsComparedColumns,
     .Page = {.Name = "CorrelationsComparedTbl", .Caption = "Correlations compared",
              .AccessibleName = "Factor correlations compared",
              .AccessibleDescription = "Per pair of A's factors, A's factor correlation, B's of "
                                       "the matched factors and their difference"}},
    {.Kind = ResultKind::Structure, .Title = "Structure",
     .Heading = [](const Results &r) -> std::string {
         return std::string("Structure of B after the ") +
                (r.Oblique ? "oblique" : "orthogonal") +
                " rotation, S = Lambda Phi: the correlations of the variables with the rotated "
                "factors, each toward A's factor";
     },
     .WhyNot = WithoutStructure,
     .Remark = [](const Results &r) -> std::string {
         return "c is computed on the pattern (" +
                std::string(r.Oblique ? "the Pattern page" : "the Rotated B page") +
                "); this is the structure S = Lambda Phi, set against A's structure" +
                (r.Pair->A.Correlations ? " A Phi_A" : ", A itself (A holds no factor correlations)") +
                " in the Solution page's Structure column.";
     },
     .Rows = VariableRows, .Marked = nullptr, .Columns = kStructureColumns,
     .Page = {.Name = "StructureTbl", .Caption = "Structure", .AccessibleName = "Structure",
              .AccessibleDescription = "The correlations of the variables with B's rotated "
                                       "factors, S = Lambda Phi"}},
    {.Kind = ResultKind::Baseline, .Title = "Chance baseline",
     .Heading = [](const Results &r) {
         if (r.Chance->Exact) {
             return "Chance baseline: rotations of all " + WithThousands(r.Chance->Draws) +
                    " orderings of B's rows " + std::string(references::kPaunonenCite) +
                    "; share of orderings reaching the observed c, b / m, exact" +
                    (r.Oblique ? "; orthogonal, with the oblique rotation chosen too" : "");
         }
         return "Chance baseline: " + std::to_string(r.Chance->Draws) +
                " rotations with B's rows in random order " +
                std::string(references::kPaunonenCite) +
                "; share of draws reaching the observed c, (b + 1) / (m + 1) " +
                std::string(references::kPhipsonCite) +
                (r.Oblique ? "; orthogonal, with the oblique rotation chosen too" : "");
     },
     .WhyNot = WithoutBaseline,
     .Remark = [](const Results &r) -> std::string {
         return r.Oblique ? "The chance baseline stays that of the orthogonal Procrustes "
                            "rotation, as the literature gives it " +
                                std::string(references::kPaunonenCite) +
                                ", with the oblique rotation chosen too."
                          : "";
     },
     .Rows = [](const Results &r) { return r.Chance->Factors.size() + 1; },
     .Marked = nullptr, .Columns = kBaselineColumns,
     .Page = {.Name = "BaselineTbl", .Caption = "Chance baseline",
              .AccessibleName = "Chance baseline",
              .AccessibleDescription = "Per factor and for the solution, the share of rotations "
                                       "of reordered rows that reach the observed c, and their "
                                       "percentiles"}},
    kReferencesDesign,
};
// clang-format on

std::string List(const std::vector<std::size_t> &indices, const std::vector<std::string> &names) {
    std::string text;
    for (const std::size_t k : indices) {
        text += (text.empty() ? "" : ", ") + names[k];
    }
    return text;
}

// A table in aligned columns: text to the left, numbers to the right, two blanks between.
void PrintTable(const ResultTable &table, std::string &out) {
    std::vector<std::size_t> widths(table.Columns(), 0);
    std::vector<bool> numeric(table.Columns(), false);
    for (std::size_t j = 0; j < table.Columns(); ++j) {
        widths[j] = Columns(table.Header(j));
    }
    std::vector<std::vector<std::string>> shown;
    shown.reserve(table.Rows());
    for (std::size_t r = 0; r < table.Rows(); ++r) {
        std::vector<std::string> texts;
        texts.reserve(table.Columns());
        for (std::size_t j = 0; j < table.Columns(); ++j) {
            const ResultCell cell = table.Cell(r, j);
            texts.push_back(cell.Marked ? Shown(cell) + "*" : Shown(cell));
            widths[j] = std::max(widths[j], Columns(texts.back()));
            numeric[j] = numeric[j] || cell.IsNumber;
        }
        shown.push_back(std::move(texts));
    }
    const auto line = [&](const auto &cellText, bool marked) {
        std::string text = marked ? "* " : "  ";
        for (std::size_t j = 0; j < widths.size(); ++j) {
            if (j > 0) {
                text += "  ";
            }
            text += numeric[j] ? PadLeft(cellText(j), widths[j]) : PadRight(cellText(j), widths[j]);
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        out += text;
        out += kLineEnd;
    };
    out += table.Heading();
    out += kLineEnd;
    line([&](std::size_t j) -> std::string_view { return table.Header(j); }, false);
    for (std::size_t r = 0; r < table.Rows(); ++r) {
        line([&](std::size_t j) -> std::string_view { return shown[r][j]; }, table.Marked(r));
    }
}

} // namespace

ResultCell TextCell(std::string text) {
    return Text(std::move(text));
}

ResultCell NumberCell(double value, int decimals) {
    return Number(value, decimals);
}

ResultCell FigureCell(std::optional<double> value, int decimals) {
    return Figure(value, decimals);
}

std::string CellName(std::string name) {
    return Name(std::move(name));
}

std::string Shown(const ResultCell &cell) {
    if (cell.IsNumber && !cell.ShownAs.empty()) {
        return cell.ShownAs;
    }
    return cell.IsNumber ? Fixed(cell.Value, cell.Places) : cell.Text;
}

std::string Exact(const ResultCell &cell) {
    if (!cell.Exchanged) {
        return {};
    }
    return cell.IsNumber ? PlainText(cell.Value) : SpreadsheetText(cell.Text);
}

std::span<const TableDesign> TableDesigns() {
    return kTables;
}

bool Applies(const TableDesign &design, const Results &results) {
    return !design.WhyNot || design.WhyNot(results).empty();
}

std::string PageLine(const TableDesign &design, const Results &results) {
    std::string line = design.WhyNot ? design.WhyNot(results) : std::string();
    if (line.empty() && design.Remark) {
        line = design.Remark(results);
    }
    return line;
}

const TableDesign &DesignOf(ResultKind kind) {
    return *std::find_if(std::begin(kTables), std::end(kTables),
                         [kind](const TableDesign &t) { return t.Kind == kind; });
}

ResultTable::ResultTable(const TableDesign &design, const Results &results)
    : mDesign(&design), mResults(results), mRows(design.Rows(results)) {
    for (const ColumnDesign &column : design.Columns) {
        if (column.Present && !column.Present(results)) {
            continue;
        }
        const std::vector<std::string> *names =
            column.Each == Repeat::PerFactorA   ? &results.Pair->FactorNamesA
            : column.Each == Repeat::PerFactorB ? &results.Pair->FactorNamesB
            : column.Each == Repeat::PerName    ? &column.Names(results)
                                                : nullptr;
        if (!names) {
            mColumns.push_back({&column, 0, column.Header});
            continue;
        }
        for (std::size_t k = 0; k < names->size(); ++k) {
            mColumns.push_back({&column, k, Name((*names)[k])});
        }
    }
}

bool ResultTable::Exchanged(std::size_t column) const {
    return mColumns[column].Design->Exchanged;
}

ResultCell ResultTable::Cell(std::size_t row, std::size_t column) const {
    const Column &c = mColumns[column];
    return c.Design->Cell(mResults, row, c.Factor);
}

bool ResultTable::Marked(std::size_t row) const {
    return mDesign->Marked && mDesign->Marked(mResults, row);
}

std::vector<ResultTable> ResultTables(const Results &results) {
    std::vector<ResultTable> tables;
    for (const TableDesign &design : kTables) {
        if (Applies(design, results)) {
            tables.emplace_back(design, results);
        }
    }
    return tables;
}

std::vector<ResultTable> ResultTables(const SolutionPair &pair, const Comparison &comparison,
                                      const Baseline *baseline) {
    return ResultTables(Results{&pair, &comparison, baseline});
}

std::vector<std::string> ResultNotes(const SolutionPair &pair, const Comparison &comparison,
                                     const ObliqueRotation *oblique) {
    std::vector<std::string> notes = pair.Notes;
    if (!comparison.UnmatchedA.empty()) {
        notes.push_back(
            "Unmatched factors of A: " + List(comparison.UnmatchedA, pair.FactorNamesA) + ".");
    }
    if (!comparison.UnmatchedB.empty()) {
        notes.push_back(
            "Unmatched factors of B: " + List(comparison.UnmatchedB, pair.FactorNamesB) + ".");
    }
    for (const Ambiguity &a : comparison.Ambiguities) {
        const std::vector<std::string> &own = a.OfA ? pair.FactorNamesA : pair.FactorNamesB;
        const std::vector<std::string> &other = a.OfA ? pair.FactorNamesB : pair.FactorNamesA;
        const auto c = [&](std::size_t otherFactor) {
            const std::size_t i = a.OfA ? a.Factor : otherFactor;
            const std::size_t j = a.OfA ? otherFactor : a.Factor;
            return Fixed(std::fabs(comparison.Congruence.At(i, j)), 3);
        };
        notes.push_back(std::string("Ambiguous: ") + (a.OfA ? "A's " : "B's ") + own[a.Factor] +
                        " is paired with " + (a.OfA ? "B's " : "A's ") + other[a.Partner] +
                        " (|c| " + c(a.Partner) + "), but comes closest to " + other[a.Closest] +
                        " (|c| " + c(a.Closest) + ").");
    }
    if (std::string tie = NearTieNote(pair, comparison); !tie.empty()) {
        notes.push_back(std::move(tie));
    }
    if (comparison.HasProcrustes) {
        notes.push_back(RotationNote(comparison));
    } else {
        notes.push_back("No Procrustes rotation: it needs the same number of factors in both "
                        "solutions (A has " +
                        std::to_string(comparison.FactorsA) + ", B " +
                        std::to_string(comparison.FactorsB) + ").");
    }
    if (oblique) {
        const Results chosen{&pair, &comparison, nullptr, nullptr, oblique};
        std::string why = WithoutOblique(chosen);
        notes.push_back(why.empty() ? ObliqueSummary(*oblique) : std::move(why));
    }
    return notes;
}

bool BelowChance(const Results &results, std::size_t factorA) {
    const Comparison &c = *results.Figures;
    if (!c.HasProcrustes || !results.Chance || !results.Chance->Complete ||
        !c.ProcrustesDefined[factorA]) {
        return false;
    }
    const std::optional<double> &p95 = results.Chance->Factors[factorA].P95;
    return p95 && c.ProcrustesC[factorA] < *p95 - kReachTolerance;
}

std::string BaselineState(const Baseline &chance, bool running) {
    const std::string draws = chance.Exact ? "all " + WithThousands(chance.Draws) + " orderings"
                                           : WithThousands(chance.Draws) + " draws";
    if (running) {
        return "Chance baseline: running, " + draws + ".";
    }
    if (chance.Complete) {
        return "Chance baseline: " + draws + " done.";
    }
    return "Chance baseline: " + std::string(chance.Cancelled ? "cancelled" : "stopped") +
           " after " + WithThousands(chance.Done) + " of " + draws +
           "; press Compare to run it again.";
}

std::string ExchangeText(const std::vector<ResultTable> &tables) {
    std::string out;
    // One line of the table: the cells of its exchanged columns.
    const auto line = [&out](const ResultTable &table, const auto &cellText) {
        bool first = true;
        for (std::size_t j = 0; j < table.Columns(); ++j) {
            if (!table.Exchanged(j)) {
                continue;
            }
            if (!first) {
                out += '\t';
            }
            out += cellText(j);
            first = false;
        }
        out += kLineEnd;
    };
    for (const ResultTable &table : tables) {
        if (!out.empty()) {
            out += kLineEnd;
        }
        out += table.Title();
        out += kLineEnd;
        line(table, [&table](std::size_t j) { return SpreadsheetText(table.Header(j)); });
        for (std::size_t r = 0; r < table.Rows(); ++r) {
            line(table, [&table, r](std::size_t j) { return Exact(table.Cell(r, j)); });
        }
    }
    return out;
}

std::string SizesNote(const Comparison &comparison) {
    return std::to_string(comparison.Variables) + " variables; Solution A has " +
           std::to_string(comparison.FactorsA) +
           (comparison.FactorsA == 1 ? " factor" : " factors") + ", Solution B " +
           std::to_string(comparison.FactorsB) + ".";
}

std::string PrintText(const std::vector<ResultTable> &tables) {
    return PrintText(tables, "Kavo: comparison of two factor solutions", ComparisonReferences());
}

std::string PrintText(const std::vector<ResultTable> &tables, const std::string &heading,
                      const std::vector<std::string> &references) {
    std::string out = heading;
    out += kLineEnd;
    const auto record = [](const ResultTable &table) {
        return table.Kind() == ResultKind::Settings || table.Kind() == ResultKind::References;
    };
    for (const ResultTable &table : tables) {
        if (!table.Design().Page.Name && !record(table)) { // the notes, a line each
            for (std::size_t r = 0; r < table.Rows(); ++r) {
                out += Shown(table.Cell(r, 0));
                out += kLineEnd;
            }
        }
    }
    for (const ResultTable &table : tables) {
        if (table.Design().Page.Name) {
            out += kLineEnd;
            PrintTable(table, out);
        }
    }
    // What the results were made with, then the works they rest on, at the end.
    for (const ResultTable &table : tables) {
        if (table.Kind() == ResultKind::Settings) {
            out += kLineEnd;
            PrintTable(table, out);
        }
    }
    out += kLineEnd;
    out += "References";
    out += kLineEnd;
    for (const std::string &reference : references) {
        out += reference;
        out += kLineEnd;
    }
    return out;
}

std::vector<SettingRow> PairSettings(const RunSettings &settings, const SolutionPair &pair,
                                     const Comparison &figures) {
    std::vector<SettingRow> rows{
        {"Kavo version", settings.Version},
        {"Date and time", settings.When},
        {"Rotation", settings.Oblique ? "Oblique (target)" : "Orthogonal (Procrustes)"},
        {"Random starts",
         settings.Oblique ? std::to_string(settings.RandomStarts) : "none: orthogonal rotation"},
        {"Random starts seed", settings.Oblique ? RandomStartsSeed() : "none"},
    };
    if (!figures.HasProcrustes) {
        rows.push_back({"Baseline draws", "none: the solutions have different numbers of factors"});
        rows.push_back({"Baseline seed", "none"});
    } else if (ExactBaseline(figures.Variables)) {
        rows.push_back(
            {"Baseline draws", "all " + std::to_string(BaselineDrawCount(figures.Variables, 0)) +
                                   " orderings of B's rows"});
        rows.push_back({"Baseline seed", "none: every ordering taken"});
    } else {
        rows.push_back({"Baseline draws", std::to_string(settings.Draws)});
        rows.push_back({"Baseline seed", BaselineSeed()});
    }
    rows.push_back({"Blank cells as 0", settings.BlankCellsAsZero ? "yes" : "no"});
    rows.push_back({"Rows matched", pair.MatchedByName ? "by variable name" : "by position"});
    if (!settings.FileA.empty()) {
        rows.push_back({"Solution A file", settings.FileA});
    }
    if (!settings.FileB.empty()) {
        rows.push_back({"Solution B file", settings.FileB});
    }
    return rows;
}

namespace {
// A seed as it is written in the source: 16 hexadecimal digits after "0x".
std::string Hexadecimal(std::uint64_t seed) {
    std::array<char, 24> text{};
    auto *const end = std::to_chars(text.data(), text.data() + text.size(), seed, 16).ptr;
    std::string digits(text.data(), end);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return "0x" + std::string(16 - digits.size(), '0') + digits;
}
} // namespace

std::string BaselineSeed() {
    return Hexadecimal(kBaselineSeed);
}

std::string RandomStartsSeed() {
    return Hexadecimal(kRandomStartsSeed);
}

ResultTable SettingsTable(const std::vector<SettingRow> &rows) {
    Results results;
    results.Settings = &rows;
    return {kSettingsDesign, results};
}

ResultTable ReferencesTable(const std::vector<std::string> &works) {
    Results results;
    results.Works = &works;
    return {kReferencesDesign, results};
}

std::string MethodsNote() {
    namespace refs = references;
    return "Methods: c = Σxy / √(Σx² · Σy²), as the calculator "
           "computes it; matching by the Hungarian method " +
           std::string(refs::kKuhnCite) + "; orthogonal Procrustes rotation " +
           std::string(refs::kSchoenemannCite) + "; oblique target rotation " +
           std::string(refs::kBrowneCite) + " by gradient projection " +
           std::string(refs::kBernaardsCite) +
           "; the identity coefficient 2Σxy / (Σx² + Σy²), the "
           "additivity coefficient the identity coefficient of the columns each centred on its "
           "mean, 2Σx′y′ / (Σx′² + Σy′²) with "
           "x′ = x − mean(x), and the linearity coefficient Pearson's r, "
           "Σx′y′ / √(Σx′² · Σy′²) " +
           std::string(refs::kZegersCite) + "; chance baseline " +
           std::string(refs::kPaunonenCite) + ", its share (b + 1) / (m + 1) " +
           std::string(refs::kPhipsonCite) +
           ", or b / m over every ordering; readings on the "
           "scales of " +
           std::string(refs::kLorenzoSevaCite) + " and " + std::string(refs::kMacCallumCite) +
           ", a band after a rotation beside the baseline " + std::string(refs::kBroadbooksCite) +
           ".";
}

const std::vector<std::string> &ComparisonReferences() {
    static const std::vector<std::string> works{
        std::string(references::kBernaards),   std::string(references::kBroadbooks),
        std::string(references::kBrowne),      std::string(references::kKuhn),
        std::string(references::kLorenzoSeva), std::string(references::kMacCallum),
        std::string(references::kPaunonen),    std::string(references::kPhipson),
        std::string(references::kSchoenemann), std::string(references::kVanDeVijver),
        std::string(references::kZegers),
    };
    return works;
}

} // namespace calc
