// Tests of each variable left out of the orthogonal rotation: against the rotation found again
// from scratch without that variable, the marks, and the run's threads, stop and progress.
#include "calc/compare/influence.h"

#include "calc/compare/compare.h"
#include "tests/calc/compare/pairs.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using kavotest::Columns;
using LongMatrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;

// The solution congruence after rotation without variable `left`, in long double from the other
// variables' rows alone: the sum of the singular values of their B'A over the root of their
// sums of squares.
long double DirectlyWithout(const calc::SolutionPair &pair, std::size_t left) {
    const std::size_t k = pair.A.Factors;
    LongMatrix cross = LongMatrix::Zero(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k));
    long double xx = 0;
    long double yy = 0;
    for (std::size_t i = 0; i < pair.A.Variables; ++i) {
        if (i == left) {
            continue;
        }
        for (std::size_t p = 0; p < k; ++p) {
            const long double b = pair.B.At(i, p);
            xx += static_cast<long double>(pair.A.At(i, p)) * pair.A.At(i, p);
            yy += b * b;
            for (std::size_t q = 0; q < k; ++q) {
                cross(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(q)) +=
                    b * pair.A.At(i, q);
            }
        }
    }
    const Eigen::JacobiSVD<LongMatrix> svd(cross);
    return svd.singularValues().sum() / std::sqrt(xx * yy);
}

calc::LeaveOneOut LeaveEachOut(const calc::SolutionPair &pair, unsigned threads = 0) {
    return calc::RunLeaveOneOut(pair, calc::Compare(pair), threads, {}, {});
}

struct LeaveCase {
    std::string name;
    std::size_t n, k;
    double noise;
    std::uint64_t seed;
};

void PrintTo(const LeaveCase &c, std::ostream *os) {
    *os << c.name;
}

class LeaveOneOutTest : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveOneOutTest, IsTheRotationFoundAgainWithoutTheVariable) {
    const LeaveCase &c = GetParam();
    const calc::SolutionPair pair = kavotest::PairOf(
        kavotest::SimpleStructure(c.n, c.k, c.seed),
        kavotest::Noisy(kavotest::SimpleStructure(c.n, c.k, c.seed + 1), c.noise, c.seed + 2));
    const calc::Comparison full = calc::Compare(pair);
    const calc::LeaveOneOut out = calc::RunLeaveOneOut(pair, full, 3, {}, {});
    ASSERT_TRUE(out.Complete);
    ASSERT_EQ(out.Without.size(), c.n);
    for (std::size_t i = 0; i < c.n; ++i) {
        const calc::Comparison again = calc::Compare(kavotest::Without(pair, i));
        EXPECT_TRUE(out.Defined[i]);
        EXPECT_NEAR(out.Without[i], again.ProcrustesCongruence, 1e-14) << "variable " << i;
        EXPECT_EQ(out.Change[i], out.Without[i] - full.ProcrustesCongruence);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveOneOutTest,
                         testing::Values(LeaveCase{"OneFactor", 10, 1, .3, 71},
                                         LeaveCase{"TwoFactors", 12, 2, .2, 72},
                                         LeaveCase{"FiveFactors", 40, 5, .3, 73},
                                         LeaveCase{"AsManyFactorsAsVariables", 4, 4, .5, 74},
                                         LeaveCase{"Unrelated", 30, 3, 1, 75}),
                         [](const testing::TestParamInfo<LeaveCase> &info) {
                             return info.param.name;
                         });

// One variable holds nearly all of the sums: leaving it out leaves the others' share, which a
// difference of the totals and its own would cancel to rounding. Each row, that one too, is
// the direct recomputation in long double to its printed digits.
TEST(LeaveOneOut, AVariableHoldingNearlyAllTheSumsIsLeftOutExactly) {
    for (const double tiny : {1e-9, 1e-7, 1e-4, 1e-2}) {
        calc::SplitMix64 random(91);
        Columns a(2), b(2);
        a[0].push_back(.9);
        a[1].push_back(.3);
        b[0].push_back(.85);
        b[1].push_back(.35);
        for (int i = 0; i < 5; ++i) {
            for (std::size_t j = 0; j < 2; ++j) {
                a[j].push_back(tiny * kavotest::Uniform(random, -1, 1));
                b[j].push_back(tiny * kavotest::Uniform(random, -1, 1));
            }
        }
        const calc::SolutionPair pair = kavotest::PairOf(a, b);
        const calc::Comparison full = calc::Compare(pair);
        const calc::LeaveOneOut out = calc::RunLeaveOneOut(pair, full, 1, {}, {});
        ASSERT_TRUE(out.Complete);
        for (std::size_t i = 0; i < 6; ++i) {
            ASSERT_TRUE(out.Defined[i]) << tiny << ", variable " << i;
            const long double exact = DirectlyWithout(pair, i);
            EXPECT_NEAR(out.Without[i], static_cast<double>(exact), 4e-16)
                << tiny << ", variable " << i;
            EXPECT_EQ(out.Change[i], out.Without[i] - full.ProcrustesCongruence);
        }
    }
}

// Ordinary solutions of many variables and factors, taken by the downdate, to their digits.
TEST(LeaveOneOut, KeepsItsDigitsAgainstADirectRecomputationInLongDouble) {
    for (const std::size_t k : {2U, 7U, 20U}) {
        const calc::SolutionPair pair =
            kavotest::PairOf(kavotest::SimpleStructure(60, k, 93 + k),
                             kavotest::Noisy(kavotest::SimpleStructure(60, k, 93 + k), .3, 94 + k));
        const calc::LeaveOneOut out = LeaveEachOut(pair, 2);
        ASSERT_TRUE(out.Complete);
        for (std::size_t i = 0; i < 60; ++i) {
            EXPECT_NEAR(out.Without[i], static_cast<double>(DirectlyWithout(pair, i)), 1e-15)
                << k << " factors, variable " << i;
        }
    }
}

TEST(LeaveOneOut, MarksTheVariablesThatSpoilTheFit) {
    // B is A with a little noise, but variables 3 and 17 of B load where A's do not.
    const Columns a = kavotest::SimpleStructure(30, 3, 81);
    Columns b = kavotest::Noisy(a, .05, 82);
    for (const std::size_t spoiled : {3U, 17U}) {
        for (std::size_t j = 0; j < 3; ++j) {
            b[j][spoiled] = j == (spoiled + 1) % 3 ? .9 : -.1;
        }
    }
    const calc::LeaveOneOut out = LeaveEachOut(kavotest::PairOf(a, b));
    ASSERT_TRUE(out.Complete);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(out.Marked[i], i == 3 || i == 17) << "variable " << i;
        if (i != 3 && i != 17) {
            EXPECT_LT(out.Change[i], out.Change[3]);
            EXPECT_LT(out.Change[i], out.Change[17]);
        }
    }
    EXPECT_GT(out.Change[3], 0);
}

TEST(LeaveOneOut, MarksNoneWhenNoRemovalRaisesTheFit) {
    // B is A rotated: every variable fits perfectly, and leaving one out changes nothing.
    const Columns a = kavotest::SimpleStructure(20, 2, 83);
    const double c = std::cos(.7);
    const double s = std::sin(.7);
    const calc::LeaveOneOut out =
        LeaveEachOut(kavotest::PairOf(a, kavotest::Times(a, {c, s, -s, c})));
    ASSERT_TRUE(out.Complete);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_NEAR(out.Without[i], 1.0, 1e-14);
        EXPECT_FALSE(out.Marked[i]) << "variable " << i;
    }
}

TEST(LeaveOneOut, AVariableWithoutWhichASolutionIsAllZeroIsNotDefined) {
    // Leaving out the second variable leaves A with only a row of zeros.
    const calc::LeaveOneOut out =
        LeaveEachOut(kavotest::PairOf({{0, .5, .2}, {0, .3, .6}}, {{.1, .5, .2}, {.2, .3, .6}}));
    ASSERT_TRUE(out.Complete);
    EXPECT_TRUE(out.Defined[1]);
    EXPECT_TRUE(out.Defined[2]);
    const calc::LeaveOneOut two =
        LeaveEachOut(kavotest::PairOf({{0, .5}, {0, .3}}, {{.1, .5}, {.2, .3}}));
    EXPECT_TRUE(two.Defined[0]);
    EXPECT_FALSE(two.Defined[1]);
    EXPECT_EQ(two.Without[1], 0.0);
    EXPECT_FALSE(two.Marked[1]);
}

TEST(LeaveOneOut, SameFiguresWithAnyNumberOfThreads) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(300, 6, 84),
                         kavotest::Noisy(kavotest::SimpleStructure(300, 6, 84), .3, 85));
    const calc::LeaveOneOut one = LeaveEachOut(pair, 1);
    const calc::LeaveOneOut many = LeaveEachOut(pair, 7);
    EXPECT_EQ(one.Without, many.Without);
    EXPECT_EQ(one.Marked, many.Marked);
}

TEST(LeaveOneOut, StopsWhenAskedAndReportsProgress) {
    const calc::SolutionPair pair =
        kavotest::PairOf(kavotest::SimpleStructure(500, 4, 86),
                         kavotest::Noisy(kavotest::SimpleStructure(500, 4, 86), .3, 87));
    const calc::Comparison comparison = calc::Compare(pair);
    std::stop_source source;
    std::int64_t last = 0;
    const calc::LeaveOneOut stopped = calc::RunLeaveOneOut(pair, comparison, 1, source.get_token(),
                                                           [&](std::int64_t done, std::int64_t) {
                                                               last = done;
                                                               if (done >= 100) {
                                                                   source.request_stop();
                                                               }
                                                           });
    EXPECT_FALSE(stopped.Complete);
    EXPECT_LT(stopped.Done, 500);
    EXPECT_GE(stopped.Done, 100);
    EXPECT_TRUE(stopped.Without.empty());
    std::int64_t total = 0;
    const calc::LeaveOneOut whole =
        calc::RunLeaveOneOut(pair, comparison, 2, {}, [&](std::int64_t done, std::int64_t all) {
            last = std::max(last, done);
            total = all;
        });
    EXPECT_TRUE(whole.Complete);
    EXPECT_EQ(last, 500);
    EXPECT_EQ(total, 500);
}

TEST(LeaveOneOut, NeedsTheRotation) {
    const calc::SolutionPair pair = kavotest::PairOf(kavotest::SimpleStructure(12, 3, 88),
                                                     kavotest::SimpleStructure(12, 2, 89));
    const calc::LeaveOneOut out = LeaveEachOut(pair);
    EXPECT_FALSE(out.Complete);
    EXPECT_TRUE(out.Without.empty());
}

} // namespace
