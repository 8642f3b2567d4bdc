// The comparison of two factor solutions and its chance baseline; see compare.h.
#include "calc/compare/compare.h"

#include "calc/compare/dense.h"
#include "calc/compare/parallel.h"
#include "calc/congruence.h"
#include "calc/random.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace calc {
namespace {

// Variable congruences this close to the best are not worse than it: the same c taken from
// other rows may differ in its last bits.
constexpr double kSameC = 1e-12;

FactorPair PairOf(const Comparison &c, std::size_t i, std::size_t j) {
    FactorPair pair;
    pair.A = i;
    pair.B = j;
    pair.C = c.Congruence.At(i, j);
    pair.Reflected = pair.C < 0;
    pair.LorenzoSevaTenBerge = LorenzoSevaTenBergeBand(pair.C);
    pair.MacCallum = MacCallumBand(pair.C);
    return pair;
}

void Match(Comparison &out) {
    Matrix<double> magnitude(out.FactorsA, out.FactorsB);
    for (std::size_t i = 0; i < out.FactorsA; ++i) {
        for (std::size_t j = 0; j < out.FactorsB; ++j) {
            magnitude.At(i, j) = std::fabs(out.Congruence.At(i, j));
        }
    }
    const std::vector<std::ptrdiff_t> assignment = MaximumAssignment(magnitude);
    const std::vector<std::ptrdiff_t> runnerUp = RunnerUpAssignment(magnitude, assignment);
    out.MatchedSum = AssignmentSum(magnitude, assignment);
    if (!runnerUp.empty()) {
        out.RunnerUpSum = AssignmentSum(magnitude, runnerUp);
        for (std::size_t i = 0; i < out.FactorsA; ++i) {
            if (runnerUp[i] >= 0) {
                out.RunnerUp.push_back(PairOf(out, i, static_cast<std::size_t>(runnerUp[i])));
            }
        }
    }
    std::vector<bool> usedB(out.FactorsB, false);
    std::vector<std::ptrdiff_t> partnerOfB(out.FactorsB, -1);
    for (std::size_t i = 0; i < out.FactorsA; ++i) {
        if (assignment[i] < 0) {
            out.UnmatchedA.push_back(i);
            continue;
        }
        const auto j = static_cast<std::size_t>(assignment[i]);
        out.Pairs.push_back(PairOf(out, i, j));
        usedB[j] = true;
        partnerOfB[j] = static_cast<std::ptrdiff_t>(i);
    }
    for (std::size_t j = 0; j < out.FactorsB; ++j) {
        if (!usedB[j]) {
            out.UnmatchedB.push_back(j);
        }
    }
    // The first factor with the largest |c| is the closest; a tie with the partner is no note.
    for (const FactorPair &pair : out.Pairs) {
        std::size_t closest = pair.B;
        for (std::size_t j = 0; j < out.FactorsB; ++j) {
            if (magnitude.At(pair.A, j) > magnitude.At(pair.A, closest)) {
                closest = j;
            }
        }
        if (closest != pair.B) {
            out.Ambiguities.push_back({true, pair.A, pair.B, closest});
        }
    }
    for (std::size_t j = 0; j < out.FactorsB; ++j) {
        if (partnerOfB[j] < 0) {
            continue;
        }
        const auto partner = static_cast<std::size_t>(partnerOfB[j]);
        std::size_t closest = partner;
        for (std::size_t i = 0; i < out.FactorsA; ++i) {
            if (magnitude.At(i, j) > magnitude.At(closest, j)) {
                closest = i;
            }
        }
        if (closest != partner) {
            out.Ambiguities.push_back({false, j, partner, closest});
        }
    }
}

void Align(const SolutionPair &pair, Comparison &out) {
    const std::size_t n = out.Variables;
    std::vector<double> x;
    std::vector<double> y;
    x.reserve(n * out.Pairs.size());
    y.reserve(n * out.Pairs.size());
    for (const FactorPair &p : out.Pairs) {
        const std::span<const double> a = pair.A.Column(p.A);
        const std::span<const double> b = pair.B.Column(p.B);
        x.insert(x.end(), a.begin(), a.end());
        for (const double v : b) {
            y.push_back(p.Reflected ? -v : v);
        }
    }
    out.AlignedCongruence = Coefficient(SumsOf(x, y));
    out.AlignedRms = Rms(x, y);
}

// A copy of a matrix of loadings scaled by a power of two (exact, the rotation unchanged) so
// that its largest magnitude is at least 1/2: the products of loadings near 1e-200 would
// underflow, and the rotation of such a matrix would come out as the identity.
struct ScaledLoadings {
    explicit ScaledLoadings(const Matrix<double> &loadings)
        : exponent(std::max(0, SumScale(loadings.Values()))), values(Map(loadings)) {
        if (exponent > 0) {
            values = values.unaryExpr([this](double v) { return std::ldexp(v, exponent); });
        }
    }
    int exponent; // the power of two the loadings were multiplied by
    Dense values;
};

// Singular values of B'A this small a part of the largest leave their directions open: B'A,
// a product of the loadings, has lost the digits that would fix them.
constexpr double kOpenDirection = 1e-4;

// The part of the rotation that maps the span of the orthonormal columns of p (directions of
// B's factors) onto that of r (of A's): p Q r' with the orthogonal Q that brings B p closest to
// A r, given bp = B p and ar = A r. Q comes from the singular value decomposition
// (B p)'(A r) = U S V', as U V'. Where some singular values are small, their directions are
// solved again in the same way from the loadings, (B p U0)'(A r V0), which keeps the digits that
// the whole product lost; where the loadings leave a direction open (a product of exactly 0),
// the part is the one closest to the identity.
Dense RotationPart(const Dense &bp, const Dense &ar, const Dense &p, const Dense &r) {
    const Eigen::JacobiSVD<Dense> svd(bp.transpose() * ar,
                                      Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::VectorXd &s = svd.singularValues();
    if (s(0) == 0) {
        const Eigen::JacobiSVD<Dense> closest(p.transpose() * r,
                                              Eigen::ComputeFullU | Eigen::ComputeFullV);
        return p * closest.matrixU() * closest.matrixV().transpose() * r.transpose();
    }
    Eigen::Index fixed = 1;
    while (fixed < s.size() && s(fixed) > kOpenDirection * s(0)) {
        ++fixed;
    }
    const Dense u = p * svd.matrixU();
    const Dense v = r * svd.matrixV();
    Dense part = u.leftCols(fixed) * v.leftCols(fixed).transpose();
    const Eigen::Index open = s.size() - fixed;
    if (open > 0) {
        part += RotationPart(bp * svd.matrixU().rightCols(open), ar * svd.matrixV().rightCols(open),
                             u.rightCols(open), v.rightCols(open));
    }
    return part;
}

// The orthogonal Procrustes rotation T of b toward a (both scaled), with b T closest to a.
Dense RotationToward(const Dense &a, const Dense &b) {
    const Dense identity = Dense::Identity(a.cols(), a.cols());
    return RotationPart(b, a, identity, identity);
}

// B * T in B's own scale, from B scaled by 2^exponent.
Dense Unscaled(Dense rotated, int exponent) {
    if (exponent > 0) {
        rotated = rotated.unaryExpr([exponent](double v) { return std::ldexp(v, -exponent); });
    }
    return rotated;
}

// A rotated column whose sum of squares is at most this part of the whole rotated B's is the
// rounding left of a direction in which B has no extent, not loadings.
constexpr double kNoExtent = 1e-24;

// A's side of the congruences after rotation, which no rotation or reordering of B changes:
// each column and all cells as SumsOf sums them, with their sums of squares, taken once.
struct RotationTarget {
    explicit RotationTarget(const Matrix<double> &a)
        : whole(a.Values()), wholeSquares(SumOfProducts(whole.Values(), whole.Values())) {
        for (std::size_t j = 0; j < a.Columns(); ++j) {
            columns.emplace_back(a.Column(j));
            squares.push_back(SumOfProducts(columns.back().Values(), columns.back().Values()));
        }
    }

    SummedColumn whole;
    AccurateSum wholeSquares;
    std::vector<SummedColumn> columns;
    std::vector<AccurateSum> squares;
};

// SumsOf(x, y) for an x of the target, with its sum of squares xx.
Sums SumsWith(const SummedColumn &x, const AccurateSum &xx, std::span<const double> y) {
    const SummedColumn summedY(y);
    const AccurateSum xy = SumOfProducts(x.Values(), summedY.Values());
    const AccurateSum yy = SumOfProducts(summedY.Values(), summedY.Values());
    return {xy.Value, xx.Value, yy.Value, xy.Rest, xx.Rest, yy.Rest};
}

// The congruences after rotation, observed and drawn alike: of each column of A with the same
// column of the rotated B, then of all cells; a congruence is none where it is not defined.
void RotatedCongruences(const RotationTarget &a, const Dense &rotated,
                        std::vector<std::optional<double>> &out) {
    const auto k = static_cast<std::size_t>(rotated.cols());
    const auto n = static_cast<std::size_t>(rotated.rows());
    const std::span<const double> all(rotated.data(), n * k);
    const Sums whole = SumsWith(a.whole, a.wholeSquares, all);
    const int scaleAll = SumScale(all);
    out.resize(k + 1);
    for (std::size_t j = 0; j < k; ++j) {
        const std::span<const double> column = all.subspan(j * n, n);
        const Sums sums = SumsWith(a.columns[j], a.squares[j], column);
        // Each sum is taken in its column's own scale (SumScale): compared in one.
        const int shift = 2 * (scaleAll - SumScale(column));
        const bool defined = sums.Sxx > 0 && std::ldexp(sums.Syy, shift) > kNoExtent * whole.Syy;
        out[j] = defined ? std::optional<double>(Coefficient(sums)) : std::nullopt;
    }
    out[k] =
        whole.Sxx > 0 && whole.Syy > 0 ? std::optional<double>(Coefficient(whole)) : std::nullopt;
}

void Rotate(const SolutionPair &pair, Comparison &out) {
    const std::size_t n = out.Variables;
    const std::size_t k = out.FactorsA;
    const ScaledLoadings a(pair.A.Loadings);
    const ScaledLoadings b(pair.B.Loadings);
    const Dense t = RotationToward(a.values, b.values);
    out.HasProcrustes = true;
    out.Rotation = FromDense(t);
    out.RotationDeterminant = t.determinant();
    out.Rotated = FromDense(Unscaled(b.values * t, b.exponent));
    std::vector<std::optional<double>> congruences;
    RotatedCongruences(RotationTarget(pair.A.Loadings), Map(out.Rotated), congruences);
    for (std::size_t j = 0; j < k; ++j) {
        out.ProcrustesDefined.push_back(congruences[j].has_value());
        out.ProcrustesC.push_back(congruences[j].value_or(0));
    }
    out.ProcrustesCongruence = congruences[k].value_or(0);
    out.ProcrustesCoefficients = CrossCulturalAfterRotation(pair.A, out.Rotated);
    out.ProcrustesRms = Rms(pair.A.Loadings.Values(), out.Rotated.Values());
    std::vector<double> rowA(k);
    std::vector<double> rowB(k);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            rowA[j] = pair.A.At(i, j);
            rowB[j] = out.Rotated.At(i, j);
        }
        const Sums sums = SumsOf(rowA, rowB);
        out.VariableDefined.push_back(sums.Sxx > 0 && sums.Syy > 0);
        out.VariableC.push_back(Coefficient(sums));
    }
    out.VariableWorst = WorstTenth(out.VariableC, out.VariableDefined);
    if (pair.B.Correlations) {
        out.RotatedCorrelations = CorrelationsAfter(out.Rotation, *pair.B.Correlations);
        out.RotatedStructure = FromDense(Map(pair.B.Loadings) * Map(*pair.B.Correlations) * t);
    } else {
        out.RotatedCorrelations = FromDense(Dense::Identity(t.rows(), t.cols()));
        out.RotatedStructure = out.Rotated;
    }
    const Matrix<double> structureA = StructureOf(pair.A);
    out.StructureCongruence =
        Coefficient(SumsOf(structureA.Values(), out.RotatedStructure.Values()));
    out.StructureRms = Rms(structureA.Values(), out.RotatedStructure.Values());
}

// What every draw shares: A's side of the congruences, A scaled and B scaled, none of which a
// reordering of B's rows changes.
struct DrawModel {
    explicit DrawModel(const SolutionPair &pair)
        : target(pair.A.Loadings), a(pair.A.Loadings), b(pair.B.Loadings) {}

    RotationTarget target;
    ScaledLoadings a, b;
};

// One draw: B's rows reordered, rotated toward A and its congruences taken exactly as Compare
// takes the observed ones, so that a draw of B's own order gives the observed figures.
class DrawWorker {
public:
    explicit DrawWorker(const DrawModel &model)
        : mModel(model), mPermuted(model.b.values.rows(), model.b.values.cols()) {}

    void Draw(std::int64_t draw, double *values, std::uint8_t *defined) {
        const Eigen::Index n = mModel.b.values.rows();
        const Eigen::Index k = mModel.b.values.cols();
        const std::vector<std::size_t> order = DrawOrder(static_cast<std::size_t>(n), draw);
        for (Eigen::Index j = 0; j < k; ++j) {
            for (Eigen::Index i = 0; i < n; ++i) {
                mPermuted(i, j) = mModel.b.values(static_cast<Eigen::Index>(order[i]), j);
            }
        }
        const Dense t = RotationToward(mModel.a.values, mPermuted);
        RotatedCongruences(mModel.target, Unscaled(mPermuted * t, mModel.b.exponent), mCongruences);
        for (std::size_t j = 0; j < mCongruences.size(); ++j) {
            values[j] = mCongruences[j].value_or(0);
            defined[j] = mCongruences[j].has_value() ? 1 : 0;
        }
    }

private:
    const DrawModel &mModel;
    Dense mPermuted;
    std::vector<std::optional<double>> mCongruences;
};

struct DrawResults {
    DrawnCongruences drawn;
    std::int64_t done = 0;
};

DrawResults DrawAll(const SolutionPair &pair, std::int64_t draws, unsigned threads,
                    const std::stop_token &stop, const BaselineProgress &progress) {
    const DrawModel model(pair);
    const std::size_t width = pair.B.Factors + 1;
    const std::size_t cells = static_cast<std::size_t>(std::max<std::int64_t>(draws, 0)) * width;
    DrawResults results;
    results.drawn.Width = width;
    results.drawn.Values.assign(cells, 0);
    results.drawn.Defined.assign(cells, 0);
    // Each thread reorders and rotates B in a workspace of its own.
    results.done = RunParallel(draws, threads, stop, progress, [&] {
        return [&, worker = DrawWorker(model)](std::int64_t draw) mutable {
            const std::size_t at = static_cast<std::size_t>(draw) * width;
            worker.Draw(draw, results.drawn.Values.data() + at, results.drawn.Defined.data() + at);
        };
    });
    return results;
}

// The p-th quantile of sorted values, linear between the ranks ((m - 1) p at its position).
double Quantile(const std::vector<double> &sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const auto low = static_cast<std::size_t>(std::floor(h));
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (h - static_cast<double>(low)) * (sorted[high] - sorted[low]);
}

ChanceFigures Summarise(const DrawnCongruences &drawn, std::size_t column, std::int64_t draws,
                        bool exact, std::optional<double> observed) {
    std::vector<double> chance;
    chance.reserve(static_cast<std::size_t>(draws));
    ChanceFigures figures;
    figures.Observed = observed;
    for (std::int64_t d = 0; d < draws; ++d) {
        const std::size_t at = static_cast<std::size_t>(d) * drawn.Width + column;
        if (drawn.Defined[at] == 0) {
            ++figures.Undefined;
            continue;
        }
        chance.push_back(drawn.Values[at]);
        figures.Reaching += observed && drawn.Values[at] >= *observed - kReachTolerance ? 1 : 0;
    }
    // Every ordering taken holds the observed one, so it is not counted a second time.
    if (observed && exact && !chance.empty()) {
        figures.Share = static_cast<double>(figures.Reaching) / static_cast<double>(chance.size());
    } else if (observed) {
        figures.Share =
            static_cast<double>(figures.Reaching + 1) / static_cast<double>(chance.size() + 1);
    }
    if (!chance.empty()) {
        std::sort(chance.begin(), chance.end());
        figures.P95 = Quantile(chance, 0.95);
        figures.P99 = Quantile(chance, 0.99);
    }
    return figures;
}

} // namespace

std::vector<std::ptrdiff_t> MaximumAssignment(const Matrix<double> &weights) {
    const std::size_t rows = weights.Rows();
    const std::size_t cols = weights.Columns();
    std::vector<std::ptrdiff_t> result(rows, -1);
    if (rows == 0 || cols == 0) {
        return result;
    }
    // The method wants no more rows than columns: the longer side becomes the columns.
    const bool transposed = rows > cols;
    const std::size_t n = transposed ? cols : rows;
    const std::size_t m = transposed ? rows : cols;
    const auto cost = [&](std::size_t i, std::size_t j) { // 1-based, minimised
        return -(transposed ? weights.At(j - 1, i - 1) : weights.At(i - 1, j - 1));
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<double> u(n + 1, 0);
    std::vector<double> v(m + 1, 0);
    std::vector<std::size_t> rowOf(m + 1, 0); // the row assigned to column j; 0 for none
    std::vector<std::size_t> way(m + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        rowOf[0] = i;
        std::size_t j0 = 0;
        std::vector<double> least(m + 1, kInfinity);
        std::vector<bool> used(m + 1, false);
        do {
            used[j0] = true;
            const std::size_t i0 = rowOf[j0];
            double delta = kInfinity;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= m; ++j) {
                if (used[j]) {
                    continue;
                }
                const double reduced = cost(i0, j) - u[i0] - v[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
            for (std::size_t j = 0; j <= m; ++j) {
                if (used[j]) {
                    u[rowOf[j]] += delta;
                    v[j] -= delta;
                } else {
                    least[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[j0] != 0);
        do {
            const std::size_t j1 = way[j0];
            rowOf[j0] = rowOf[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    for (std::size_t j = 1; j <= m; ++j) {
        if (rowOf[j] == 0) {
            continue;
        }
        if (transposed) {
            result[j - 1] = static_cast<std::ptrdiff_t>(rowOf[j] - 1);
        } else {
            result[rowOf[j] - 1] = static_cast<std::ptrdiff_t>(j - 1);
        }
    }
    return result;
}

double AssignmentSum(const Matrix<double> &weights, const std::vector<std::ptrdiff_t> &assignment) {
    double sum = 0;
    for (std::size_t i = 0; i < assignment.size(); ++i) {
        if (assignment[i] >= 0) {
            sum += weights.At(i, static_cast<std::size_t>(assignment[i]));
        }
    }
    return sum;
}

std::vector<std::ptrdiff_t> RunnerUpAssignment(const Matrix<double> &weights,
                                               const std::vector<std::ptrdiff_t> &best) {
    // A forbidden pair weighs so little that any assignment without it is better.
    double total = 0;
    for (const double w : weights.Values()) {
        total += std::fabs(w);
    }
    const double forbidden = -1 - 2 * total;
    std::vector<std::ptrdiff_t> runnerUp;
    double runnerUpSum = 0;
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (best[i] < 0) {
            continue;
        }
        const auto j = static_cast<std::size_t>(best[i]);
        Matrix<double> without = weights;
        without.At(i, j) = forbidden;
        std::vector<std::ptrdiff_t> candidate = MaximumAssignment(without);
        if (candidate[i] == best[i]) {
            continue; // no assignment leaves this pair out
        }
        const double sum = AssignmentSum(weights, candidate);
        if (runnerUp.empty() || sum > runnerUpSum) {
            runnerUp = std::move(candidate);
            runnerUpSum = sum;
        }
    }
    return runnerUp;
}

std::vector<bool> WorstTenth(const std::vector<double> &c, const std::vector<bool> &defined) {
    std::vector<double> values;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (defined[i]) {
            values.push_back(c[i]);
        }
    }
    std::vector<bool> worst(c.size(), false);
    if (values.empty()) {
        return worst;
    }
    const double best = *std::max_element(values.begin(), values.end());
    const std::size_t tenth = (values.size() + 9) / 10;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(tenth - 1),
                     values.end());
    const double cut = values[tenth - 1];
    for (std::size_t i = 0; i < c.size(); ++i) {
        worst[i] = defined[i] && c[i] <= cut && c[i] < best - kSameC;
    }
    return worst;
}

Matrix<double> ProcrustesRotation(const Matrix<double> &target, const Matrix<double> &loadings) {
    const ScaledLoadings a(target);
    const ScaledLoadings b(loadings);
    return FromDense(RotationToward(a.values, b.values));
}

Matrix<double> CongruenceMatrix(const Solution &a, const Solution &b) {
    // SumsOf(x, y) per pair, with each column's sum of squares, which depends on that column
    // alone, taken once.
    const auto summed = [](const Solution &s, std::vector<SummedColumn> &columns,
                           std::vector<AccurateSum> &squares) {
        for (std::size_t j = 0; j < s.Factors; ++j) {
            columns.emplace_back(s.Column(j));
            squares.push_back(SumOfProducts(columns.back().Values(), columns.back().Values()));
        }
    };
    std::vector<SummedColumn> columnsA;
    std::vector<SummedColumn> columnsB;
    std::vector<AccurateSum> squaresA;
    std::vector<AccurateSum> squaresB;
    summed(a, columnsA, squaresA);
    summed(b, columnsB, squaresB);
    Matrix<double> matrix(a.Factors, b.Factors);
    for (std::size_t i = 0; i < a.Factors; ++i) {
        for (std::size_t j = 0; j < b.Factors; ++j) {
            const AccurateSum cross = SumOfProducts(columnsA[i].Values(), columnsB[j].Values());
            matrix.At(i, j) = Coefficient({cross.Value, squaresA[i].Value, squaresB[j].Value,
                                           cross.Rest, squaresA[i].Rest, squaresB[j].Rest});
        }
    }
    return matrix;
}

Matrix<double> StructureOf(const Solution &solution) {
    if (!solution.Correlations) {
        return solution.Loadings;
    }
    return FromDense(Map(solution.Loadings) * Map(*solution.Correlations));
}

Matrix<double> CorrelationsAfter(const Matrix<double> &x, const Matrix<double> &phi) {
    const Dense product = Map(phi) * Map(x);
    Matrix<double> out(x.Columns(), x.Columns());
    for (std::size_t q = 0; q < x.Columns(); ++q) {
        for (std::size_t p = 0; p <= q; ++p) {
            const auto column = static_cast<Eigen::Index>(p);
            out.At(p, q) = out.At(q, p) =
                Map(x).col(column).dot(product.col(static_cast<Eigen::Index>(q)));
        }
    }
    return out;
}

Comparison Compare(const SolutionPair &pair) {
    Comparison out;
    out.Variables = pair.A.Variables;
    out.FactorsA = pair.A.Factors;
    out.FactorsB = pair.B.Factors;
    out.Congruence = CongruenceMatrix(pair.A, pair.B);
    Match(out);
    Align(pair, out);
    if (Rotates(pair)) {
        Rotate(pair, out);
    }
    return out;
}

bool Rotates(const SolutionPair &pair) {
    return pair.A.Factors == pair.B.Factors;
}

bool ExactBaseline(std::size_t variables) {
    return variables <= kLargestExactBaseline;
}

std::int64_t BaselineDrawCount(std::size_t variables, std::int64_t asked) {
    if (!ExactBaseline(variables)) {
        return asked;
    }
    std::int64_t orderings = 1;
    for (std::size_t k = 2; k <= variables; ++k) {
        orderings *= static_cast<std::int64_t>(k);
    }
    return orderings;
}

std::vector<std::size_t> DrawOrder(std::size_t variables, std::int64_t draw) {
    std::vector<std::size_t> order(variables);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (ExactBaseline(variables)) {
        // The draw's digits in the factorial number system pick each next row from those left.
        std::int64_t rank = draw % BaselineDrawCount(variables, 0);
        std::int64_t block = BaselineDrawCount(variables, 0);
        for (std::size_t i = 0; i < variables; ++i) {
            block /= static_cast<std::int64_t>(variables - i);
            const auto pick = static_cast<std::size_t>(rank / block);
            rank %= block;
            std::rotate(order.begin() + static_cast<std::ptrdiff_t>(i),
                        order.begin() + static_cast<std::ptrdiff_t>(i + pick),
                        order.begin() + static_cast<std::ptrdiff_t>(i + pick + 1));
        }
        return order;
    }
    // One step of the generator spreads the draw's index over the whole seed.
    SplitMix64 random(SplitMix64(kBaselineSeed + static_cast<std::uint64_t>(draw)).Next());
    Shuffle(order, random);
    return order;
}

DrawnCongruences BaselineDraws(const SolutionPair &pair, std::int64_t draws, unsigned threads) {
    return DrawAll(pair, draws, threads, {}, {}).drawn;
}

Baseline RunBaseline(const SolutionPair &pair, const Comparison &comparison, std::int64_t draws,
                     unsigned threads, const std::stop_token &stop,
                     const BaselineProgress &progress) {
    Baseline baseline;
    baseline.Exact = ExactBaseline(pair.B.Variables);
    draws = BaselineDrawCount(pair.B.Variables, draws);
    baseline.Draws = draws;
    if (!comparison.HasProcrustes || draws < 1) {
        return baseline;
    }
    const DrawResults results = DrawAll(pair, draws, threads, stop, progress);
    baseline.Done = results.done;
    baseline.Complete = results.done == draws;
    if (!baseline.Complete) {
        return baseline;
    }
    const std::size_t k = pair.B.Factors;
    for (std::size_t j = 0; j < k; ++j) {
        baseline.Factors.push_back(Summarise(results.drawn, j, draws, baseline.Exact,
                                             comparison.ProcrustesDefined[j]
                                                 ? std::optional<double>(comparison.ProcrustesC[j])
                                                 : std::nullopt));
    }
    baseline.Whole =
        Summarise(results.drawn, k, draws, baseline.Exact, comparison.ProcrustesCongruence);
    return baseline;
}

} // namespace calc
