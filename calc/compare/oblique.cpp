// Oblique target rotation by gradient projection with a Newton polish; see oblique.h.
#include "calc/compare/oblique.h"

#include "calc/compare/dense.h"
#include "calc/compare/parallel.h"
#include "calc/congruence.h"
#include "calc/random.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace calc {
namespace {

// The line search halves a step at most this often before it gives up. Bernaards and Jennrich's
// gives up after 10 and takes the last step anyway; but the gradient grows with the number of
// variables, and from a random start on 10,000 variables the first step that lowers the
// criterion may lie 20 halvings down.
constexpr int kHalvings = 60;

// Below this norm of the projected gradient Newton steps are tried: the descent converges only
// linearly, and its line search cannot see the criterion fall once the steps are tiny.
constexpr double kNewtonFrom = 1e-6;

// Newton steps are also tried after every this many descent steps: where one pays, a random start
// at 10,000 x 50 no longer crawls through a thousand descent steps before the minimum.
constexpr int kNewtonEvery = 50;

// A T whose reciprocal condition falls below this makes two factors one: no point of the search.
constexpr double kSingular = 1e-13;

// B on uncorrelated factors with the same common part B Phi_B B': B L, with Phi_B = L L' (its
// Cholesky factor); B itself when it holds no factor correlations.
Dense Uncorrelated(const Solution &b) {
    if (!b.Correlations) {
        return Map(b.Loadings);
    }
    const Eigen::LLT<Dense> cholesky(Map(*b.Correlations));
    return Map(b.Loadings) * cholesky.matrixL().toDenseMatrix();
}

// The T that leaves B as pasted: L' (B L (L')^-1 ... = B, Phi = L L' = Phi_B), whose columns are
// of unit length as Phi_B's diagonal is 1; the identity when B holds no factor correlations.
Dense AsPasted(const Solution &b) {
    const auto k = static_cast<Eigen::Index>(b.Factors);
    if (!b.Correlations) {
        return Dense::Identity(k, k);
    }
    const Eigen::LLT<Dense> cholesky(Map(*b.Correlations));
    return cholesky.matrixU().toDenseMatrix();
}

// The power of two that brings the largest loading of A and B L together into [1/2, 1). The
// criterion's minimiser T is the same when both are multiplied by one number, but the tolerance
// on its gradient and kSameMinimum are absolute: on loadings near 1e-6 every start would end
// where it began, and near 1e-300 the products of loadings underflow to 0.
int CommonScale(const Dense &a, const Dense &b) {
    const double largest = std::max(a.cwiseAbs().maxCoeff(), b.cwiseAbs().maxCoeff());
    int exponent = 0;
    std::frexp(largest, &exponent);
    return -exponent;
}

Dense Scaled(const Dense &loadings, int exponent) {
    return loadings.unaryExpr([exponent](double v) { return std::ldexp(v, exponent); });
}

// The criterion f(T) = ||B M - A||^2 with M = (T')^-1 and B here B L, on A and B scaled by
// 2^scale, needs only W = B'B and C = B'A: f = tr(M'WM) - 2 tr(M'C) + ||A||^2, so every step
// costs k x k products, however many variables there are. Its gradient in M is H = 2 (WM - C),
// in T it is G = -M H' M.
struct Problem {
    explicit Problem(const SolutionPair &pair)
        : uncorrelated(Uncorrelated(pair.B)),
          scale(CommonScale(Map(pair.A.Loadings), uncorrelated)),
          a(Scaled(Map(pair.A.Loadings), scale)), b(Scaled(uncorrelated, scale)),
          gram(b.transpose() * b), cross(b.transpose() * a),
          slack(64 * std::numeric_limits<double>::epsilon() * (a.squaredNorm() + b.squaredNorm())) {
    }

    // The criterion at t, on the scaled loadings.
    double Criterion(const Dense &t) const {
        return (b * t.transpose().inverse() - a).squaredNorm();
    }

    Dense uncorrelated; // B L in B's own scale
    int scale;
    Dense a, b, gram, cross;
    // How far the criterion's change may be lost in rounding: a few units of the last place of
    // the sums of squares f is made of.
    double slack;
};

// Where the search stands: T, M, H, G, G projected on the constraint (every column of T of unit
// length) and that projection's norm.
struct Point {
    Dense t, m, h, g, projected;
    double norm = 0;
};

// Z less, in each column, its component along that column of T: the part of Z that keeps T's
// columns of unit length.
Dense Project(const Dense &t, const Dense &z) {
    const Eigen::VectorXd along = t.cwiseProduct(z).colwise().sum().transpose();
    return z - t * along.asDiagonal();
}

Dense UnitColumns(const Dense &x) {
    const Eigen::VectorXd lengths = x.colwise().norm().transpose();
    return x * lengths.cwiseInverse().asDiagonal();
}

// The point at t; false when t is (nearly) singular.
bool Evaluate(const Problem &problem, const Dense &t, Point &point) {
    const Eigen::PartialPivLU<Dense> lu(t.transpose());
    if (!(lu.rcond() > kSingular)) {
        return false;
    }
    point.t = t;
    point.m = lu.inverse();
    point.h = 2 * (problem.gram * point.m - problem.cross);
    point.g = -point.m * point.h.transpose() * point.m;
    point.projected = Project(t, point.g);
    point.norm = point.projected.norm();
    return true;
}

// f(q) - f(p) from the change of M alone, D = M_q - M_p: tr(D'WD) + tr(D'H_p), with D taken
// as M_q (T_p - T_q)' M_p, whose difference of nearby matrices is exact. Taken this way the
// fall of the criterion keeps its digits where f itself, a difference of large traces, or D as
// a difference of two inverses would have lost them near a minimum.
double Rise(const Problem &problem, const Point &p, const Point &q) {
    const Dense d = q.m * (p.t - q.t).transpose() * p.m;
    return d.cwiseProduct(problem.gram * d).sum() + d.cwiseProduct(p.h).sum();
}

// One step of gradient projection with Bernaards and Jennrich's line search: the last step
// doubled, then halved until the criterion falls by at least half the step times the squared
// norm. False when no step does.
bool DescentStep(const Problem &problem, Point &p, double &step) {
    step *= 2;
    for (int halving = 0; halving <= kHalvings; ++halving, step /= 2) {
        Point q;
        if (Evaluate(problem, UnitColumns(p.t - step * p.projected), q) &&
            -Rise(problem, p, q) > 0.5 * p.norm * p.norm * step) {
            p = std::move(q);
            return true;
        }
    }
    return false;
}

// The Hessian of f on the constraint, applied to a tangent direction X (each column orthogonal
// to T's): the projected derivative of G along X, less X times each column's t'g (the
// curvature of the unit sphere).
Dense HessianTimes(const Problem &problem, const Point &p, const Dense &x) {
    const Dense dm = -p.m * x.transpose() * p.m;
    const Dense dh = 2 * problem.gram * dm;
    const Dense dg =
        -(dm * p.h.transpose() * p.m + p.m * dh.transpose() * p.m + p.m * p.h.transpose() * dm);
    const Eigen::VectorXd radial = p.t.cwiseProduct(p.g).colwise().sum().transpose();
    return Project(p.t, dg) - x * radial.asDiagonal();
}

// One Newton step on the constraint: the Hessian's system solved by conjugate gradients (to a
// residual that shrinks with the gradient, never below a tenth of the tolerance; cut short where
// the curvature is not positive), the step taken and T's columns brought back to unit length.
// False, and p unchanged, where the first direction's curvature is not positive (no minimum
// near), or where the step neither lowers the criterion beyond its rounding nor lowers the
// gradient's norm without raising the criterion beyond its rounding (a step toward a saddle),
// or once stop is requested: at 50 factors the system takes up to 2,450 products with the
// Hessian, so stop is looked at after each. A step that lowers the criterion is taken even where
// the norm grows: still far from the minimum, it goes further down than the descent's line
// search would.
bool NewtonStep(const Problem &problem, Point &p, double tolerance, const std::stop_token &stop) {
    const Eigen::Index k = p.t.cols();
    Dense step = Dense::Zero(k, k);
    Dense residual = -p.projected;
    Dense direction = residual;
    double squared = residual.squaredNorm();
    const double goal = std::max(p.norm * std::min(0.1, std::sqrt(p.norm)), tolerance / 10);
    for (Eigen::Index iteration = 0; iteration < k * (k - 1); ++iteration) {
        if (stop.stop_requested()) {
            return false;
        }
        const Dense curved = HessianTimes(problem, p, direction);
        const double curvature = direction.cwiseProduct(curved).sum();
        if (!(curvature > 0)) {
            if (iteration == 0) {
                return false;
            }
            break;
        }
        const double alpha = squared / curvature;
        step += alpha * direction;
        residual -= alpha * curved;
        const double next = residual.squaredNorm();
        if (std::sqrt(next) <= goal) {
            break;
        }
        direction = Project(p.t, residual + (next / squared) * direction);
        squared = next;
    }
    Point q;
    if (!Evaluate(problem, UnitColumns(p.t + step), q)) {
        return false;
    }
    const double rise = Rise(problem, p, q);
    if (!(rise < -problem.slack) && !(q.norm < p.norm && rise < problem.slack)) {
        return false;
    }
    p = std::move(q);
    return true;
}

// Newton steps while they succeed, each counted as an iteration; whether any did.
bool NewtonSteps(const Problem &problem, Point &p, const ObliqueOptions &options,
                 ObliqueStart &start, const std::stop_token &stop) {
    bool any = false;
    while (p.norm >= options.Tolerance && start.Iterations < options.MaxIterations &&
           NewtonStep(problem, p, options.Tolerance, stop)) {
        ++start.Iterations;
        any = true;
    }
    return any;
}

// Runs one start to its end: descent steps, and Newton steps near a minimum, now and then on
// the way, and where the line search fails. Leaves in t where the start ended.
ObliqueStart Search(const Problem &problem, Dense &t, const ObliqueOptions &options,
                    ObliqueStart start, const std::stop_token &stop) {
    Point p;
    if (!Evaluate(problem, t, p)) {
        start.End = StartEnd::Stalled;
        return start;
    }
    double step = 1;
    double newtonBelow = kNewtonFrom;
    // A start that does not converge takes seconds at 50 factors: stop is looked at every step.
    while (!stop.stop_requested()) {
        if (p.norm < options.Tolerance) {
            start.End = StartEnd::Converged;
            break;
        }
        if (start.Iterations >= options.MaxIterations) {
            start.End = StartEnd::IterationLimit;
            break;
        }
        // Newton steps near a minimum, and now and then on the way, where the descent may
        // crawl along a narrow valley for thousands of steps.
        const bool newtonDue =
            p.norm < newtonBelow || start.Iterations % kNewtonEvery == kNewtonEvery - 1;
        if (newtonDue && NewtonSteps(problem, p, options, start, stop)) {
            continue;
        }
        if (p.norm < newtonBelow) {
            newtonBelow = p.norm / 10; // descend further before Newton is tried again
        }
        if (DescentStep(problem, p, step)) {
            ++start.Iterations;
            continue;
        }
        if (!newtonDue && NewtonSteps(problem, p, options, start, stop)) {
            continue; // the line search can no longer see the criterion fall; Newton can
        }
        start.End = StartEnd::Stalled; // neither kind of step lowers it
        break;
    }
    start.GradientNorm = p.norm;
    t = p.t;
    return start;
}

double Normal(SplitMix64 &random) {                                             // Box and Muller's
    const double u1 = (static_cast<double>(random.Next() >> 11) + 1) * 0x1p-53; // (0, 1]
    const double u2 = static_cast<double>(random.Next() >> 11) * 0x1p-53;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

// Random start `number`: the orthogonal factor of a matrix of normal deviates, from Kavo's
// generator seeded from the fixed seed and the number alone.
Dense RandomStartOf(Eigen::Index k, int number) {
    SplitMix64 random(SplitMix64(kRandomStartsSeed + static_cast<std::uint64_t>(number)).Next());
    Dense z(k, k);
    for (Eigen::Index j = 0; j < k; ++j) {
        for (Eigen::Index i = 0; i < k; ++i) {
            z(i, j) = Normal(random);
        }
    }
    return Eigen::HouseholderQR<Dense>(z).householderQ();
}

// Phi = T'T, each correlation taken once for both of its cells: a product of this size is
// blocked, and the two cells of a pair would round apart in their last bits.
Dense CorrelationsOf(const Dense &t) {
    Dense phi(t.cols(), t.cols());
    for (Eigen::Index q = 0; q < t.cols(); ++q) {
        for (Eigen::Index p = 0; p <= q; ++p) {
            phi(p, q) = phi(q, p) = t.col(p).dot(t.col(q));
        }
    }
    return phi;
}

// The best start, those reaching it and the distinct minima, from each start's criterion on the
// scaled loadings, where kSameMinimum means the same at any scale.
void Summarise(ObliqueRotation &out, const std::vector<double> &scaledCriteria) {
    std::vector<double> criteria;
    for (std::size_t s = 0; s < out.Starts.size(); ++s) {
        if (out.Starts[s].End != StartEnd::Converged) {
            ++out.Failed;
            continue;
        }
        if (criteria.empty() || scaledCriteria[s] < scaledCriteria[out.Best]) {
            out.Best = s;
        }
        criteria.push_back(scaledCriteria[s]);
    }
    out.Rotated = !criteria.empty();
    if (!out.Rotated) {
        return;
    }
    std::sort(criteria.begin(), criteria.end());
    const double same = kSameMinimum * std::max(1.0, criteria.front());
    out.Minima = 1;
    for (std::size_t c = 0; c < criteria.size(); ++c) {
        out.Reaching += criteria[c] - criteria.front() <= same ? 1 : 0;
        out.Minima += c > 0 && criteria[c] - criteria[c - 1] > same ? 1 : 0;
    }
}

} // namespace

Matrix<double> RandomStart(std::size_t k, int number) {
    return FromDense(RandomStartOf(static_cast<Eigen::Index>(k), number));
}

std::string StartName(const ObliqueStart &start) {
    switch (start.Kind) {
    case StartKind::Identity:
        return "identity";
    case StartKind::AsPasted:
        return "B as pasted";
    case StartKind::Procrustes:
        return "Procrustes";
    case StartKind::Random:
        break;
    }
    return "random start " + std::to_string(start.Number);
}

ObliqueRotation RotateObliquely(const SolutionPair &pair, const Comparison &comparison,
                                const ObliqueOptions &options, unsigned threads,
                                const std::stop_token &stop, const BaselineProgress &progress) {
    ObliqueRotation out;
    const auto k = static_cast<Eigen::Index>(comparison.FactorsA);
    if (!comparison.HasProcrustes || k < 2) {
        return out;
    }
    const Problem problem(pair);

    // B as pasted and its orthogonal Procrustes rotation, as T's of B L.
    const Dense asPasted = AsPasted(pair.B);
    std::vector<Dense> ends;
    ends.push_back(asPasted);
    out.Starts.push_back({pair.B.Correlations ? StartKind::AsPasted : StartKind::Identity});
    ends.push_back(UnitColumns(asPasted * Map(comparison.Rotation)));
    out.Starts.push_back({StartKind::Procrustes});
    for (int r = 1; r <= std::clamp(options.RandomStarts, 0, kMaxRandomStarts); ++r) {
        ends.push_back(RandomStartOf(k, r));
        out.Starts.push_back({StartKind::Random, r});
    }
    const auto count = static_cast<std::int64_t>(ends.size());
    std::vector<double> scaledCriteria(ends.size());
    const std::int64_t done = RunParallel(count, threads, stop, progress, [&] {
        return [&](std::int64_t s) {
            const auto index = static_cast<std::size_t>(s);
            ObliqueStart &start = out.Starts[index];
            start = Search(problem, ends[index], options, start, stop);
            scaledCriteria[index] = problem.Criterion(ends[index]);
            start.Criterion = std::ldexp(scaledCriteria[index], -2 * problem.scale);
        };
    });
    // A start cut short by the stop still counts as done: the stop decides.
    out.Complete = done == count && !stop.stop_requested();
    if (!out.Complete) {
        return out;
    }
    Summarise(out, scaledCriteria);
    if (!out.Rotated) {
        return out;
    }
    const Dense &t = ends[out.Best];
    out.Rotation = FromDense(t);
    out.Correlations = FromDense(CorrelationsOf(t));
    out.Pattern = FromDense(problem.uncorrelated * t.transpose().inverse());
    out.Structure = FromDense(problem.uncorrelated * t);
    out.Reflection = t.determinant() < 0;
    for (std::size_t j = 0; j < comparison.FactorsA; ++j) {
        const Sums sums = SumsOf(pair.A.Column(j), out.Pattern.Column(j));
        out.FactorDefined.push_back(sums.Sxx > 0 && sums.Syy > 0);
        out.FactorC.push_back(out.FactorDefined.back() ? Coefficient(sums) : 0);
    }
    out.Coefficients = CrossCulturalAfterRotation(pair.A, out.Pattern);
    out.Congruence = Coefficient(SumsOf(pair.A.Loadings.Values(), out.Pattern.Values()));
    out.Rms = Rms(pair.A.Loadings.Values(), out.Pattern.Values());
    const Matrix<double> structureA = StructureOf(pair.A);
    out.StructureCongruence = Coefficient(SumsOf(structureA.Values(), out.Structure.Values()));
    out.StructureRms = Rms(structureA.Values(), out.Structure.Values());
    return out;
}

} // namespace calc
