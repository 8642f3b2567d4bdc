// Tests of the comparison of two factor solutions: the congruence matrix against the calculator,
// the matching against brute force, the Procrustes rotation against known rotations, the
// variable congruence, and the chance baseline (reproducible, independent of the thread count,
// cancellable, and its shortcut against the rotation done in full).
#include "calc/compare/compare.h"

#include "calc/congruence.h"
#include "calc/random.h"
#include "tests/calc/compare/pairs.h"
#include "tests/calc/exact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <numeric>
#include <ostream>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using kavotest::Columns;
using kavotest::Noisy;
using kavotest::PairOf;
using kavotest::SimpleStructure;
using kavotest::Times;
using kavotest::Uniform;

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// c summed in long double, independently of SumsOf.
double Reference(const std::vector<double> &x, const std::vector<double> &y) {
    long double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xy += static_cast<long double>(x[i]) * y[i];
        xx += static_cast<long double>(x[i]) * x[i];
        yy += static_cast<long double>(y[i]) * y[i];
    }
    return static_cast<double>(xy / std::sqrt(xx * yy));
}

// A factor's column as the calculator takes it: its cells, one per line.
std::string Joined(const calc::Solution &s, std::size_t factor) {
    std::string text;
    for (std::size_t i = 0; i < s.Variables; ++i) {
        text += std::string(s.CellText(i, factor)) + "\r\n";
    }
    return text;
}

// ---- The generator ----

TEST(Generator, GivesSplitMix64sPublishedSequence) {
    calc::SplitMix64 random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(random.Next(), 0x06C45D188009454FULL);
    EXPECT_EQ(random.Next(), 0xF88BB8A8724C81ECULL);
}

TEST(Generator, DrawOrdersArePermutationsFixedByTheDraw) {
    std::vector<std::size_t> identity(40);
    std::iota(identity.begin(), identity.end(), std::size_t{0});
    std::vector<std::vector<std::size_t>> seen;
    for (std::int64_t k = 0; k < 20; ++k) {
        std::vector<std::size_t> order = calc::DrawOrder(40, k);
        EXPECT_EQ(order, calc::DrawOrder(40, k));
        EXPECT_NE(order, identity);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), order), seen.end()) << "draw " << k;
        seen.push_back(order);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, identity);
    }
}

// ---- The congruence matrix ----

TEST(CongruenceMatrix, EveryCellIsTheCalculatorsC) {
    const calc::SolutionPair pair =
        PairOf(SimpleStructure(15, 5, 1), Noisy(SimpleStructure(15, 4, 1), .2, 2));
    const calc::Comparison c = calc::Compare(pair);
    ASSERT_EQ(c.Congruence.Rows(), 5U);
    ASSERT_EQ(c.Congruence.Columns(), 4U);
    const std::string n = std::to_string(pair.A.Variables);
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            const double cij = c.Congruence.At(i, j);
            const std::vector<double> x(pair.A.Column(i).begin(), pair.A.Column(i).end());
            const std::vector<double> y(pair.B.Column(j).begin(), pair.B.Column(j).end());
            EXPECT_NEAR(cij, Reference(x, y), 1e-15);
            EXPECT_EQ(cij, calc::Coefficient(calc::SumsOf(x, y))); // the very same double
            // The pair's cells opened in the calculator give the same c.
            const calc::CalcOutcome outcome =
                calc::CalculateCongruence(n, Joined(pair.A, i), Joined(pair.B, j));
            EXPECT_EQ(outcome.OutFldText, calc::FormatCoefficient(cij)) << i << ", " << j;
        }
    }
}

TEST(CongruenceMatrix, TinyLoadingsKeepTheirC) {
    // Loadings of 1e-300 underflow every product; the columns are scaled as the calculator
    // scales them, so c is that of the same loadings at ordinary size.
    const Columns a{{.5, .3, .1}, {.1, .2, .9}};
    Columns b = a;
    for (double &v : b[0]) {
        v *= 1e-300;
    }
    const calc::Comparison c = calc::Compare(PairOf(a, b));
    EXPECT_EQ(c.Congruence.At(0, 0), calc::Coefficient(calc::SumsOf(a[0], b[0])));
    EXPECT_EQ(c.Congruence.At(1, 0), calc::Coefficient(calc::SumsOf(a[1], b[0])));
    EXPECT_DOUBLE_EQ(c.Congruence.At(0, 0), 1.0);
    EXPECT_NEAR(c.Congruence.At(1, 0), Reference(a[1], a[0]), 1e-15);
}

// ---- The matching ----

struct Pairing {
    std::size_t a, b;
    bool reflected;
};

struct MatchCase {
    std::string name;
    Columns a, b;
    std::vector<Pairing> pairs;
    std::vector<std::size_t> unmatchedA, unmatchedB;
    bool exact; // every matched c is exactly +1 or -1
};

void PrintTo(const MatchCase &c, std::ostream *os) {
    *os << c.name;
}

class MatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, PairsTheFactors) {
    const MatchCase &m = GetParam();
    const calc::Comparison c = calc::Compare(PairOf(m.a, m.b));
    ASSERT_EQ(c.Pairs.size(), m.pairs.size());
    for (std::size_t p = 0; p < m.pairs.size(); ++p) {
        EXPECT_EQ(c.Pairs[p].A, m.pairs[p].a);
        EXPECT_EQ(c.Pairs[p].B, m.pairs[p].b);
        EXPECT_EQ(c.Pairs[p].Reflected, m.pairs[p].reflected);
        EXPECT_EQ(c.Pairs[p].C, c.Congruence.At(m.pairs[p].a, m.pairs[p].b));
        if (m.exact) {
            EXPECT_EQ(std::fabs(c.Pairs[p].C), 1.0);
            EXPECT_EQ(c.Pairs[p].LorenzoSevaTenBerge, calc::SimilarityBand::Equal);
            EXPECT_EQ(c.Pairs[p].MacCallum, calc::ScaleBand::Excellent);
        }
    }
    EXPECT_EQ(c.UnmatchedA, m.unmatchedA);
    EXPECT_EQ(c.UnmatchedB, m.unmatchedB);
    EXPECT_TRUE(c.Ambiguities.empty());
    if (m.exact) {
        EXPECT_NEAR(c.AlignedCongruence, 1.0, 1e-15);
        EXPECT_NEAR(c.AlignedRms, 0.0, 1e-15);
    }
    EXPECT_EQ(c.HasProcrustes, m.a.size() == m.b.size());
}

const Columns kA = SimpleStructure(12, 4, 7);

Columns Minus(std::vector<double> column) {
    for (double &v : column) {
        v = -v;
    }
    return {column};
}

Columns Join(std::initializer_list<Columns> parts) {
    Columns out;
    for (const Columns &part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    testing::Values(MatchCase{"Identity",
                              kA,
                              kA,
                              {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}},
                              {},
                              {},
                              true},
                    MatchCase{"PermutedColumns",
                              kA,
                              {kA[2], kA[0], kA[3], kA[1]},
                              {{0, 1, false}, {1, 3, false}, {2, 0, false}, {3, 2, false}},
                              {},
                              {},
                              true},
                    MatchCase{"PermutedAndReflected",
                              kA,
                              Join({Minus(kA[2]), {kA[0]}, Minus(kA[3]), {kA[1]}}),
                              {{0, 1, false}, {1, 3, false}, {2, 0, true}, {3, 2, true}},
                              {},
                              {},
                              true},
                    MatchCase{"NoisyPermutedAndReflected",
                              kA,
                              Noisy(Join({{kA[3]}, Minus(kA[1]), {kA[0]}, {kA[2]}}), .15, 3),
                              {{0, 2, false}, {1, 1, true}, {2, 3, false}, {3, 0, false}},
                              {},
                              {},
                              false},
                    MatchCase{"FewerFactorsInB",
                              kA,
                              Join({{kA[3]}, Minus(kA[1])}),
                              {{1, 1, true}, {3, 0, false}},
                              {0, 2},
                              {},
                              true},
                    MatchCase{"MoreFactorsInB",
                              {kA[0], kA[1]},
                              {kA[2], kA[1], kA[0]},
                              {{0, 2, false}, {1, 1, false}},
                              {},
                              {0},
                              true}),
    CaseName<MatchCase>);

TEST(Matching, NotesAFactorCloserToAnotherThanToItsPartner) {
    // |c|: A1-B1 1, A1-B2 0, A2-B1 .8, A2-B2 .6. The best sum pairs A2 with B2, though A2 is
    // closer to B1.
    const calc::Comparison c =
        calc::Compare(PairOf({{1, 0, 0}, {.8, .6, 0}}, {{1, 0, 0}, {0, 1, 0}}));
    ASSERT_EQ(c.Pairs.size(), 2U);
    EXPECT_EQ(c.Pairs[1].B, 1U);
    ASSERT_EQ(c.Ambiguities.size(), 1U);
    EXPECT_TRUE(c.Ambiguities[0].OfA);
    EXPECT_EQ(c.Ambiguities[0].Factor, 1U);
    EXPECT_EQ(c.Ambiguities[0].Partner, 1U);
    EXPECT_EQ(c.Ambiguities[0].Closest, 0U);
}

// ---- The assignment against every assignment ----

// A table of weights given row by row.
calc::Matrix<double> Weights(const std::vector<double> &w, std::size_t rows, std::size_t cols) {
    calc::Matrix<double> m(rows, cols);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            m.At(i, j) = w[i * cols + j];
        }
    }
    return m;
}

// The sums of every assignment, largest first: every injective map from the shorter side into
// the longer one, each once.
std::vector<double> SumsByBruteForce(const std::vector<double> &w, std::size_t rows,
                                     std::size_t cols) {
    const std::size_t n = std::min(rows, cols);
    const std::size_t m = std::max(rows, cols);
    std::vector<std::size_t> pick(m);
    std::iota(pick.begin(), pick.end(), std::size_t{0});
    std::set<std::vector<std::size_t>> seen;
    std::vector<double> sums;
    do {
        if (!seen.insert(std::vector<std::size_t>(pick.begin(),
                                                  pick.begin() + static_cast<std::ptrdiff_t>(n)))
                 .second) {
            continue; // the same map, the unused columns in another order
        }
        double sum = 0;
        for (std::size_t s = 0; s < n; ++s) {
            sum += rows <= cols ? w[s * cols + pick[s]] : w[pick[s] * cols + s];
        }
        sums.push_back(sum);
    } while (std::next_permutation(pick.begin(), pick.end()));
    std::sort(sums.begin(), sums.end(), std::greater<>());
    return sums;
}

// The pairs an assignment takes, each column once, and their sum.
double CheckedSum(const std::vector<std::ptrdiff_t> &got, const std::vector<double> &w,
                  std::size_t rows, std::size_t cols) {
    EXPECT_EQ(got.size(), rows);
    std::vector<bool> used(cols, false);
    double sum = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] < 0) {
            continue;
        }
        const auto j = static_cast<std::size_t>(got[i]);
        EXPECT_LT(j, cols);
        if (j >= cols) {
            return -1e300;
        }
        EXPECT_FALSE(used[j]) << "column " << j << " taken twice";
        used[j] = true;
        sum += w[i * cols + j];
        ++pairs;
    }
    EXPECT_EQ(pairs, std::min(rows, cols));
    return sum;
}

struct SizeCase {
    std::string name;
    std::size_t rows, cols;
};

void PrintTo(const SizeCase &c, std::ostream *os) {
    *os << c.name;
}

class AssignmentTest : public testing::TestWithParam<SizeCase> {};

TEST_P(AssignmentTest, ReachesTheBestAndTheRunnerUpSum) {
    const SizeCase &s = GetParam();
    calc::SplitMix64 random(s.rows * 100 + s.cols);
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<double> w(s.rows * s.cols);
        for (double &v : w) {
            // Every third trial on a coarse grid, so that ties come up.
            v = trial % 3 == 0 ? static_cast<double>(random.Below(4)) / 4 : Uniform(random, 0, 1);
        }
        const calc::Matrix<double> weights = Weights(w, s.rows, s.cols);
        const std::vector<double> sums = SumsByBruteForce(w, s.rows, s.cols);
        const std::vector<std::ptrdiff_t> best = calc::MaximumAssignment(weights);
        EXPECT_NEAR(CheckedSum(best, w, s.rows, s.cols), sums[0], 1e-12) << "trial " << trial;
        // The runner-up: another assignment, with the second sum of all (the best's again when
        // two assignments tie).
        const std::vector<std::ptrdiff_t> second = calc::RunnerUpAssignment(weights, best);
        if (sums.size() == 1) {
            EXPECT_TRUE(second.empty());
            continue;
        }
        EXPECT_NE(second, best) << "trial " << trial;
        EXPECT_NEAR(CheckedSum(second, w, s.rows, s.cols), sums[1], 1e-12) << "trial " << trial;
        EXPECT_NEAR(calc::AssignmentSum(weights, second), sums[1], 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AssignmentTest,
                         testing::Values(SizeCase{"OneByOne", 1, 1}, SizeCase{"OneByFive", 1, 5},
                                         SizeCase{"FiveByOne", 5, 1}, SizeCase{"TwoByTwo", 2, 2},
                                         SizeCase{"ThreeByThree", 3, 3},
                                         SizeCase{"ThreeBySix", 3, 6}, SizeCase{"SixByFour", 6, 4},
                                         SizeCase{"FiveByFive", 5, 5},
                                         SizeCase{"SevenBySeven", 7, 7}),
                         CaseName<SizeCase>);

TEST(Assignment, BeatsTheGreedyChoice) {
    // Greedy takes .9 and is left with .1; the best is .8 + .85.
    const std::vector<std::ptrdiff_t> got =
        calc::MaximumAssignment(Weights({.9, .8, .85, .1}, 2, 2));
    EXPECT_EQ(got, (std::vector<std::ptrdiff_t>{1, 0}));
}

// ---- The Procrustes rotation ----

// An orthogonal k x k matrix (column by column): Givens rotations by the given seed, and a
// reflection of the first axis when asked.
std::vector<double> Orthogonal(std::size_t k, std::uint64_t seed, bool reflect) {
    std::vector<double> t(k * k, 0);
    for (std::size_t j = 0; j < k; ++j) {
        t[j * k + j] = 1;
    }
    calc::SplitMix64 random(seed);
    for (std::size_t p = 0; p + 1 < k; ++p) {
        for (std::size_t q = p + 1; q < k; ++q) {
            const double angle = Uniform(random, -3.14159, 3.14159);
            const double cs = std::cos(angle);
            const double sn = std::sin(angle);
            for (std::size_t r = 0; r < k; ++r) { // t <- t * G(p, q)
                const double tp = t[p * k + r];
                const double tq = t[q * k + r];
                t[p * k + r] = cs * tp - sn * tq;
                t[q * k + r] = sn * tp + cs * tq;
            }
        }
    }
    if (reflect) {
        for (std::size_t r = 0; r < k; ++r) {
            t[r] = -t[r];
        }
    }
    return t;
}

struct RotationCase {
    std::string name;
    std::size_t n, k;
    std::uint64_t seed;
    bool reflect;
};

void PrintTo(const RotationCase &c, std::ostream *os) {
    *os << c.name;
}

class KnownRotationTest : public testing::TestWithParam<RotationCase> {};

TEST_P(KnownRotationTest, UndoesIt) {
    const RotationCase &r = GetParam();
    const Columns a = SimpleStructure(r.n, r.k, r.seed);
    const std::vector<double> t = Orthogonal(r.k, r.seed + 1, r.reflect);
    const calc::Comparison c = calc::Compare(PairOf(a, Times(a, t)));
    ASSERT_TRUE(c.HasProcrustes);
    for (std::size_t j = 0; j < r.k; ++j) {
        EXPECT_NEAR(c.ProcrustesC[j], 1.0, 1e-12) << "factor " << j;
        for (std::size_t i = 0; i < r.n; ++i) {
            EXPECT_NEAR(c.Rotated.At(i, j), a[j][i], 1e-12);
        }
    }
    EXPECT_NEAR(c.ProcrustesCongruence, 1.0, 1e-12);
    EXPECT_NEAR(c.ProcrustesRms, 0.0, 1e-12);
    EXPECT_GE(c.ProcrustesCongruence, c.AlignedCongruence - 1e-12);
    // The rotation found is the inverse of the one applied: T' itself, since T is orthogonal.
    for (std::size_t p = 0; p < r.k; ++p) {
        for (std::size_t q = 0; q < r.k; ++q) {
            EXPECT_NEAR(c.Rotation.At(p, q), t[p * r.k + q], 1e-10);
        }
    }
    for (std::size_t i = 0; i < r.n; ++i) {
        EXPECT_NEAR(c.VariableC[i], 1.0, 1e-12);
        EXPECT_TRUE(c.VariableDefined[i]);
    }
    EXPECT_NEAR(c.RotationDeterminant, r.reflect ? -1.0 : 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownRotationTest,
                         testing::Values(RotationCase{"TwoFactors", 10, 2, 11, false},
                                         RotationCase{"FiveFactors", 15, 5, 12, false},
                                         RotationCase{"FiveFactorsWithAReflection", 15, 5, 13,
                                                      true},
                                         RotationCase{"TwelveFactors", 60, 12, 14, false},
                                         RotationCase{"AsManyFactorsAsVariables", 4, 4, 15, true}),
                         CaseName<RotationCase>);

struct RaiseCase {
    std::string name;
    Columns a, b;
};

void PrintTo(const RaiseCase &c, std::ostream *os) {
    *os << c.name;
}

class RotationRaisesTest : public testing::TestWithParam<RaiseCase> {};

TEST_P(RotationRaisesTest, NeverBelowTheAlignedSolution) {
    const RaiseCase &r = GetParam();
    const calc::Comparison c = calc::Compare(PairOf(r.a, r.b));
    ASSERT_TRUE(c.HasProcrustes);
    EXPECT_GE(c.ProcrustesCongruence, c.AlignedCongruence - 1e-12);
    EXPECT_LE(c.ProcrustesRms, c.AlignedRms + 1e-12);
    // The rotation is orthogonal: T'T = I.
    const std::size_t k = c.FactorsA;
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            double dot = 0;
            for (std::size_t r2 = 0; r2 < k; ++r2) {
                dot += c.Rotation.At(r2, p) * c.Rotation.At(r2, q);
            }
            EXPECT_NEAR(dot, p == q ? 1.0 : 0.0, 1e-12);
        }
    }
    // The solution congruence after rotation is c of all cells of A and of B * T.
    std::vector<double> all(r.a.size() * r.a.front().size());
    for (std::size_t j = 0; j < r.a.size(); ++j) {
        std::copy(r.a[j].begin(), r.a[j].end(),
                  all.begin() + static_cast<std::ptrdiff_t>(j * r.a[j].size()));
    }
    const std::span<const double> rotated = c.Rotated.Values();
    EXPECT_NEAR(c.ProcrustesCongruence,
                Reference(all, std::vector<double>(rotated.begin(), rotated.end())), 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotationRaisesTest,
    testing::Values(
        RaiseCase{"Unrelated", SimpleStructure(20, 4, 21), SimpleStructure(20, 4, 22)},
        RaiseCase{"NoisyPermutedCopy", kA,
                  Noisy(Join({{kA[1]}, Minus(kA[0]), {kA[3]}, {kA[2]}}), .3, 23)},
        RaiseCase{"NoisyRotatedCopy", SimpleStructure(30, 3, 24),
                  Noisy(Times(SimpleStructure(30, 3, 24), Orthogonal(3, 25, false)), .1, 26)},
        RaiseCase{"OneFactor", {SimpleStructure(9, 1, 27)}, {SimpleStructure(9, 1, 28)}}),
    CaseName<RaiseCase>);

// Where B'A is singular or nearly so, the rotation is fixed by the loadings where they fix it
// and is the identity where they leave it open: two equal solutions give T = I and B * T = A.
struct IllConditionedCase {
    std::string name;
    Columns a;
    std::vector<double> applied; // B = A * applied (column by column, k x k); empty: B = A
};

void PrintTo(const IllConditionedCase &c, std::ostream *os) {
    *os << c.name;
}

class IllConditionedRotationTest : public testing::TestWithParam<IllConditionedCase> {};

TEST_P(IllConditionedRotationTest, BringsBAsCloseToAAsTheLoadingsAllow) {
    const IllConditionedCase &r = GetParam();
    const std::size_t k = r.a.size();
    const std::size_t n = r.a.front().size();
    const calc::Comparison c =
        calc::Compare(PairOf(r.a, r.applied.empty() ? r.a : Times(r.a, r.applied)));
    ASSERT_TRUE(c.HasProcrustes);
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            // T undoes the rotation applied: its transpose, or the identity.
            const double expected = r.applied.empty() ? (p == q ? 1.0 : 0.0) : r.applied[p * k + q];
            EXPECT_NEAR(c.Rotation.At(p, q), expected, 1e-12) << "T at " << p << ", " << q;
        }
    }
    for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(c.Rotated.At(i, j), r.a[j][i], 1e-14);
        }
        EXPECT_TRUE(c.ProcrustesDefined[j]);
        EXPECT_NEAR(c.ProcrustesC[j], 1.0, 1e-14) << "factor " << j;
    }
    EXPECT_LE(c.ProcrustesRms, 1e-15);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(c.VariableDefined[i]);
        EXPECT_NEAR(c.VariableC[i], 1.0, 1e-12) << "variable " << i + 1;
    }
}

Columns NearlyDependent(std::size_t n, std::size_t k, double apart, std::uint64_t seed) {
    Columns a = SimpleStructure(n, k, seed);
    calc::SplitMix64 random(seed + 1);
    for (std::size_t i = 0; i < n; ++i) {
        a[1][i] = a[0][i] + Uniform(random, -apart, apart); // factor 2 is nearly factor 1
    }
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllConditionedRotationTest,
    testing::Values(
        IllConditionedCase{
            "TwoNearlyEqualColumns", {{.703, .743, -.066}, {.7030001, .7430001, -.066}}, {}},
        IllConditionedCase{
            "TwoEqualColumnsAndAThird", {{.5, .4, .3}, {.5, .4, .3}, {.1, .2, .9}}, {}},
        IllConditionedCase{"NearlyDependentFourFactors", NearlyDependent(40, 4, 1e-7, 71), {}},
        IllConditionedCase{"NearlyDependentRotatedCopy", NearlyDependent(40, 4, 1e-7, 72),
                           Orthogonal(4, 73, false)}),
    CaseName<IllConditionedCase>);

// ---- Variable congruence ----

TEST(VariableCongruence, IsEachRowAgainstTheRotatedRow) {
    Columns a = SimpleStructure(20, 3, 31);
    Columns b = Noisy(Times(a, Orthogonal(3, 32, false)), .05, 33);
    for (auto &column : b) {
        column[6] = -column[6]; // variable 7 does not replicate
    }
    a[0][12] = a[1][12] = a[2][12] = 0; // variable 13 loads on nothing in A
    const calc::Comparison c = calc::Compare(PairOf(a, b));
    for (std::size_t i = 0; i < 20; ++i) {
        if (i == 12) {
            EXPECT_FALSE(c.VariableDefined[i]);
            EXPECT_FALSE(c.VariableWorst[i]);
            continue;
        }
        const std::vector<double> rowA{a[0][i], a[1][i], a[2][i]};
        const std::vector<double> rowB{c.Rotated.At(i, 0), c.Rotated.At(i, 1), c.Rotated.At(i, 2)};
        EXPECT_TRUE(c.VariableDefined[i]);
        EXPECT_NEAR(c.VariableC[i], Reference(rowA, rowB), 1e-14) << "variable " << i + 1;
    }
    EXPECT_LT(c.VariableC[6], 0);
    // A tenth of 19 defined variables, rounded up: the two lowest are marked.
    EXPECT_TRUE(c.VariableWorst[6]);
    EXPECT_EQ(std::count(c.VariableWorst.begin(), c.VariableWorst.end(), true), 2);
    const double lowestUnmarked = [&] {
        double low = 2;
        for (std::size_t i = 0; i < 20; ++i) {
            if (c.VariableDefined[i] && !c.VariableWorst[i]) {
                low = std::min(low, c.VariableC[i]);
            }
        }
        return low;
    }();
    for (std::size_t i = 0; i < 20; ++i) {
        if (c.VariableWorst[i]) {
            EXPECT_LE(c.VariableC[i], lowestUnmarked);
        }
    }
}

TEST(VariableCongruence, MarksNoneWhenAllReplicateAlike) {
    const Columns a = SimpleStructure(15, 3, 41);
    const calc::Comparison c = calc::Compare(PairOf(a, a));
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_NEAR(c.VariableC[i], 1.0, 1e-14);
    }
    EXPECT_EQ(std::count(c.VariableWorst.begin(), c.VariableWorst.end(), true), 0);
}

// ---- The chance baseline ----

calc::SolutionPair PermutedB(const calc::SolutionPair &pair,
                             const std::vector<std::size_t> &order) {
    Columns a(pair.A.Factors);
    Columns b(pair.B.Factors);
    for (std::size_t j = 0; j < pair.A.Factors; ++j) {
        for (std::size_t i = 0; i < pair.A.Variables; ++i) {
            a[j].push_back(pair.A.At(i, j));
            b[j].push_back(pair.B.At(order[i], j));
        }
    }
    return PairOf(a, b);
}

struct BaselineCase {
    std::string name;
    std::size_t n, k;
    double noise; // B is A rotated, permuted in its columns and with this much noise added
};

void PrintTo(const BaselineCase &c, std::ostream *os) {
    *os << c.name;
}

calc::SolutionPair BaselinePair(const BaselineCase &b) {
    const Columns a = SimpleStructure(b.n, b.k, 51 + b.n);
    return PairOf(a, Noisy(Times(a, Orthogonal(b.k, 52, false)), b.noise, 53));
}

class BaselineTest : public testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineTest, EachDrawIsTheRotationOfThePermutedRows) {
    const calc::SolutionPair pair = BaselinePair(GetParam());
    const std::size_t k = pair.A.Factors;
    const calc::DrawnCongruences drawn = calc::BaselineDraws(pair, 5, 2);
    const std::vector<double> &draws = drawn.Values;
    ASSERT_EQ(draws.size(), 5 * (k + 1));
    EXPECT_EQ(drawn.Defined, std::vector<std::uint8_t>(draws.size(), 1));
    for (std::int64_t d = 0; d < 5; ++d) {
        const calc::Comparison direct =
            calc::Compare(PermutedB(pair, calc::DrawOrder(pair.A.Variables, d)));
        for (std::size_t j = 0; j < k; ++j) {
            EXPECT_NEAR(draws[static_cast<std::size_t>(d) * (k + 1) + j], direct.ProcrustesC[j],
                        1e-12)
                << "draw " << d << ", factor " << j;
        }
        EXPECT_NEAR(draws[static_cast<std::size_t>(d) * (k + 1) + k], direct.ProcrustesCongruence,
                    1e-12);
    }
}

TEST_P(BaselineTest, SameFiguresWithAnyNumberOfThreads) {
    const calc::SolutionPair pair = BaselinePair(GetParam());
    const calc::Comparison c = calc::Compare(pair);
    const calc::DrawnCongruences one = calc::BaselineDraws(pair, 200, 1);
    for (const unsigned threads : {2U, 3U, 8U, 0U}) {
        const calc::DrawnCongruences again = calc::BaselineDraws(pair, 200, threads);
        EXPECT_EQ(again.Values, one.Values) << threads << " threads";
        EXPECT_EQ(again.Defined, one.Defined) << threads << " threads";
    }
    const calc::Baseline first = calc::RunBaseline(pair, c, 200, 1, {}, {});
    for (const unsigned threads : {1U, 5U}) {
        const calc::Baseline again = calc::RunBaseline(pair, c, 200, threads, {}, {});
        ASSERT_TRUE(again.Complete);
        ASSERT_EQ(again.Factors.size(), first.Factors.size());
        for (std::size_t j = 0; j < first.Factors.size(); ++j) {
            EXPECT_EQ(again.Factors[j].Reaching, first.Factors[j].Reaching);
            EXPECT_EQ(again.Factors[j].P95, first.Factors[j].P95);
            EXPECT_EQ(again.Factors[j].P99, first.Factors[j].P99);
        }
        EXPECT_EQ(again.Whole.P99, first.Whole.P99);
    }
}

TEST_P(BaselineTest, SummarisesTheDraws) {
    const calc::SolutionPair pair = BaselinePair(GetParam());
    const calc::Comparison c = calc::Compare(pair);
    const std::size_t k = pair.A.Factors;
    const std::int64_t m = 300;
    const calc::Baseline b = calc::RunBaseline(pair, c, m, 0, {}, {});
    ASSERT_TRUE(b.Complete);
    EXPECT_EQ(b.Done, m);
    const std::vector<double> draws = calc::BaselineDraws(pair, m, 3).Values;
    for (std::size_t j = 0; j <= k; ++j) {
        const calc::ChanceFigures &f = j < k ? b.Factors[j] : b.Whole;
        const double observed = j < k ? c.ProcrustesC[j] : c.ProcrustesCongruence;
        EXPECT_EQ(f.Observed, observed);
        std::vector<double> column;
        for (std::int64_t d = 0; d < m; ++d) {
            column.push_back(draws[static_cast<std::size_t>(d) * (k + 1) + j]);
        }
        const auto reaching = std::count_if(column.begin(), column.end(), [&](double v) {
            return v >= observed - calc::kReachTolerance;
        });
        EXPECT_EQ(f.Reaching, reaching);
        EXPECT_EQ(f.Share, static_cast<double>(reaching + 1) / static_cast<double>(m + 1));
        std::sort(column.begin(), column.end());
        // 299 * .95 = 284.05 and 299 * .99 = 296.01: between the ranks, by those fractions.
        EXPECT_EQ(f.Undefined, 0);
        EXPECT_NEAR(*f.P95, column[284] + .05 * (column[285] - column[284]), 1e-12);
        EXPECT_NEAR(*f.P99, column[296] + .01 * (column[297] - column[296]), 1e-12);
        EXPECT_LE(*f.P95, *f.P99);
    }
    // A solution that replicates beats every reordering of its rows.
    EXPECT_EQ(b.Whole.Reaching, 0);
    EXPECT_GT(b.Whole.Observed, b.Whole.P99);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaselineTest,
                         testing::Values(BaselineCase{"FifteenByFive", 15, 5, .1},
                                         BaselineCase{"FortyByThree", 40, 3, .2},
                                         BaselineCase{"TwoHundredByTen", 200, 10, .15}),
                         CaseName<BaselineCase>);

TEST(Baseline, StopsWhenAsked) {
    const calc::SolutionPair pair = BaselinePair({"", 100, 8, .1});
    const calc::Comparison c = calc::Compare(pair);
    std::stop_source source;
    std::atomic<int> reports{0};
    const calc::Baseline b = calc::RunBaseline(pair, c, calc::kMaxDraws, 4, source.get_token(),
                                               [&](std::int64_t, std::int64_t) {
                                                   ++reports;
                                                   source.request_stop();
                                               });
    EXPECT_FALSE(b.Complete);
    EXPECT_GE(reports.load(), 1);
    EXPECT_LT(b.Done, calc::kMaxDraws / 10);
    EXPECT_TRUE(b.Factors.empty());

    std::stop_source before;
    before.request_stop();
    const calc::Baseline none = calc::RunBaseline(pair, c, 1000, 4, before.get_token(), {});
    EXPECT_FALSE(none.Complete);
    EXPECT_EQ(none.Done, 0);
}

TEST(Baseline, ReportsProgressUpToTheLastDraw) {
    const calc::SolutionPair pair = BaselinePair({"", 30, 4, .1});
    const calc::Comparison c = calc::Compare(pair);
    std::mutex lock;
    std::vector<std::int64_t> seen;
    const calc::Baseline b =
        calc::RunBaseline(pair, c, 1000, 4, {}, [&](std::int64_t done, std::int64_t total) {
            const std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(total, 1000);
            seen.push_back(done);
        });
    ASSERT_TRUE(b.Complete);
    EXPECT_EQ(seen.size(), 100U); // once for each per cent
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 1000);
}

TEST(Baseline, NeedsTheRotation) {
    const calc::SolutionPair pair = PairOf(SimpleStructure(12, 3, 61), SimpleStructure(12, 2, 62));
    const calc::Comparison c = calc::Compare(pair);
    ASSERT_FALSE(c.HasProcrustes);
    const calc::Baseline b = calc::RunBaseline(pair, c, 100, 2, {}, {});
    EXPECT_FALSE(b.Complete);
    EXPECT_EQ(b.Done, 0);
}

// Up to eight variables the baseline is exact: every ordering once, the figures recomputed here
// from each ordering's own comparison, the orderings enumerated apart from DrawOrder.
TEST(Baseline, TakesEveryOrderingUpToEightVariables) {
    for (const std::size_t n : {std::size_t{4}, std::size_t{6}}) {
        const Columns a = SimpleStructure(n, 2, 91);
        const calc::SolutionPair pair =
            PairOf(a, Noisy(Times(a, Orthogonal(2, 92, false)), .2, 93));
        const calc::Comparison c = calc::Compare(pair);
        const calc::Baseline b = calc::RunBaseline(pair, c, 1000, 2, {}, {});
        ASSERT_TRUE(b.Complete && b.Exact);
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::vector<std::vector<double>> drawn(3);
        do {
            const calc::Comparison d = calc::Compare(PermutedB(pair, order));
            drawn[0].push_back(d.ProcrustesC[0]);
            drawn[1].push_back(d.ProcrustesC[1]);
            drawn[2].push_back(d.ProcrustesCongruence);
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(b.Draws, static_cast<std::int64_t>(drawn[0].size())) << n << " variables";
        for (std::size_t j = 0; j < 3; ++j) {
            const calc::ChanceFigures &f = j < 2 ? b.Factors[j] : b.Whole;
            std::vector<double> &values = drawn[j];
            const auto reaching = std::count_if(values.begin(), values.end(), [&](double v) {
                return v >= *f.Observed - calc::kReachTolerance;
            });
            EXPECT_GE(reaching, 1); // B's own order among them
            EXPECT_EQ(f.Reaching, reaching);
            EXPECT_EQ(*f.Share, static_cast<double>(reaching) / static_cast<double>(values.size()));
            std::sort(values.begin(), values.end());
            const double h = .95 * static_cast<double>(values.size() - 1);
            const auto low = static_cast<std::size_t>(h);
            EXPECT_NEAR(*f.P95,
                        values[low] +
                            (h - static_cast<double>(low)) * (values[low + 1] - values[low]),
                        1e-12);
        }
    }
    // Every draw a different ordering, draw 0 B's own; nine variables are drawn at random.
    std::set<std::vector<std::size_t>> seen;
    for (std::int64_t k = 0; k < 720; ++k) {
        seen.insert(calc::DrawOrder(6, k));
    }
    EXPECT_EQ(seen.size(), 720U);
    EXPECT_EQ(calc::DrawOrder(6, 0), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(calc::ExactBaseline(9));
    EXPECT_EQ(calc::BaselineDrawCount(9, 1000), 1000);
    EXPECT_EQ(calc::BaselineDrawCount(8, 1000), 40320);
}

// B with two equal columns and two zero rows: B has rank 1, so B * T has columns that are 0,
// observed and in many draws.
calc::SolutionPair RankDeficientPair() {
    return PairOf({{-.784, .272, .03}, {-.749, .113, -.089}, {-.728, 0, .486}},
                  {{0, .663, 0}, {0, .663, 0}, {0, .219, 0}});
}

TEST(Baseline, CountsTheDrawsWhoseCongruenceIsNotDefined) {
    const calc::SolutionPair pair = RankDeficientPair();
    const calc::Comparison c = calc::Compare(pair);
    ASSERT_TRUE(c.HasProcrustes);
    EXPECT_EQ(c.ProcrustesDefined, (std::vector<bool>{true, true, false})); // a zero column
    // Three variables: every one of the 3! orderings, whatever the draws asked for.
    const calc::Baseline b = calc::RunBaseline(pair, c, 1000, 3, {}, {});
    ASSERT_TRUE(b.Complete);
    ASSERT_TRUE(b.Exact);
    const std::int64_t m = b.Draws;
    ASSERT_EQ(m, 6);
    const calc::DrawnCongruences drawn = calc::BaselineDraws(pair, m, 2);
    for (std::size_t j = 0; j <= 3; ++j) {
        const calc::ChanceFigures &f = j < 3 ? b.Factors[j] : b.Whole;
        std::vector<double> defined;
        for (std::int64_t d = 0; d < m; ++d) {
            const std::size_t at = static_cast<std::size_t>(d) * drawn.Width + j;
            if (drawn.Defined[at] != 0) {
                EXPECT_GE(drawn.Values[at], -1.0);
                EXPECT_LE(drawn.Values[at], 1.0);
                defined.push_back(drawn.Values[at]);
            }
        }
        EXPECT_EQ(f.Undefined, m - static_cast<std::int64_t>(defined.size())) << "row " << j;
        ASSERT_TRUE(f.P95 && f.P99);
        EXPECT_TRUE(std::isfinite(*f.P95) && std::isfinite(*f.P99));
        EXPECT_LE(*f.P99, 1.0);
        if (j == 2) {
            EXPECT_FALSE(f.Observed); // nothing to reach: no share
            EXPECT_FALSE(f.Share);
            EXPECT_GT(f.Undefined, 0);
            EXPECT_LT(f.Undefined, m);
            continue;
        }
        ASSERT_TRUE(f.Observed && f.Share);
        const auto reaching = std::count_if(defined.begin(), defined.end(), [&](double v) {
            return v >= *f.Observed - calc::kReachTolerance;
        });
        // The share is of the defined orderings: an undefined one is none below the observed c;
        // the observed ordering is among them, so it is not counted again.
        EXPECT_EQ(f.Reaching, reaching);
        EXPECT_EQ(*f.Share, static_cast<double>(reaching) / static_cast<double>(defined.size()));
    }
    EXPECT_EQ(b.Whole.Undefined, 0);
}

// c does not change when a solution is multiplied by a power of two: loadings near 1e-100 and
// 1e-200 give exactly the figures of their ordinary copies, in the comparison and the draws, and
// the RMS is theirs times the power.
class TinyBaselineTest : public testing::TestWithParam<int> {};

TEST_P(TinyBaselineTest, GivesTheFiguresOfTheOrdinaryCopy) {
    const Columns a = SimpleStructure(12, 3, 81);
    const Columns b = Noisy(Times(a, Orthogonal(3, 82, false)), .2, 83);
    const auto scaled = [](Columns columns) {
        for (auto &column : columns) {
            for (double &v : column) {
                v = std::ldexp(v, GetParam());
            }
        }
        return columns;
    };
    const calc::SolutionPair ordinary = PairOf(a, b);
    const calc::SolutionPair tiny = PairOf(scaled(a), scaled(b));
    const calc::Comparison c = calc::Compare(ordinary);
    const calc::Comparison t = calc::Compare(tiny);
    EXPECT_EQ(t.Rotation, c.Rotation);
    EXPECT_EQ(t.ProcrustesC, c.ProcrustesC);
    EXPECT_EQ(t.ProcrustesCongruence, c.ProcrustesCongruence);
    EXPECT_EQ(t.VariableC, c.VariableC);
    // The differences' squares would underflow: the RMS is the ordinary copy's, scaled.
    EXPECT_EQ(t.AlignedRms, std::ldexp(c.AlignedRms, GetParam()));
    EXPECT_EQ(t.ProcrustesRms, std::ldexp(c.ProcrustesRms, GetParam()));
    const calc::DrawnCongruences drawnC = calc::BaselineDraws(ordinary, 200, 2);
    const calc::DrawnCongruences drawnT = calc::BaselineDraws(tiny, 200, 2);
    EXPECT_EQ(drawnT.Values, drawnC.Values);
    EXPECT_EQ(drawnT.Defined, drawnC.Defined);
    const calc::Baseline bc = calc::RunBaseline(ordinary, c, 200, 2, {}, {});
    const calc::Baseline bt = calc::RunBaseline(tiny, t, 200, 2, {}, {});
    for (std::size_t j = 0; j <= 3; ++j) {
        const calc::ChanceFigures &fc = j < 3 ? bc.Factors[j] : bc.Whole;
        const calc::ChanceFigures &ft = j < 3 ? bt.Factors[j] : bt.Whole;
        EXPECT_EQ(ft.Reaching, fc.Reaching) << "row " << j;
        EXPECT_EQ(ft.Share, fc.Share) << "row " << j;
        EXPECT_EQ(ft.P95, fc.P95) << "row " << j;
        EXPECT_EQ(ft.P99, fc.P99) << "row " << j;
    }
}

// 2^-332 is about 1e-100, 2^-665 about 1e-200.
INSTANTIATE_TEST_SUITE_P(Exponents, TinyBaselineTest, testing::Values(-332, -665, -900));

// ---- Every printed digit true ----

// At the largest size the comparison takes, 10,000 x 50: every c of the matrix, the aligned
// solution's c (a sum over 500,000 cells) and its RMS agree in all 15 printed digits with exact
// arithmetic on the loadings as read, or are one unit of the last digit off. The loadings lie on
// a grid of 2^-51, where exact sums fit in 128 bits.
TEST(PrintedDigits, HoldAtTenThousandByFifty) {
    constexpr std::size_t n = 10'000;
    constexpr std::size_t k = 50;
    const auto onGrid = [](Columns columns) {
        for (auto &column : columns) {
            for (double &v : column) {
                v = kavotest::OnGrid(v);
            }
        }
        return columns;
    };
    const Columns a = onGrid(SimpleStructure(n, k, 91));
    Columns b(k);
    for (std::size_t j = 0; j < k; ++j) { // A's factors in reverse order, every third reflected
        b[j] = a[k - 1 - j];
        if (j % 3 == 0) {
            b[j] = Minus(b[j]).front();
        }
    }
    b = onGrid(Noisy(b, .2, 92));
    const calc::Comparison c = calc::Compare(PairOf(a, b));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            const kavotest::Quad exact = kavotest::QuadC(kavotest::GridSumsOf(a[i], b[j]));
            const std::string printed = calc::PlainText(c.Congruence.At(i, j));
            wrong += kavotest::PrintedDigitsHold(printed, exact) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0U) << "cells of the congruence matrix with a wrong digit";

    ASSERT_EQ(c.Pairs.size(), k);
    std::vector<double> x;
    std::vector<double> y;
    for (const calc::FactorPair &p : c.Pairs) {
        EXPECT_EQ(p.B, k - 1 - p.A);
        x.insert(x.end(), a[p.A].begin(), a[p.A].end());
        for (const double v : b[p.B]) {
            y.push_back(p.Reflected ? -v : v);
        }
    }
    const kavotest::Quad aligned = kavotest::QuadC(kavotest::GridSumsOf(x, y));
    EXPECT_TRUE(kavotest::PrintedDigitsHold(calc::PlainText(c.AlignedCongruence), aligned))
        << calc::PlainText(c.AlignedCongruence) << " against " << static_cast<double>(aligned);
    kavotest::Int128 squares = 0; // of the differences, in units of 2^-102
    for (std::size_t i = 0; i < x.size(); ++i) {
        const kavotest::Int128 d = kavotest::GridUnits(x[i]) - kavotest::GridUnits(y[i]);
        squares += d * d;
    }
    const kavotest::Quad rms = kavotest::QuadRoot(static_cast<kavotest::Quad>(squares) /
                                                  static_cast<kavotest::Quad>(x.size())) /
                               static_cast<kavotest::Quad>(0x1p51);
    EXPECT_TRUE(kavotest::PrintedDigitsHold(calc::PlainText(c.AlignedRms), rms))
        << calc::PlainText(c.AlignedRms) << " against " << static_cast<double>(rms);
}

} // namespace
