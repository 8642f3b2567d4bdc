// The printouts researchers paste, each in the shape its program gives it (made for these
// tests): read to exactly their matrix, or refused with a message that says what to do; never
// read to another matrix. Then each phase of the reader alone: the lines, the display width,
// lavaan's long tables.
#include "calc/compare/read/lines.h"
#include "calc/compare/read/longtable.h"
#include "calc/compare/read/width.h"
#include "calc/compare/solution.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

std::vector<double> Values(const calc::Matrix<double> &m) {
    return {m.Values().begin(), m.Values().end()};
}

bool AnyContains(const Strings &notes, const std::string &part) {
    if (part.empty()) {
        return true;
    }
    for (const std::string &note : notes) {
        if (note.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ---- Read exactly ----

struct ReadCase {
    std::string name;
    std::string text;
    std::vector<double> loadings; // column by column
    Strings variableNames, factorNames;
    std::string note; // a part of one note that says how it was read
    bool blankAsZero = false;
};

void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.name;
}

class PrintoutReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(PrintoutReadTest, GivesExactlyItsMatrix) {
    const ReadCase &c = GetParam();
    const calc::SolutionReading reading =
        calc::ReadSolution(c.text, "A", {.BlankCellsAsZero = c.blankAsZero});
    ASSERT_TRUE(reading.Read) << reading.Problem;
    const calc::Solution &got = reading.Result;
    EXPECT_EQ(Values(got.Loadings), c.loadings);
    EXPECT_EQ(got.VariableNames, c.variableNames);
    EXPECT_EQ(got.FactorNames, c.factorNames);
    EXPECT_TRUE(AnyContains(got.Notes, c.note)) << testing::PrintToString(got.Notes);
}

const std::string kMplusWrapped =
    "           GEOMIN ROTATED LOADINGS (* significant at 5% level)\n"
    "                  1             2             3             4             5\n"
    "              ________      ________      ________      ________      ________\n"
    " Y1             0.712*        0.012         0.101         0.034         0.020\n"
    " Y2             0.654*        0.101        -0.021         0.044         0.005\n"
    " Y3             0.044         0.701*        0.031         0.022        -0.010\n"
    "\n"
    "                  6             7\n"
    "              ________      ________\n"
    " Y1             0.012         0.110\n"
    " Y2             0.031         0.050\n"
    " Y3             0.601*        0.013\n"
    "\n"
    "\n"
    "           ESTIMATED RESIDUAL VARIANCES\n";

const std::string kLavaanSummary =
    "Latent Variables:\n"
    "                   Estimate  Std.Err  z-value  P(>|z|)   Std.lv  Std.all\n"
    "  visual =~                                                             \n"
    "    x1                1.000                               0.900    0.772\n"
    "    x2                0.554    0.100    5.554    0.000    0.498    0.424\n"
    "  textual =~                                                            \n"
    "    x3                1.000                               0.990    0.852\n"
    "    x4                1.113    0.065   17.014    0.000    1.102    0.855\n"
    "\n"
    "Covariances:\n"
    "                   Estimate  Std.Err  z-value  P(>|z|)   Std.lv  Std.all\n"
    "  visual ~~                                                             \n"
    "    textual           0.408    0.074    5.552    0.000    0.459    0.459\n";

INSTANTIATE_TEST_SUITE_P(
    Printouts, PrintoutReadTest,
    testing::Values(
        ReadCase{"MplusWrappedColumnBlocks",
                 kMplusWrapped,
                 {.712, .654, .044, .012,  .101, .701, .101, -.021, .031, .034, .044,
                  .022, .020, .005, -.010, .012, .031, .601, .110,  .050, .013},
                 {"Y1", "Y2", "Y3"},
                 {"F1", "F2", "F3", "F4", "F5", "F6", "F7"},
                 "the 2 column blocks of lines 2 to 6 and 8 to 12"},
        ReadCase{"LavaanStandardizedSolutionPivoted",
                 "   lhs op rhs est.std    se      z pvalue ci.lower ci.upper\n"
                 "1   f1 =~  x1   0.712 0.031 22.967      0    0.651    0.773\n"
                 "2   f1 =~  x2   0.654 0.035 18.686      0    0.585    0.723\n"
                 "3   f2 =~  x3   0.701 0.033 21.242      0    0.636    0.766\n"
                 "4   f2 =~  x2   0.120 0.040  3.000  0.003    0.042    0.198\n"
                 "5   x1 ~~  x1   0.493 0.044 11.205      0    0.407    0.579\n",
                 {.712, .654, 0, 0, .12, .701},
                 {"x1", "x2", "x3"},
                 {"f1", "f2"},
                 "read as a long table of one loading per row (est.std), rows 2 to 5 pivoted "
                 "into 3 variables and 2 factors; 2 pairs of variable and factor it does not "
                 "list were read as 0, as the model fixes them; 1 row of other parameters"},
        ReadCase{"LavaanParameterEstimatesPrefersStdAll",
                 "lhs,op,rhs,est,se,std.all\n"
                 "f1,=~,x1,1,0,0.8\nf1,=~,x2,1.2,0.1,0.7\nf1,=~,x3,0.9,0.1,0.6\n",
                 {.8, .7, .6},
                 {"x1", "x2", "x3"},
                 {"f1"},
                 "(std.all)"},
        ReadCase{"LavaanSummaryLatentVariablesStdAll",
                 kLavaanSummary,
                 {.772, .424, 0, 0, 0, 0, .852, .855},
                 {"x1", "x2", "x3", "x4"},
                 {"visual", "textual"},
                 "(Std.all), rows 3 to 8"},
        ReadCase{"KableColonsAndSquaredColumns",
                 "|          |   MR1|   MR2| MR1*MR1| MR2^2|\n"
                 "|:---------|-----:|-----:|-------:|-----:|\n"
                 "|x1        |  0.71|  0.12|    0.50|  0.01|\n"
                 "|x2        |  0.65|  0.08|    0.42|  0.01|\n"
                 "|x3        |  0.10|  0.70|    0.01|  0.49|\n",
                 {.71, .65, .10, .12, .08, .70},
                 {"x1", "x2", "x3"},
                 {"MR1", "MR2"},
                 "the columns MR1*MR1 and MR2^2 hold no loadings and were set aside"},
        ReadCase{"PipeTableWithoutOuterPipes",
                 "Item | F1 | F2\n-----|----|----\nx1 | 0.71 | 0.12\nx2 | 0.65 | 0.08\n"
                 "x3 | 0.10 | 0.70\n",
                 {.71, .65, .10, .12, .08, .70},
                 {"x1", "x2", "x3"},
                 {"F1", "F2"},
                 "passed over lines 2 (rules)"},
        ReadCase{"LineEndsConvertedTwice",
                 "Item\tF1\tF2\r\r\nx1\t.71\t.12\r\r\nx2\t.65\t.08\r\r\nx3\t.10\t.70\r\r\n",
                 {.71, .65, .10, .12, .08, .70},
                 {"x1", "x2", "x3"},
                 {"F1", "F2"},
                 "a blank line follows every line"},
        // Padded by display width, as a terminal aligns a name of wide characters.
        ReadCase{"WideCharactersPaddedByDisplayWidth",
                 "名前    F1    F2\n質問一  0.71      \n質問二        0.71\nq3      0.30  0.40\n",
                 {.71, 0, .30, 0, .71, .40},
                 {"質問一", "質問二", "q3"},
                 {"F1", "F2"},
                 "",
                 true},
        ReadCase{
            "SpssLabelsWithCommasAndParentheses",
            "Rotated Component Matrix(a)\n\tComponent\t\n\t1\t2\n"
            "Political orientation (1=left, 5=right)\t.812\t\n"
            "Trust in parliament, 2019\t.705\t.131\n"
            "Age (years)\t\t.690\n"
            "Extraction Method: Principal Component Analysis.\n"
            "a. Rotation converged in 3 iterations.\n",
            {.812, .705, 0, 0, .131, .69},
            {"Political orientation (1=left, 5=right)", "Trust in parliament, 2019", "Age (years)"},
            {"Component 1", "Component 2"},
            "",
            true},
        ReadCase{"SpssTextExportWithLabels",
                 "Rotated Component Matrix(a)\n\n"
                 "                                               Component\n"
                 "                                               1        2\n"
                 "Political orientation (1=left, 5=right)      .812\n"
                 "Trust in parliament, 2019                    .705     .131\n"
                 "Age (years)                                           .690\n"
                 "Income, household (in 1,000 EUR)             .210     .655\n\n"
                 "Extraction Method: Principal Component Analysis.\n"
                 "a. Rotation converged in 3 iterations.\n",
                 {.812, .705, 0, .21, 0, .131, .69, .655},
                 {"Political orientation (1=left, 5=right)", "Trust in parliament, 2019",
                  "Age (years)", "Income, household (in 1,000 EUR)"},
                 {"Component 1", "Component 2"},
                 "3 (spanner)",
                 true},
        ReadCase{"StataWholeLog",
                 ". factor q1-q3, ml factors(2)\n(obs=1,998)\n\n"
                 "    Rotation: orthogonal varimax (Kaiser off)      Number of params =  5\n"
                 "    Log likelihood = -5.212              AIC = 24.42\n\n"
                 "    ------------------------------------------------------------\n"
                 "         Factor  |     Variance   Difference   Proportion  Cumulative\n"
                 "    -------------+----------------------------------------------\n"
                 "        Factor1  |      1.80110      0.52318       0.4503      0.4503\n"
                 "        Factor2  |      1.27792            .       0.3195      0.7698\n"
                 "    ------------------------------------------------------------\n\n"
                 "Rotated factor loadings (pattern matrix) and unique variances\n\n"
                 "    -------------------------------------------------\n"
                 "        Variable |  Factor1   Factor2 |   Uniqueness \n"
                 "    -------------+--------------------+--------------\n"
                 "              q1 |   0.8123    0.1021 |      0.3297  \n"
                 "              q2 |   0.7432    0.2011 |      0.4072  \n"
                 "              q3 |   0.1500    0.6920 |      0.4986  \n"
                 "    -------------------------------------------------\n\n"
                 "Factor rotation matrix\n\n"
                 "                 | Factor1  Factor2 \n"
                 "    -------------+------------------\n"
                 "         Factor1 |  0.8321   0.5547 \n"
                 "         Factor2 | -0.5547   0.8321 \n",
                 {.8123, .7432, .15, .1021, .2011, .692},
                 {"q1", "q2", "q3"},
                 {"Factor1", "Factor2"},
                 "8 to 11 (eigenvalues and variances)"},
        ReadCase{"OmegaSchmidLeiman",
                 "Omega \nCall: omegah(m = m, nfactors = nfactors, fm = fm, key = key, \n"
                 "    digits = digits, title = title, sl = sl, labels = labels, \n"
                 "    covar = covar)\nAlpha:                 0.84 \nG.6:                   0.84 \n"
                 "Omega Hierarchical:    0.71 \nOmega Total            0.88 \n\n"
                 "Schmid Leiman Factor loadings greater than  0.2 \n"
                 "        g   F1*   F2*   h2   u2   p2\n"
                 "V1   0.70  0.30       0.58 0.42 0.84\n"
                 "V2   0.62  0.35       0.51 0.49 0.75\n"
                 "V3   0.55        0.40 0.47 0.53 0.64\n"
                 "V4   0.50        0.45 0.46 0.54 0.54\n\n"
                 "With Sums of squares  of:\n   g  F1*  F2* \n2.00 0.21 0.36 \n",
                 {.7, .62, .55, .5, .3, .35, 0, 0, 0, 0, .4, .45},
                 {"V1", "V2", "V3", "V4"},
                 {"g", "F1*", "F2*"},
                 "the columns h2, u2 and p2 hold no loadings",
                 true},
        ReadCase{"NumpyPrint",
                 "[[ 0.71  0.12]\n [ 0.65  0.08]\n [ 0.10  0.70]]\n",
                 {.71, .65, .1, .12, .08, .7},
                 {},
                 {},
                 "the brackets of the array on lines 1 to 3 were taken off"},
        ReadCase{"NumpyArrayRepr",
                 ">>> fa.loadings_\narray([[ 0.71,  0.12],\n       [ 0.65,  0.08],\n"
                 "       [ 0.10,  0.70]])\n",
                 {.71, .65, .1, .12, .08, .7},
                 {},
                 {},
                 "the brackets of the array on lines 2 to 4 were taken off"},
        ReadCase{"JaspThroughAWordProcessor",
                 "Factor Loadings\n\t\tFactor 1\t\tFactor 2\t\tUniqueness\t\n"
                 "Q1\t\t0.812\t\t0.101\t\t0.329\t\nQ2\t\t0.743\t\t0.201\t\t0.407\t\n"
                 "Q3\t\t0.150\t\t0.692\t\t0.499\t\n",
                 {.812, .743, .15, .101, .201, .692},
                 {"Q1", "Q2", "Q3"},
                 {"Factor 1", "Factor 2"},
                 "the columns 2, 4 and 6 are empty in every row and in the header"},
        ReadCase{"CollapsedBlanksUnderACaption",
                 "Table 3\nItem F1 F2 F3\nq1 .71 .12 .05\nq2 .65 .08 .11\nq3 .10 .70 .03\n",
                 {.71, .65, .1, .12, .08, .7, .05, .11, .03},
                 {"q1", "q2", "q3"},
                 {"F1", "F2", "F3"},
                 "passed over lines 1 (text above the table)"},
        ReadCase{"PandasNamesOfSeveralWords",
                 "      F1 (produits)  F2 (service)\nq1             0.71          0.12\n"
                 "q2             0.65          0.08\nq3             0.10          0.70\n",
                 {.71, .65, .1, .12, .08, .7},
                 {"q1", "q2", "q3"},
                 {"F1 (produits)", "F2 (service)"},
                 ""},
        ReadCase{
            "StatisticsBesideTheLoadings",
            "Item   Loading   SE     t Value   p\nq1     0.71      0.05   14.2      <0.01\n"
            "q2     0.65      0.06   10.8      <0.01\nq3     0.60      0.05   12.0      <0.01\n",
            {.71, .65, .6},
            {"q1", "q2", "q3"},
            {"Loading"},
            "the columns SE, t Value and p hold no loadings and were set aside"},
        ReadCase{"StatisticsNamedAfterTheirFactor",
                 "Item\tF1\tP-F1\tF2\tP-F2\nq1\t.71\t<0.01\t.1\t0.3\n"
                 "q2\t.65\t<0.01\t.2\t0.1\nq3\t.1\t0.4\t.7\t<0.01\n",
                 {.71, .65, .1, .1, .2, .7},
                 {"q1", "q2", "q3"},
                 {"F1", "F2"},
                 "the columns P-F1 and P-F2 hold no loadings"},
        ReadCase{"PsychWholePrintWithScoreAdequacyWrapped",
                 "Factor Analysis using method =  minres\n"
                 "Call: fa(r = bfi[1:4], nfactors = 2, rotate = \"oblimin\", \n"
                 "    fm = \"minres\")\n"
                 "Standardized loadings (pattern matrix) based upon correlation matrix\n"
                 "     MR1   MR2   h2   u2 com\n"
                 "A1 -0.41  0.06 0.15 0.85 1.0\nA2  0.68 -0.02 0.45 0.55 1.0\n"
                 "C1  0.03  0.56 0.33 0.67 1.0\nC2  0.00  0.62 0.39 0.61 1.0\n\n"
                 "                       MR1  MR2\nSS loadings           1.21 1.00\n"
                 "Proportion Var        0.20 0.17\n\n"
                 "Mean item complexity =  1\n"
                 "The degrees of freedom for the model are 4  and the objective function was  "
                 "0.01 \n\n"
                 "Measures of factor score adequacy             \n"
                 "                                                   MR1\n"
                 "Correlation of (regression) scores with factors   0.87\n"
                 "Multiple R square of scores with factors          0.76\n"
                 "                                                   MR2\n"
                 "Correlation of (regression) scores with factors   0.81\n"
                 "Multiple R square of scores with factors          0.65\n",
                 {-.41, .68, .03, 0, .06, -.02, .56, .62},
                 {"A1", "A2", "C1", "C2"},
                 {"MR1", "MR2"},
                 "19 to 24 (factor score adequacy)"},
        ReadCase{"PrintLoadingsBehindHashes",
                 "# \n# Loadings:\n#    MR1    MR2   \n# v1  0.812       \n"
                 "# v2  0.705  0.131\n# v3         0.690\n# \n"
                 "#                  MR1   MR2\n# SS loadings    1.163 0.523\n",
                 {.812, .705, 0, 0, .131, .69},
                 {"v1", "v2", "v3"},
                 {"MR1", "MR2"},
                 "the \"# \" at the start of 9 lines was taken off",
                 true},
        ReadCase{"RowEveryLoadingBelowTheCutoff",
                 "   MR1    MR2\nx1  0.812  0.101\nx2\nx3  0.100  0.690\n",
                 {.812, 0, .1, .101, 0, .69},
                 {"x1", "x2", "x3"},
                 {"MR1", "MR2"},
                 "every loading of row 3 is blank and was read as 0",
                 true},
        ReadCase{"MplusWithResidualVariancesAndStandardErrors",
                 "           GEOMIN ROTATED LOADINGS (* significant at 5% level)\n"
                 "                  1             2\n"
                 "              ________      ________\n"
                 " Y1             0.735*        0.017\n"
                 " Y2             0.725*       -0.017\n"
                 " Y3            -0.009         0.690*\n\n\n"
                 "           ESTIMATED RESIDUAL VARIANCES\n"
                 "              Y1            Y2            Y3\n"
                 "              ________      ________      ________\n"
                 "                0.460         0.473         0.524\n\n\n"
                 "           S.E. GEOMIN ROTATED LOADINGS\n"
                 "                  1             2\n"
                 "              ________      ________\n"
                 " Y1             0.033         0.042\n"
                 " Y2             0.033         0.043\n"
                 " Y3             0.035         0.034\n",
                 {.735, .725, -.009, .017, -.017, .69},
                 {"Y1", "Y2", "Y3"},
                 {"F1", "F2"},
                 "16 to 20 (standard errors and tests of the loadings)"},
        ReadCase{"UnderflowReadAsZeroWithANote",
                 "x1\t1e-400\t.5\nx2\t.2\t.4\nx3\t.3\t.2\n",
                 {0, .2, .3, .5, .4, .2},
                 {"x1", "x2", "x3"},
                 {},
                 "1 loading is too small in size for a number to hold (the first in row 1, "
                 "column 2) and was read as 0"}),
    CaseName<ReadCase>);

// ---- Refused, saying what to do ----

struct RefusedCase {
    std::string name;
    std::string text;
    std::string problem; // a part of the message
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
    *os << c.name;
}

class PrintoutRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(PrintoutRefusedTest, SaysWhatToDo) {
    const RefusedCase &c = GetParam();
    for (const bool blankAsZero : {false, true}) {
        const calc::SolutionReading reading =
            calc::ReadSolution(c.text, "A", {.BlankCellsAsZero = blankAsZero});
        ASSERT_FALSE(reading.Read) << testing::PrintToString(reading.Result.Notes);
        EXPECT_NE(reading.Problem.find(c.problem), std::string::npos) << reading.Problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Printouts, PrintoutRefusedTest,
    testing::Values(
        RefusedCase{"LavaanLongTableWithoutItsHeader",
                    "1   f1 =~  x1   0.712 0.651 0.773\n2   f1 =~  x2   0.654 0.585 0.723\n",
                    "Solution A, row 1: the row lists one loading (factor =~ variable), as a "
                    "long table does, but no header above it names the columns lhs, op and "
                    "rhs, so the loading cannot be told from the other numbers. Print the "
                    "matrix of standardised loadings instead: lavInspect(fit, \"std\")$lambda"},
        RefusedCase{"LavaanLongTableOfSeveralGroups",
                    "   lhs op rhs est.std\n1   f1 =~  x1   0.712\n2   f1 =~  x2   0.654\n"
                    "3   f1 =~  x1   0.601\n4   f1 =~  x2   0.611\n",
                    "Solution A, row 4: the long table lists f1 =~ x1 twice (also in row 2)"},
        RefusedCase{"LavaanSummaryWithoutStdAll",
                    "Latent Variables:\n                   Estimate  Std.Err  z-value  "
                    "P(>|z|)\n  visual =~\n    x1                1.000\n    x2                "
                    "0.554    0.100    5.554    0.000\n",
                    "Solution A, row 3: lavaan's summary lists the loadings as unstandardised "
                    "estimates"},
        RefusedCase{"MplusBlockThatStartsAgain",
                    "                  1             2\n"
                    " Y1             0.712         0.012\n Y2             0.654         0.101\n"
                    "\n                  1             2\n"
                    " Y1             0.012         0.110\n Y2             0.031         0.050\n",
                    "holds two tables of loadings"},
        RefusedCase{"ColumnBlockThatCannotBeJoined",
                    "Loadings:\n     MR1   MR2\nv1  0.71  0.12\nv2  0.65  0.08\nPart two:\n"
                    "v1  0.30\nv2  0.41\n",
                    "Solution A, row 6: the rows from here to row 7 name the variables of the "
                    "table again, as a column block of a wrapped table does"},
        RefusedCase{"FactorNamedTwice",
                    "Item\tF1\tF2\tF1\nx1\t.71\t.1\t.2\nx2\t.65\t.08\t.1\nx3\t.1\t.7\t.3\n",
                    "Solution A, row 1, column 4: the factor \"F1\" is named twice (also over "
                    "column 2)"},
        RefusedCase{"FactorNamedTwiceAcrossWrappedBlocks",
                    "     MR1   MR2\nv1  0.71  0.12\nv2  0.65  0.08\n     MR1\nv1  0.30\n"
                    "v2  0.41\n",
                    "the factor \"MR1\" is named twice"},
        RefusedCase{"DashSetApartFromItsNumber",
                    "      F1    F2\nx1   .50   .10\nx2   .40   .20\nx3  - .5   .70\n",
                    "Solution A, row 4, column 2: \"- .5\" may be a minus with a blank after it "
                    "or a dash for a suppressed cell beside .5"},
        RefusedCase{"DecimalCommaCsv", "v1,0,71,0,10\nv2,0,65,0,08\nv3,0,10,0,70\n",
                    "Solution A, row 1, column 3: the value 71 is a whole number beyond 1.5 in "
                    "size: the commas may be decimal commas as well as separators"},
        RefusedCase{"QuotedNameOverALineBreak", "\"v\n1\",.71,.10\n\"v2\",.65,.08\n",
                    "Solution A, row 1, character 1: the quote that opens a cell here is "
                    "closed only in row 2"}),
    CaseName<RefusedCase>);

// ---- The lines ----

struct LinesCase {
    std::string name;
    std::string text;
    Strings lines; // "number: text" of each line kept
    Strings notes;
};

void PrintTo(const LinesCase &c, std::ostream *os) {
    *os << c.name;
}

class LinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(LinesTest, TakesOffWhatIsNoPartOfTheTable) {
    const LinesCase &c = GetParam();
    const calc::read::PreparedLines prepared = calc::read::PrepareLines(c.text, "Solution A", "A");
    ASSERT_TRUE(prepared.problem.empty()) << prepared.problem;
    Strings lines;
    for (const calc::read::Line &line : prepared.lines) {
        lines.push_back(std::to_string(line.number) + ": " + std::string(line.text));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(prepared.notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LinesTest,
    testing::Values(
        LinesCase{"LineEndsOfEveryKind", "a\r\nb\rc\nd", {"1: a", "2: b", "3: c", "4: d"}, {}},
        LinesCase{"KnitrPrefixIndentedInAList",
                  "   ##      MR1\n   ## q01 0.71\n   ##\n",
                  {"1:      MR1", "2: q01 0.71", "3: ", "4: "},
                  {"Solution A: the \"## \" at the start of 3 lines was taken off."}},
        LinesCase{"CommentOnEveryLine",
                  "#      MR1\n# q01 0.71\n#\n",
                  {"1:      MR1", "2: q01 0.71", "3: ", "4: "},
                  {"Solution A: the \"# \" at the start of 3 lines was taken off."}},
        LinesCase{"QuotedInAMail",
                  "> F1\tF2\n> x1\t.7\t.1\n",
                  {"1: F1\tF2", "2: x1\t.7\t.1", "3: "},
                  {"Solution A: the \"> \" at the start of 2 lines was taken off."}},
        LinesCase{"MatlabPercent",
                  "%   0.7100  0.1200\n%   0.6500  0.0800\n",
                  {"1:   0.7100  0.1200", "2:   0.6500  0.0800", "3: "},
                  {"Solution A: the \"% \" at the start of 2 lines was taken off."}},
        LinesCase{"CodeFenceAndCComment",
                  "```text\n/* F1 F2\nx1 .7 .1 */\n```\n",
                  {"1: ", "2:  F1 F2", "3: x1 .7 .1 ", "4: ", "5: "},
                  {"Solution A: the code fences on lines 1 and 4 were passed over.",
                   "Solution A: the comment marks /* and */ around the table were taken off."}},
        // Only a mark on every line is taken off: a console's command lines are text.
        LinesCase{"MarkOnSomeLinesStays",
                  "> print(fa)\n  F1\nx1 .7\n",
                  {"1: > print(fa)", "2:   F1", "3: x1 .7", "4: "},
                  {}},
        LinesCase{"DoubleSpacedWithAParagraph",
                  "a\n\nb\n\n\n\nc\n\nd\n",
                  {"1: a", "3: b", "5: ", "7: c", "9: d"},
                  {"Solution A: a blank line follows every line (as line ends converted twice "
                   "give), so the blank lines were read as line spacing."}},
        LinesCase{"OneBlankLineAloneIsNoSpacing",
                  "a\n\nb\nc\n",
                  {"1: a", "2: ", "3: b", "4: c", "5: "},
                  {}}),
    CaseName<LinesCase>);

// ---- Display width ----

TEST(DisplayWidth, CountsTheCellsATerminalGives) {
    using calc::read::DisplayWidth;
    EXPECT_EQ(DisplayWidth("q01"), 3u);
    EXPECT_EQ(DisplayWidth("質問一"), 6u);                    // CJK: two cells each
    EXPECT_EQ(DisplayWidth("문항"), 4u);                      // Hangul
    EXPECT_EQ(DisplayWidth("ｑ１"), 4u);                      // fullwidth forms
    EXPECT_EQ(DisplayWidth("e\xCC\x81t\xC3\xA9"), 3u);        // a combining accent takes none
    EXPECT_EQ(DisplayWidth("\xE2\x88\x92.5"), 3u);            // U+2212 is narrow
    EXPECT_EQ(DisplayWidth(std::string("\x80\x80x", 3)), 1u); // stray continuation bytes
}

// ---- lavaan's long tables alone ----

TEST(LongTable, IsNoneWithoutALoadingRow) {
    calc::read::Owned owned;
    std::deque<calc::read::Token> made;
    for (const std::string &text :
         {std::string("x1 .7 .1\nx2 .6 .2\n"), std::string("model <- 'f1 =~ x1 + x2 + x3'\n")}) {
        const std::vector<calc::read::Line> lines = calc::read::SplitLines(text);
        EXPECT_FALSE(calc::read::ReadLongTable(lines, "A", owned, made)) << text;
    }
}

TEST(LongTable, PivotsInTheOrderTheRowsFirstAppear) {
    calc::read::Owned owned;
    std::deque<calc::read::Token> made;
    const std::string text = "lhs\top\trhs\test.std\nF2\t=~\tb\t.5\nF1\t=~\ta\t.6\n"
                             "F1\t=~\tb\t.1\n";
    const auto reading = calc::read::ReadLongTable(calc::read::SplitLines(text), "A", owned, made);
    ASSERT_TRUE(reading && reading->table) << (reading ? reading->problem : "none");
    const calc::read::Grid &grid = reading->table->grid;
    ASSERT_EQ(grid.columns.size(), 3u);
    EXPECT_EQ(grid.columns[1].header, "F2");
    EXPECT_EQ(grid.columns[2].header, "F1");
    EXPECT_EQ(grid.columns[0].cells[0]->text, "b");
    EXPECT_EQ(grid.columns[0].cells[1]->text, "a");
    EXPECT_EQ(grid.columns[1].cells[0]->text, ".5");
    EXPECT_EQ(grid.columns[1].cells[1]->text, "0"); // a =~ F2 not listed
    EXPECT_EQ(grid.columns[2].cells[0]->text, ".1");
    EXPECT_EQ(grid.rows, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(reading->table->absentCells, 1u);
}

TEST(LongTable, RefusesAHigherOrderModel) {
    calc::read::Owned owned;
    std::deque<calc::read::Token> made;
    const std::string text = "lhs op rhs est.std\nf1 =~ x1 .7\nf1 =~ x2 .6\ng =~ f1 .8\n";
    const auto reading = calc::read::ReadLongTable(calc::read::SplitLines(text), "A", owned, made);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->table);
    EXPECT_NE(reading->problem.find("f1 is both a factor and an indicator"), std::string::npos)
        << reading->problem;
}

} // namespace
