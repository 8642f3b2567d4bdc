// Tests of the comparison's text: the exchange format to the byte, its tables and their order,
// the numbers read back exactly, the tables left out when they do not apply, the notes and the
// printout.
#include "calc/compare/comparetext.h"

#include "calc/bands.h"
#include "calc/congruence.h"
#include "calc/text.h"
#include "tests/calc/compare/split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

calc::SolutionPair Read(const std::string &a, const std::string &b) {
    calc::PairReading reading = calc::ReadSolutions(a, b);
    EXPECT_TRUE(reading.Read) << (reading.Problems.empty() ? "" : reading.Problems.front());
    return reading.Pair;
}

using kavotest::Split;

// The lines of a text whose every line ends with CR LF.
Strings SplitLines(const std::string &text) {
    Strings lines = Split(text, "\r\n");
    EXPECT_EQ(lines.back(), "") << "the text does not end with CR LF";
    lines.pop_back();
    return lines;
}

Strings SplitCells(const std::string &line) {
    return Split(line, "\t");
}

TEST(ExchangeFormat, IsExactlyThisForTwoAgainstThreeFactors) {
    const calc::SolutionPair pair = Read("1 0\n0 1\n0 0", "G1 G2 G3\n0 1 0\n-1 0 0\n0 0 1");
    const calc::Comparison c = calc::Compare(pair);
    EXPECT_EQ(calc::ExchangeText(calc::ResultTables(pair, c, nullptr)),
              "Notes\r\n"
              "Note\r\n"
              "3 variables; Solution A has 2 factors, Solution B 3.\r\n"
              "Rows were matched by position.\r\n"
              "Solution A: read as blank-aligned columns; no header (the factors named F1, F2, "
              "...); rows 1 to 3, 3 variables, 2 factors (rows not named).\r\n"
              "Solution B: read as blank-aligned columns; header on line 1 (G1, G2, G3); rows 2 "
              "to 4, 3 variables, 3 factors (rows not named).\r\n"
              "Unmatched factors of B: G3.\r\n"
              "No Procrustes rotation: it needs the same number of factors in both solutions "
              "(A has 2, B 3).\r\n"
              "\r\n"
              "Congruence\r\n"
              "\tG1\tG2\tG3\r\n"
              "F1\t0\t1\t0\r\n"
              "F2\t-1\t0\t0\r\n"
              "\r\n"
              "Matching\r\n"
              "A\tB\tReflected\tc\tLorenzo-Seva & ten Berge\tMacCallum et al.\r\n"
              "F1\tG2\tno\t1\tequal\texcellent\r\n"
              "F2\tG1\tyes\t-1\tequal\texcellent\r\n"
              "\tG3\t\t\t\t\r\n"
              "\r\n"
              "Solution congruence\r\n"
              "Figure\tAligned\tProcrustes\r\n"
              "c\t1\t\r\n"
              "RMS\t0\t\r\n");
}

// Every table: B is A with its factors swapped, the new first reflected, so that the rotation
// is exact; x4 is 0 in both, so its variable congruence is undefined.
TEST(ExchangeFormat, IsExactlyThisWithEveryTable) {
    const calc::SolutionPair pair =
        Read("x1 1 0\nx2 0 1\nx3 .6 .8\nx4 0 0", "x1 0 -1\nx2 1 0\nx3 .8 -.6\nx4 0 0");
    const calc::Comparison c = calc::Compare(pair);
    // Four variables: the baseline takes all 24 orderings, whatever the draws asked for.
    const calc::Baseline b = calc::RunBaseline(pair, c, 9, 1, {}, {});
    ASSERT_TRUE(b.Complete);
    const auto chance = [](const std::string &name, const calc::ChanceFigures &f) {
        return name + "\t" + calc::PlainText(*f.Observed) + "\t" + calc::PlainText(*f.Share) +
               "\t" + calc::PlainText(*f.P95) + "\t" + calc::PlainText(*f.P99) + "\t24\t0\r\n";
    };
    // The congruence of F1 with B's F1 and of F2 with B's F2: .48 / (√1.36 · √1.64).
    const std::string offDiagonal = calc::PlainText(.48 / std::sqrt(1.36 * 1.64));
    EXPECT_EQ(offDiagonal, "0.321402950403348");
    // The coefficients of A's factors with the rotated ones: B is A turned, so each is 1 to
    // within rounding (their closed forms are tested on their own).
    const auto coefficients = [&](std::size_t j) {
        const calc::CrossCultural &f = c.ProcrustesCoefficients[j];
        for (const calc::DefinedValue *v : {&f.Identity, &f.Additivity, &f.Linearity}) {
            EXPECT_TRUE(v->Defined);
            EXPECT_NEAR(v->Value, 1.0, 1e-15);
        }
        return calc::PlainText(f.Identity.Value) + "\t" + calc::PlainText(f.Additivity.Value) +
               "\t" + calc::PlainText(f.Linearity.Value) + "\r\n";
    };
    EXPECT_EQ(calc::ExchangeText(calc::ResultTables(pair, c, &b)),
              "Notes\r\n"
              "Note\r\n"
              "4 variables; Solution A has 2 factors, Solution B 2.\r\n"
              "Rows were matched by variable name.\r\n"
              "Solution A: read as blank-aligned columns; no header (the factors named F1, F2, "
              "...); rows 1 to 4, 4 variables, 2 factors.\r\n"
              "Solution B: read as blank-aligned columns; no header (the factors named F1, F2, "
              "...); rows 1 to 4, 4 variables, 2 factors.\r\n"
              "The rotation T is a proper rotation (det T = 1.000).\r\n"
              "\r\n"
              "Congruence\r\n"
              "\tF1\tF2\r\n"
              "F1\t" +
                  offDiagonal +
                  "\t-1\r\n"
                  "F2\t1\t-" +
                  offDiagonal +
                  "\r\n"
                  "\r\n"
                  "Matching\r\n"
                  "A\tB\tReflected\tc\tLorenzo-Seva & ten Berge\tMacCallum et al.\r\n"
                  "F1\tF2\tyes\t-1\tequal\texcellent\r\n"
                  "F2\tF1\tno\t1\tequal\texcellent\r\n"
                  "\r\n"
                  "Solution congruence\r\n"
                  "Figure\tAligned\tProcrustes\r\n"
                  "c\t1\t1\r\n"
                  "RMS\t0\t" +
                  calc::PlainText(c.ProcrustesRms) +
                  "\r\n"
                  "\r\n"
                  "Procrustes congruence\r\n"
                  "A\tB\tc\tIdentity\tAdditivity\tLinearity\r\n"
                  "F1\tF2\t1\t" +
                  coefficients(0) + "F2\tF1\t1\t" + coefficients(1) +
                  "\r\n"
                  "Rotation\r\n"
                  "B\tF1\tF2\r\n"
                  "F1\t0\t1\r\n"
                  "F2\t-1\t0\r\n"
                  "\r\n"
                  "Rotated loadings\r\n"
                  "Variable\tF1\tF2\r\n"
                  "x1\t1\t0\r\n"
                  "x2\t0\t1\r\n"
                  "x3\t0.6\t0.8\r\n"
                  "x4\t0\t0\r\n"
                  "\r\n"
                  "Variable congruence\r\n"
                  "Variable\tc\tWithout\tChange\tWorst\tRaises most\r\n"
                  "x1\t1\t\t\t\t\r\n"
                  "x2\t1\t\t\t\t\r\n"
                  "x3\t1\t\t\t\t\r\n"
                  "x4\tundefined\t\t\t\t\r\n"
                  "\r\n"
                  "Chance baseline\r\n"
                  "Factor\tObserved\tShare\tP95\tP99\tDraws\tUndefined draws\r\n" +
                  chance("F1", b.Factors[0]) + chance("F2", b.Factors[1]) +
                  chance("Solution", b.Whole));
    EXPECT_LT(c.ProcrustesRms, 1e-15); // what the rotation leaves is rounding alone
}

// Two five-factor solutions of 15 variables: B a noisy copy of A with its factors in another
// order and two of them reflected.
const std::string kFiveA = "Item\tE\tN\tO\tA\tC\r\n"
                           "v1\t.71\t.05\t-.08\t.12\t.03\r\n"
                           "v2\t.66\t-.11\t.10\t.02\t.09\r\n"
                           "v3\t.59\t.02\t.14\t-.06\t-.04\r\n"
                           "v4\t.04\t.74\t.01\t-.09\t.07\r\n"
                           "v5\t-.07\t.69\t.06\t.11\t-.02\r\n"
                           "v6\t.10\t.61\t-.12\t.05\t.13\r\n"
                           "v7\t.02\t.08\t.72\t.04\t-.06\r\n"
                           "v8\t.13\t-.03\t.65\t-.10\t.05\r\n"
                           "v9\t-.05\t.12\t.58\t.07\t.11\r\n"
                           "v10\t.08\t-.06\t.03\t.70\t.02\r\n"
                           "v11\t-.02\t.09\t-.07\t.64\t.10\r\n"
                           "v12\t.11\t.01\t.09\t.57\t-.08\r\n"
                           "v13\t.06\t.04\t-.02\t.08\t.73\r\n"
                           "v14\t-.09\t-.05\t.11\t.03\t.67\r\n"
                           "v15\t.03\t.10\t.05\t-.04\t.60\r\n";
const std::string kFiveB = "Item\tF1\tF2\tF3\tF4\tF5\r\n"
                           "v1\t.02\t-.68\t.10\t-.06\t.14\r\n"
                           "v2\t.12\t-.61\t-.02\t.08\t.05\r\n"
                           "v3\t-.03\t-.63\t.04\t.17\t-.09\r\n"
                           "v4\t.09\t-.01\t-.70\t.05\t-.12\r\n"
                           "v5\t-.04\t.04\t-.66\t.02\t.13\r\n"
                           "v6\t.15\t-.12\t-.57\t-.10\t.02\r\n"
                           "v7\t-.08\t.05\t-.04\t.69\t.01\r\n"
                           "v8\t.02\t-.15\t.06\t.60\t-.07\r\n"
                           "v9\t.14\t.07\t-.10\t.62\t.04\r\n"
                           "v10\t.05\t-.04\t.08\t.01\t.66\r\n"
                           "v11\t.13\t.05\t-.12\t-.03\t.61\r\n"
                           "v12\t-.05\t-.13\t.00\t.12\t.55\r\n"
                           "v13\t.70\t-.02\t-.06\t.01\t.10\r\n"
                           "v14\t.62\t.08\t.03\t.09\t-.01\r\n"
                           "v15\t.57\t-.06\t-.08\t.04\t-.05\r\n";

TEST(ExchangeFormat, HoldsEveryTableInOrderWithExactNumbers) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    const calc::Baseline b = calc::RunBaseline(pair, c, 100, 2, {}, {});
    ASSERT_TRUE(b.Complete);
    const Strings lines = SplitLines(calc::ExchangeText(calc::ResultTables(pair, c, &b)));
    // Title, header, rows, then an empty line before the next title.
    struct Expected {
        std::string title, header;
        std::size_t rows;
    };
    const std::vector<Expected> tables{
        {"Notes", "Note", 5},
        {"Congruence", "\tF1\tF2\tF3\tF4\tF5", 5},
        {"Matching", "A\tB\tReflected\tc\tLorenzo-Seva & ten Berge\tMacCallum et al.", 5},
        {"Solution congruence", "Figure\tAligned\tProcrustes", 2},
        {"Procrustes congruence", "A\tB\tc\tIdentity\tAdditivity\tLinearity", 5},
        {"Rotation", "B\tE\tN\tO\tA\tC", 5},
        {"Rotated loadings", "Variable\tE\tN\tO\tA\tC", 15},
        {"Variable congruence", "Variable\tc\tWithout\tChange\tWorst\tRaises most", 15},
        {"Chance baseline", "Factor\tObserved\tShare\tP95\tP99\tDraws\tUndefined draws", 6},
    };
    std::size_t at = 0;
    std::vector<Strings> rows(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t > 0) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at++], "");
        }
        ASSERT_LT(at + 1 + tables[t].rows, lines.size() + 1);
        EXPECT_EQ(lines[at++], tables[t].title);
        EXPECT_EQ(lines[at++], tables[t].header);
        for (std::size_t r = 0; r < tables[t].rows; ++r) {
            rows[t].push_back(lines[at++]);
        }
    }
    EXPECT_EQ(at, lines.size()) << "more than the nine tables";

    const std::string readA = "Solution A: read as cells separated by Tabs; header on line 1 "
                              "(E, N, O, A, C); rows 2 to 16, 15 variables, 5 factors.";
    const std::string readB = "Solution B: read as cells separated by Tabs; header on line 1 "
                              "(F1, F2, F3, F4, F5); rows 2 to 16, 15 variables, 5 factors.";
    EXPECT_EQ(rows[0], (Strings{calc::SizesNote(c), "Rows were matched by variable name.", readA,
                                readB, "The rotation T is a proper rotation (det T = 1.000)."}));
    // Congruence: A's names, then c to 15 significant digits.
    const Strings names{"E", "N", "O", "A", "C"};
    for (std::size_t i = 0; i < 5; ++i) {
        const Strings cells = SplitCells(rows[1][i]);
        ASSERT_EQ(cells.size(), 6U);
        EXPECT_EQ(cells[0], names[i]);
        for (std::size_t j = 0; j < 5; ++j) {
            EXPECT_NEAR(calc::TextToNumber(cells[j + 1]), c.Congruence.At(i, j), 1e-15);
            EXPECT_EQ(cells[j + 1], calc::PlainText(c.Congruence.At(i, j)));
        }
    }
    // The matching recovers how B was made: E is -F2, N is -F3, O F4, A F5, C F1.
    const Strings matched{"F2", "F3", "F4", "F5", "F1"};
    for (std::size_t i = 0; i < 5; ++i) {
        const calc::FactorPair &p = c.Pairs[i];
        EXPECT_EQ(SplitCells(rows[2][i]),
                  (Strings{names[i], matched[i], i < 2 ? "yes" : "no", calc::PlainText(p.C),
                           std::string(calc::BandName(p.LorenzoSevaTenBerge)),
                           std::string(calc::BandName(p.MacCallum))}));
    }
    EXPECT_EQ(SplitCells(rows[3][0]), (Strings{"c", calc::PlainText(c.AlignedCongruence),
                                               calc::PlainText(c.ProcrustesCongruence)}));
    EXPECT_EQ(SplitCells(rows[3][1]),
              (Strings{"RMS", calc::PlainText(c.AlignedRms), calc::PlainText(c.ProcrustesRms)}));
    for (std::size_t j = 0; j < 5; ++j) {
        const Strings cells = SplitCells(rows[4][j]);
        EXPECT_EQ(cells[0], names[j]);
        EXPECT_EQ(cells[1], "F" + std::to_string(c.Pairs[j].B + 1));
        EXPECT_EQ(cells[2], calc::PlainText(c.ProcrustesC[j]));
    }
    // T and B * T: B's factors down T, A's across both.
    for (std::size_t i = 0; i < 5; ++i) {
        Strings expected{"F" + std::to_string(i + 1)};
        for (std::size_t j = 0; j < 5; ++j) {
            expected.push_back(calc::PlainText(c.Rotation.At(i, j)));
        }
        EXPECT_EQ(SplitCells(rows[5][i]), expected);
    }
    for (std::size_t i = 0; i < 15; ++i) {
        Strings expected{"v" + std::to_string(i + 1)};
        for (std::size_t j = 0; j < 5; ++j) {
            expected.push_back(calc::PlainText(c.Rotated.At(i, j)));
        }
        EXPECT_EQ(SplitCells(rows[6][i]), expected);
    }
    std::size_t worst = 0;
    for (std::size_t i = 0; i < 15; ++i) {
        worst += c.VariableWorst[i] ? 1 : 0;
        EXPECT_EQ(SplitCells(rows[7][i]),
                  (Strings{"v" + std::to_string(i + 1), calc::PlainText(c.VariableC[i]), "", "",
                           c.VariableWorst[i] ? "yes" : "", ""})); // none left out here
    }
    EXPECT_EQ(worst, 2U); // a tenth of 15, rounded up
    for (std::size_t j = 0; j <= 5; ++j) {
        const calc::ChanceFigures &f = j < 5 ? b.Factors[j] : b.Whole;
        EXPECT_EQ(SplitCells(rows[8][j]),
                  (Strings{j < 5 ? names[j] : "Solution", calc::PlainText(*f.Observed),
                           calc::PlainText(*f.Share), calc::PlainText(*f.P95),
                           calc::PlainText(*f.P99), "100", "0"}));
    }
}

struct LeftOutCase {
    std::string name;
    std::string a, b;
    int baseline; // 0: none yet, 1: stopped before the end, 2: complete
    Strings titles;
    std::string rotationLine, baselineLine; // what the pages of the rotation and baseline say
};

void PrintTo(const LeftOutCase &c, std::ostream *os) {
    *os << c.name;
}

class LeftOutTest : public testing::TestWithParam<LeftOutCase> {};

// What the Matching and Procrustes pages say after a rotation, before a baseline is complete.
const std::string kBandsAdvice =
    "A rotation toward A raises c by itself (Paunonen, 1997) and a band read on one value can "
    "overstate the similarity (Broadbooks & Elmore, 1987), so read a band after the rotation "
    "beside the chance baseline's P95 and P99.";

TEST_P(LeftOutTest, OnlyTheTablesThatApply) {
    const LeftOutCase &l = GetParam();
    const calc::SolutionPair pair = Read(l.a, l.b);
    const calc::Comparison c = calc::Compare(pair);
    calc::Baseline b;
    if (l.baseline == 2) {
        b = calc::RunBaseline(pair, c, 50, 1, {}, {});
    } else if (l.baseline == 1) {
        std::stop_source stop;
        stop.request_stop();
        b = calc::RunBaseline(pair, c, 50, 1, stop.get_token(), {});
    }
    Strings titles;
    const Strings lines = SplitLines(calc::ExchangeText(calc::ResultTables(pair, c, &b)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i - 1].empty()) {
            titles.push_back(lines[i]);
        }
    }
    EXPECT_EQ(titles, l.titles);
    // A page left out says why; the rotation's page says what T is.
    const calc::Results results{&pair, &c, l.baseline == 0 ? nullptr : &b};
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Rotated), results),
              c.HasProcrustes ? "" : l.rotationLine);
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Variables), results),
              c.HasProcrustes ? "c: the variable's row in A against its row in the rotated B. "
                                "Worst: the tenth with the lowest c (in bold)."
                              : l.rotationLine);
    // After a rotation, the pages that read bands say to read them beside the baseline, and
    // once it is complete, which factors fall below its P95: none of these equal solutions.
    const std::string bands =
        !c.HasProcrustes  ? ""
        : l.baseline == 2 ? kBandsAdvice + " After the rotation, no factor's c lies below the "
                                           "baseline's P95."
                          : kBandsAdvice;
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Procrustes), results),
              c.HasProcrustes ? bands : l.rotationLine);
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Matching), results), bands);
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Rotation), results), l.rotationLine);
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Baseline), results), l.baselineLine);
    for (const calc::ResultKind kind : {calc::ResultKind::Congruence, calc::ResultKind::Solution}) {
        EXPECT_EQ(calc::PageLine(calc::DesignOf(kind), results), "");
    }
}

const Strings kWithoutRotation{"Notes", "Congruence", "Matching", "Solution congruence"};
const Strings kBeforeTheBaseline{"Notes",
                                 "Congruence",
                                 "Matching",
                                 "Solution congruence",
                                 "Procrustes congruence",
                                 "Rotation",
                                 "Rotated loadings",
                                 "Variable congruence"};
const std::string kThree = ".5 .1 .2\n.3 .7 .1\n.1 .2 .8\n.6 .1 .1";
const std::string kTwo = ".5 .1\n.3 .7\n.1 .2\n.6 .1";

const std::string kFiveFactors = ".5 .1 .2 0 .1\n.3 .7 .1 .1 0\n.1 .2 .8 0 .2\n.6 .1 .1 .9 0\n"
                                 ".1 .2 .1 .1 .7\n.2 .1 0 .3 .1";
const std::string kFourFactors = ".5 .1 .2 0\n.3 .7 .1 .1\n.1 .2 .8 0\n.6 .1 .1 .9\n"
                                 ".1 .2 .1 .1\n.2 .1 0 .3";
const std::string kProper = "The rotation T is a proper rotation (det T = 1.000).";

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOutTest,
    testing::Values(
        LeftOutCase{"FewerFactorsInB", kFiveFactors, kFourFactors, 2, kWithoutRotation,
                    "Procrustes rotation needs the same number of factors in both solutions: A "
                    "has 5, B has 4.",
                    "A chance baseline needs the Procrustes rotation, and so the same number of "
                    "factors in both solutions: A has 5, B has 4."},
        LeftOutCase{"MoreFactorsInB", kTwo, kThree, 2, kWithoutRotation,
                    "Procrustes rotation needs the same number of factors in both solutions: A "
                    "has 2, B has 3.",
                    "A chance baseline needs the Procrustes rotation, and so the same number of "
                    "factors in both solutions: A has 2, B has 3."},
        LeftOutCase{"BaselineNotRunYet", kThree, kThree, 0, kBeforeTheBaseline, kProper,
                    "The chance baseline has not finished: its figures come when all its draws "
                    "are done."},
        LeftOutCase{"BaselineStopped", kThree, kThree, 1, kBeforeTheBaseline, kProper,
                    "Chance baseline: stopped after 0 of all 24 orderings; press Compare to run it "
                    "again."},
        LeftOutCase{"BaselineComplete", kThree, kThree, 2,
                    [] {
                        Strings all = kBeforeTheBaseline;
                        all.push_back("Chance baseline");
                        return all;
                    }(),
                    kProper, ""}),
    CaseName<LeftOutCase>);

// Names that a spreadsheet would run as formulas, in the header and in the first column, reach
// the exchange text with a leading ' ; the numbers beside them, negative ones too, do not.
TEST(ExchangeFormat, KeepsNamesThatLookLikeFormulasAsText) {
    const std::string a = "\t=HYPERLINK(\"http://example.org\";\"x\")\t@SUM(A1:A2)\n"
                          "+v3\t.8\t-.1\n-v5\t.1\t.7\nv7\t-.6\t.2\n";
    const calc::SolutionPair pair = Read(a, a);
    const calc::Comparison c = calc::Compare(pair);
    const Strings lines = SplitLines(calc::ExchangeText(calc::ResultTables(pair, c, nullptr)));
    const auto table = std::find(lines.begin(), lines.end(), "Rotated loadings");
    ASSERT_NE(table, lines.end());
    EXPECT_EQ(SplitCells(table[1]),
              (Strings{"Variable", "'=HYPERLINK(\"http://example.org\";\"x\")", "'@SUM(A1:A2)"}));
    const Strings first = SplitCells(table[2]), second = SplitCells(table[3]);
    EXPECT_EQ(first.front(), "'+v3");
    EXPECT_EQ(second.front(), "'-v5");
    EXPECT_EQ(SplitCells(table[4]).front(), "v7");
    // B is A, so the rotated loadings are A's to rounding: negative numbers are written plain.
    EXPECT_TRUE(first[2].starts_with("-0.1") || first[2].starts_with("-0.09")) << first[2];
    for (const std::string &line : lines) {
        for (const std::string &cell : SplitCells(line)) {
            EXPECT_FALSE(cell.starts_with('=') || cell.starts_with('+') || cell.starts_with('@'))
                << cell;
            if (cell.starts_with('-')) {
                EXPECT_EQ(calc::SpreadsheetText(cell), cell); // a number
            }
        }
    }
}

TEST(SpreadsheetText, MarksWhatBeginsAsAFormulaAndNothingElse) {
    const std::vector<std::pair<std::string, std::string>> cases{{"=1+1", "'=1+1"},
                                                                 {"+v3", "'+v3"},
                                                                 {"-v5", "'-v5"},
                                                                 {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
                                                                 {"\tx", "'\tx"},
                                                                 {"\rx", "'\rx"},
                                                                 {"-", "'-"},
                                                                 {"+", "'+"},
                                                                 {"-inf", "'-inf"},
                                                                 {"-0.5", "-0.5"},
                                                                 {"-1e-300", "-1e-300"},
                                                                 {"+.25", "+.25"},
                                                                 {"v1", "v1"},
                                                                 {"", ""},
                                                                 {"a=b", "a=b"},
                                                                 {"'=x", "'=x"}};
    for (const auto &[text, written] : cases)
        EXPECT_EQ(calc::SpreadsheetText(text), written) << text;
}

// B is A with its factors nearly alike: c .7 / r with its own factor and .696 / r with the
// other, r = √(.7² + .696²); the pairing across comes within .01 of the straight one.
TEST(VariableTable, GivesEachVariableLeftOutAndMarksThoseWhoseRemovalRaisesTheFitMost) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    const calc::LeaveOneOut left = calc::RunLeaveOneOut(pair, c, 2, {}, {});
    ASSERT_TRUE(left.Complete);
    const calc::Results results{&pair, &c, nullptr, &left};
    const calc::ResultTable table(calc::DesignOf(calc::ResultKind::Variables), results);
    ASSERT_EQ(table.Header(2), "Without");
    ASSERT_EQ(table.Header(3), "Change");
    ASSERT_EQ(table.Header(5), "Raises most");
    std::size_t marked = 0;
    for (std::size_t i = 0; i < table.Rows(); ++i) {
        EXPECT_EQ(table.Cell(i, 2).Value, left.Without[i]);
        EXPECT_EQ(table.Cell(i, 3).Value, left.Change[i]);
        EXPECT_EQ(table.Cell(i, 5).Text, left.Marked[i] ? "yes" : "");
        marked += left.Marked[i] ? 1 : 0;
    }
    EXPECT_LE(marked, 2U); // the tenth of 15, rounded up
}

// Change is shown with two significant digits at least, so that the variables can be told
// apart; the exchange format keeps every figure whole.
TEST(VariableTable, ShowsEachChangeWithTwoSignificantDigits) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    calc::LeaveOneOut left = calc::RunLeaveOneOut(pair, c, 2, {}, {});
    ASSERT_TRUE(left.Complete);
    const struct {
        double change;
        const char *shown;
    } cases[] = {{.25, "0.250"},        {-.0234, "-0.023"}, {.0034, "0.0034"}, {.00099, "9.9e-04"},
                 {-4.2e-5, "-4.2e-05"}, {0, "0.000"},       {.0015, "0.0015"}, {.00996, "0.0100"}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        left.Change[k] = cases[k].change;
    }
    const calc::Results results{&pair, &c, nullptr, &left};
    const calc::ResultTable table(calc::DesignOf(calc::ResultKind::Variables), results);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(calc::Shown(table.Cell(k, 3)), cases[k].shown) << cases[k].change;
        EXPECT_EQ(calc::Exact(table.Cell(k, 3)), calc::PlainText(cases[k].change));
    }
    // The page says what its columns are, Without, Change and Raises most among them.
    const std::string line = calc::PageLine(calc::DesignOf(calc::ResultKind::Variables), results);
    for (const char *word : {"Without:", "Change:", "Raises most:", "Worst:"}) {
        EXPECT_NE(line.find(word), std::string::npos) << word;
    }
}

// A share is never shown as 0: below .001 with the count it is made of, "< 0.0001" where four
// decimals would show 0; the exchange format keeps the figure itself.
TEST(BaselineTable, NeverShowsAShareAsZero) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    ASSERT_TRUE(c.HasProcrustes);
    const struct {
        bool exact;
        std::int64_t draws, reaching, undefined;
        const char *shown;
    } cases[] = {
        {false, 100'000, 0, 0, "< 0.0001 (1 in 100,001)"},
        {false, 1000, 0, 0, "0.0010 (1 in 1,001)"},
        {false, 1000, 1, 0, "0.0020"},
        {false, 1000, 0, 100, "0.0011"},
        {true, 40'320, 1, 0, "< 0.0001 (1 in 40,320)"},
        {false, 1000, 9, 0, "0.0100"},
        {false, 100, 0, 0, "0.0099"},
    };
    for (const auto &k : cases) {
        calc::Baseline chance;
        chance.Complete = true;
        chance.Exact = k.exact;
        chance.Draws = k.draws;
        calc::ChanceFigures f;
        f.Observed = 1;
        f.Reaching = k.reaching;
        f.Undefined = k.undefined;
        const std::int64_t defined = k.draws - k.undefined;
        f.Share = k.exact ? static_cast<double>(k.reaching) / static_cast<double>(defined)
                          : static_cast<double>(k.reaching + 1) / static_cast<double>(defined + 1);
        f.P95 = f.P99 = .5;
        chance.Factors.assign(c.FactorsA, f);
        chance.Whole = f;
        const calc::Results results{&pair, &c, &chance};
        const calc::ResultTable table(calc::DesignOf(calc::ResultKind::Baseline), results);
        ASSERT_EQ(table.Header(2), "Share");
        EXPECT_EQ(calc::Shown(table.Cell(0, 2)), k.shown) << k.draws << " " << k.reaching;
        EXPECT_EQ(calc::Exact(table.Cell(0, 2)), calc::PlainText(*f.Share));
        const std::string printed = calc::PrintText({table});
        EXPECT_NE(printed.find(k.shown), std::string::npos) << printed;
    }
}

TEST(Notes, SayANearTieWithTheRunnerUp) {
    const double r = std::sqrt(.7 * .7 + .696 * .696);
    const std::string a = "x1 1 0\nx2 0 1";
    const calc::SolutionPair tie = Read(a, "x1 .7 .696\nx2 .696 .7");
    const calc::Comparison c = calc::Compare(tie);
    const std::string note = "Near tie: the runner-up pairing, F1 with F2, F2 with F1, has a "
                             "sum of |c| of " +
                             calc::Fixed(2 * .696 / r, 4) + ", within .01 of the best pairing's " +
                             calc::Fixed(2 * .7 / r, 4) + ".";
    EXPECT_EQ(note, "Near tie: the runner-up pairing, F1 with F2, F2 with F1, has a sum of |c| of "
                    "1.4102, within .01 of the best pairing's 1.4183.");
    const Strings notes = calc::ResultNotes(tie, c);
    EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end());
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Matching), {&tie, &c, nullptr}),
              note + " " + kBandsAdvice);
    // .69 instead of .696: the runner-up is .0203 behind, no tie.
    const calc::SolutionPair apart = Read(a, "x1 .7 .69\nx2 .69 .7");
    const calc::Comparison d = calc::Compare(apart);
    EXPECT_NEAR(d.MatchedSum - d.RunnerUpSum, 2 * .01 / std::sqrt(.7 * .7 + .69 * .69), 1e-12);
    for (const std::string &n : calc::ResultNotes(apart, d)) {
        EXPECT_EQ(n.find("Near tie"), std::string::npos) << n;
    }
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Matching), {&apart, &d, nullptr}),
              kBandsAdvice);
}

// B is A with its second factor reflected: T mirrors, and says so.
TEST(Notes, SayWhenTheRotationIncludesAReflection) {
    const calc::SolutionPair pair = Read(kThree, ".5 -.1 .2\n.3 -.7 .1\n.1 -.2 .8\n.6 -.1 .1");
    const calc::Comparison c = calc::Compare(pair);
    const std::string line = "The rotation T includes a reflection (det T = -1.000).";
    EXPECT_EQ(calc::PageLine(calc::DesignOf(calc::ResultKind::Rotation), {&pair, &c, nullptr}),
              line);
    const Strings notes = calc::ResultNotes(pair, c);
    EXPECT_NE(std::find(notes.begin(), notes.end(), line), notes.end());
}

TEST(Notes, SayWhatTheTablesDoNot) {
    const calc::SolutionPair pair =
        Read("x1 1 .8\nx2 0 .6\nx3 0 0\nx4 .1 .1", "x1 1 0 .1\nx2 0 1 .1\nx3 0 0 .1\nx4 .1 .1 .9");
    const calc::Comparison c = calc::Compare(pair);
    const Strings notes = calc::ResultNotes(pair, c);
    ASSERT_EQ(notes.size(), 6U);
    EXPECT_EQ(notes[0], "Rows were matched by variable name.");
    EXPECT_TRUE(notes[1].starts_with("Solution A: read as blank-aligned columns;"));
    EXPECT_TRUE(notes[2].starts_with("Solution B: read as blank-aligned columns;"));
    EXPECT_EQ(notes[3], "Unmatched factors of B: F3.");
    EXPECT_EQ(notes[4], "Ambiguous: A's F2 is paired with B's F2 (|c| 0.604), but comes closest "
                        "to F1 (|c| 0.802).");
    EXPECT_EQ(notes[5], "No Procrustes rotation: it needs the same number of factors in both "
                        "solutions (A has 2, B 3).");
}

TEST(Printout, ShowsEveryTableWithItsHeadingAndTheReferences) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    const calc::Baseline b = calc::RunBaseline(pair, c, 100, 0, {}, {});
    const std::vector<calc::ResultTable> tables = calc::ResultTables(pair, c, &b);
    const std::string text = calc::PrintText(tables);
    const Strings lines = SplitLines(text);
    EXPECT_EQ(lines[0], "Kavo: comparison of two factor solutions");
    EXPECT_EQ(lines[1], "15 variables; Solution A has 5 factors, Solution B 5.");
    EXPECT_EQ(lines[2], "Rows were matched by variable name.");
    for (const calc::ResultTable &table : tables) {
        if (!table.Design().Page.Name) {
            continue; // the notes, above
        }
        const auto heading = std::find(lines.begin(), lines.end(), table.Heading());
        ASSERT_NE(heading, lines.end()) << table.Title();
        // Below the heading, the header and one line per row, marked rows with "* ".
        ASSERT_GT(lines.end() - heading, static_cast<std::ptrdiff_t>(table.Rows() + 1));
        for (std::size_t r = 0; r < table.Rows(); ++r) {
            const std::string &line = heading[static_cast<std::ptrdiff_t>(r) + 2];
            EXPECT_EQ(line.substr(0, 2), table.Marked(r) ? "* " : "  ") << line;
            EXPECT_NE(line.find(calc::Shown(table.Cell(r, 0))), std::string::npos) << line;
        }
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "References"), lines.end());
    for (const std::string &reference : calc::ComparisonReferences()) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), reference), lines.end()) << reference;
    }
    EXPECT_EQ(text.find('\t'), std::string::npos);
}

// A factor of A with one loading throughout: its linearity with the pattern's column is
// undefined, its additivity 0 (its centred column is 0), and no cell of any table holds a
// NaN or an infinity.
TEST(ObliqueTables, SayUndefinedWhereACoefficientIsNot) {
    const calc::SolutionPair pair =
        Read("v1 .5 .1 .0\nv2 .5 .2 .1\nv3 .5 .7 .0\nv4 .5 .6 .1\nv5 .5 .1 .8\nv6 .5 .0 .6",
             "v1 .6 .2 .1\nv2 .7 .1 .0\nv3 .2 .6 .1\nv4 .1 .7 .0\nv5 .1 .2 .7\nv6 .0 .1 .7");
    const calc::Comparison c = calc::Compare(pair);
    const calc::ObliqueRotation o = calc::RotateObliquely(pair, c, {}, 1, {}, {});
    ASSERT_TRUE(o.Rotated);
    const calc::Results results{&pair, &c, nullptr, nullptr, &o};
    const std::vector<calc::ResultTable> tables = calc::ResultTables(results);
    const auto oblique = std::find_if(tables.begin(), tables.end(), [](const auto &table) {
        return table.Kind() == calc::ResultKind::Oblique;
    });
    ASSERT_NE(oblique, tables.end());
    ASSERT_EQ(oblique->Header(4), "Additivity");
    ASSERT_EQ(oblique->Header(5), "Linearity");
    EXPECT_EQ(calc::Shown(oblique->Cell(0, 4)), "0.000");
    EXPECT_EQ(calc::Shown(oblique->Cell(0, 5)), "undefined");
    EXPECT_EQ(calc::Exact(oblique->Cell(0, 5)), "undefined");
    for (const calc::ResultTable &table : tables) {
        for (std::size_t r = 0; r < table.Rows(); ++r) {
            for (std::size_t j = 0; j < table.Columns(); ++j) {
                for (const std::string &text :
                     {calc::Shown(table.Cell(r, j)), calc::Exact(table.Cell(r, j))}) {
                    EXPECT_EQ(text.find("nan"), std::string::npos) << table.Title();
                    EXPECT_EQ(text.find("inf"), std::string::npos) << table.Title();
                }
            }
        }
    }
}

} // namespace

namespace {

// The record of a run: Settings first, References last, the tables between as they were; the
// printout ends with both; a value that is a count is a number.
TEST(RunRecord, SettingsFirstAndReferencesLast) {
    const calc::SolutionPair pair = Read(kFiveA, kFiveB);
    const calc::Comparison c = calc::Compare(pair);
    calc::RunSettings run;
    run.Version = "2.0.0";
    run.When = "2027-01-04T09:40:12+01:00";
    run.Oblique = true;
    run.RandomStarts = 12;
    run.Draws = 500;
    run.FileB = "women.csv";
    const std::vector<calc::SettingRow> rows = calc::PairSettings(run, pair, c);
    const std::vector<calc::SettingRow> wanted{
        {"Kavo version", "2.0.0"},
        {"Date and time", "2027-01-04T09:40:12+01:00"},
        {"Rotation", "Oblique (target)"},
        {"Random starts", "12"},
        {"Random starts seed", "0x4B61766F4F626C71"},
        {"Baseline draws", "500"},
        {"Baseline seed", "0x4B61766F436F6D70"},
        {"Blank cells as 0", "no"},
        {"Rows matched", "by variable name"},
        {"Solution B file", "women.csv"},
    };
    ASSERT_EQ(rows.size(), wanted.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].Setting, wanted[k].Setting);
        EXPECT_EQ(rows[k].Value, wanted[k].Value) << wanted[k].Setting;
    }
    const calc::Results plain{&pair, &c, nullptr};
    calc::Results recorded = plain;
    recorded.Settings = &rows;
    const std::string before = calc::ExchangeText(calc::ResultTables(plain));
    const std::string after = calc::ExchangeText(calc::ResultTables(recorded));
    std::string settings = "Settings\r\nSetting\tValue\r\n";
    for (const calc::SettingRow &row : rows) {
        settings += row.Setting + "\t" + row.Value + "\r\n";
    }
    std::string references = "References\r\nReference\r\n";
    for (const std::string &work : calc::ComparisonReferences()) {
        references += work + "\r\n";
    }
    EXPECT_EQ(after, settings + "\r\n" + before + "\r\n" + references);
    // A count is a number cell; the printout ends with the settings, then the works.
    const calc::ResultTable table = calc::SettingsTable(rows);
    EXPECT_TRUE(table.Cell(3, 1).IsNumber);
    EXPECT_FALSE(table.Cell(0, 1).IsNumber);
    const std::string printed = calc::PrintText(calc::ResultTables(recorded));
    const std::size_t at = printed.find("\r\nSettings: what the comparison was made with\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(printed.rfind("\r\nChance baseline") == std::string::npos
                  ? printed.rfind("\r\nVariable congruence")
                  : printed.rfind("\r\nChance baseline"),
              at);
    const std::size_t seed = printed.find("  Random starts seed  ", at);
    ASSERT_NE(seed, std::string::npos);
    EXPECT_EQ(printed.find("0x4B61766F4F626C71\r\n", seed),
              printed.find("\r\n", seed) - std::string("0x4B61766F4F626C71").size());
    EXPECT_GT(printed.find("\r\nReferences\r\n", at), at);
    EXPECT_TRUE(printed.ends_with(calc::ComparisonReferences().back() + "\r\n"));
    // Others' works in a table of their own.
    const std::vector<std::string> works{"A, B. (2001). One.", "C, D. (2002). Two."};
    EXPECT_EQ(calc::ExchangeText({calc::ReferencesTable(works)}),
              "References\r\nReference\r\nA, B. (2001). One.\r\nC, D. (2002). Two.\r\n");
}

// Small solutions are exact, and different numbers of factors have no baseline to seed.
TEST(RunRecord, SaysHowTheBaselineWasTaken) {
    calc::RunSettings run;
    run.Draws = 1000;
    const auto value = [](const std::vector<calc::SettingRow> &rows, const std::string &name) {
        for (const calc::SettingRow &row : rows) {
            if (row.Setting == name) {
                return row.Value;
            }
        }
        return std::string("missing");
    };
    const calc::SolutionPair small = Read(kThree, kThree);
    const std::vector<calc::SettingRow> exact =
        calc::PairSettings(run, small, calc::Compare(small));
    EXPECT_EQ(value(exact, "Baseline draws"), "all 24 orderings of B's rows");
    EXPECT_EQ(value(exact, "Baseline seed"), "none: every ordering taken");
    EXPECT_EQ(value(exact, "Rows matched"), "by position");
    EXPECT_EQ(value(exact, "Solution A file"), "missing");
    const calc::SolutionPair unequal = Read(kFiveFactors, kFourFactors);
    const std::vector<calc::SettingRow> none =
        calc::PairSettings(run, unequal, calc::Compare(unequal));
    EXPECT_EQ(value(none, "Baseline draws"),
              "none: the solutions have different numbers of factors");
    EXPECT_EQ(value(none, "Baseline seed"), "none");
}

} // namespace
