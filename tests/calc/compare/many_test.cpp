// Many solutions toward a target or their consensus: closed forms (rotated, reflected and
// shuffled copies of one solution), a factor replaced by noise, the consensus loss, the matching
// against every signed permutation, lining up by name and position, and every figure against a
// recomputation from scratch.
#include "calc/compare/many.h"

#include "pairs.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using kavotest::Columns;
using Dense = Eigen::MatrixXd;

Dense DenseOf(const calc::Matrix<double> &m) {
    return Eigen::Map<const Dense>(m.Data(), static_cast<Eigen::Index>(m.Rows()),
                                   static_cast<Eigen::Index>(m.Columns()));
}

Columns ColumnsOf(const Dense &m) {
    Columns columns(static_cast<std::size_t>(m.cols()));
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
        for (Eigen::Index i = 0; i < m.rows(); ++i) {
            columns[static_cast<std::size_t>(j)].push_back(m(i, j));
        }
    }
    return columns;
}

// A random orthogonal k x k matrix, reflections included, from Kavo's generator.
Dense RandomOrthogonal(std::size_t k, std::uint64_t seed) {
    calc::SplitMix64 random(seed);
    Dense m(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k));
    for (Eigen::Index i = 0; i < m.size(); ++i) {
        m.data()[i] = kavotest::Uniform(random, -1, 1);
    }
    return Eigen::HouseholderQR<Dense>(m).householderQ();
}

// The columns rotated by a random T, then shuffled and some reflected: what another analysis
// of the same structure may print.
Dense Disguised(const Dense &a, std::uint64_t seed) {
    const auto k = static_cast<std::size_t>(a.cols());
    Dense rotated = a * RandomOrthogonal(k, seed);
    std::vector<std::size_t> order(k);
    std::iota(order.begin(), order.end(), std::size_t{0});
    calc::SplitMix64 random(seed + 7);
    calc::Shuffle(order, random);
    Dense out(a.rows(), a.cols());
    for (std::size_t j = 0; j < k; ++j) {
        const double sign = (random.Next() & 1) != 0 ? -1 : 1;
        out.col(static_cast<Eigen::Index>(j)) =
            sign * rotated.col(static_cast<Eigen::Index>(order[j]));
    }
    return out;
}

calc::NamedSolution Named(const Dense &m, std::size_t index) {
    return {"Solution " + std::to_string(index + 1), "clipboard",
            kavotest::SolutionOf(ColumnsOf(m))};
}

calc::ManyOptions Toward(std::optional<std::size_t> target) {
    calc::ManyOptions options;
    options.Target = target;
    return options;
}

calc::SolutionSet SetOf(const std::vector<Dense> &solutions,
                        std::optional<std::size_t> target = std::nullopt) {
    std::vector<calc::NamedSolution> named;
    for (std::size_t s = 0; s < solutions.size(); ++s) {
        named.push_back(Named(solutions[s], s));
    }
    calc::SetReading reading = calc::LineUp(std::move(named), target);
    EXPECT_TRUE(reading.Read) << reading.Problem;
    return reading.Set;
}

Dense Structure(std::size_t n, std::size_t k, std::uint64_t seed) {
    const Columns c = kavotest::SimpleStructure(n, k, seed);
    return DenseOf(kavotest::SolutionOf(c).Loadings);
}

// The Procrustes rotation as the textbooks give it: U V' of the SVD of B'A.
Dense PlainProcrustes(const Dense &target, const Dense &b) {
    const Eigen::JacobiSVD<Dense> svd(b.transpose() * target,
                                      Eigen::ComputeFullU | Eigen::ComputeFullV);
    return svd.matrixU() * svd.matrixV().transpose();
}

double PlainC(const Dense &x, const Dense &y) {
    return (x.array() * y.array()).sum() / std::sqrt(x.squaredNorm() * y.squaredNorm());
}

TEST(ManySolutions, DisguisedCopiesGiveTheSolutionAsConsensusAndEveryCongruenceOne) {
    for (const std::size_t k : {1U, 2U, 4U, 7U}) {
        const Dense a = Structure(30, k, 11 + k);
        std::vector<Dense> copies{a};
        for (std::uint64_t s = 1; s < 6; ++s) {
            copies.push_back(Disguised(a, 100 * k + s));
        }
        const calc::SolutionSet set = SetOf(copies);
        for (const std::optional<std::size_t> target :
             {std::optional<std::size_t>(), std::optional<std::size_t>(3)}) {
            SCOPED_TRACE(testing::Message() << k << " factors, target " << target.value_or(99));
            const calc::ManyComparison m = calc::CompareMany(set, Toward(target), 2);
            ASSERT_TRUE(m.Complete);
            const Dense expected = target ? copies[*target] : a;
            EXPECT_LT((DenseOf(m.Target.Loadings) - expected).cwiseAbs().maxCoeff(), 1e-12);
            if (!target) {
                EXPECT_TRUE(m.Consensus->Converged);
                // Each round takes the loss about a hundredfold lower, down to its rounding.
                EXPECT_LE(m.Consensus->Rounds, 20);
                EXPECT_LT(m.Consensus->Loss, 1e-24);
            }
            for (std::size_t s = 0; s < copies.size(); ++s) {
                const calc::SolutionFit &fit = m.Fits[s];
                for (std::size_t f = 0; f < k; ++f) {
                    EXPECT_TRUE(fit.FactorDefined[f]);
                    EXPECT_NEAR(fit.FactorC[f], 1, 1e-13);
                }
                EXPECT_NEAR(fit.C, 1, 1e-13);
                EXPECT_LT(fit.Rms, 1e-13);
                for (std::size_t t = 0; t < copies.size(); ++t) {
                    EXPECT_NEAR(m.Between.At(s, t), 1, 1e-13);
                }
                for (const double c : fit.VariableC) {
                    EXPECT_NEAR(c, 1, 1e-13);
                }
            }
        }
    }
}

TEST(ManySolutions, AFactorReplacedByNoiseAloneFallsBelowTheThresholds) {
    const Dense a = Structure(60, 4, 5);
    std::vector<Dense> solutions;
    for (std::uint64_t s = 0; s < 6; ++s) {
        solutions.push_back(
            DenseOf(kavotest::SolutionOf(kavotest::Noisy(ColumnsOf(a), .03, 40 + s)).Loadings));
    }
    calc::SplitMix64 random(77);
    for (Eigen::Index i = 0; i < a.rows(); ++i) {
        solutions[4](i, 2) = kavotest::Uniform(random, -.6, .6);
    }
    solutions[4] = Disguised(solutions[4], 9); // where it sits in that solution does not matter
    for (const std::optional<std::size_t> target :
         {std::optional<std::size_t>(), std::optional<std::size_t>(0)}) {
        const calc::ManyComparison m = calc::CompareMany(SetOf(solutions), Toward(target), 0);
        ASSERT_TRUE(m.Complete);
        std::vector<std::pair<std::size_t, std::size_t>> low;
        for (std::size_t s = 0; s < solutions.size(); ++s) {
            for (std::size_t f = 0; f < 4; ++f) {
                if (m.Fits[s].FactorC[f] < .95) {
                    low.emplace_back(s, f);
                }
            }
        }
        ASSERT_EQ(low.size(), 1U);
        EXPECT_EQ(low.front(), std::make_pair(std::size_t{4}, std::size_t{2}));
        EXPECT_LT(m.Fits[4].FactorC[2], .85);
    }
}

TEST(ManySolutions, TheConsensusLossNeverRisesAndEndsWhereEachRotationIsOptimal) {
    for (const std::uint64_t seed : {1U, 2U, 3U}) {
        const Dense a = Structure(50, 5, seed);
        std::vector<Dense> solutions;
        for (std::uint64_t s = 0; s < 8; ++s) {
            const Dense noisy = DenseOf(
                kavotest::SolutionOf(kavotest::Noisy(ColumnsOf(a), .2, 10 * seed + s)).Loadings);
            solutions.push_back(Disguised(noisy, 1000 * seed + s));
        }
        const calc::SolutionSet set = SetOf(solutions);
        const calc::ConsensusFit fit = calc::GeneralizedProcrustes(set);
        ASSERT_TRUE(fit.Complete);
        EXPECT_TRUE(fit.Converged);
        ASSERT_EQ(fit.Losses.size(), static_cast<std::size_t>(fit.Rounds) + 1);
        for (std::size_t r = 1; r < fit.Losses.size(); ++r) {
            EXPECT_LE(fit.Losses[r], fit.Losses[r - 1] * (1 + 1e-14)) << "round " << r;
        }
        EXPECT_LT(fit.Losses.back(), fit.Losses.front());
        // G is the mean of the rotated solutions, each T orthogonal and, at the end, the
        // Procrustes rotation of its solution toward G; G faces the first solution.
        Dense mean = Dense::Zero(a.rows(), a.cols());
        double loss = 0;
        const Dense g = DenseOf(fit.Loadings);
        for (std::size_t s = 0; s < solutions.size(); ++s) {
            const Dense t = DenseOf(fit.Rotations[s]);
            EXPECT_LT((t.transpose() * t - Dense::Identity(5, 5)).cwiseAbs().maxCoeff(), 1e-13);
            EXPECT_LT((t - PlainProcrustes(g, solutions[s])).cwiseAbs().maxCoeff(), 1e-6);
            mean += solutions[s] * t / static_cast<double>(solutions.size());
            loss += (solutions[s] * t - g).squaredNorm();
        }
        EXPECT_LT((mean - g).cwiseAbs().maxCoeff(), 1e-13);
        EXPECT_NEAR(loss, fit.Loss, 1e-12 * fit.Loss);
        EXPECT_LT((PlainProcrustes(solutions[0], g) - Dense::Identity(5, 5)).cwiseAbs().maxCoeff(),
                  1e-12);
    }
}

// The best signed permutation by trying every one: the largest sum of |c|.
double BestSum(const calc::Matrix<double> &c) {
    std::vector<std::size_t> order(c.Columns());
    std::iota(order.begin(), order.end(), std::size_t{0});
    double best = -1;
    do {
        double sum = 0;
        for (std::size_t i = 0; i < c.Rows(); ++i) {
            sum += std::fabs(c.At(i, order[i]));
        }
        best = std::max(best, sum);
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

TEST(ManySolutions, EachSolutionIsMatchedToTheFirstAsTryingEverySignedPermutationFinds) {
    calc::SplitMix64 random(2024);
    for (std::size_t k = 1; k <= 5; ++k) {
        for (int trial = 0; trial < 20; ++trial) {
            // Unstructured loadings as often as structured ones: near ties are the hard case.
            const Dense first = trial % 2 == 0 ? Structure(12, k, 300 + trial)
                                               : Disguised(Structure(12, k, 400 + trial), trial);
            Dense other(12, static_cast<Eigen::Index>(k));
            for (Eigen::Index i = 0; i < other.size(); ++i) {
                other.data()[i] = kavotest::Uniform(random, -.9, .9);
            }
            const calc::Solution a = kavotest::SolutionOf(ColumnsOf(first));
            const calc::Solution b = kavotest::SolutionOf(ColumnsOf(other));
            const Dense t = DenseOf(calc::MatchedTo(a, b));
            // A signed permutation whose sum of c is the best sum of |c|.
            EXPECT_EQ((t.array() != 0).count(), static_cast<Eigen::Index>(k));
            EXPECT_EQ((t.cwiseAbs().colwise().sum().array() == 1).count(),
                      static_cast<Eigen::Index>(k));
            const Dense matched = other * t;
            double sum = 0;
            for (Eigen::Index j = 0; j < first.cols(); ++j) {
                const double c = PlainC(first.col(j), matched.col(j));
                EXPECT_GE(c, 0);
                sum += c;
            }
            EXPECT_NEAR(sum, BestSum(calc::CongruenceMatrix(a, b)), 1e-12)
                << k << " factors, trial " << trial;
        }
    }
}

TEST(ManySolutions, EveryFigureAgreesWithARecomputationFromScratch) {
    const Dense a = Structure(40, 3, 8);
    std::vector<Dense> solutions;
    for (std::uint64_t s = 0; s < 5; ++s) {
        solutions.push_back(Disguised(
            DenseOf(kavotest::SolutionOf(kavotest::Noisy(ColumnsOf(a), .25, 60 + s)).Loadings),
            70 + s));
    }
    for (const std::optional<std::size_t> target :
         {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
        const calc::SolutionSet set = SetOf(solutions);
        const calc::ManyComparison m = calc::CompareMany(set, Toward(target), 3);
        ASSERT_TRUE(m.Complete);
        const Dense g = DenseOf(m.Target.Loadings);
        std::vector<Dense> aligned;
        for (std::size_t s = 0; s < solutions.size(); ++s) {
            const calc::SolutionFit &fit = m.Fits[s];
            aligned.emplace_back(solutions[s] * PlainProcrustes(g, solutions[s]));
            EXPECT_LT((DenseOf(fit.Aligned) - aligned.back()).cwiseAbs().maxCoeff(), 1e-12);
            for (Eigen::Index f = 0; f < 3; ++f) {
                EXPECT_NEAR(fit.FactorC[static_cast<std::size_t>(f)],
                            PlainC(g.col(f), aligned.back().col(f)), 1e-12);
            }
            EXPECT_NEAR(fit.C, PlainC(g, aligned.back()), 1e-12);
            EXPECT_NEAR(fit.Rms, std::sqrt((g - aligned.back()).squaredNorm() / (40 * 3)), 1e-12);
            for (Eigen::Index i = 0; i < 40; ++i) {
                EXPECT_NEAR(fit.VariableC[static_cast<std::size_t>(i)],
                            PlainC(g.row(i), aligned.back().row(i)), 1e-12);
            }
        }
        for (std::size_t s = 0; s < solutions.size(); ++s) {
            for (std::size_t t = 0; t < solutions.size(); ++t) {
                EXPECT_NEAR(m.Between.At(s, t), PlainC(aligned[s], aligned[t]), 1e-12);
            }
        }
        if (!target) {
            // The consensus as its definition gives it: the mean of the aligned solutions.
            Dense mean = Dense::Zero(40, 3);
            for (const Dense &y : aligned) {
                mean += y / 5.0;
            }
            EXPECT_LT((mean - g).cwiseAbs().maxCoeff(), 1e-7);
        }
    }
}

calc::NamedSolution Read(const std::string &name, const std::string &text) {
    calc::SolutionReading reading = calc::ReadSolution(text, name);
    EXPECT_TRUE(reading.Read) << reading.Problem;
    return {name, "clipboard", std::move(reading.Result)};
}

TEST(ManySolutions, SolutionsLineUpByNameWhenAllNameTheirVariablesElseByPosition) {
    const std::string first = "\tF1\tF2\nx\t.8\t.1\ny\t.2\t.7\nz\t.6\t.3\n";
    const std::string shuffled = "\tF1\tF2\nz\t.5\t.4\nx\t.9\t.0\ny\t.1\t.6\n";
    const std::string unnamed = ".7\t.2\n.3\t.8\n.5\t.5\n";
    calc::SetReading byName = calc::LineUp({Read("a", first), Read("b", shuffled)}, std::nullopt);
    ASSERT_TRUE(byName.Read) << byName.Problem;
    EXPECT_TRUE(byName.Set.MatchedByName);
    EXPECT_EQ(byName.Set.VariableNames, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(byName.Set.Solutions[1].Loadings.At(0, 0), .9);
    EXPECT_EQ(byName.Set.Solutions[1].Loadings.At(2, 1), .4);
    EXPECT_EQ(byName.Set.Solutions[1].Loadings.CellText(0, 0), ".9");

    calc::SetReading byPosition =
        calc::LineUp({Read("a", first), Read("b", shuffled), Read("c", unnamed)}, std::nullopt);
    ASSERT_TRUE(byPosition.Read) << byPosition.Problem;
    EXPECT_FALSE(byPosition.Set.MatchedByName);
    EXPECT_EQ(byPosition.Set.Solutions[1].Loadings.At(0, 0), .5);
    EXPECT_EQ(byPosition.Set.FactorNames[2], (std::vector<std::string>{"F1", "F2"}));
    // A solution named as the clipboard names one is not "Solution Solution 2" in the notes.
    EXPECT_EQ(calc::ReadSolution(".7\t\n.3\t.8\n", calc::ReaderLabel("Solution 2"))
                  .Problem.rfind("Solution 2, row 1", 0),
              0U);
    EXPECT_EQ(calc::ReaderLabel("wave 2"), "wave 2");
}

TEST(ManySolutions, ASolutionThatDoesNotFitIsNamed) {
    const std::string two = "\tF1\tF2\nx\t.8\t.1\ny\t.2\t.7\nz\t.6\t.3\n";
    const std::string three = "x\t.8\t.1\t.1\ny\t.2\t.7\t.1\nz\t.6\t.3\t.9\n";
    const std::string fewer = "x\t.8\t.1\ny\t.2\t.7\n";
    const std::string stranger = "x\t.8\t.1\ny\t.2\t.7\nw\t.6\t.3\n";
    struct Case {
        std::vector<calc::NamedSolution> solutions;
        std::optional<std::size_t> target;
        std::string problem;
    };
    const Case cases[] = {
        {{Read("a", two)}, std::nullopt, "Add at least two solutions to compare."},
        {{Read("a", two), Read("b", fewer)},
         std::nullopt,
         "The solution \u201Cb\u201D has 2 variables and \u201C"
         "a\u201D 3: all must hold the same variables, one row each."},
        {{Read("a", two), Read("b", two), Read("c", three)},
         1,
         "The solution \u201C"
         "c\u201D has 3 factors and the target \u201C"
         "b\u201D 2: each must have as many factors as the target."},
        {{Read("a", two), Read("b", stranger)},
         std::nullopt,
         "The solution \u201C"
         "b\u201D names the variable \"w\" (row 3), which is not among the variables of \u201C"
         "a\u201D. Name the variables alike in all solutions, or remove the names from one of "
         "them to match the rows by position."},
    };
    for (const Case &c : cases) {
        const calc::SetReading reading = calc::LineUp(c.solutions, c.target);
        EXPECT_FALSE(reading.Read);
        EXPECT_EQ(reading.Problem, c.problem);
    }
}

TEST(ManySolutions, TheObliqueRotationIsTakenTowardASolutionOnly) {
    const Dense a = Structure(30, 3, 4);
    Dense skewed = a;
    skewed.col(1) += .4 * a.col(0); // correlated factors: the oblique rotation fits better
    const std::vector<Dense> solutions{a, skewed, Disguised(a, 3)};
    calc::ManyOptions options = Toward(0);
    options.Oblique = true;
    const calc::ManyComparison toSolution = calc::CompareMany(SetOf(solutions, 0), options, 1);
    ASSERT_TRUE(toSolution.Complete);
    ASSERT_TRUE(toSolution.Fits[1].ObliqueUsed);
    EXPECT_GT(toSolution.Fits[1].C, toSolution.Fits[1].Figures.ProcrustesCongruence);
    options.Target.reset();
    const calc::ManyComparison toConsensus = calc::CompareMany(SetOf(solutions), options, 1);
    EXPECT_FALSE(toConsensus.Fits[1].ObliqueUsed);
    EXPECT_FALSE(toConsensus.Fits[1].Oblique.has_value());
}

TEST(ManySolutions, TheBaselineRunsPerSolutionWithTheSameDrawsOnAnyNumberOfThreads) {
    const Dense a = Structure(20, 2, 6);
    std::vector<Dense> solutions{a, Disguised(a, 1)};
    solutions.push_back(
        DenseOf(kavotest::SolutionOf(kavotest::Noisy(ColumnsOf(a), .3, 5)).Loadings));
    const calc::SolutionSet set = SetOf(solutions);
    const calc::ManyComparison m = calc::CompareMany(set, {}, 1);
    std::int64_t last = 0;
    const calc::ManyBaseline one =
        calc::RunManyBaseline(set, m, 50, 1, {}, [&last](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, 150);
            last = std::max(last, done);
        });
    const calc::ManyBaseline four = calc::RunManyBaseline(set, m, 50, 4, {}, {});
    ASSERT_TRUE(one.Complete);
    EXPECT_EQ(last, 150);
    EXPECT_EQ(one.Done, 150);
    ASSERT_EQ(one.Chance.size(), 3U);
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t f = 0; f < 2; ++f) {
            const calc::ChanceFigures &figures = one.Chance[s].Factors[f];
            EXPECT_EQ(figures.Observed, m.Fits[s].FactorC[f]);
            EXPECT_EQ(figures.P95, four.Chance[s].Factors[f].P95);
            EXPECT_EQ(figures.Share, four.Chance[s].Factors[f].Share);
            EXPECT_EQ(calc::BelowChance(m, &one, s, f),
                      figures.P95 && m.Fits[s].FactorC[f] < *figures.P95 - calc::kReachTolerance);
        }
    }
    std::stop_source stop;
    stop.request_stop();
    const calc::ManyBaseline stopped = calc::RunManyBaseline(set, m, 50, 2, stop.get_token(), {});
    EXPECT_FALSE(stopped.Complete);
    EXPECT_TRUE(stopped.Chance.empty());
    EXPECT_FALSE(calc::BelowChance(m, &stopped, 0, 0));
}

} // namespace
