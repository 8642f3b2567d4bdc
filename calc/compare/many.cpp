// Many solutions against one target or their consensus; see many.h.
#include "calc/compare/many.h"

#include "calc/compare/dense.h"
#include "calc/compare/parallel.h"
#include "calc/congruence.h"
#include "calc/text.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace calc {
namespace {

// A loss at most this part of the loadings' whole sum of squares is the rounding of solutions
// that are rotations of each other: no round lowers it any further but by chance.
constexpr double kRoundingLoss = 1e-26;

std::string Quoted(const std::string &name) {
    return "\u201C" + name + "\u201D";
}

std::vector<std::string> Numbered(const char *prefix, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// The solution with its rows in the given order: row i of the result is row order[i].
void Reorder(Solution &s, const std::vector<std::size_t> &order) {
    Matrix<double> loadings(s.Variables, s.Factors);
    Matrix<Solution::CellSpan> cells(s.Variables, s.Factors);
    std::vector<std::string> names(s.Variables);
    std::vector<std::size_t> rows(s.Variables);
    for (std::size_t i = 0; i < s.Variables; ++i) {
        for (std::size_t j = 0; j < s.Factors; ++j) {
            loadings.At(i, j) = s.Loadings.At(order[i], j);
            cells.At(i, j) = s.Cells.At(order[i], j);
        }
        names[i] = s.VariableNames[order[i]];
        rows[i] = s.Rows.empty() ? 0 : s.Rows[order[i]];
    }
    s.Loadings = std::move(loadings);
    s.Cells = std::move(cells);
    s.VariableNames = std::move(names);
    if (!s.Rows.empty()) {
        s.Rows = std::move(rows);
    }
}

// The loss sum_k ||Y_k - G||^2 with G the mean of the Y_k, from their sum.
double LossOf(const std::vector<Dense> &rotated, const Dense &sum) {
    const Dense mean = sum / static_cast<double>(rotated.size());
    double loss = 0;
    for (const Dense &y : rotated) {
        loss += (y - mean).squaredNorm();
    }
    return loss;
}

Dense SumOf(const std::vector<Dense> &rotated) {
    Dense sum = Dense::Zero(rotated.front().rows(), rotated.front().cols());
    for (const Dense &y : rotated) {
        sum += y;
    }
    return sum;
}

// The figures the tables read, after the chosen rotation: the oblique one when it converged,
// else the orthogonal one.
void TakeFigures(const Solution &target, SolutionFit &fit) {
    const Comparison &c = fit.Figures;
    const std::size_t n = target.Variables;
    const std::size_t k = target.Factors;
    if (fit.Oblique && fit.Oblique->Rotated) {
        const ObliqueRotation &o = *fit.Oblique;
        fit.ObliqueUsed = true;
        fit.FactorC = o.FactorC;
        fit.FactorDefined = o.FactorDefined;
        fit.C = o.Congruence;
        fit.Rms = o.Rms;
        fit.Aligned = o.Pattern;
        std::vector<double> rowA(k);
        std::vector<double> rowB(k);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < k; ++j) {
                rowA[j] = target.At(i, j);
                rowB[j] = o.Pattern.At(i, j);
            }
            const Sums sums = SumsOf(rowA, rowB);
            fit.VariableDefined.push_back(sums.Sxx > 0 && sums.Syy > 0);
            fit.VariableC.push_back(Coefficient(sums));
        }
        fit.VariableWorst = WorstTenth(fit.VariableC, fit.VariableDefined);
        return;
    }
    fit.FactorC = c.ProcrustesC;
    fit.FactorDefined = c.ProcrustesDefined;
    fit.C = c.ProcrustesCongruence;
    fit.Rms = c.ProcrustesRms;
    fit.Aligned = c.Rotated;
    fit.VariableC = c.VariableC;
    fit.VariableDefined = c.VariableDefined;
    fit.VariableWorst = c.VariableWorst;
}

SolutionPair PairOf(const Solution &target, const Solution &solution) {
    SolutionPair pair;
    pair.A = LoadingsOnly(target.Loadings);
    pair.B = LoadingsOnly(solution.Loadings);
    return pair;
}

} // namespace

std::string ReaderLabel(const std::string &name) {
    constexpr std::string_view kPrefix = "Solution ";
    return name.size() > kPrefix.size() && name.starts_with(kPrefix) ? name.substr(kPrefix.size())
                                                                     : name;
}

Solution LoadingsOnly(const Matrix<double> &loadings) {
    Solution s;
    s.Variables = loadings.Rows();
    s.Factors = loadings.Columns();
    s.Loadings = loadings;
    return s;
}

SetReading LineUp(std::vector<NamedSolution> solutions, std::optional<std::size_t> target) {
    SetReading reading;
    if (solutions.size() < 2) {
        reading.Problem = "Add at least two solutions to compare.";
        return reading;
    }
    if (solutions.size() > kMaxSolutions) {
        reading.Problem = "Kavo compares at most " + std::to_string(kMaxSolutions) +
                          " solutions at once; the list holds " + std::to_string(solutions.size()) +
                          ".";
        return reading;
    }
    std::size_t loadings = 0;
    for (const NamedSolution &s : solutions) {
        loadings += s.Loadings.Variables * s.Loadings.Factors;
    }
    if (loadings > kMaxLoadingsInAll) {
        reading.Problem = "Kavo compares at most 10,000,000 loadings in all; these solutions "
                          "hold " +
                          std::to_string(loadings) + ".";
        return reading;
    }
    const Solution &first = solutions.front().Loadings;
    const std::size_t t = target.value_or(0);
    const NamedSolution &aim = solutions[t];
    for (const NamedSolution &s : solutions) {
        if (s.Loadings.Variables != first.Variables) {
            reading.Problem = "The solution " + Quoted(s.Name) + " has " +
                              Counted(s.Loadings.Variables, "variable", "variables") + " and " +
                              Quoted(solutions.front().Name) + " " +
                              std::to_string(first.Variables) +
                              ": all must hold the same variables, one row each.";
            return reading;
        }
        if (s.Loadings.Factors != aim.Loadings.Factors) {
            reading.Problem = "The solution " + Quoted(s.Name) + " has " +
                              Counted(s.Loadings.Factors, "factor", "factors") + " and the " +
                              (target ? "target "
                                      : "first, toward whose factors the consensus "
                                        "is turned, ") +
                              Quoted(aim.Name) + " " + std::to_string(aim.Loadings.Factors) +
                              ": each must have as many factors as the target.";
            return reading;
        }
    }
    SolutionSet &set = reading.Set;
    set.MatchedByName = std::all_of(solutions.begin(), solutions.end(), [](const NamedSolution &s) {
        return !s.Loadings.VariableNames.empty();
    });
    if (set.MatchedByName) {
        std::map<std::string_view, std::size_t> indexFirst;
        for (std::size_t i = 0; i < first.Variables; ++i) {
            indexFirst.emplace(first.VariableNames[i], i);
        }
        for (std::size_t s = 1; s < solutions.size(); ++s) {
            Solution &other = solutions[s].Loadings;
            std::vector<std::size_t> order(first.Variables);
            for (std::size_t i = 0; i < other.Variables; ++i) {
                const auto at = indexFirst.find(other.VariableNames[i]);
                if (at == indexFirst.end()) {
                    reading.Problem =
                        "The solution " + Quoted(solutions[s].Name) + " names the variable \"" +
                        other.VariableNames[i] + "\" (row " + std::to_string(other.Rows[i]) +
                        "), which is not among the variables of " + Quoted(solutions.front().Name) +
                        ". Name the variables alike in all solutions, or remove "
                        "the names from one of them to match the rows by "
                        "position.";
                    return reading;
                }
                order[at->second] = i;
            }
            Reorder(other, order);
        }
    }
    set.VariableNames =
        !first.VariableNames.empty() ? first.VariableNames : Numbered("V", first.Variables);
    for (const NamedSolution &s : solutions) {
        set.FactorNames.push_back(s.Loadings.FactorNames.empty() ? Numbered("F", s.Loadings.Factors)
                                                                 : s.Loadings.FactorNames);
    }
    set.Solutions = std::move(solutions);
    reading.Read = true;
    return reading;
}

Matrix<double> MatchedTo(const Solution &first, const Solution &other) {
    const Matrix<double> c = CongruenceMatrix(first, other);
    Matrix<double> magnitude(c.Rows(), c.Columns());
    for (std::size_t i = 0; i < c.Rows(); ++i) {
        for (std::size_t j = 0; j < c.Columns(); ++j) {
            magnitude.At(i, j) = std::fabs(c.At(i, j));
        }
    }
    const std::vector<std::ptrdiff_t> assignment = MaximumAssignment(magnitude);
    Matrix<double> t(other.Factors, first.Factors);
    for (std::size_t i = 0; i < first.Factors; ++i) {
        const auto j = static_cast<std::size_t>(assignment[i]);
        t.At(j, i) = c.At(i, j) < 0 ? -1 : 1;
    }
    return t;
}

ConsensusFit GeneralizedProcrustes(const SolutionSet &set, const std::stop_token &stop) {
    ConsensusFit fit;
    const std::vector<NamedSolution> &solutions = set.Solutions;
    const Solution &first = solutions.front().Loadings;
    std::vector<Dense> rotations;
    std::vector<Dense> rotated;
    double whole = 0; // the loadings' sum of squares, which no rotation changes
    for (const NamedSolution &s : solutions) {
        const auto k = static_cast<Eigen::Index>(first.Factors);
        const Dense t = &s == &solutions.front() ? Dense::Identity(k, k)
                                                 : Dense(Map(MatchedTo(first, s.Loadings)));
        rotations.push_back(t);
        rotated.emplace_back(Map(s.Loadings.Loadings) * t);
        whole += Map(s.Loadings.Loadings).squaredNorm();
    }
    Dense sum = SumOf(rotated);
    fit.Losses.push_back(LossOf(rotated, sum));
    while (fit.Rounds < kConsensusRounds) {
        if (stop.stop_requested()) {
            return fit;
        }
        for (std::size_t k = 0; k < solutions.size(); ++k) {
            const Dense others = sum - rotated[k];
            const Matrix<double> &a = solutions[k].Loadings.Loadings;
            rotations[k] = Map(ProcrustesRotation(FromDense(others), a));
            rotated[k] = Map(a) * rotations[k];
            sum = others + rotated[k];
        }
        sum = SumOf(rotated); // afresh, so that the updates' rounding does not pile up
        ++fit.Rounds;
        const double before = fit.Losses.back();
        const double loss = LossOf(rotated, sum);
        fit.Losses.push_back(loss);
        if (before - loss < kConsensusTolerance * before || loss <= kRoundingLoss * whole) {
            fit.Converged = true;
            break;
        }
    }
    const Dense mean = sum / static_cast<double>(solutions.size());
    const Dense turn = Map(ProcrustesRotation(first.Loadings, FromDense(mean)));
    fit.Loadings = FromDense(mean * turn);
    for (const Dense &t : rotations) {
        fit.Rotations.push_back(FromDense(t * turn));
    }
    fit.Loss = fit.Losses.back();
    fit.Complete = true;
    return fit;
}

ManyComparison CompareMany(const SolutionSet &set, const ManyOptions &options, unsigned threads,
                           const std::stop_token &stop) {
    ManyComparison out;
    out.Options = options;
    const std::size_t count = set.Solutions.size();
    for (const NamedSolution &s : set.Solutions) {
        out.SolutionNames.push_back(s.Name);
    }
    if (options.Target) {
        out.Target = LoadingsOnly(set.Solutions[*options.Target].Loadings.Loadings);
        out.FactorNames = set.FactorNames[*options.Target];
    } else {
        out.Consensus = GeneralizedProcrustes(set, stop);
        if (!out.Consensus->Complete) {
            return out;
        }
        out.Target = LoadingsOnly(out.Consensus->Loadings);
        out.FactorNames = set.FactorNames.front();
    }
    out.Fits.resize(count);
    const bool oblique = options.Oblique && options.Target && out.Target.Factors >= 2;
    const std::int64_t done = RunParallel(static_cast<std::int64_t>(count), threads, stop, {}, [&] {
        return [&](std::int64_t item) {
            const auto s = static_cast<std::size_t>(item);
            SolutionFit &fit = out.Fits[s];
            const SolutionPair pair = PairOf(out.Target, set.Solutions[s].Loadings);
            fit.Figures = Compare(pair);
            if (oblique) {
                fit.Oblique =
                    RotateObliquely(pair, fit.Figures, options.ObliqueSettings, 1, stop, {});
            }
            TakeFigures(out.Target, fit);
        };
    });
    if (done < static_cast<std::int64_t>(count) || stop.stop_requested()) {
        return out;
    }
    out.Between = Matrix<double>(count, count);
    RunParallel(static_cast<std::int64_t>(count), threads, stop, {}, [&] {
        return [&](std::int64_t item) {
            const auto i = static_cast<std::size_t>(item);
            out.Between.At(i, i) = 1;
            for (std::size_t j = 0; j < i; ++j) {
                const double c =
                    Coefficient(SumsOf(out.Fits[i].Aligned.Values(), out.Fits[j].Aligned.Values()));
                out.Between.At(i, j) = c;
                out.Between.At(j, i) = c;
            }
        };
    });
    out.Complete = !stop.stop_requested();
    return out;
}

ManyBaseline RunManyBaseline(const SolutionSet &set, const ManyComparison &comparison,
                             std::int64_t draws, unsigned threads, const std::stop_token &stop,
                             const BaselineProgress &progress) {
    ManyBaseline out;
    out.Draws = draws;
    const std::size_t count = set.Solutions.size();
    // Up to kLargestExactBaseline variables each baseline takes every ordering instead.
    const std::int64_t total =
        BaselineDrawCount(set.VariableNames.size(), draws) * static_cast<std::int64_t>(count);
    for (std::size_t s = 0; s < count; ++s) {
        const SolutionPair pair = PairOf(comparison.Target, set.Solutions[s].Loadings);
        const std::int64_t before = out.Done;
        const BaselineProgress each = [&progress, before, total](std::int64_t done, std::int64_t) {
            if (progress) {
                progress(before + done, total);
            }
        };
        Baseline chance = RunBaseline(pair, comparison.Fits[s].Figures, draws, threads, stop, each);
        out.Done += chance.Done;
        if (!chance.Complete) {
            out.Chance.clear();
            return out;
        }
        out.Chance.push_back(std::move(chance));
    }
    out.Complete = true;
    return out;
}

bool BelowChance(const ManyComparison &comparison, const ManyBaseline *baseline, std::size_t s,
                 std::size_t f) {
    if (!baseline || !baseline->Complete || s >= baseline->Chance.size()) {
        return false;
    }
    const Comparison &c = comparison.Fits[s].Figures;
    const std::optional<double> &p95 = baseline->Chance[s].Factors[f].P95;
    return c.ProcrustesDefined[f] && p95 && c.ProcrustesC[f] < *p95 - kReachTolerance;
}

} // namespace calc
