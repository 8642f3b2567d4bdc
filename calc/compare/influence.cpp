// Each variable left out of the rotation in turn; see influence.h.
#include "calc/compare/influence.h"

#include "calc/compare/dense.h"
#include "calc/compare/parallel.h"
#include "calc/congruence.h"

#include <Eigen/Dense>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace calc {
namespace {

// LAPACK's singular values of a general matrix by divide and conquer (values only: the
// bidiagonal's by the dqds algorithm, to high relative accuracy), with the hidden length of the
// character argument that gfortran passes.
using Dgesdd = void(const char *jobz, const int *m, const int *n, double *a, const int *lda,
                    double *s, double *u, const int *ldu, double *vt, const int *ldvt, double *work,
                    const int *lwork, int *iwork, int *info, std::size_t jobzLength);

// LAPACK is loaded the first time a variable is left out, not with the program: with BLAS and
// the Fortran run-time it brings, it would add about 1 MiB and some milliseconds to every
// start-up, before the first window is drawn (bench/startup.py). Null where it cannot be loaded;
// Jacobi's method then takes its place.
Dgesdd *Lapack() {
    static Dgesdd *const dgesdd = [] {
        void *library = ::dlopen(KAVO_LAPACK_SONAME, RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<Dgesdd *>(::dlsym(library, "dgesdd_")) : nullptr;
    }();
    return dgesdd;
}

// Changes this close to the smallest are no larger than it: the same congruence taken from
// other sums may differ in its last bits.
constexpr double kSameChange = 1e-12;

// A variable that holds more than this part of a sum the others' figures are taken from (A's
// or B's sum of squares, or the sum of |b| |a| over B'A) leaves the others' share to a
// difference that cancels: their figures are then summed from their own rows instead.
constexpr double kCancels = 0.5;

// What every variable shares: B'A and the sums of squares of all of A and all of B. With T
// from B'A = U S V', the rotated solution's sum of products is trace(T'B'A), the sum of the
// singular values, and its sum of squares is B's (T is orthogonal): the figures of one variable
// left out need only its own row of each.
struct FullFit {
    explicit FullFit(const SolutionPair &pair)
        : a(Map(pair.A.Loadings)), b(Map(pair.B.Loadings)), cross(b.transpose() * a),
          totals(SumsOf(pair.A.Loadings.Values(), pair.B.Loadings.Values())),
          absolute(
              (b.cwiseAbs().rowwise().sum().array() * a.cwiseAbs().rowwise().sum().array()).sum()) {
    }

    ConstMap a, b;
    Dense cross;
    Sums totals;
    double absolute; // the sum of |b_ij a_ik| over every variable and pair of factors
};

// Per variable, written by the workers: one element each, so no two threads share a word (as
// they would in a vector<bool>).
struct Figures {
    std::vector<double> without;
    std::vector<char> defined;
};

// The sum of the singular values of a k x k matrix, which it overwrites, from LAPACK's dgesdd
// with a workspace kept from one matrix to the next.
class SingularValueSum {
public:
    explicit SingularValueSum(Eigen::Index k)
        : mK(static_cast<int>(k)), mValues(static_cast<std::size_t>(k)),
          mIntegers(8 * static_cast<std::size_t>(k)) {
        double size = 0;
        int query = -1;
        int info = 0;
        double none = 0;
        if (Dgesdd *dgesdd = Lapack()) {
            dgesdd("N", &mK, &mK, nullptr, &mK, mValues.data(), &none, &mK, &none, &mK, &size,
                   &query, mIntegers.data(), &info, 1);
        }
        mWork.resize(static_cast<std::size_t>(std::max(size, 1.0)));
    }

    double operator()(Dense &m) {
        const int length = static_cast<int>(mWork.size());
        int info = 0;
        double none = 0;
        Dgesdd *dgesdd = Lapack();
        if (dgesdd) {
            dgesdd("N", &mK, &mK, m.data(), &mK, mValues.data(), &none, &mK, &none, &mK,
                   mWork.data(), &length, mIntegers.data(), &info, 1);
        }
        // Not converged, which dqds all but never is, or no LAPACK: Jacobi's then.
        if (!dgesdd || info != 0) {
            return Eigen::JacobiSVD<Dense>(m).singularValues().sum();
        }
        double sum = 0;
        for (const double v : mValues) {
            sum += v;
        }
        return sum;
    }

private:
    int mK;
    std::vector<double> mValues, mWork;
    std::vector<int> mIntegers;
};

class LeaveOneOutWorker {
public:
    LeaveOneOutWorker(const FullFit &fit, Figures &out)
        : mFit(fit), mOut(out), mRowA(fit.a.cols()), mRowB(fit.b.cols()), mSum(fit.a.cols()) {}

    void operator()(std::int64_t item) {
        const auto i = static_cast<std::size_t>(item);
        const auto row = static_cast<Eigen::Index>(item);
        for (Eigen::Index j = 0; j < mFit.a.cols(); ++j) {
            mRowA[static_cast<std::size_t>(j)] = mFit.a(row, j);
            mRowB[static_cast<std::size_t>(j)] = mFit.b(row, j);
        }
        const Sums own = SumsOf(mRowA, mRowB);
        const double ownAbsolute =
            mFit.b.row(row).cwiseAbs().sum() * mFit.a.row(row).cwiseAbs().sum();
        if (own.Sxx > kCancels * mFit.totals.Sxx || own.Syy > kCancels * mFit.totals.Syy ||
            ownAbsolute > kCancels * mFit.absolute) {
            Direct(row);
            return;
        }
        mCross = mFit.cross - mFit.b.row(row).transpose() * mFit.a.row(row);
        const double squaresA = mFit.totals.Sxx - own.Sxx;
        const double squaresB = mFit.totals.Syy - own.Syy;
        mOut.without[i] = mSum(mCross) / std::sqrt(squaresA * squaresB);
        mOut.defined[i] = 1;
    }

private:
    // The figures of the variable left out from the other variables' own rows: where it holds
    // nearly all of the sums, the difference of the totals and its share would cancel.
    void Direct(Eigen::Index row) {
        const Eigen::Index n = mFit.a.rows();
        const Eigen::Index k = mFit.a.cols();
        Dense a(n - 1, k);
        Dense b(n - 1, k);
        a << mFit.a.topRows(row), mFit.a.bottomRows(n - 1 - row);
        b << mFit.b.topRows(row), mFit.b.bottomRows(n - 1 - row);
        const auto all = [](const Dense &m) {
            return std::span<const double>(m.data(), static_cast<std::size_t>(m.size()));
        };
        const Sums sums = SumsOf(all(a), all(b));
        if (!(sums.Sxx > 0 && sums.Syy > 0)) {
            return; // the other variables of A or of B are all 0
        }
        // B'A in the scale SumsOf took the sums in, where loadings so tiny that their products
        // would underflow are multiplied by a power of two.
        const int scaleA = SumScale(all(a));
        const int scaleB = SumScale(all(b));
        mCross = b.unaryExpr([scaleB](double v) { return std::ldexp(v, scaleB); }).transpose() *
                 a.unaryExpr([scaleA](double v) { return std::ldexp(v, scaleA); });
        const auto i = static_cast<std::size_t>(row);
        mOut.without[i] =
            Coefficient({mSum(mCross), sums.Sxx, sums.Syy, 0, sums.SxxRest, sums.SyyRest});
        mOut.defined[i] = 1;
    }

    const FullFit &mFit;
    Figures &mOut;
    std::vector<double> mRowA, mRowB;
    SingularValueSum mSum;
    Dense mCross;
};

void MarkLargestChanges(LeaveOneOut &out) {
    std::vector<double> changes;
    for (std::size_t i = 0; i < out.Change.size(); ++i) {
        if (out.Defined[i]) {
            changes.push_back(out.Change[i]);
        }
    }
    out.Marked.assign(out.Change.size(), false);
    if (changes.empty()) {
        return;
    }
    std::sort(changes.begin(), changes.end(), std::greater<>());
    const std::size_t tenth = (changes.size() + 9) / 10;
    const double cut = changes[tenth - 1];
    const double least = changes.back();
    for (std::size_t i = 0; i < out.Change.size(); ++i) {
        out.Marked[i] = out.Defined[i] && out.Change[i] >= cut && out.Change[i] > kSameChange &&
                        out.Change[i] > least + kSameChange;
    }
}

} // namespace

LeaveOneOut RunLeaveOneOut(const SolutionPair &pair, const Comparison &comparison, unsigned threads,
                           const std::stop_token &stop, const BaselineProgress &progress) {
    LeaveOneOut out;
    if (!comparison.HasProcrustes) {
        return out;
    }
    const std::size_t n = comparison.Variables;
    Figures figures{std::vector<double>(n, 0.0), std::vector<char>(n, 0)};
    const FullFit fit(pair);
    out.Done = RunParallel(static_cast<std::int64_t>(n), threads, stop, progress,
                           [&] { return LeaveOneOutWorker(fit, figures); });
    out.Complete = out.Done == static_cast<std::int64_t>(n);
    if (!out.Complete) {
        return out;
    }
    out.Without = std::move(figures.without);
    out.Defined.assign(figures.defined.begin(), figures.defined.end());
    out.Change.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (out.Defined[i]) {
            out.Change[i] = out.Without[i] - comparison.ProcrustesCongruence;
        }
    }
    MarkLargestChanges(out);
    return out;
}

} // namespace calc
