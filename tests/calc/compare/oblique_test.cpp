// Tests of the oblique target rotation: an exact oblique fit recovered, every result checked for
// stationarity by an independent computation in long double, the figures of R's GPArotation on
// Bechtoldt's two samples, repeatable starts, the starts that fail, and the edges (two factors,
// constant and zero columns, the largest loadings read, tiny ones, two equal solutions) with
// every printed figure recomputed in quad precision.
#include "calc/compare/oblique.h"

#include "calc/compare/compare.h"
#include "calc/congruence.h"
#include "calc/matrix.h"
#include "calc/random.h"
#include "calc/text.h"
#include "tests/calc/compare/bechtoldt.h"
#include "tests/calc/compare/pairs.h"
#include "tests/calc/exact.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using kavotest::Columns;
using LongMatrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;

LongMatrix LongOf(const calc::Matrix<double> &m) {
    LongMatrix out(static_cast<Eigen::Index>(m.Rows()), static_cast<Eigen::Index>(m.Columns()));
    for (std::size_t j = 0; j < m.Columns(); ++j) {
        for (std::size_t i = 0; i < m.Rows(); ++i) {
            out(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = m.At(i, j);
        }
    }
    return out;
}

calc::ObliqueRotation Rotate(const calc::SolutionPair &pair, calc::ObliqueOptions options = {},
                             unsigned threads = 0) {
    return calc::RotateObliquely(pair, calc::Compare(pair), options, threads, {}, {});
}

// Checks, in long double and with the gradient taken on all n x k cells (as R's GPArotation
// takes it), that T has unit columns and is a stationary point, that the pattern, Phi and the
// criterion are T's, and that no orthogonal rotation fits better.
void ExpectStationary(const calc::SolutionPair &pair, const calc::ObliqueRotation &r) {
    ASSERT_TRUE(r.Rotated);
    const std::size_t n = pair.A.Variables;
    const std::size_t k = pair.A.Factors;
    const LongMatrix a = LongOf(pair.A.Loadings);
    // With B's factor correlations the rotation works on B L, Phi_B = L L'.
    const LongMatrix phiB =
        pair.B.Correlations
            ? LongOf(*pair.B.Correlations)
            : LongMatrix::Identity(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k));
    const LongMatrix b = LongOf(pair.B.Loadings) * LongMatrix(phiB.llt().matrixL());
    const LongMatrix t = LongOf(r.Rotation);
    const LongMatrix inverse = t.inverse();
    const LongMatrix pattern = b * inverse.transpose();
    const LongMatrix gradient = -(pattern.transpose() * (2 * (pattern - a)) * inverse).transpose();
    LongMatrix projected = gradient;
    for (Eigen::Index j = 0; j < t.cols(); ++j) {
        EXPECT_NEAR(static_cast<double>(t.col(j).norm()), 1.0, 1e-15) << "column " << j;
        projected.col(j) -= t.col(j) * t.col(j).dot(gradient.col(j));
    }
    EXPECT_LT(static_cast<double>(projected.norm()), 1e-9);
    EXPECT_LT(r.Starts[r.Best].GradientNorm, 1e-10);
    EXPECT_EQ(r.Starts[r.Best].End, calc::StartEnd::Converged);
    const LongMatrix found = LongOf(r.Pattern);
    EXPECT_LT(static_cast<double>((found - pattern).cwiseAbs().maxCoeff()), 1e-13);
    const LongMatrix phi = LongOf(r.Correlations);
    EXPECT_LT(static_cast<double>((phi - t.transpose() * t).cwiseAbs().maxCoeff()), 1e-15);
    EXPECT_TRUE((phi.array() == phi.transpose().array()).all()) << "Phi is not symmetric";
    // The common part is B's, the factors' variances 1 and the structure Lambda Phi.
    const LongMatrix common = LongOf(pair.B.Loadings) * phiB * LongOf(pair.B.Loadings).transpose();
    EXPECT_LT(static_cast<double>((found * phi * found.transpose() - common).cwiseAbs().maxCoeff()),
              1e-12);
    for (Eigen::Index j = 0; j < phi.cols(); ++j) {
        EXPECT_NEAR(static_cast<double>(phi(j, j)), 1.0, 1e-15) << "Phi's diagonal " << j;
    }
    EXPECT_LT(static_cast<double>((LongOf(r.Structure) - found * phi).cwiseAbs().maxCoeff()),
              1e-13);
    const double criterion = static_cast<double>((pattern - a).squaredNorm());
    EXPECT_NEAR(r.Starts[r.Best].Criterion, criterion, 1e-12 * (1 + criterion));
    EXPECT_NEAR(r.Rms, std::sqrt(criterion / static_cast<double>(n * k)), 1e-14);
    for (std::size_t j = 0; j < k; ++j) {
        EXPECT_EQ(r.FactorC[j],
                  calc::Coefficient(calc::SumsOf(pair.A.Column(j), r.Pattern.Column(j))));
    }
    EXPECT_EQ(r.Congruence,
              calc::Coefficient(calc::SumsOf(pair.A.Loadings.Values(), r.Pattern.Values())));
    EXPECT_EQ(r.Reflection, t.determinant() < 0);
    if (pair.B.Correlations) {
        return; // the orthogonal rotation turns B as pasted, which is no T of B L
    }
    // An orthogonal T is one of the oblique ones: the best of these fits no worse.
    const calc::Comparison orthogonal = calc::Compare(pair);
    const double squares = orthogonal.ProcrustesRms * orthogonal.ProcrustesRms;
    EXPECT_LE(r.Starts[r.Best].Criterion, squares * static_cast<double>(n * k) + 1e-12);
}

// Unit columns of I plus random off-diagonal terms: correlated factors, Phi = T'T.
std::vector<double> Oblique(std::size_t k, double spread, std::uint64_t seed) {
    calc::SplitMix64 random(seed);
    std::vector<double> t(k * k);
    for (std::size_t j = 0; j < k; ++j) {
        double squares = 0;
        for (std::size_t i = 0; i < k; ++i) {
            t[j * k + i] = i == j ? 1 : kavotest::Uniform(random, -spread, spread);
            squares += t[j * k + i] * t[j * k + i];
        }
        for (std::size_t i = 0; i < k; ++i) {
            t[j * k + i] /= std::sqrt(squares);
        }
    }
    return t;
}

std::vector<double> Transposed(const std::vector<double> &t, std::size_t k) {
    std::vector<double> out(k * k);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            out[i * k + j] = t[j * k + i];
        }
    }
    return out;
}

struct FitCase {
    std::string name;
    std::size_t n, k;
    double spread; // of T's off-diagonal terms
    double noise;  // added to B; 0: an exact fit
    std::uint64_t seed;
};

void PrintTo(const FitCase &c, std::ostream *os) {
    *os << c.name;
}

class ObliqueFitTest : public testing::TestWithParam<FitCase> {
protected:
    // B = A T0' (plus noise), so that with no noise B (T0')^-1 = A: T0 is the exact fit.
    calc::SolutionPair Pair() const {
        const FitCase &c = GetParam();
        const Columns a = kavotest::SimpleStructure(c.n, c.k, c.seed);
        const Columns b = kavotest::Times(a, Transposed(Oblique(c.k, c.spread, c.seed + 1), c.k));
        return kavotest::PairOf(a, c.noise > 0 ? kavotest::Noisy(b, c.noise, c.seed + 2) : b);
    }
};

TEST_P(ObliqueFitTest, EndsAtAStationaryPointNoWorseThanTheOrthogonalFit) {
    const calc::SolutionPair pair = Pair();
    ExpectStationary(pair, Rotate(pair));
}

const FitCase kExactFits[] = {{"TwoFactors", 12, 2, .5, 0, 31},
                              {"FiveFactors", 40, 5, .4, 0, 32},
                              {"StronglyCorrelated", 30, 3, 1.5, 0, 33}};
const FitCase kNoisyFits[] = {{"FiveFactors", 40, 5, .4, .2, 34},
                              {"TwelveFactors", 200, 12, .3, .15, 35},
                              {"TwentySixFactors", 130, 26, .3, .15, 39},
                              {"Orthogonal", 30, 4, 0, .3, 36},
                              {"PureNoise", 25, 3, 0, 1, 37}};

std::string FitName(const testing::TestParamInfo<FitCase> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Exact, ObliqueFitTest, testing::ValuesIn(kExactFits), FitName);
INSTANTIATE_TEST_SUITE_P(Noisy, ObliqueFitTest, testing::ValuesIn(kNoisyFits), FitName);

// B = A T0' exactly: T0 is the one fit with criterion 0.
class ObliqueExactFitTest : public ObliqueFitTest {};

TEST_P(ObliqueExactFitTest, RecoversIt) {
    const FitCase &c = GetParam();
    const calc::SolutionPair pair = Pair();
    const calc::ObliqueRotation r = Rotate(pair);
    ASSERT_TRUE(r.Rotated);
    const std::vector<double> t = Oblique(c.k, c.spread, c.seed + 1);
    for (std::size_t p = 0; p < c.k; ++p) {
        for (std::size_t q = 0; q < c.k; ++q) {
            EXPECT_NEAR(r.Rotation.At(p, q), t[q * c.k + p], 1e-10);
            double phi = 0;
            for (std::size_t i = 0; i < c.k; ++i) {
                phi += t[p * c.k + i] * t[q * c.k + i];
            }
            EXPECT_NEAR(r.Correlations.At(p, q), phi, 1e-10);
        }
    }
    for (std::size_t i = 0; i < c.n; ++i) {
        for (std::size_t j = 0; j < c.k; ++j) {
            EXPECT_NEAR(r.Pattern.At(i, j), pair.A.At(i, j), 1e-10);
        }
    }
    EXPECT_LT(r.Starts[r.Best].Criterion, 1e-20);
    EXPECT_NEAR(r.Congruence, 1.0, 1e-12);
    EXPECT_FALSE(r.Reflection);
    EXPECT_GE(r.Reaching, 1U);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObliqueExactFitTest, testing::ValuesIn(kExactFits), FitName);

// ---- B with its own factor correlations ----

// Phi = T'T of a T given column by column.
calc::Matrix<double> CorrelationsOf(const std::vector<double> &t, std::size_t k) {
    calc::Matrix<double> phi(k, k);
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            for (std::size_t i = 0; i < k; ++i) {
                phi.At(p, q) += t[p * k + i] * t[q * k + i];
            }
        }
        phi.At(p, p) = 1;
    }
    return phi;
}

// The pair with B replaced by B L^-1 and given Phi_B = L L': the same B L, so the same
// oblique problem, while B as pasted is another matrix.
calc::SolutionPair WithCorrelatedB(const calc::SolutionPair &pair,
                                   const calc::Matrix<double> &phiB) {
    const std::size_t k = phiB.Rows();
    const Eigen::MatrixXd l =
        Eigen::Map<const Eigen::MatrixXd>(phiB.Data(), static_cast<Eigen::Index>(k),
                                          static_cast<Eigen::Index>(k))
            .llt()
            .matrixL();
    const Eigen::MatrixXd b =
        Eigen::Map<const Eigen::MatrixXd>(pair.B.Loadings.Data(),
                                          static_cast<Eigen::Index>(pair.B.Variables),
                                          static_cast<Eigen::Index>(k)) *
        l.inverse();
    Columns columns(k);
    for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t i = 0; i < pair.B.Variables; ++i) {
            columns[j].push_back(b(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)));
        }
    }
    calc::SolutionPair out = pair;
    out.B = kavotest::SolutionOf(columns);
    out.B.Correlations = phiB;
    return out;
}

// B = A T0' L^-1 with Phi_B = L L': B L = A T0', so T0 is the exact fit and Lambda = A exactly,
// with Phi = T0'T0 whatever Phi_B is.
TEST_P(ObliqueExactFitTest, RecoversItThroughBsFactorCorrelations) {
    const FitCase &c = GetParam();
    const calc::SolutionPair pair =
        WithCorrelatedB(Pair(), CorrelationsOf(Oblique(c.k, .6, c.seed + 7), c.k));
    const calc::ObliqueRotation r = Rotate(pair);
    ExpectStationary(pair, r);
    EXPECT_EQ(calc::StartName(r.Starts[0]), "B as pasted");
    const calc::Matrix<double> phi = CorrelationsOf(Oblique(c.k, c.spread, c.seed + 1), c.k);
    for (std::size_t p = 0; p < c.k; ++p) {
        for (std::size_t q = 0; q < c.k; ++q) {
            EXPECT_NEAR(r.Correlations.At(p, q), phi.At(p, q), 1e-10);
        }
    }
    for (std::size_t i = 0; i < c.n; ++i) {
        for (std::size_t j = 0; j < c.k; ++j) {
            EXPECT_NEAR(r.Pattern.At(i, j), pair.A.At(i, j), 1e-10);
        }
    }
    EXPECT_LT(r.Starts[r.Best].Criterion, 1e-20);
}

TEST_P(ObliqueFitTest, EndsAtAStationaryPointWithBsFactorCorrelations) {
    const FitCase &c = GetParam();
    const calc::SolutionPair pair =
        WithCorrelatedB(Pair(), CorrelationsOf(Oblique(c.k, .4, c.seed + 8), c.k));
    ExpectStationary(pair, Rotate(pair));
}

// A solution compared with itself: the start from B as pasted is T = L', which gives B and
// Phi_B back at a criterion of 0.
TEST(ObliqueWithCorrelations, BAsPastedGivesBAndItsCorrelationsBack) {
    const Columns a = kavotest::Noisy(kavotest::SimpleStructure(30, 4, 61), .2, 62);
    calc::SolutionPair pair = kavotest::PairOf(a, a);
    pair.B.Correlations = CorrelationsOf(Oblique(4, .5, 63), 4);
    pair.A.Correlations = pair.B.Correlations;
    calc::ObliqueOptions options;
    options.RandomStarts = 0;
    const calc::ObliqueRotation r = Rotate(pair, options);
    ASSERT_TRUE(r.Rotated);
    EXPECT_EQ(r.Best, 0U);
    EXPECT_LT(r.Starts[0].Criterion, 1e-24);
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t q = 0; q < 4; ++q) {
            EXPECT_NEAR(r.Correlations.At(p, q), pair.B.Correlations->At(p, q), 1e-14);
        }
    }
    for (std::size_t i = 0; i < 30; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_NEAR(r.Pattern.At(i, j), a[j][i], 1e-14);
        }
    }
    EXPECT_NEAR(r.StructureCongruence, 1.0, 1e-14);
}

// The orthogonal rotation turns B as pasted; its factors' correlations are then T' Phi_B T and
// its structure B Phi_B T, each against A's structure A Phi_A.
TEST(ObliqueWithCorrelations, TheOrthogonalRotationCarriesPhiB) {
    const Columns a = kavotest::SimpleStructure(25, 3, 64);
    calc::SolutionPair pair = kavotest::PairOf(a, kavotest::Noisy(a, .3, 65));
    pair.A.Correlations = CorrelationsOf(Oblique(3, .5, 66), 3);
    pair.B.Correlations = CorrelationsOf(Oblique(3, .5, 67), 3);
    const calc::Comparison c = calc::Compare(pair);
    const LongMatrix t = LongOf(c.Rotation);
    const LongMatrix phiB = LongOf(*pair.B.Correlations);
    const LongMatrix expected = t.transpose() * phiB * t;
    const LongMatrix found = LongOf(c.RotatedCorrelations);
    EXPECT_LT(static_cast<double>((found - expected).cwiseAbs().maxCoeff()), 1e-15);
    EXPECT_TRUE((found.array() == found.transpose().array()).all());
    const LongMatrix structure = LongOf(pair.B.Loadings) * phiB * t;
    EXPECT_LT(static_cast<double>((LongOf(c.RotatedStructure) - structure).cwiseAbs().maxCoeff()),
              1e-15);
    const LongMatrix structureA = LongOf(pair.A.Loadings) * LongOf(*pair.A.Correlations);
    const long double xy = structureA.cwiseProduct(structure).sum();
    const long double c0 = xy / std::sqrt(structureA.squaredNorm() * structure.squaredNorm());
    EXPECT_NEAR(c.StructureCongruence, static_cast<double>(c0), 1e-15);
    EXPECT_NEAR(c.StructureRms,
                static_cast<double>(std::sqrt((structureA - structure).squaredNorm() / 75)), 1e-15);
    // Without Phi_B the rotated factors stay exactly uncorrelated.
    pair.B.Correlations.reset();
    const calc::Comparison plain = calc::Compare(pair);
    EXPECT_EQ(plain.RotatedStructure, plain.Rotated);
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::size_t q = 0; q < 3; ++q) {
            EXPECT_EQ(plain.RotatedCorrelations.At(p, q), p == q ? 1.0 : 0.0);
        }
    }
}

// ---- Bechtoldt's two samples, against R ----

class Bechtoldt : public testing::Test {
protected:
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::bechtoldt::kA, kavotest::bechtoldt::kB);
    const calc::ObliqueRotation r = Rotate(pair);
};

// R's run ends where its line search stalls, the projected gradient's norm near 1e-7: its Phi
// and pattern lie within about that of the minimum, its criterion within its square. Kavo's
// start goes on to below 1e-10.
void ExpectAsR(const calc::ObliqueRotation &r, std::size_t start,
               const kavotest::bechtoldt::TargetRun &run, double within) {
    EXPECT_NEAR(r.Starts[start].Criterion, run.criterion, 1e-10);
    ASSERT_EQ(r.Best, start);
    for (std::size_t i = 0; i < run.phi.size(); ++i) {
        EXPECT_NEAR(r.Correlations.Values()[i], run.phi[i], within) << "Phi cell " << i;
    }
    for (std::size_t i = 0; i < run.pattern.size(); ++i) {
        EXPECT_NEAR(r.Pattern.Values()[i], run.pattern[i], within) << "pattern cell " << i;
    }
}

TEST_F(Bechtoldt, TheProcrustesStartReachesTheMinimumRFindsFromIt) {
    ExpectStationary(pair, r);
    ExpectAsR(r, 1, kavotest::bechtoldt::kFromProcrustes, 1e-8); // R: 10^-7.57
}

TEST_F(Bechtoldt, TheIdentityStopsAtTheMinimumRFindsFromIt) {
    EXPECT_EQ(r.Starts[0].End, calc::StartEnd::Converged);
    EXPECT_NEAR(r.Starts[0].Criterion, kavotest::bechtoldt::kFromIdentity.criterion, 1e-10);
    // The figures of that minimum, from the identity alone.
    calc::ObliqueOptions identityOnly;
    identityOnly.RandomStarts = 0;
    calc::Comparison identity = calc::Compare(pair);
    identity.Rotation = calc::Matrix<double>(5, 5);
    for (std::size_t j = 0; j < 5; ++j) {
        identity.Rotation.At(j, j) = 1; // both starts the identity
    }
    const calc::ObliqueRotation fromIdentity =
        calc::RotateObliquely(pair, identity, identityOnly, 1, {}, {});
    ExpectAsR(fromIdentity, 0, kavotest::bechtoldt::kFromIdentity, 5e-8); // R: 10^-7.08
}

TEST_F(Bechtoldt, CountsTheStartsAtTheBestMinimumAndTheMinimaFound) {
    ASSERT_EQ(r.Starts.size(), 12U);
    EXPECT_EQ(r.Failed, 0U);
    EXPECT_GE(r.Minima, 2U);
    std::size_t reaching = 0;
    for (const calc::ObliqueStart &start : r.Starts) {
        reaching += start.Criterion <= r.Starts[r.Best].Criterion + 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(r.Reaching, reaching);
    EXPECT_LT(r.Reaching, r.Starts.size());
}

// ---- Starts ----

TEST(ObliqueStarts, SameFiguresOnEveryRunWithAnyNumberOfThreads) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(50, 6, 41),
                         kavotest::Noisy(kavotest::SimpleStructure(50, 6, 41), .4, 42));
    const calc::ObliqueRotation one = Rotate(pair, {}, 1);
    const calc::ObliqueRotation many = Rotate(pair, {}, 5);
    ASSERT_EQ(one.Starts.size(), many.Starts.size());
    for (std::size_t s = 0; s < one.Starts.size(); ++s) {
        EXPECT_EQ(one.Starts[s].Criterion, many.Starts[s].Criterion) << s;
        EXPECT_EQ(one.Starts[s].Iterations, many.Starts[s].Iterations) << s;
    }
    EXPECT_EQ(one.Rotation, many.Rotation);
    EXPECT_EQ(one.Pattern, many.Pattern);
    EXPECT_EQ(one.Best, many.Best);
}

TEST(ObliqueStarts, AreTheIdentityTheProcrustesRotationAndTheRandomOnes) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(20, 3, 43),
                         kavotest::Noisy(kavotest::SimpleStructure(20, 3, 43), .3, 44));
    calc::ObliqueOptions options;
    options.RandomStarts = 3;
    const calc::ObliqueRotation r = Rotate(pair, options);
    ASSERT_EQ(r.Starts.size(), 5U);
    const std::vector<std::string> names{"identity", "Procrustes", "random start 1",
                                         "random start 2", "random start 3"};
    for (std::size_t s = 0; s < names.size(); ++s) {
        EXPECT_EQ(calc::StartName(r.Starts[s]), names[s]);
    }
}

TEST(ObliqueStarts, AStartThatDoesNotConvergeIsCountedAndNeverUsed) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(30, 4, 45),
                         kavotest::Noisy(kavotest::SimpleStructure(30, 4, 45), .5, 46));
    calc::ObliqueOptions options;
    options.RandomStarts = 2;
    options.MaxIterations = 2;
    const calc::ObliqueRotation r = Rotate(pair, options);
    EXPECT_TRUE(r.Complete);
    EXPECT_FALSE(r.Rotated);
    EXPECT_EQ(r.Failed, 4U);
    for (const calc::ObliqueStart &start : r.Starts) {
        EXPECT_EQ(start.End, calc::StartEnd::IterationLimit) << calc::StartName(start);
        EXPECT_EQ(start.Iterations, 2);
        EXPECT_GE(start.GradientNorm, options.Tolerance);
    }
    EXPECT_TRUE(r.Pattern.Empty());
    EXPECT_TRUE(r.Correlations.Empty());
}

TEST(ObliqueStarts, StopWhenAsked) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(30, 4, 47),
                         kavotest::Noisy(kavotest::SimpleStructure(30, 4, 47), .3, 48));
    std::stop_source source;
    source.request_stop();
    const calc::ObliqueRotation r =
        calc::RotateObliquely(pair, calc::Compare(pair), {}, 2, source.get_token(), {});
    EXPECT_FALSE(r.Complete);
    EXPECT_FALSE(r.Rotated);
    EXPECT_TRUE(r.Pattern.Empty());
}

TEST(ObliqueStarts, ReportProgressUpToTheLastStart) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(30, 3, 49),
                         kavotest::Noisy(kavotest::SimpleStructure(30, 3, 49), .3, 50));
    std::int64_t last = 0;
    std::int64_t total = 0;
    calc::RotateObliquely(pair, calc::Compare(pair), {}, 1, {},
                          [&](std::int64_t done, std::int64_t all) {
                              last = done;
                              total = all;
                          });
    EXPECT_EQ(total, 12);
    EXPECT_EQ(last, 12);
}

TEST(ObliqueStarts, NothingIsRotatedWithoutTheOrthogonalRotationOrWithOneFactor) {
    const calc::SolutionPair unequal = kavotest::PairOf(kavotest::SimpleStructure(12, 3, 51),
                                                        kavotest::SimpleStructure(12, 2, 52));
    EXPECT_FALSE(Rotate(unequal).Rotated);
    const calc::SolutionPair single = kavotest::PairOf(kavotest::SimpleStructure(12, 1, 53),
                                                       kavotest::SimpleStructure(12, 1, 54));
    EXPECT_FALSE(Rotate(single).Rotated);
    EXPECT_TRUE(Rotate(single).Starts.empty());
}

// ---- Edges ----

using kavotest::Quad;
using Quads = std::vector<Quad>;

Quads QuadsOf(std::span<const double> values) {
    return {values.begin(), values.end()};
}

// The root of v >= 0 at any scale: QuadRoot starts from a double, which holds no square of
// loadings near 2^-600.
Quad Root(Quad v) {
    const Quad step = static_cast<Quad>(0x1p500) * static_cast<Quad>(0x1p500);
    Quad back = 1;
    for (; v > 0 && v < static_cast<Quad>(0x1p-500); v *= step) {
        back /= static_cast<Quad>(0x1p500);
    }
    return kavotest::QuadRoot(v) * back;
}

// Sums of products in quad precision: each product of two doubles is exact in its 113 bits.
Quad Dot(const Quads &x, const Quads &y) {
    Quad sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += x[i] * y[i];
    }
    return sum;
}

Quads Centred(Quads x) {
    Quad mean = 0;
    for (const Quad v : x) {
        mean += v;
    }
    mean /= static_cast<Quad>(x.size());
    for (Quad &v : x) {
        v -= mean;
    }
    return x;
}

void ExpectPrinted(double value, Quad exact, const std::string &what) {
    EXPECT_TRUE(kavotest::PrintedDigitsHold(calc::PlainText(value), exact))
        << what << ": " << calc::PlainText(value) << " against " << static_cast<double>(exact);
}

// A coefficient Kavo prints, or the word "undefined", against the quotient recomputed.
void ExpectCoefficient(const calc::DefinedValue &value, Quad numerator, Quad denominator,
                       const std::string &what) {
    ASSERT_EQ(value.Defined, denominator > 0) << what;
    if (value.Defined) {
        ExpectPrinted(value.Value, numerator / denominator, what);
    }
}

// Every figure of the rotation that Kavo prints from its pattern, recomputed from A and the
// pattern in quad precision with none of Kavo's sums: c per factor and of the whole solution,
// the identity, additivity and linearity coefficients, the RMS to its 15 digits and the
// criterion.
void ExpectPrintedFiguresHold(const calc::SolutionPair &pair, const calc::ObliqueRotation &r) {
    ASSERT_TRUE(r.Rotated);
    for (std::size_t j = 0; j < pair.A.Factors; ++j) {
        const std::string factor = "factor " + std::to_string(j + 1);
        const Quads x = QuadsOf(pair.A.Column(j));
        const Quads y = QuadsOf(r.Pattern.Column(j));
        const Quad xx = Dot(x, x);
        const Quad yy = Dot(y, y);
        const Quad roots = Root(xx) * Root(yy);
        ASSERT_EQ(r.FactorDefined[j], roots > 0) << factor;
        if (roots > 0) {
            ExpectPrinted(r.FactorC[j], Dot(x, y) / roots, factor + " c");
        }
        const calc::CrossCultural &f = r.Coefficients[j];
        ExpectCoefficient(f.Identity, 2 * Dot(x, y), xx + yy, factor + " identity");
        const Quads cx = Centred(x);
        const Quads cy = Centred(y);
        ExpectCoefficient(f.Additivity, 2 * Dot(cx, cy), Dot(cx, cx) + Dot(cy, cy),
                          factor + " additivity");
        ExpectCoefficient(f.Linearity, Dot(cx, cy), Root(Dot(cx, cx)) * Root(Dot(cy, cy)),
                          factor + " linearity");
    }
    const Quads a = QuadsOf(pair.A.Loadings.Values());
    const Quads pattern = QuadsOf(r.Pattern.Values());
    ExpectPrinted(r.Congruence, Dot(a, pattern) / (Root(Dot(a, a)) * Root(Dot(pattern, pattern))),
                  "solution c");
    Quad squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        squares += (a[i] - pattern[i]) * (a[i] - pattern[i]);
    }
    ExpectPrinted(r.Rms, Root(squares / static_cast<Quad>(a.size())), "RMS");
    EXPECT_NEAR(r.Starts[r.Best].Criterion, static_cast<double>(squares),
                1e-12 * static_cast<double>(squares));
}

Columns Scaled(Columns columns, double factor) {
    for (auto &column : columns) {
        for (double &v : column) {
            v *= factor;
        }
    }
    return columns;
}

struct EdgeCase {
    std::string name;
    Columns a, b;
};

void PrintTo(const EdgeCase &c, std::ostream *os) {
    *os << c.name;
}

class ObliqueEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(ObliqueEdgeTest, PrintsOnlyFiguresThatHold) {
    const calc::SolutionPair pair = kavotest::PairOf(GetParam().a, GetParam().b);
    const calc::ObliqueRotation r = Rotate(pair);
    ExpectStationary(pair, r);
    ExpectPrintedFiguresHold(pair, r);
}

// A column of A with one value throughout: its linearity is undefined, its additivity 0.
Columns WithColumn(Columns columns, std::size_t j, double value) {
    std::fill(columns[j].begin(), columns[j].end(), value);
    return columns;
}

// Loadings up to the 1.5 the reader takes.
Columns Heywood(std::size_t n, std::size_t k, std::uint64_t seed) {
    Columns columns = Scaled(kavotest::SimpleStructure(n, k, seed), 2);
    for (auto &column : columns) {
        for (double &v : column) {
            v = std::clamp(v, -1.5, 1.5);
        }
    }
    columns[0][0] = 1.5;
    return columns;
}

const Columns kTwoA = kavotest::SimpleStructure(8, 2, 61);
const Columns kThreeA = kavotest::SimpleStructure(15, 3, 62);
const Columns kThreeB = kavotest::Noisy(kThreeA, .3, 63);

INSTANTIATE_TEST_SUITE_P(
    Cases, ObliqueEdgeTest,
    testing::Values(EdgeCase{"TwoFactors", kTwoA, kavotest::Noisy(kTwoA, .2, 64)},
                    EdgeCase{"ConstantColumnInA", WithColumn(kThreeA, 0, .5), kThreeB},
                    EdgeCase{"ZeroColumnInA", WithColumn(kThreeA, 1, 0), kThreeB},
                    EdgeCase{"LoadingsUpTo1.5", Heywood(15, 3, 65),
                             kavotest::Noisy(Heywood(15, 3, 65), .4, 66)}),
    [](const testing::TestParamInfo<EdgeCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Both solutions multiplied by one number rotate by the same T: the search must not stop where it
// starts because the gradient of small loadings is small, nor lose tiny ones to underflow.
struct ScaleCase {
    std::string name;
    double factor;
};

void PrintTo(const ScaleCase &c, std::ostream *os) {
    *os << c.name;
}

class ObliqueScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ObliqueScaleTest, RotatesAsTheOrdinaryCopy) {
    const double s = GetParam().factor;
    const calc::SolutionPair ordinary = kavotest::PairOf(kThreeA, kThreeB);
    const calc::SolutionPair scaled = kavotest::PairOf(Scaled(kThreeA, s), Scaled(kThreeB, s));
    const calc::ObliqueRotation o = Rotate(ordinary);
    const calc::ObliqueRotation r = Rotate(scaled);
    ExpectPrintedFiguresHold(scaled, r);
    ASSERT_TRUE(o.Rotated);
    EXPECT_EQ(r.Reaching, o.Reaching);
    EXPECT_EQ(r.Minima, o.Minima);
    EXPECT_EQ(r.Failed, o.Failed);
    for (std::size_t i = 0; i < o.Rotation.Values().size(); ++i) {
        EXPECT_NEAR(r.Rotation.Values()[i], o.Rotation.Values()[i], 1e-8) << "T cell " << i;
    }
    for (std::size_t i = 0; i < o.Pattern.Values().size(); ++i) {
        EXPECT_NEAR(r.Pattern.Values()[i] / s, o.Pattern.Values()[i], 1e-8) << "pattern " << i;
    }
    EXPECT_NEAR(r.Rms / s, o.Rms, 1e-9);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(r.FactorC[j], o.FactorC[j], 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ObliqueScaleTest,
                         testing::Values(ScaleCase{"Tiny", 0x1p-600}, ScaleCase{"Small", 1e-6},
                                         ScaleCase{"UpToTheLargestRead", 1.5}),
                         [](const testing::TestParamInfo<ScaleCase> &info) {
                             return info.param.name;
                         });

// A solution against itself: the identity start is the fit, criterion 0, and every figure is
// exact, not within rounding of it.
TEST(ObliqueEdges, TwoEqualSolutionsGiveExactlyTheIdentity) {
    const calc::SolutionPair pair = kavotest::PairOf(kThreeA, kThreeA);
    const calc::ObliqueRotation r = Rotate(pair);
    ASSERT_TRUE(r.Rotated);
    EXPECT_EQ(r.Best, 0U);
    EXPECT_EQ(r.Starts[0].Criterion, 0);
    EXPECT_EQ(r.Starts[0].Iterations, 0);
    EXPECT_EQ(r.Reaching, r.Starts.size());
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::size_t q = 0; q < 3; ++q) {
            EXPECT_EQ(r.Rotation.At(p, q), p == q ? 1 : 0);
            EXPECT_EQ(r.Correlations.At(p, q), p == q ? 1 : 0);
        }
    }
    EXPECT_EQ(r.Pattern, pair.A.Loadings);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(r.FactorC[j], 1);
        for (const calc::DefinedValue *v :
             {&r.Coefficients[j].Identity, &r.Coefficients[j].Additivity,
              &r.Coefficients[j].Linearity}) {
            EXPECT_TRUE(v->Defined);
            EXPECT_EQ(v->Value, 1);
        }
    }
    EXPECT_EQ(r.Congruence, 1);
    EXPECT_EQ(r.Rms, 0);
    EXPECT_FALSE(r.Reflection);
}

// B's factors linearly dependent (a factor twice, or one that is a sum of two others): B (T')^-1
// reaches A's factors only as T goes singular, no start converges, and nothing is rotated.
TEST(ObliqueEdges, DependentFactorsOfBConvergeFromNoStart) {
    Columns twice = kThreeB;
    twice[2] = twice[1];
    Columns sum = kThreeB;
    for (std::size_t i = 0; i < sum[2].size(); ++i) {
        sum[2][i] = sum[0][i] + sum[1][i];
    }
    calc::ObliqueOptions options;
    options.RandomStarts = 2;
    for (const Columns &b : {twice, sum}) {
        const calc::ObliqueRotation r = Rotate(kavotest::PairOf(kThreeA, b), options);
        EXPECT_TRUE(r.Complete);
        EXPECT_FALSE(r.Rotated);
        EXPECT_EQ(r.Failed, r.Starts.size());
        for (const calc::ObliqueStart &start : r.Starts) {
            EXPECT_NE(start.End, calc::StartEnd::Converged) << calc::StartName(start);
            EXPECT_GE(start.GradientNorm, options.Tolerance) << calc::StartName(start);
        }
        EXPECT_TRUE(r.Pattern.Empty());
    }
}

} // namespace
