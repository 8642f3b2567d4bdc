// Tests of Kavo's report on a completed calculation: the figures behind c, the two band scales
// and their edges, Pearson's r, the influence of each variable, the chance baseline, the notes
// for the odd cases, and the plain text the Report window shows.
#include "calc/report.h"

#include "calc/congruence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {

using calc::ReportStatus;

std::string Lines(const std::vector<std::string> &rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += (i == 0 ? "" : "\n") + rows[i];
    }
    return text;
}

std::vector<std::string> Without(std::vector<std::string> rows, std::size_t index) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    return rows;
}

calc::CongruenceReport Report(const std::vector<std::string> &factor1,
                              const std::vector<std::string> &factor2) {
    return calc::MakeReport(std::to_string(factor1.size()), Lines(factor1), Lines(factor2));
}

bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The report's prose with its line breaks and indents folded into single blanks, so that a
// sentence can be found wherever the lines were wrapped.
std::string Flat(const std::string &text) {
    std::string flat;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
            while (i < text.size() && text[i] == ' ') {
                ++i;
            }
            flat += ' ';
            --i;
            continue;
        }
        flat += text[i];
    }
    return flat;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// The two worked examples.
const std::vector<std::string> kFive1 = {".996", ".007", ".982", ".449", "-.004"};
const std::vector<std::string> kFive2 = {".981", ".015", ".963", ".524", "-.022"};
const std::vector<std::string> kThirteen1 = {"-.089", ".004",  "-.090", ".090", ".801",
                                             ".809",  ".901",  ".591",  ".919", ".164",
                                             ".077",  "-.177", "-.061"};
const std::vector<std::string> kThirteen2 = {".248", ".089", "-.011", ".121", ".324",
                                             ".214", ".243", ".291",  ".198", ".757",
                                             ".651", ".703", ".619"};

// ---- The worked examples ----

struct ExampleCase {
    std::string name;
    std::vector<std::string> factor1, factor2;
    double c;                     // from 60-digit decimal arithmetic
    double sxy, sxx, syy;         // by hand from the loadings
    double r;                     // Pearson's r, to four decimals
    std::string shown;            // as the main window shows c
    calc::SimilarityBand similar; // Lorenzo-Seva & ten Berge
    calc::ScaleBand scale;        // MacCallum et al.
    bool exact;                   // all N! reorderings
};

void PrintTo(const ExampleCase &c, std::ostream *os) {
    *os << c.name;
}

class ExampleTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleTest, GivesTheFiguresBehindC) {
    const ExampleCase &e = GetParam();
    const calc::CongruenceReport r = Report(e.factor1, e.factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_NEAR(r.C, e.c, 1e-10);
    EXPECT_EQ(r.CText, e.shown);
    EXPECT_EQ(r.N, static_cast<std::int64_t>(e.factor1.size()));
    EXPECT_NEAR(r.Sxy, e.sxy, 1e-12);
    EXPECT_NEAR(r.Sxx, e.sxx, 1e-12);
    EXPECT_NEAR(r.Syy, e.syy, 1e-12);
    // The sums reproduce c as the calculation forms it.
    EXPECT_EQ(r.C, r.Sxy / std::sqrt(r.Sxx * r.Syy));
    EXPECT_EQ(r.LorenzoSevaTenBerge, e.similar);
    EXPECT_EQ(r.MacCallum, e.scale);
    EXPECT_TRUE(r.EdgeNotes.empty());
    EXPECT_FALSE(r.Reflected);
    ASSERT_TRUE(r.PearsonDefined);
    EXPECT_NEAR(r.PearsonR, e.r, 5e-5);
    EXPECT_EQ(r.PermutationsExact, e.exact);
    EXPECT_FALSE(r.SameSign); // each example has loadings of both signs
    EXPECT_EQ(r.Proportional, calc::Proportionality::None);

    // The same display text as the main window, from the same texts.
    const calc::CalcOutcome outcome = calc::CalculateCongruence(std::to_string(e.factor1.size()),
                                                                Lines(e.factor1), Lines(e.factor2));
    EXPECT_EQ(r.CText, outcome.OutFldText);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, ExampleTest,
    testing::Values(ExampleCase{"FiveVariables", kFive1, kFive2, 0.9984748335142183, 2.158211,
                                2.158006, 2.165015, 0.9968, "+ .9985", calc::SimilarityBand::Equal,
                                calc::ScaleBand::Excellent, true},
                    ExampleCase{"ThirteenVariables", kThirteen1, kThirteen2, 0.3613356285513909,
                                1.007785, 3.393737, 2.292113, -0.2608, "+ .3613",
                                calc::SimilarityBand::NotSimilar, calc::ScaleBand::Terrible,
                                false}),
    CaseName<ExampleCase>);

// ---- Band edges ----

struct BandCase {
    std::string name;
    double c;
    calc::SimilarityBand similar;
    calc::ScaleBand scale;
};

void PrintTo(const BandCase &c, std::ostream *os) {
    *os << c.name;
}

class BandTest : public testing::TestWithParam<BandCase> {};

TEST_P(BandTest, HalfOpenOnTheUnroundedValue) {
    const BandCase &b = GetParam();
    EXPECT_EQ(calc::LorenzoSevaTenBergeBand(b.c), b.similar);
    EXPECT_EQ(calc::MacCallumBand(b.c), b.scale);
    // A reflected factor reads the same.
    EXPECT_EQ(calc::LorenzoSevaTenBergeBand(-b.c), b.similar);
    EXPECT_EQ(calc::MacCallumBand(-b.c), b.scale);
}

using S = calc::SimilarityBand;
using M = calc::ScaleBand;
INSTANTIATE_TEST_SUITE_P(
    Edges, BandTest,
    testing::Values(BandCase{"One", 1.0, S::Equal, M::Excellent},
                    BandCase{"Excellent", 0.98, S::Equal, M::Excellent},
                    BandCase{"JustBelowExcellent", 0.9799999, S::Equal, M::Good},
                    BandCase{"Equal", 0.95, S::Equal, M::Good},
                    BandCase{"JustBelowEqual", 0.9499999, S::FairSimilarity, M::Good},
                    BandCase{"RoundsToEqual", 0.9494, S::FairSimilarity, M::Good},
                    BandCase{"Good", 0.92, S::FairSimilarity, M::Good},
                    BandCase{"JustBelowGood", 0.9199999, S::FairSimilarity, M::Borderline},
                    BandCase{"Fair", 0.85, S::FairSimilarity, M::Borderline},
                    BandCase{"JustBelowFair", 0.8499, S::NotSimilar, M::Borderline},
                    BandCase{"Borderline", 0.82, S::NotSimilar, M::Borderline},
                    BandCase{"JustBelowBorderline", 0.8199999, S::NotSimilar, M::Poor},
                    BandCase{"Poor", 0.68, S::NotSimilar, M::Poor},
                    BandCase{"JustBelowPoor", 0.6799999, S::NotSimilar, M::Terrible},
                    BandCase{"Zero", 0.0, S::NotSimilar, M::Terrible}),
    CaseName<BandCase>);

TEST(BandNameTest, NamesEveryBand) {
    EXPECT_EQ(calc::BandName(S::Equal), "equal");
    EXPECT_EQ(calc::BandName(S::FairSimilarity), "fair similarity");
    EXPECT_EQ(calc::BandName(S::NotSimilar), "not similar");
    EXPECT_EQ(calc::BandName(M::Excellent), "excellent");
    EXPECT_EQ(calc::BandName(M::Good), "good");
    EXPECT_EQ(calc::BandName(M::Borderline), "borderline");
    EXPECT_EQ(calc::BandName(M::Poor), "poor");
    EXPECT_EQ(calc::BandName(M::Terrible), "terrible");
}

// c = a / sqrt(a^2 + b^2) for Factor 1 (1, 0) and Factor 2 (a, b): b chosen to put c near an edge.
struct EdgeNoteCase {
    std::string name;
    std::string a, b;
    double c;                 // what a and b give, to six decimals
    std::string edge;         // the edge named in the note; empty for no note
    std::string below, above; // the bands on either side of it
};

void PrintTo(const EdgeNoteCase &c, std::ostream *os) {
    *os << c.name;
}

class EdgeNoteTest : public testing::TestWithParam<EdgeNoteCase> {};

TEST_P(EdgeNoteTest, NotesAnEdgeWithinFiveThousandths) {
    const EdgeNoteCase &e = GetParam();
    const calc::CongruenceReport r = Report({"1", "0"}, {e.a, e.b});
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_NEAR(r.C, e.c, 1e-6);
    if (e.edge.empty()) {
        EXPECT_TRUE(r.EdgeNotes.empty());
        return;
    }
    ASSERT_EQ(r.EdgeNotes.size(), 1u);
    const std::string &note = r.EdgeNotes.front();
    EXPECT_TRUE(Contains(note, " " + e.edge + ", the edge")) << note;
    EXPECT_TRUE(Contains(note, "\"" + e.below + "\" and \"" + e.above + "\"")) << note;
    EXPECT_TRUE(Contains(Flat(calc::RenderReport(r)), note)) << calc::RenderReport(r);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, EdgeNoteTest,
    testing::Values(
        EdgeNoteCase{"AboveEqual", ".9", ".286121", 0.953, ".95", "fair similarity", "equal"},
        EdgeNoteCase{"BelowExcellent", ".9", ".191968", 0.978, ".98", "good", "excellent"},
        EdgeNoteCase{"ReflectedAboveFair", "-.9", ".555404", -0.851, ".85", "not similar",
                     "fair similarity"},
        EdgeNoteCase{"FarFromEveryEdge", ".9", ".435890", 0.9, "", "", ""}),
    CaseName<EdgeNoteCase>);

// ---- Pearson's r against values computed by hand ----

struct PearsonCase {
    std::string name;
    std::vector<std::string> factor1, factor2;
    bool defined;
    double r; // by hand; meaningful when defined
    double c; // by hand
};

void PrintTo(const PearsonCase &c, std::ostream *os) {
    *os << c.name;
}

class PearsonTest : public testing::TestWithParam<PearsonCase> {};

TEST_P(PearsonTest, MatchesHandComputation) {
    const PearsonCase &p = GetParam();
    const calc::CongruenceReport r = Report(p.factor1, p.factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_NEAR(r.C, p.c, 1e-12);
    EXPECT_EQ(r.PearsonDefined, p.defined);
    if (p.defined) {
        EXPECT_NEAR(r.PearsonR, p.r, 1e-12);
    } else {
        EXPECT_TRUE(Contains(calc::RenderReport(r), "r              undefined"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, PearsonTest,
    testing::Values(
        // Means .25 and .25; deviations (-.15 -.05 .05 .15) and (-.05 -.15 .15 .05): .03 / .05.
        PearsonCase{"ThreeFifths",
                    {".1", ".2", ".3", ".4"},
                    {".2", ".1", ".4", ".3"},
                    true,
                    0.6,
                    0.28 / 0.30},
        // Opposite trends, r = -1, while c = .10 / .14 stays positive.
        PearsonCase{
            "OppositeTrend", {".1", ".2", ".3"}, {".3", ".2", ".1"}, true, -1.0, 0.10 / 0.14},
        // A column that does not vary has no r; c = .3 / sqrt(.14 * .75).
        PearsonCase{"ConstantColumn",
                    {".1", ".2", ".3"},
                    {".5", ".5", ".5"},
                    false,
                    0,
                    0.3 / std::sqrt(0.14 * 0.75)}),
    CaseName<PearsonCase>);

// ---- Influence: share of Sxy and c without each variable ----

struct InfluenceCase {
    std::string name;
    std::vector<std::string> factor1, factor2;
};

void PrintTo(const InfluenceCase &c, std::ostream *os) {
    *os << c.name;
}

class InfluenceTest : public testing::TestWithParam<InfluenceCase> {};

TEST_P(InfluenceTest, LeaveOneOutMatchesRecomputation) {
    const InfluenceCase &k = GetParam();
    const calc::CongruenceReport r = Report(k.factor1, k.factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    ASSERT_EQ(r.Influence.size(), k.factor1.size());
    double shares = 0;
    double largestMove = -1;
    std::int64_t mostInfluential = 0;
    for (std::size_t i = 0; i < k.factor1.size(); ++i) {
        const calc::VariableInfluence &v = r.Influence[i];
        EXPECT_EQ(v.Row, static_cast<std::int64_t>(i) + 1);
        ASSERT_TRUE(v.ShareDefined);
        EXPECT_DOUBLE_EQ(v.Share, v.X * v.Y / r.Sxy);
        shares += v.Share;
        // A calculation on the other N-1 rows gives the same c, to the last bit.
        const calc::CongruenceReport rest = Report(Without(k.factor1, i), Without(k.factor2, i));
        ASSERT_EQ(rest.Status, ReportStatus::Complete) << "row " << i + 1;
        ASSERT_TRUE(v.CWithoutDefined);
        EXPECT_EQ(v.CWithout, rest.C) << "row " << i + 1;
        if (std::fabs(rest.C - r.C) > largestMove) {
            largestMove = std::fabs(rest.C - r.C);
            mostInfluential = v.Row;
        }
    }
    EXPECT_NEAR(shares, 1.0, 1e-12);
    EXPECT_EQ(r.MostInfluentialRow, mostInfluential);
    for (const calc::VariableInfluence &v : r.Influence) {
        EXPECT_EQ(v.MostInfluential, v.Row == mostInfluential) << "row " << v.Row;
    }
    const std::string text = calc::RenderReport(r);
    EXPECT_TRUE(Contains(text, "* Leaving out row " + std::to_string(mostInfluential) + " "))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Rows, InfluenceTest,
                         testing::Values(InfluenceCase{"FiveVariables", kFive1, kFive2},
                                         InfluenceCase{"ThirteenVariables", kThirteen1, kThirteen2},
                                         InfluenceCase{"OneOutlier",
                                                       {".7", ".6", ".8", ".1"},
                                                       {".6", ".7", ".7", "-.9"}}),
                         CaseName<InfluenceCase>);

TEST(InfluenceTest, WorkedExamplesMarkTheVariableThatMovesCMost) {
    EXPECT_EQ(Report(kFive1, kFive2).MostInfluentialRow, 4);
    EXPECT_EQ(Report(kThirteen1, kThirteen2).MostInfluentialRow, 12);
}

TEST(InfluenceTest, UndefinedWhereTheOtherRowsOfAColumnAreZero) {
    // Without row 1 only zeros remain in Factor 1.
    const calc::CongruenceReport r = Report({".5", "0", "0"}, {".4", ".3", ".2"});
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_FALSE(r.Influence[0].CWithoutDefined);
    EXPECT_TRUE(r.Influence[1].CWithoutDefined);
    EXPECT_TRUE(Contains(calc::RenderReport(r), "undefined"));
}

// ---- Chance baseline ----

struct PermutationCase {
    std::string name;
    std::vector<std::string> factor1, factor2;
    std::int64_t reaching; // of the 3! = 6 orderings, counted by hand
};

void PrintTo(const PermutationCase &c, std::ostream *os) {
    *os << c.name;
}

class PermutationTest : public testing::TestWithParam<PermutationCase> {};

TEST_P(PermutationTest, ExactShareForThreeVariables) {
    const PermutationCase &p = GetParam();
    const calc::CongruenceReport r = Report(p.factor1, p.factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_TRUE(r.PermutationsExact);
    EXPECT_EQ(r.PermutationsTried, 6);
    EXPECT_EQ(r.PermutationsReaching, p.reaching);
}

// Sums of products over the six orderings of Factor 2, listed by hand.
INSTANTIATE_TEST_SUITE_P(
    ByHand, PermutationTest,
    testing::Values(
        // 1.04 (observed), .88, .96, .72, .64, .56.
        PermutationCase{"ObservedIsTheLargest", {".9", ".5", ".1"}, {".8", ".6", ".2"}, 1},
        // .96 (observed), 1.04, .88, .72, .64, .56.
        PermutationCase{"SecondLargest", {".9", ".5", ".1"}, {".6", ".8", ".2"}, 2},
        // .42 (observed), .42 (the two .3 swapped), .51 four times: ties count as reaching.
        PermutationCase{"TiesReach", {".5", ".5", ".2"}, {".3", ".3", ".6"}, 6},
        // -1.04 (observed) is the lowest: for a negative c, reaching means as low or lower.
        PermutationCase{"NegativeCountsDownward", {".9", ".5", ".1"}, {"-.8", "-.6", "-.2"}, 1}),
    CaseName<PermutationCase>);

// Rows with no pattern to them, from 0.1 * k mod 1.9 - .9.
std::vector<std::string> Column(std::size_t n, int step) {
    std::vector<std::string> rows;
    for (std::size_t k = 1; k <= n; ++k) {
        const int tenths = static_cast<int>((k * static_cast<std::size_t>(step)) % 19) - 9;
        rows.push_back(calc::PlainText(tenths / 10.0));
    }
    return rows;
}

TEST(PermutationTest, AllOrderingsUpToEightVariablesThenTenThousand) {
    const calc::CongruenceReport eight = Report(Column(8, 3), Column(8, 7));
    EXPECT_TRUE(eight.PermutationsExact);
    EXPECT_EQ(eight.PermutationsTried, 40320);
    const calc::CongruenceReport nine = Report(Column(9, 3), Column(9, 7));
    EXPECT_FALSE(nine.PermutationsExact);
    EXPECT_EQ(nine.PermutationsTried, calc::kRandomReorderings);
}

TEST(PermutationTest, RandomOrderingsAreRepeatableAndUnbiased) {
    const std::vector<std::string> factor1 = Column(9, 3);
    const std::vector<std::string> factor2 = Column(9, 7);
    const calc::CongruenceReport r = Report(factor1, factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_EQ(Report(factor1, factor2).PermutationsReaching, r.PermutationsReaching);

    // The exact share over all 9! orderings, against which the 10,000 drawn ones must agree
    // within four standard errors if every ordering is equally likely.
    std::vector<std::size_t> order(9);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::int64_t reaching = 0, all = 0;
    const double tolerance = 1e-12 * std::sqrt(r.Sxx * r.Syy);
    do {
        double sum = 0;
        for (std::size_t i = 0; i < 9; ++i) {
            sum += r.X[i] * r.Y[order[i]];
        }
        reaching += (r.C >= 0 ? sum >= r.Sxy - tolerance : sum <= r.Sxy + tolerance) ? 1 : 0;
        ++all;
    } while (std::next_permutation(order.begin(), order.end()));
    const double exact = static_cast<double>(reaching) / static_cast<double>(all);
    const double drawn = static_cast<double>(r.PermutationsReaching) / 10000.0;
    ASSERT_GT(exact, 0.05); // a share away from 0 and 1, so the comparison has power
    ASSERT_LT(exact, 0.95);
    EXPECT_NEAR(drawn, exact, 4 * std::sqrt(exact * (1 - exact) / 10000.0));
}

struct SignCase {
    std::string name;
    std::vector<std::string> factor1, factor2;
    bool sameSign;
};

void PrintTo(const SignCase &c, std::ostream *os) {
    *os << c.name;
}

class SameSignTest : public testing::TestWithParam<SignCase> {};

TEST_P(SameSignTest, WarnsWhenEachColumnHasOneSign) {
    const SignCase &s = GetParam();
    const calc::CongruenceReport r = Report(s.factor1, s.factor2);
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_EQ(r.SameSign, s.sameSign);
    const std::string text = Flat(calc::RenderReport(r));
    EXPECT_EQ(Contains(text, "Warning: within each column every loading has the same sign"),
              s.sameSign);
    EXPECT_EQ(Contains(text, "Lovik, A., Nassiri, V., Verbeke, G., & Molenberghs, G. (2020)"),
              s.sameSign);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, SameSignTest,
    testing::Values(SignCase{"AllPositive", {".3", ".5", ".2"}, {".6", ".1", ".4"}, true},
                    SignCase{"AllNegative", {"-.3", "-.5"}, {"-.6", "-.1"}, true},
                    SignCase{"ColumnsOfOppositeSign", {".3", ".5"}, {"-.6", "-.1"}, true},
                    SignCase{"OneNegative", {".3", ".5", ".2"}, {".6", "-.1", ".4"}, false},
                    SignCase{"OneZero", {".3", "0", ".2"}, {".6", ".1", ".4"}, false},
                    SignCase{"ThirteenVariables", kThirteen1, kThirteen2, false}),
    CaseName<SignCase>);

// ---- Odd cases ----

struct OddCase {
    std::string name;
    std::string count, factor1, factor2;
    ReportStatus status;
    calc::Proportionality proportional;
    double ratio; // when proportional is Multiple
    std::vector<std::string> reasons;
    std::vector<std::string> textHas; // in the rendered report
};

void PrintTo(const OddCase &c, std::ostream *os) {
    *os << c.name;
}

class OddCaseTest : public testing::TestWithParam<OddCase> {};

TEST_P(OddCaseTest, SaysWhatTheCaseMeans) {
    const OddCase &o = GetParam();
    const calc::CongruenceReport r = calc::MakeReport(o.count, o.factor1, o.factor2);
    EXPECT_EQ(r.Status, o.status);
    EXPECT_EQ(r.Proportional, o.proportional);
    if (o.proportional == calc::Proportionality::Multiple) {
        EXPECT_NEAR(r.Ratio, o.ratio, 1e-12);
        EXPECT_NEAR(std::fabs(r.C), 1.0, 1e-15);
    }
    EXPECT_EQ(r.Reasons, o.reasons);
    const std::string text = Flat(calc::RenderReport(r));
    for (const std::string &part : o.textHas) {
        EXPECT_TRUE(Contains(text, part)) << "missing: " << part << "\n" << text;
    }
    // The report agrees with the calculation on what it did.
    const calc::CalcOutcome outcome = calc::CalculateCongruence(o.count, o.factor1, o.factor2);
    EXPECT_EQ(r.Status == ReportStatus::Stopped, outcome.Stopped);
    if (!outcome.Stopped) {
        EXPECT_EQ(r.Status == ReportStatus::BadRows, outcome.OutFldText == " error");
        EXPECT_EQ(r.CText, outcome.OutFldText);
    }
}

using P = calc::Proportionality;
INSTANTIATE_TEST_SUITE_P(
    Columns, OddCaseTest,
    testing::Values(
        OddCase{"Identical",
                "3",
                ".5\n.4\n-.3",
                ".5\n.4\n-.3",
                ReportStatus::Complete,
                P::Identical,
                0,
                {},
                {"c as shown     + 1.000", "the two columns are identical, so c is 1",
                 "Leaving out any one variable leaves c as it is"}},
        OddCase{"TripleOfTheOther",
                "3",
                ".1\n.2\n.3",
                ".3\n.6\n.9",
                ReportStatus::Complete,
                P::Multiple,
                3,
                {},
                {"Factor 2 is Factor 1 multiplied by 3 (to within rounding), so c is 1"}},
        OddCase{"NegativeHalfOfTheOther",
                "3",
                ".4\n-.2\n.6",
                "-.2\n.1\n-.3",
                ReportStatus::Complete,
                P::Multiple,
                -0.5,
                {},
                {"multiplied by -0.5 (to within rounding), so c is -1", "c is negative"}},
        OddCase{"NearlyAMultipleIsNot",
                "3",
                ".1\n.2\n.3",
                ".3\n.6\n.901",
                ReportStatus::Complete,
                P::None,
                0,
                {},
                {}},
        OddCase{"Factor1AllZero",
                "3",
                "0\n0\n0",
                ".1\n.2\n.3",
                ReportStatus::Undefined,
                P::None,
                0,
                {"Every Factor 1 loading is 0, so Σx² is 0."},
                {"c              undefined", "c as shown     0.0000", "has no value"}},
        OddCase{"BothAllZero",
                "2",
                "0\n0",
                "0\n0",
                ReportStatus::Undefined,
                P::None,
                0,
                {"Every Factor 1 loading is 0, so Σx² is 0.",
                 "Every Factor 2 loading is 0, so Σy² is 0."},
                {"c              undefined"}},
        OddCase{
            "RowsMissing",
            "5",
            ".1\n.2\n.3",
            ".1\n.2\n.3\n.4\n.5",
            ReportStatus::BadRows,
            P::None,
            0,
            {"Row 4: the Factor 1 loading is missing.", "Row 5: the Factor 1 loading is missing."},
            {"No report: the last calculation reported bad rows",
             "Correct these rows and press Calculate again."}},
        OddCase{"RowOutOfRange",
                "2",
                ".5\n1.2",
                ".5\n-1.5",
                ReportStatus::BadRows,
                P::None,
                0,
                {"Row 2: the Factor 1 loading, 1.2, lies outside -1 to 1.",
                 "Row 2: the Factor 2 loading, -1.5, lies outside -1 to 1."},
                {"No report"}},
        OddCase{"BadRowAndZeroColumn",
                "2",
                "0\n0",
                ".5\n2",
                ReportStatus::BadRows,
                P::None,
                0,
                {"Row 2: the Factor 2 loading, 2, lies outside -1 to 1."},
                {"No report"}},
        OddCase{"StoppedAtTheCount",
                "1",
                ".5",
                ".5",
                ReportStatus::Stopped,
                P::None,
                0,
                {"Variables must range from 2-99"},
                {"stopped at an input check with the message \"Variables must range from "
                 "2-99\""}}),
    CaseName<OddCase>);

TEST(OddCaseTest, ReadsTheRowsAsTheCalculationReadsThem) {
    // CR, LF and Tab separators, a decimal comma, and lines after row N, which are not read.
    const calc::CongruenceReport r =
        calc::MakeReport("3.7", ".5\r.25\t-,5\r\nignored", ".4\n.3\n-.1\n.9");
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_EQ(r.N, 3);
    EXPECT_EQ(r.X, (std::vector<double>{0.5, 0.25, -0.5}));
    EXPECT_EQ(r.Y, (std::vector<double>{0.4, 0.3, -0.1}));
}

// ---- The text ----

TEST(RenderTest, PlainTextWithCrLfLinesOfAtMost72Characters) {
    const std::vector<std::pair<std::string, calc::CongruenceReport>> reports = {
        {"FiveVariables", Report(kFive1, kFive2)},
        {"ThirteenVariables", Report(kThirteen1, kThirteen2)},
        {"Reflected", Report({"-.9", "-.5", "-.1"}, {".8", ".6", ".2"})},
        {"Undefined", Report({"0", "0"}, {".1", ".2"})},
        {"BadRows", Report({".1", "3"}, {".1", ".2"})},
        {"Stopped", calc::MakeReport("", "", "")},
        // c of about 1e-300, and products that nearly cancel, so each is many times Sxy.
        {"TinyCoefficient", Report({"1", "0"}, {"1e-300", "1"})},
        {"HugeShares", Report({"1", "1"}, {".5", "-.4999999999999999"})},
        // Loadings with all the digits a statistics package gives.
        {"LongLoadings", Report({"-0.123456789012345", "0.987654321098765", "-1e-07"},
                                {"0.555555555555555", "-0.444444444444444", "0.333333333333333"})},
    };
    for (const auto &[name, report] : reports) {
        SCOPED_TRACE(name);
        const std::string text = calc::RenderReport(report);
        ASSERT_FALSE(text.empty());
        if (report.Status == ReportStatus::Complete) {
            const std::size_t at = text.find("c unrounded    ");
            ASSERT_NE(at, std::string::npos);
            EXPECT_NEAR(calc::TextToNumber(text.substr(at + 15, 40)) / report.C, 1.0, 1e-14);
        }
        EXPECT_FALSE(text.ends_with("\r\n"));
        EXPECT_EQ(text.find('\t'), std::string::npos);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find("\r\n", start);
            const std::string line = text.substr(start, end - start);
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
            const auto columns = std::count_if(line.begin(), line.end(), [](char ch) {
                return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            });
            EXPECT_LE(columns, 72) << line;
            if (end == std::string::npos) {
                break;
            }
            start = end + 2;
        }
    }
}

TEST(RenderTest, ShowsCToFifteenSignificantDigitsAndItsSums) {
    for (const calc::CongruenceReport &r :
         {Report(kFive1, kFive2), Report(kThirteen1, kThirteen2),
          Report({"-.9", "-.5", "-.1"}, {".8", ".6", ".2"}), Report({".3", ".3"}, {".3", ".3"})}) {
        const std::string text = calc::RenderReport(r);
        const std::string label = "c unrounded    ";
        const std::size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t from = at + label.size();
        const std::string value = text.substr(from, text.find("\r\n", from) - from);
        const auto digits = std::count_if(value.begin(), value.end(),
                                          [](char ch) { return ch >= '0' && ch <= '9'; });
        const bool leadingZero = value.find("0.") == 0 || value.find("-0.") == 0;
        EXPECT_EQ(digits - (leadingZero ? 1 : 0), 15) << value;
        EXPECT_NEAR(calc::TextToNumber(value), r.C, 1e-15) << value;
        EXPECT_TRUE(Contains(text, "c as shown     " + r.CText + "\r\n"));
        EXPECT_TRUE(Contains(text, "Σxy            " + calc::PlainText(r.Sxy) + "\r\n"));
        EXPECT_TRUE(Contains(text, "Σx²            " + calc::PlainText(r.Sxx) + "\r\n"));
        EXPECT_TRUE(Contains(text, "Σy²            " + calc::PlainText(r.Syy) + "\r\n"));
        EXPECT_TRUE(Contains(text, "Lorenzo-Seva & ten Berge (2006): \"" +
                                       std::string(calc::BandName(r.LorenzoSevaTenBerge)) + "\""));
        EXPECT_TRUE(Contains(text, "MacCallum et al. (1999): \"" +
                                       std::string(calc::BandName(r.MacCallum)) + "\""));
    }
}

TEST(RenderTest, ReflectedFactorReadOnMagnitude) {
    const calc::CongruenceReport r = Report({"-.9", "-.5", "-.1"}, {".8", ".6", ".2"});
    ASSERT_EQ(r.Status, ReportStatus::Complete);
    EXPECT_TRUE(r.Reflected);
    EXPECT_LT(r.C, -0.95);
    EXPECT_EQ(r.LorenzoSevaTenBerge, S::Equal);
    const std::string text = Flat(calc::RenderReport(r));
    EXPECT_TRUE(Contains(text, "looks like the first with its sign reflected")) << text;
    EXPECT_TRUE(Contains(text, "at least as low as the observed one")) << text;
}

} // namespace
