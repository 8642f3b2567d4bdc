// Tests of the texts that come with a rotation: the oblique rotation's tables recomputed
// independently from its pattern, what its pages say when they hold nothing, the bands read
// beside the chance baseline with the factors below its P95 marked at the edge, and the
// baseline said to stay orthogonal.
#include "calc/compare/comparetext.h"

#include "calc/compare/oblique.h"
#include "calc/text.h"
#include "tests/calc/compare/bechtoldt.h"
#include "tests/calc/compare/pairs.h"
#include "tests/calc/compare/split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using kavotest::Columns;
using Strings = std::vector<std::string>;

using kavotest::Split;

// The exchange format's tables by title: each a list of rows of cells, the header first.
std::vector<std::pair<std::string, std::vector<Strings>>> Tables(const std::string &exchange) {
    std::vector<std::pair<std::string, std::vector<Strings>>> tables;
    for (const std::string &block : Split(exchange, "\r\n\r\n")) {
        Strings lines = Split(block, "\r\n");
        if (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        std::vector<Strings> rows;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            rows.push_back(Split(lines[i], "\t"));
        }
        tables.emplace_back(lines.front(), std::move(rows));
    }
    return tables;
}

const std::vector<Strings> &
TableOf(const std::vector<std::pair<std::string, std::vector<Strings>>> &tables,
        const std::string &title) {
    for (const auto &[name, rows] : tables) {
        if (name == title) {
            return rows;
        }
    }
    ADD_FAILURE() << "no table " << title;
    static const std::vector<Strings> none;
    return none;
}

double Read(const std::string &cell) {
    return std::strtod(cell.c_str(), nullptr);
}

// The coefficients of two columns in long double, each from its own definition.
struct Independent {
    long double c, identity, additivity, linearity;
};
Independent Coefficients(std::span<const double> x, std::span<const double> y) {
    const auto n = static_cast<long double>(x.size());
    long double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    long double xy = 0, xx = 0, yy = 0, cxy = 0, cxx = 0, cyy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xy += static_cast<long double>(x[i]) * y[i];
        xx += static_cast<long double>(x[i]) * x[i];
        yy += static_cast<long double>(y[i]) * y[i];
        cxy += (x[i] - mx) * (y[i] - my);
        cxx += (x[i] - mx) * (x[i] - mx);
        cyy += (y[i] - my) * (y[i] - my);
    }
    return {xy / std::sqrt(xx * yy), 2 * xy / (xx + yy), 2 * cxy / (cxx + cyy),
            cxy / std::sqrt(cxx * cyy)};
}

// A printed figure against its value: the exchange format's 15 significant digits.
void ExpectPrinted(const std::string &cell, long double value, const std::string &what) {
    EXPECT_NEAR(Read(cell), static_cast<double>(value), 1e-14 * std::max(1.0L, std::fabs(value)))
        << what << ": " << cell;
}

std::vector<double> ColumnOf(const calc::Matrix<double> &m, std::size_t j) {
    const auto column = m.Column(j);
    return {column.begin(), column.end()};
}

struct Rotated {
    calc::SolutionPair pair;
    calc::Comparison figures;
    calc::ObliqueRotation oblique;
};

// Bechtoldt's two samples, rotated obliquely from the identity, Procrustes and ten random starts.
const Rotated &Bechtoldt() {
    static const Rotated rotated = [] {
        Rotated r;
        r.pair = kavotest::PairOf(kavotest::bechtoldt::kA, kavotest::bechtoldt::kB);
        r.figures = calc::Compare(r.pair);
        r.oblique = calc::RotateObliquely(r.pair, r.figures, {}, 1, {}, {});
        return r;
    }();
    return rotated;
}

TEST(ObliqueTables, HoldTheRotationAsAnIndependentRecomputationGivesIt) {
    const Rotated &r = Bechtoldt();
    ASSERT_TRUE(r.oblique.Rotated);
    const calc::Results results{&r.pair, &r.figures, nullptr, nullptr, &r.oblique};
    const auto tables = Tables(calc::ExchangeText(calc::ResultTables(results)));
    Strings titles;
    for (const auto &table : tables) {
        titles.push_back(table.first);
    }
    EXPECT_EQ(titles, (Strings{"Notes", "Congruence", "Matching", "Solution congruence",
                               "Procrustes congruence", "Rotation", "Rotated loadings",
                               "Variable congruence", "Oblique congruence", "Oblique pattern",
                               "Factor correlations", "Structure"}));
    const std::size_t k = r.figures.FactorsA;
    const std::vector<Strings> &oblique = TableOf(tables, "Oblique congruence");
    ASSERT_EQ(oblique.size(), k + 1);
    EXPECT_EQ(oblique[0], (Strings{"A", "B", "c", "Identity", "Additivity", "Linearity"}));
    for (std::size_t row = 0; row < k; ++row) {
        const std::size_t a = r.figures.Pairs[row].A;
        const Independent e =
            Coefficients(ColumnOf(r.pair.A.Loadings, a), ColumnOf(r.oblique.Pattern, a));
        const Strings &cells = oblique[row + 1];
        EXPECT_EQ(cells[0], r.pair.FactorNamesA[a]);
        EXPECT_EQ(cells[1], r.pair.FactorNamesB[r.figures.Pairs[row].B]);
        ExpectPrinted(cells[2], e.c, "c of " + cells[0]);
        ExpectPrinted(cells[3], e.identity, "identity of " + cells[0]);
        ExpectPrinted(cells[4], e.additivity, "additivity of " + cells[0]);
        ExpectPrinted(cells[5], e.linearity, "linearity of " + cells[0]);
    }
    // The whole solution: all cells of A against all cells of the pattern.
    const Independent whole = Coefficients(r.pair.A.Loadings.Values(), r.oblique.Pattern.Values());
    long double squares = 0;
    const auto a = r.pair.A.Loadings.Values();
    const auto lambda = r.oblique.Pattern.Values();
    for (std::size_t i = 0; i < a.size(); ++i) {
        squares += (static_cast<long double>(a[i]) - lambda[i]) * (a[i] - lambda[i]);
    }
    const std::vector<Strings> &solution = TableOf(tables, "Solution congruence");
    ASSERT_EQ(solution.size(), 3U);
    EXPECT_EQ(solution[0], (Strings{"Figure", "Aligned", "Procrustes", "Oblique", "Structure"}));
    ExpectPrinted(solution[1][3], whole.c, "the oblique solution's c");
    ExpectPrinted(solution[2][3], std::sqrt(squares / a.size()), "the oblique solution's RMS");
    // The oblique fit starts from the orthogonal one, so it comes at least as close.
    EXPECT_LE(Read(solution[2][3]), Read(solution[2][2]));
    // The pattern reproduces B: Lambda T' = B; Phi = T'T with a unit diagonal.
    const std::vector<Strings> &pattern = TableOf(tables, "Oblique pattern");
    const std::vector<Strings> &phi = TableOf(tables, "Factor correlations");
    ASSERT_EQ(pattern.size(), r.figures.Variables + 1);
    ASSERT_EQ(phi.size(), k + 1);
    const calc::Matrix<double> &t = r.oblique.Rotation;
    for (std::size_t i = 0; i < r.figures.Variables; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            long double b = 0;
            for (std::size_t m = 0; m < k; ++m) {
                b += static_cast<long double>(Read(pattern[i + 1][m + 1])) * t.At(j, m);
            }
            EXPECT_NEAR(static_cast<double>(b), r.pair.B.At(i, j), 1e-12) << i << ", " << j;
        }
    }
    for (std::size_t i = 0; i < k; ++i) {
        EXPECT_EQ(phi[i + 1][0], r.pair.FactorNamesA[i]);
        for (std::size_t j = 0; j < k; ++j) {
            long double dot = 0;
            for (std::size_t m = 0; m < k; ++m) {
                dot += static_cast<long double>(t.At(m, i)) * t.At(m, j);
            }
            ExpectPrinted(phi[i + 1][j + 1], dot, "Phi");
            EXPECT_EQ(phi[i + 1][j + 1], phi[j + 1][i + 1]);
        }
        EXPECT_NEAR(Read(phi[i + 1][i + 1]), 1.0, 1e-14);
    }
    // The structure is Lambda Phi from the printed pattern and Phi; against A (which holds no
    // factor correlations) its c and RMS stand in the Solution table.
    const std::vector<Strings> &structure = TableOf(tables, "Structure");
    ASSERT_EQ(structure.size(), r.figures.Variables + 1);
    std::vector<double> s;
    long double structureSquares = 0;
    for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t i = 0; i < r.figures.Variables; ++i) {
            long double cell = 0;
            for (std::size_t m = 0; m < k; ++m) {
                cell +=
                    static_cast<long double>(Read(pattern[i + 1][m + 1])) * Read(phi[m + 1][j + 1]);
            }
            EXPECT_NEAR(Read(structure[i + 1][j + 1]), static_cast<double>(cell), 1e-13);
            s.push_back(Read(structure[i + 1][j + 1]));
            structureSquares += (r.pair.A.At(i, j) - cell) * (r.pair.A.At(i, j) - cell);
        }
    }
    ExpectPrinted(solution[1][4], Coefficients(r.pair.A.Loadings.Values(), s).c,
                  "the structure's c");
    EXPECT_NEAR(Read(solution[2][4]), std::sqrt(structureSquares / a.size()), 1e-13);
}

TEST(ObliqueTables, SayHowTheStartsEnded) {
    const Rotated &r = Bechtoldt();
    const calc::ObliqueRotation &o = r.oblique;
    const calc::ObliqueStart &best = o.Starts[o.Best];
    std::array<char, 32> norm{};
    std::snprintf(norm.data(), norm.size(), "%.1e", best.GradientNorm);
    const std::string summary =
        "Oblique rotation: the lowest criterion, " + calc::Fixed(best.Criterion, 6) +
        ", comes from " +
        (best.Kind == calc::StartKind::Random ? calc::StartName(best)
                                              : "the " + calc::StartName(best) + " start") +
        ", converged after " + std::to_string(best.Iterations) +
        " iterations (projected gradient " + norm.data() + ", below 1.0e-10); " +
        std::to_string(o.Reaching) + " of 12 starts reached it (within " +
        "1e-6), and the starts found " + std::to_string(o.Minima) + " distinct minima.";
    // On Bechtoldt's samples the identity misses the best minimum (3.642 against 1.697).
    EXPECT_EQ(calc::Fixed(best.Criterion, 3), "1.697");
    EXPECT_GT(o.Minima, 1U);
    const calc::Results results{&r.pair, &r.figures, nullptr, nullptr, &o};
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Oblique), results), summary);
    const Strings notes = calc::ResultNotes(r.pair, r.figures, &o);
    EXPECT_EQ(notes.back(), summary);
    EXPECT_EQ(calc::ResultNotes(r.pair, r.figures).size() + 1, notes.size());
    // A start that did not converge is named, and the best of the others stands.
    calc::ObliqueRotation oneFailed = o;
    calc::ObliqueStart &third = oneFailed.Starts[4];
    ASSERT_EQ(calc::StartName(third), "random start 3");
    third.End = calc::StartEnd::IterationLimit;
    third.Iterations = 10'000;
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Oblique),
                             {&r.pair, &r.figures, nullptr, nullptr, &oneFailed}),
              summary + " 1 start did not converge and is not used: random start 3 (not "
                        "converged after 10000 iterations).");
    // A random start is named once; a criterion too small for six decimals is not shown as 0.
    const struct {
        calc::StartKind kind;
        double criterion;
        const char *said;
    } cases[] = {
        {calc::StartKind::Random, 1.697,
         "the lowest criterion, 1.697000, comes from random start "
         "10, converged"},
        {calc::StartKind::Identity, 3.2e-9,
         "the lowest criterion, 3.2e-09, comes from the "
         "identity start, converged"},
        {calc::StartKind::Procrustes, 0,
         "the lowest criterion, 0, comes from the Procrustes "
         "start, converged"},
    };
    for (const auto &k : cases) {
        calc::ObliqueRotation renamed = o;
        calc::ObliqueStart &start = renamed.Starts[renamed.Best];
        start.Kind = k.kind;
        start.Number = 10;
        start.Criterion = k.criterion;
        const std::string line = calc::PageLine(calc::DesignOf(calc::ResultKind::Oblique),
                                                {&r.pair, &r.figures, nullptr, nullptr, &renamed});
        EXPECT_NE(line.find(k.said), std::string::npos) << line;
        EXPECT_EQ(line.find("start 10 start"), std::string::npos) << line;
    }
}

// A rotation whose every start ended without converging: counted, named, and never used.
calc::ObliqueRotation NoneConverged() {
    calc::ObliqueRotation o;
    o.Complete = true;
    o.Starts = {
        {.Kind = calc::StartKind::Identity,
         .End = calc::StartEnd::IterationLimit,
         .Iterations = 10'000},
        {.Kind = calc::StartKind::Procrustes, .End = calc::StartEnd::Stalled, .Iterations = 12},
        {.Kind = calc::StartKind::Random,
         .Number = 1,
         .End = calc::StartEnd::Stalled,
         .Iterations = 1}};
    o.Failed = 3;
    return o;
}

TEST(ObliqueTables, SayWhyTheyHoldNothing) {
    const calc::SolutionPair two =
        kavotest::PairOf({{.5, .1, .6}, {.1, .7, .2}}, {{.4, .2, .6}, {.2, .6, .1}});
    const calc::SolutionPair one = kavotest::PairOf({{.5, .1, .6}}, {{.4, .2, .6}});
    const calc::SolutionPair unequal =
        kavotest::PairOf({{.5, .1, .6}, {.1, .7, .2}}, {{.4, .2, .6}, {.2, .6, .1}, {.1, .1, .9}});
    const calc::ObliqueRotation failed = NoneConverged();
    const calc::ObliqueRotation none; // what RotateObliquely gives where it cannot rotate
    struct Case {
        const char *name;
        const calc::SolutionPair *pair;
        const calc::ObliqueRotation *oblique;
        std::string line;
        const char *solutionCell; // the Solution table's Oblique cells as shown; null: no column
    };
    const Case cases[] = {
        {"not chosen", &two, nullptr,
         "The oblique rotation was not chosen: choose Oblique (target) under Rotation and press "
         "Compare.",
         nullptr},
        {"unequal factors", &unequal, &none,
         "The oblique rotation needs the same number of factors in both solutions: A has 2, B "
         "has 3.",
         "n/a"},
        {"one factor", &one, &none,
         "With one factor the oblique rotation is the orthogonal one: see the Procrustes page.",
         "n/a"},
        {"no start converged", &two, &failed,
         "No start of the oblique rotation converged, so it has no figures to show: identity "
         "(not converged after 10000 iterations), "
         "Procrustes (stalled after 12 iterations) and random start 1 (stalled after 1 "
         "iteration).",
         "n/a"},
    };
    for (const Case &c : cases) {
        const calc::Comparison figures = calc::Compare(*c.pair);
        const calc::Results results{c.pair, &figures, nullptr, nullptr, c.oblique};
        for (const calc::ResultKind kind :
             {calc::ResultKind::Oblique, calc::ResultKind::Pattern,
              calc::ResultKind::FactorCorrelations, calc::ResultKind::Structure}) {
            const calc::TableDesign &design = calc::DesignOf(kind);
            // Under the orthogonal rotation without factor correlations, those pages say so.
            if (!c.oblique && (kind == calc::ResultKind::FactorCorrelations ||
                               kind == calc::ResultKind::Structure)) {
                EXPECT_NE(calc::PageLine(design, results).find("factor correlations"),
                          std::string::npos)
                    << design.Title;
            } else {
                EXPECT_EQ(calc::PageLine(design, results), c.line)
                    << c.name << ", " << design.Title;
            }
            EXPECT_FALSE(calc::Applies(design, results)) << c.name;
        }
        const calc::ResultTable solution(calc::DesignOf(calc::ResultKind::Solution), results);
        if (!c.solutionCell) {
            EXPECT_EQ(solution.Columns(), 3U) << c.name;
            continue;
        }
        ASSERT_EQ(solution.Columns(), 5U) << c.name;
        EXPECT_EQ(solution.Header(3), "Oblique");
        EXPECT_EQ(solution.Header(4), "Structure");
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t column = 3; column < 5; ++column) {
                EXPECT_EQ(calc::Shown(solution.Cell(row, column)), c.solutionCell) << c.name;
                EXPECT_EQ(calc::Exact(solution.Cell(row, column)), "") << c.name;
            }
        }
        // The notes say it too.
        const Strings notes = calc::ResultNotes(*c.pair, figures, c.oblique);
        EXPECT_EQ(notes.back(), c.line) << c.name;
    }
}

// Four factors, each rotated c set against a P95 at the edge: equal, within rounding, just
// above by more than rounding, none.
TEST(BandsAfterRotation, MarkTheFactorsWhoseCLiesBelowTheirP95) {
    const Columns a = kavotest::SimpleStructure(40, 4, 7);
    const calc::SolutionPair pair = kavotest::PairOf(a, kavotest::Noisy(a, .3, 8));
    const calc::Comparison figures = calc::Compare(pair);
    ASSERT_TRUE(figures.HasProcrustes);
    calc::Baseline chance;
    chance.Complete = true;
    chance.Draws = chance.Done = 100;
    chance.Factors.resize(4);
    const std::vector<double> &c = figures.ProcrustesC;
    chance.Factors[0].P95 = c[0];                              // equal: not below
    chance.Factors[1].P95 = c[1] + .5 * calc::kReachTolerance; // within rounding: not below
    chance.Factors[2].P95 = c[2] + 2 * calc::kReachTolerance;  // below
    chance.Factors[3].P95 = std::nullopt;                      // no draw defined: no mark
    const calc::Results results{&pair, &figures, &chance, nullptr, nullptr};
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(calc::BelowChance(results, f), f == 2) << f;
    }
    const std::string advice =
        "A rotation toward A raises c by itself (Paunonen, 1997) and a band read on one value "
        "can overstate the similarity (Broadbooks & Elmore, 1987), so read a band after the "
        "rotation beside the chance baseline's P95 and P99.";
    for (const calc::ResultKind kind : {calc::ResultKind::Procrustes, calc::ResultKind::Matching}) {
        const calc::TableDesign &design = calc::DesignOf(kind);
        EXPECT_EQ(calc::PageLine(design, results),
                  advice + " After the rotation, c lies below the baseline's P95 for F3 (in "
                           "bold).")
            << design.Title;
        const calc::ResultTable table(design, results);
        for (std::size_t row = 0; row < figures.Pairs.size(); ++row) {
            EXPECT_EQ(table.Marked(row), figures.Pairs[row].A == 2) << design.Title << row;
        }
        // The printout marks the row with "*" and its heading says what that means.
        const std::string printed = calc::PrintText({table});
        EXPECT_NE(printed.find("; marked, a factor whose c after the rotation lies below its "
                               "chance baseline's P95\r\n"),
                  std::string::npos);
        std::size_t stars = 0;
        for (const std::string &line : Split(printed, "\r\n")) {
            stars += line.starts_with("* ") ? 1 : 0;
        }
        EXPECT_EQ(stars, 1U) << design.Title;
    }
    // Two below: both named; none: said so; a baseline not complete marks nothing.
    chance.Factors[0].P95 = std::nextafter(c[0] + calc::kReachTolerance, 2.0);
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Procrustes), results),
              advice + " After the rotation, c lies below the baseline's P95 for F1 and F3 (in "
                       "bold).");
    for (calc::ChanceFigures &f : chance.Factors) {
        f.P95 = -1;
    }
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Procrustes), results),
              advice + " After the rotation, no factor's c lies below the baseline's P95.");
    chance.Factors[2].P95 = 1;
    chance.Complete = false;
    EXPECT_FALSE(calc::BelowChance(results, 2));
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Matching), results), advice);
}

TEST(BandsAfterRotation, TheBaselineStaysOrthogonalWithTheObliqueRotation) {
    const Rotated &r = Bechtoldt();
    const calc::Baseline chance = calc::RunBaseline(r.pair, r.figures, 20, 1, {}, {});
    const calc::TableDesign &design = calc::DesignOf(calc::ResultKind::Baseline);
    EXPECT_EQ(calc::PageLine(design, {&r.pair, &r.figures, &chance, nullptr, &r.oblique}),
              "The chance baseline stays that of the orthogonal Procrustes rotation, as the "
              "literature gives it (Paunonen, 1997), with the oblique rotation chosen too.");
    EXPECT_EQ(calc::PageLine(design, {&r.pair, &r.figures, &chance, nullptr, nullptr}), "");
    // The figures are the orthogonal baseline's either way.
    const calc::ResultTable with(design, {&r.pair, &r.figures, &chance, nullptr, &r.oblique});
    const calc::ResultTable without(design, {&r.pair, &r.figures, &chance, nullptr, nullptr});
    EXPECT_EQ(calc::ExchangeText({with}), calc::ExchangeText({without}));
}

} // namespace

// ---- Factor correlations compared ----

calc::Matrix<double> Correlations(std::size_t k, double r) {
    calc::Matrix<double> phi(k, k, r);
    for (std::size_t j = 0; j < k; ++j) {
        phi.At(j, j) = 1;
    }
    return phi;
}

// With both solutions' factor correlations and the oblique rotation: a row per pair of A's
// factors, A's correlation and the rotated B's, their difference, and a line with the largest
// |difference| and their root mean square, each recomputed here.
TEST(CorrelationsCompared, SetBsAfterTheRotationAgainstAs) {
    Rotated r;
    r.pair = kavotest::PairOf(kavotest::bechtoldt::kA, kavotest::bechtoldt::kB);
    r.pair.A.Correlations = Correlations(5, .25);
    r.pair.B.Correlations = Correlations(5, .15);
    r.figures = calc::Compare(r.pair);
    r.oblique = calc::RotateObliquely(r.pair, r.figures, {}, 1, {}, {});
    ASSERT_TRUE(r.oblique.Rotated);
    const calc::Results results{&r.pair, &r.figures, nullptr, nullptr, &r.oblique};
    const auto tables = Tables(calc::ExchangeText(calc::ResultTables(results)));
    const std::vector<Strings> &rows = TableOf(tables, "Factor correlations compared");
    ASSERT_EQ(rows.size(), 11U);
    EXPECT_EQ(rows[0], (Strings{"A factor", "A factor", "A", "B", "Difference"}));
    long double squares = 0;
    double largest = 0;
    std::size_t row = 1;
    for (std::size_t p = 0; p < 5; ++p) {
        for (std::size_t q = p + 1; q < 5; ++q, ++row) {
            const double b = r.oblique.Correlations.At(p, q);
            EXPECT_EQ(rows[row][0], r.pair.FactorNamesA[p]);
            EXPECT_EQ(rows[row][1], r.pair.FactorNamesA[q]);
            EXPECT_EQ(rows[row][2], "0.25");
            EXPECT_EQ(rows[row][3], calc::PlainText(b));
            EXPECT_EQ(rows[row][4], calc::PlainText(b - .25));
            squares += (static_cast<long double>(b) - .25) * (b - .25);
            largest = std::max(largest, std::fabs(b - .25));
        }
    }
    const std::string line =
        calc::PageLine(calc::DesignOf(calc::ResultKind::CorrelationsCompared), results);
    EXPECT_NE(line.find("Largest |difference| " + calc::Fixed(largest, 3)), std::string::npos)
        << line;
    EXPECT_NE(line.find("root mean square of the differences " +
                        calc::Fixed(static_cast<double>(std::sqrt(squares / 10)), 3) + "."),
              std::string::npos)
        << line;
    // The structure against A's structure A Phi_A.
    const std::vector<Strings> &solution = TableOf(tables, "Solution congruence");
    const calc::Matrix<double> structureA = calc::StructureOf(r.pair.A);
    const Independent whole = Coefficients(structureA.Values(), r.oblique.Structure.Values());
    ExpectPrinted(solution[1][4], whole.c, "the structure's c against A Phi_A");
}

// Without a rotation (unequal numbers of factors) B's pair is taken through the matching, its
// sign reversed where one factor of it is reflected; without A's correlations there is nothing
// to compare.
TEST(CorrelationsCompared, GoThroughTheMatchingWithoutARotation) {
    const Columns a{{.8, .7, .1, .05, .6}, {.1, .05, .7, .8, .2}};
    const Columns b{
        {.75, .72, .12, .02, .55}, {-.12, -.04, -.72, -.75, -.18}, {.3, -.2, .1, .4, -.5}};
    calc::SolutionPair pair = kavotest::PairOf(a, b);
    pair.A.Correlations = Correlations(2, .4);
    calc::Matrix<double> phiB = Correlations(3, .1);
    phiB.At(0, 1) = phiB.At(1, 0) = .3;
    pair.B.Correlations = phiB;
    const calc::Comparison figures = calc::Compare(pair);
    ASSERT_FALSE(figures.HasProcrustes);
    ASSERT_EQ(figures.Pairs.size(), 2U);
    ASSERT_EQ(figures.Pairs[1].B, 1U);
    ASSERT_TRUE(figures.Pairs[1].Reflected);
    const calc::Results results{&pair, &figures, nullptr, nullptr, nullptr};
    const auto tables = Tables(calc::ExchangeText(calc::ResultTables(results)));
    const std::vector<Strings> &rows = TableOf(tables, "Factor correlations compared");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1], (Strings{"F1", "F2", "0.4", "-0.3", calc::PlainText(-.3 - .4)}));
    pair.A.Correlations.reset();
    EXPECT_FALSE(calc::Applies(calc::DesignOf(calc::ResultKind::CorrelationsCompared),
                               {&pair, &figures, nullptr, nullptr, nullptr}));
}
