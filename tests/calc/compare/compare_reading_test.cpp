// Tests of reading factor solutions for the Compare window: every source a researcher pastes
// from (spreadsheets, European spreadsheets, write.csv, R's printed loadings), the optional
// header and names, and every bad input with its message; then two solutions lined up.
#include "calc/compare/solution.h"

#include "calc/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// Every loading, column by column.
std::vector<double> Values(const calc::Matrix<double> &m) {
    return {m.Values().begin(), m.Values().end()};
}

// ---- What reads right ----

struct SourceCase {
    std::string name;
    std::string text;
    std::size_t variables, factors;
    std::vector<double> loadings; // column by column
    Strings cells;                // the loadings' texts, column by column
    Strings variableNames, factorNames;
    Strings notes = {};
};

void PrintTo(const SourceCase &c, std::ostream *os) {
    *os << c.name;
}

class SourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceTest, ReadsTheMatrixAndItsNames) {
    const SourceCase &s = GetParam();
    const calc::SolutionReading reading = calc::ReadSolution(s.text, "A");
    ASSERT_TRUE(reading.Read) << reading.Problem;
    const calc::Solution &got = reading.Result;
    EXPECT_EQ(got.Variables, s.variables);
    EXPECT_EQ(got.Factors, s.factors);
    EXPECT_EQ(Values(got.Loadings), s.loadings);
    Strings cells;
    for (std::size_t j = 0; j < got.Factors; ++j) {
        for (std::size_t i = 0; i < got.Variables; ++i) {
            cells.emplace_back(got.CellText(i, j));
        }
    }
    EXPECT_EQ(cells, s.cells);
    // The paste, and after it the texts of cells it does not hold as the calculator reads them.
    EXPECT_TRUE(got.Source.starts_with(s.text));
    EXPECT_EQ(got.VariableNames, s.variableNames);
    EXPECT_EQ(got.FactorNames, s.factorNames);
    // The first note says how it was read; the others what was passed over, set aside or
    // changed.
    ASSERT_FALSE(got.Notes.empty());
    EXPECT_TRUE(got.Notes.front().starts_with("Solution A: read as ")) << got.Notes.front();
    EXPECT_EQ(Strings(got.Notes.begin() + 1, got.Notes.end()), s.notes);
}

// What R prints for print(fa$loadings, cutoff = 0), pasted with what surrounds the matrix.
const std::string kPrinted = "\n"
                             "Loadings:\n"
                             "   MR1    MR2   \n"
                             "x1  0.812 -0.044\n"
                             "x2  0.705  0.131\n"
                             "x3 -0.021  0.690\n"
                             "\n"
                             "                 MR1   MR2\n"
                             "SS loadings    1.157 0.497\n"
                             "Proportion Var 0.386 0.166\n"
                             "Cumulative Var 0.386 0.551\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceTest,
    testing::Values(
        SourceCase{"SpreadsheetBlockWithHeaderAndNames",
                   "\tF1\tF2\r\nx1\t.5\t-.1\r\nx2\t.25\t.75\r\n",
                   2,
                   2,
                   {.5, .25, -.1, .75},
                   {".5", ".25", "-.1", ".75"},
                   {"x1", "x2"},
                   {"F1", "F2"}},
        SourceCase{"SpreadsheetBlockOfNumbersOnly",
                   ".5\t-.1\n.25\t.75",
                   2,
                   2,
                   {.5, .25, -.1, .75},
                   {".5", ".25", "-.1", ".75"},
                   {},
                   {}},
        SourceCase{"SpreadsheetBlockWithDecimalCommas",
                   "0,5\t-0,1\n0,25\t0,75",
                   2,
                   2,
                   {.5, .25, -.1, .75},
                   {"0,5", "0,25", "-0,1", "0,75"},
                   {},
                   {}},
        SourceCase{"SemicolonsWithDecimalCommas",
                   "Item;F1;F2\nx1;0,512;-0,044\nx2;0,25;0,75\n",
                   2,
                   2,
                   {.512, .25, -.044, .75},
                   {"0,512", "0,25", "-0,044", "0,75"},
                   {"x1", "x2"},
                   {"F1", "F2"}},
        SourceCase{"SemicolonsWithoutHeader",
                   "0,512;-0,044\n0,25;0,75",
                   2,
                   2,
                   {.512, .25, -.044, .75},
                   {"0,512", "0,25", "-0,044", "0,75"},
                   {},
                   {}},
        SourceCase{"WriteCsvWithQuotedNames",
                   "\"\",\"MR1\",\"MR2\"\n\"x1\",0.512,-0.044\n\"x2\",0.25,0.75\n",
                   2,
                   2,
                   {.512, .25, -.044, .75},
                   {"0.512", "0.25", "-0.044", "0.75"},
                   {"x1", "x2"},
                   {"MR1", "MR2"}},
        SourceCase{"WriteCsvWithNumberedRowNames",
                   "\"\",\"V1\",\"V2\"\n\"1\",0.512,-0.044\n\"2\",0.25,0.75\n",
                   2,
                   2,
                   {.512, .25, -.044, .75},
                   {"0.512", "0.25", "-0.044", "0.75"},
                   {"1", "2"},
                   {"V1", "V2"}},
        SourceCase{"CommasWithoutQuotesOrHeader",
                   "0.512,-0.044\n0.25,0.75",
                   2,
                   2,
                   {.512, .25, -.044, .75},
                   {"0.512", "0.25", "-0.044", "0.75"},
                   {},
                   {}},
        SourceCase{"QuotedNameHoldingTheSeparator",
                   "\"item, first\",0.5,0.1\n\"item \"\"two\"\"\",0.25,0.75",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {"0.5", "0.25", "0.1", "0.75"},
                   {"item, first", "item \"two\""},
                   {}},
        SourceCase{"RPrintWithHeadingAndSumsBlock",
                   kPrinted,
                   3,
                   2,
                   {.812, .705, -.021, -.044, .131, .690},
                   {"0.812", "0.705", "-0.021", "-0.044", "0.131", "0.690"},
                   {"x1", "x2", "x3"},
                   {"MR1", "MR2"},
                   {"Solution A: passed over lines 2 (text above the table) and 8 to 11 (sums "
                    "of squares and variances)."}},
        SourceCase{"RPrintOfTheMatrixAlone",
                   "   MR1    MR2\nx1  0.812 -0.044\nx2  0.705  0.131\n",
                   2,
                   2,
                   {.812, .705, -.044, .131},
                   {"0.812", "0.705", "-0.044", "0.131"},
                   {"x1", "x2"},
                   {"MR1", "MR2"}},
        SourceCase{"RPrintWithNumberedRows",
                   "     F1    F2\n1  0.5  0.1\n2  0.25  0.75\n",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {"0.5", "0.25", "0.1", "0.75"},
                   {"1", "2"},
                   {"F1", "F2"}},
        SourceCase{"SpreadsheetRowsNumberedUnderAShortHeader",
                   "F1\tF2\n1\t0.5\t0.1\n2\t0.25\t0.75\n",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {"0.5", "0.25", "0.1", "0.75"},
                   {"1", "2"},
                   {"F1", "F2"}},
        SourceCase{"BlankAlignedNumbersOnly",
                   "   0.5  -0.1\n   0.25  0.75\n",
                   2,
                   2,
                   {.5, .25, -.1, .75},
                   {"0.5", "0.25", "-0.1", "0.75"},
                   {},
                   {}},
        SourceCase{"BlankAlignedWithDecimalCommas",
                   "0,5 -0,1\n0,25 0,75",
                   2,
                   2,
                   {.5, .25, -.1, .75},
                   {"0,5", "0,25", "-0,1", "0,75"},
                   {},
                   {}},
        SourceCase{"HeaderWithoutNames",
                   "F1 F2\n.5 .1\n.25 .75",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {".5", ".25", ".1", ".75"},
                   {},
                   {"F1", "F2"}},
        SourceCase{"NamesWithoutHeader",
                   "x1 .5 .1\nx2 .25 .75",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {".5", ".25", ".1", ".75"},
                   {"x1", "x2"},
                   {}},
        SourceCase{
            "OneFactorWithHeader", "MR1\n.5\n-.25", 2, 1, {.5, -.25}, {".5", "-.25"}, {}, {"MR1"}},
        SourceCase{"EveryLineEndAndBlankLines",
                   "x1 .5 .1\r\rx2 .25 .75\xE2\x80\xA8x3 1 -1\xE2\x80\xA9\nx4 0 .5\r\n",
                   4,
                   2,
                   {.5, .25, 1, 0, .1, .75, -1, .5},
                   {".5", ".25", "1", "0", ".1", ".75", "-1", ".5"},
                   {"x1", "x2", "x3", "x4"},
                   {}},
        SourceCase{"WordProcessorMinusAndNoBreakSpaces",
                   "\xC2\xA0\xE2\x88\x92.5\xC2\xA0 .1\n+.25 \xE2\x88\x92"
                   "1e-1",
                   2,
                   2,
                   {-.5, .25, .1, -.1},
                   {"\xE2\x88\x92.5", "+.25", ".1",
                    "\xE2\x88\x92"
                    "1e-1"},
                   {},
                   {}},
        SourceCase{"QuotedNumbersOfACsv",
                   "\"\",\"F1\",\"F2\"\n\"x1\",\"0.294\",0.1\n\"x2\",0.3,\"0.75\"\n",
                   2,
                   2,
                   {.294, .3, .1, .75},
                   {"0.294", "0.3", "0.1", "0.75"},
                   {"x1", "x2"},
                   {"F1", "F2"}},
        SourceCase{"BareNumbersAsNamesUnderAShortHeader",
                   "     F1    F2\n1  0.5  0.1\n3  0.25  0.75\n",
                   2,
                   2,
                   {.5, .25, .1, .75},
                   {"0.5", "0.25", "0.1", "0.75"},
                   {"1", "3"},
                   {"F1", "F2"}},
        SourceCase{"SemicolonInsideAQuotedName",
                   "\"\",\"MR1\",\"MR2\"\n\"e;f\",0.5,0.1\n\"g\",0.3,0.7\n",
                   2,
                   2,
                   {.5, .3, .1, .7},
                   {"0.5", "0.3", "0.1", "0.7"},
                   {"e;f", "g"},
                   {"MR1", "MR2"}},
        SourceCase{"SeparatorAtTheEndOfEveryRow",
                   "x1\t.5\t.1\t\nx2\t.3\t.2\t\n",
                   2,
                   2,
                   {.5, .3, .1, .2},
                   {".5", ".3", ".1", ".2"},
                   {"x1", "x2"},
                   {}},
        SourceCase{"NumberedHeaderWithAnEmptyCorner",
                   "\t1\t2\t3\nx1\t.5\t.1\t.2\nx2\t.3\t.7\t.1\n",
                   2,
                   3,
                   {.5, .3, .1, .7, .2, .1},
                   {".5", ".3", ".1", ".7", ".2", ".1"},
                   {"x1", "x2"},
                   {"F1", "F2", "F3"}},
        SourceCase{"RowIndexLabelsMatchByPosition",
                   "     [,1]  [,2]\n[1,]  0.5  0.1\n[2,]  0.3  0.7\n",
                   2,
                   2,
                   {.5, .3, .1, .7},
                   {"0.5", "0.3", "0.1", "0.7"},
                   {},
                   {"[,1]", "[,2]"},
                   {"Solution A: the rows are labelled [1,], [2,], ..., not named, so they are "
                    "matched by position."}},
        SourceCase{"MinusWithABlankAfterIt",
                   "x1 \xE2\x88\x92 .5 .1\nx2 .3 .7\n",
                   2,
                   2,
                   {-.5, .3, .1, .7},
                   {"\xE2\x88\x92.5", ".3", ".1", ".7"},
                   {"x1", "x2"},
                   {}},
        SourceCase{"LoadingBeyondOneWithANote",
                   "x1 .5 .1\nx2 1.014 .2\n",
                   2,
                   2,
                   {.5, 1.014, .1, .2},
                   {".5", "1.014", ".1", ".2"},
                   {"x1", "x2"},
                   {},
                   {"Solution A: 1 loading lies beyond 1 in size (row 2, column 2: 1.014), as "
                    "pattern loadings after an oblique rotation and Heywood cases can."}}),
    CaseName<SourceCase>);

// ---- Printouts as each program lays them out, with what surrounds the table ----

struct PrintoutCase {
    std::string name;
    std::string text;
    std::vector<double> loadings; // column by column
    Strings variableNames, factorNames;
    std::size_t blankCells = 0;
};

void PrintTo(const PrintoutCase &c, std::ostream *os) {
    *os << c.name;
}

class PrintoutTest : public testing::TestWithParam<PrintoutCase> {};

// With blank cells read as 0 the printout gives exactly its matrix; without, its blank cells
// stop the reading with the message that names the first.
TEST_P(PrintoutTest, GivesExactlyItsMatrix) {
    const PrintoutCase &p = GetParam();
    const calc::SolutionReading reading =
        calc::ReadSolution(p.text, "A", {.BlankCellsAsZero = true});
    ASSERT_TRUE(reading.Read) << reading.Problem;
    const calc::Solution &got = reading.Result;
    EXPECT_EQ(Values(got.Loadings), p.loadings);
    EXPECT_EQ(got.VariableNames, p.variableNames);
    EXPECT_EQ(got.FactorNames, p.factorNames);
    EXPECT_EQ(got.BlankCells, p.blankCells);
    // The calculator reads every cell's text to the same number.
    for (std::size_t i = 0; i < got.Variables; ++i) {
        for (std::size_t j = 0; j < got.Factors; ++j) {
            EXPECT_EQ(calc::TextToNumber(got.CellText(i, j)), got.At(i, j));
        }
    }
    const calc::SolutionReading strict = calc::ReadSolution(p.text, "A");
    EXPECT_EQ(strict.Read, p.blankCells == 0) << strict.Problem;
    if (!strict.Read) {
        EXPECT_NE(strict.Problem.find("the cell is blank"), std::string::npos) << strict.Problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Printouts, PrintoutTest,
    testing::Values(
        PrintoutCase{"RPsychPrintWithCommunalities",
                     "Factor Analysis using method =  minres\n"
                     "Call: fa(r = r, nfactors = 2)\n"
                     "Standardized loadings (pattern matrix) based upon correlation matrix\n"
                     "     MR1   MR2   h2   u2 com\n"
                     "v1  0.81 -0.04 0.64 0.36 1.0\n"
                     "v2  0.70  0.13 0.53 0.47 1.1\n"
                     "v3 -0.02  0.69 0.47 0.53 1.0\n"
                     "v4  0.05  0.72 0.54 0.46 1.0\n"
                     "\n"
                     "                       MR1  MR2\n"
                     "SS loadings           1.16 1.02\n"
                     "Proportion Var        0.29 0.26\n"
                     "Cumulative Var        0.29 0.55\n"
                     "\n"
                     " With factor correlations of \n"
                     "     MR1  MR2\n"
                     "MR1 1.00 0.30\n"
                     "MR2 0.30 1.00\n"
                     "\n"
                     "Mean item complexity =  1\n"
                     "Test of the hypothesis that 2 factors are sufficient.\n"
                     "\n"
                     "The root mean square of the residuals (RMSR) is  0.04 \n"
                     "The df corrected root mean square of the residuals is  0.05 \n",
                     {0.81, 0.7, -0.02, 0.05, -0.04, 0.13, 0.69, 0.72},
                     {"v1", "v2", "v3", "v4"},
                     {"MR1", "MR2"},
                     0},
        PrintoutCase{"RLoadingsWithCutoffBlanks",
                     "\n"
                     "Loadings:\n"
                     "   MR1    MR2   \n"
                     "v1  0.812       \n"
                     "v2  0.705       \n"
                     "v3         0.690\n"
                     "v4         0.721\n"
                     "\n"
                     "                 MR1   MR2\n"
                     "SS loadings    1.157 0.973\n"
                     "Proportion Var 0.289 0.243\n"
                     "Cumulative Var 0.289 0.532\n",
                     {0.812, 0.705, 0, 0, 0, 0, 0.69, 0.721},
                     {"v1", "v2", "v3", "v4"},
                     {"MR1", "MR2"},
                     4},
        PrintoutCase{"RColumnBlocksWrapped",
                     "Loadings:\n"
                     "   MR1    MR2   \n"
                     "v1  0.812  0.101\n"
                     "v2  0.705  0.131\n"
                     "v3 -0.020  0.690\n"
                     "   MR3   \n"
                     "v1  0.050\n"
                     "v2  0.320\n"
                     "v3  0.410\n",
                     {0.812, 0.705, -0.02, 0.101, 0.131, 0.69, 0.05, 0.32, 0.41},
                     {"v1", "v2", "v3"},
                     {"MR1", "MR2", "MR3"},
                     0},
        PrintoutCase{"RPsychSortedWithItemNumbers",
                     "   item   MR1   MR2   h2   u2 com\n"
                     "v2    2  0.81 -0.04 0.64 0.36 1.0\n"
                     "v1    1  0.70  0.13 0.53 0.47 1.1\n"
                     "v3    3 -0.02  0.69 0.47 0.53 1.0\n",
                     {0.81, 0.7, -0.02, -0.04, 0.13, 0.69},
                     {"v2", "v1", "v3"},
                     {"MR1", "MR2"},
                     0},
        PrintoutCase{"RFactanalWithCallAndUniquenesses",
                     "\n"
                     "Call:\n"
                     "factanal(x = m, factors = 2)\n"
                     "\n"
                     "Uniquenesses:\n"
                     "   v1    v2    v3    v4 \n"
                     "0.340 0.488 0.523 0.480 \n"
                     "\n"
                     "Loadings:\n"
                     "   Factor1 Factor2\n"
                     "v1 0.812          \n"
                     "v2 0.705   0.131  \n"
                     "v3         0.690  \n"
                     "v4 0.105   0.712  \n"
                     "\n"
                     "               Factor1 Factor2\n"
                     "SS loadings      1.187   1.011\n"
                     "Proportion Var   0.297   0.253\n"
                     "Cumulative Var   0.297   0.549\n"
                     "\n"
                     "Test of the hypothesis that 2 factors are sufficient.\n"
                     "The chi square statistic is 1.37 on 1 degree of freedom.\n"
                     "The p-value is 0.241 \n",
                     {0.812, 0.705, 0, 0.105, 0, 0.131, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor1", "Factor2"},
                     2},
        PrintoutCase{"LavaanDotsAndStars",
                     "Standardized loadings: (* = significant at 1% level)\n"
                     "\n"
                     "       f1      f2       unique.var   communalities\n"
                     "v1  0.812*      .            0.340           0.660\n"
                     "v2  0.705*     .*            0.488           0.512\n"
                     "v3      .   0.690*           0.523           0.477\n"
                     "v4      .   0.712*           0.480           0.520\n"
                     "\n"
                     "                           f1    f2 total\n"
                     "Sum of sq (obl) loadings 1.16  1.02  2.18\n"
                     "Proportion of total      0.53  0.47  1.00\n",
                     {0.812, 0.705, 0, 0, 0, 0, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"f1", "f2"},
                     4},
        PrintoutCase{"SpssTitleSpannerAndFootnotes",
                     "Rotated Component Matrix\xE1\xB5\x83"
                     "\n"
                     "\tComponent\t\n"
                     "\t1\t2\n"
                     "v1\t.812\t\n"
                     "v2\t.705\t.131\n"
                     "v3\t\t.690\n"
                     "v4\t.105\t.712\n"
                     "Extraction Method: Principal Component Analysis. \n"
                     " Rotation Method: Varimax with Kaiser Normalization.\xE1\xB5\x83"
                     "\n"
                     "a. Rotation converged in 3 iterations.\n",
                     {0.812, 0.705, 0, 0.105, 0, 0.131, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"Component 1", "Component 2"},
                     2},
        PrintoutCase{"JamoviNumberedUnderItsSpanner",
                     "Factor Loadings\n"
                     "\tFactor\t\t\n"
                     "\t1\t2\tUniqueness\n"
                     "v1\t0.812\t\t0.340\n"
                     "v2\t0.705\t0.131\t0.488\n"
                     "v3\t\t0.690\t0.523\n"
                     "v4\t0.105\t0.712\t0.480\n"
                     "Note. 'Minimum residual' extraction method was used in combination with a "
                     "'oblimin' rotation\n",
                     {0.812, 0.705, 0, 0.105, 0, 0.131, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor 1", "Factor 2"},
                     2},
        PrintoutCase{"JaspWithNote",
                     "Factor Loadings\n"
                     "\tFactor 1\tFactor 2\tUniqueness\n"
                     "v1\t0.812\t\t0.340\n"
                     "v2\t0.705\t0.131\t0.488\n"
                     "v3\t\t0.690\t0.523\n"
                     "v4\t0.105\t0.712\t0.480\n"
                     "Note.  Applied rotation method is promax.\n",
                     {0.812, 0.705, 0, 0.105, 0, 0.131, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor 1", "Factor 2"},
                     2},
        PrintoutCase{"StataBetweenRules",
                     "Rotated factor loadings (pattern matrix) and unique variances\n"
                     "\n"
                     "    -------------------------------------------------\n"
                     "        Variable |  Factor1   Factor2 |   Uniqueness \n"
                     "    -------------+--------------------+--------------\n"
                     "              v1 |   0.8120           |      0.3400  \n"
                     "              v2 |   0.7050    0.1310 |      0.4880  \n"
                     "              v3 |             0.6900 |      0.5230  \n"
                     "              v4 |   0.1050    0.7120 |      0.4800  \n"
                     "    -------------------------------------------------\n"
                     "    (blanks represent abs(loading)<.1)\n",
                     {0.812, 0.705, 0, 0.105, 0, 0.131, 0.69, 0.712},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor1", "Factor2"},
                     2},
        PrintoutCase{"SasWithFlags",
                     "                     Rotated Factor Pattern\n"
                     "\n"
                     "                            Factor1         Factor2\n"
                     "\n"
                     "        v1                  0.81234 *       0.10123\n"
                     "        v2                  0.70521 *       0.13102\n"
                     "        v3                 -0.02011         0.69012 *\n"
                     "        v4                  0.10511         0.71234 *\n",
                     {0.81234, 0.70521, -0.02011, 0.10511, 0.10123, 0.13102, 0.69012, 0.71234},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor1", "Factor2"},
                     0},
        PrintoutCase{"MplusWithStarsAndCorrelations",
                     "           GEOMIN ROTATED LOADINGS (* significant at 5% level)\n"
                     "                  1             2\n"
                     "              ________      ________\n"
                     " V1             0.812*        0.022\n"
                     " V2             0.705*        0.131\n"
                     " V3            -0.020         0.690*\n"
                     " V4             0.105         0.712*\n"
                     "\n"
                     "\n"
                     "           GEOMIN FACTOR CORRELATIONS (* significant at 5% level)\n"
                     "                  1             2\n"
                     "              ________      ________\n"
                     "      1           1.000\n"
                     "      2           0.301*        1.000\n",
                     {0.812, 0.705, -0.02, 0.105, 0.022, 0.131, 0.69, 0.712},
                     {"V1", "V2", "V3", "V4"},
                     {"F1", "F2"},
                     0},
        PrintoutCase{"PublishedTableWithDashes",
                     "Table 3\n"
                     "Pattern loadings of the four items\n"
                     "\n"
                     "Item      Factor 1   Factor 2\n"
                     "v1             .81          \xE2\x80\x94"
                     "\n"
                     "v2             .71        .13\n"
                     "v3               \xE2\x80\x94"
                     "        .69\n"
                     "v4             .11        .72\n"
                     "\n"
                     "Note. N = 312. Loadings below .10 are shown as dashes.\n",
                     {0.81, 0.71, 0, 0.11, 0, 0.13, 0.69, 0.72},
                     {"v1", "v2", "v3", "v4"},
                     {"Factor 1", "Factor 2"},
                     2},
        PrintoutCase{"KnitrPrefixes",
                     "## Loadings:\n"
                     "##    MR1    MR2   \n"
                     "## v1  0.812  0.101\n"
                     "## v2  0.705       \n"
                     "## v3 -0.020  0.690\n",
                     {0.812, 0.705, -0.02, 0.101, 0, 0.69},
                     {"v1", "v2", "v3"},
                     {"MR1", "MR2"},
                     1}),
    CaseName<PrintoutCase>);

TEST(PrintoutNotes, SayWhatWasPassedOverAndSetAside) {
    const calc::SolutionReading reading =
        calc::ReadSolution("Standardized loadings (pattern matrix) based upon correlation matrix\n"
                           "     MR1   MR2   h2   u2 com\n"
                           "v1  0.81 -0.04 0.64 0.36 1.0\n"
                           "v2  0.70  1.13 0.53 0.47 1.1\n"
                           "v3 -0.02  0.69 0.47 0.53 1.0\n"
                           "\n"
                           "                       MR1  MR2\n"
                           "SS loadings           1.16 1.02\n",
                           "A");
    ASSERT_TRUE(reading.Read) << reading.Problem;
    EXPECT_EQ(reading.Result.Notes,
              (Strings{"Solution A: read as blank-aligned columns; header on line 2 (MR1, MR2); "
                       "rows 3 to 5, 3 variables, 2 factors.",
                       "Solution A: passed over lines 1 (text above the table) and 7 to 8 (sums "
                       "of squares and variances).",
                       "Solution A: the columns h2, u2 and com hold no loadings and were set "
                       "aside.",
                       "Solution A: 1 loading lies beyond 1 in size (row 4, column 3 (MR2): "
                       "1.13), as pattern loadings after an oblique rotation and Heywood cases "
                       "can."}));
}

TEST(PrintoutRefusals, TwoTablesAreNamedBoth) {
    const std::string pattern = "Pattern Matrix\n\tFactor\t\n\t1\t2\nv1\t.812\t.1\n"
                                "v2\t.705\t.131\nv3\t.2\t.690\n";
    const std::string structure = "Structure Matrix\n\tFactor\t\n\t1\t2\nv1\t.83\t.3\n"
                                  "v2\t.75\t.4\nv3\t.4\t.71\n";
    const calc::SolutionReading reading = calc::ReadSolution(pattern + "\n" + structure, "A");
    EXPECT_FALSE(reading.Read);
    EXPECT_EQ(reading.Problem,
              "Solution A holds two tables of loadings, \"Pattern Matrix\" (row 1) and "
              "\"Structure Matrix\" (row 8): paste only the one to compare.");
}

// ---- What is refused, and the message that says why ----

struct ProblemCase {
    std::string name;
    std::string text;
    std::string problem;
};

void PrintTo(const ProblemCase &c, std::ostream *os) {
    *os << c.name;
}

class ProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(ProblemTest, NamesTheRowAndColumn) {
    const ProblemCase &p = GetParam();
    const calc::SolutionReading reading = calc::ReadSolution(p.text, "B");
    EXPECT_FALSE(reading.Read);
    EXPECT_EQ(reading.Problem, p.problem);
}

const std::string kPrintEveryLoading =
    "Print or export every loading (R: print(fa$loadings, cutoff = 0) or print(fa, cut = 0); "
    "lavaan: summary(fit, cutoff = 0); SPSS: clear \"Suppress small coefficients\" under "
    "Options; jamovi: set \"Hide loadings below\" to 0; JASP: set \"Display loadings above\" to "
    "0; Stata: leave out blanks()), or tick \"Blank cells as 0\" to read them as 0.";

std::string Rows(std::size_t count, const std::string &row) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += row + "\n";
    }
    return text;
}

std::string Cells(std::size_t count, const std::string &cell) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : "\t") + cell;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Problems, ProblemTest,
    testing::Values(
        ProblemCase{"Empty", "", "Solution B is empty: paste its loadings, one row per variable."},
        ProblemCase{"OnlyBlanksAndLineEnds", "  \r\n\t\n",
                    "Solution B is empty: paste its loadings, one row per variable."},
        ProblemCase{"OnlyRsHeadingAndSums",
                    "Loadings:\n\n      MR1\nSS loadings 1.2\nProportion Var 0.4\n",
                    "Solution B holds no table of loadings: row 4 begins sums of squares and "
                    "variances, which are no loadings."},
        ProblemCase{"HeaderOnly", "F1\tF2\n",
                    "Solution B has a header row but no loadings below it."},
        // A cutoff's gap is a blank cell in its column, never a shift of the row.
        ProblemCase{"BlankCellAsRPrintsWithACutoff",
                    "   MR1    MR2\nx1  0.812      \nx2  0.705  0.131\n",
                    "Solution B, row 2, column 3 (MR2): the cell is blank, the only blank cell in "
                    "Solution B, where small loadings were left out or suppressed. " +
                        kPrintEveryLoading},
        // Without a header over the columns nothing shows which of x3's cells is blank.
        ProblemCase{"ShortRowWithoutAHeader", "x1 .5 .1\nx2 .3 .2\n\nx3 .4\n",
                    "Solution B, row 4: the row holds 1 loading where others hold 2, and no "
                    "header stands over the columns, so which of its cells are blank cannot be "
                    "told for certain. Paste the table as the program printed it, with a Tab "
                    "between cells, or with every loading printed."},
        // Blanks collapsed, as a copy from a PDF leaves them: the header's first word
        // reaches from the names into the first column, so it places nothing.
        ProblemCase{"ShortRowUnderAHeaderOutOfLine", "Item F1 F2\nx1 .81\nx2 .69\nx3 .12 .80\n",
                    "Solution B, row 2: the row holds 1 loading where others hold 2, and the "
                    "header does not stand over the columns, so which of its cells are blank "
                    "cannot be told for certain. Paste the table as the program printed it, "
                    "with a Tab between cells, or with every loading printed."},
        ProblemCase{"WholeNumbersBesideDecimals",
                    "Item\tReversed\tF1\tF2\nx1\t0\t.81\t.10\nx2\t1\t.77\t.04\nx3\t0\t.05\t.69\n",
                    "Solution B, row 2, column 2 (Reversed): every value of this column is a "
                    "whole number, while the other columns hold decimals, so it looks like a "
                    "code or a count printed beside the loadings, not a factor. Take the column "
                    "out of the paste, or paste it apart if it is a factor."},
        ProblemCase{"ShortRowInASpreadsheetBlock", ".5\t.1\n.3\t.2\t.4\n",
                    "Solution B, row 1, column 3: the row ends after 2 cells, but the rows hold 3 "
                    "(as row 2 does)."},
        ProblemCase{"CellNotANumber", "F1;F2\n0,5;0,1\n0,3;abc\n",
                    "Solution B, row 3, column 2 (F2): \"abc\" is not a number."},
        ProblemCase{"NumberWithTrailingText", ".5 .1\n.3 .2x\n",
                    "Solution B, row 2, column 2: \".2x\" is not a number."},
        ProblemCase{"RsMissingValue", "x1 .5 NA\nx2 .3 .2\n",
                    "Solution B, row 1, column 3: \"NA\" is not a number."},
        ProblemCase{"EmptyCell", "x1\t.5\t\nx2\t.3\t.2\n",
                    "Solution B, row 1, column 3: the cell is blank, the only blank cell in "
                    "Solution B, where small loadings were left out or suppressed. " +
                        kPrintEveryLoading},
        ProblemCase{"ValueBeyondOneAndAHalf", "x1 .5 .1\nx2 1.6 .2\n",
                    "Solution B, row 2, column 2: the value 1.6 lies beyond 1.5 in size, so it "
                    "is no loading: the column may hold eigenvalues, item numbers or another "
                    "measure. If the loadings are unstandardised, standardise them."},
        ProblemCase{"EigenvaluesBelowMinusOneAndAHalf", ".5 .1\n.3 -4.26\n",
                    "Solution B, row 2, column 2: the value -4.26 lies beyond 1.5 in size, so it "
                    "is no loading: the column may hold eigenvalues, item numbers or another "
                    "measure. If the loadings are unstandardised, standardise them."},
        ProblemCase{"LoadingTooLargeForADouble", ".5 .1\n.3 1e400\n",
                    "Solution B, row 2, column 2: the value 1e400 lies beyond 1.5 in size, so "
                    "it is no loading: the column may hold eigenvalues, item numbers or another "
                    "measure. If the loadings are unstandardised, standardise them."},
        ProblemCase{"ABoundIsNoLoading", "x1\t.5\t.1\nx2\t<.01\t.2\n",
                    "Solution B, row 2, column 2: \"<.01\" is a bound, not a loading; paste the "
                    "loadings themselves."},
        ProblemCase{"EmptyHeaderNameOverLoadings", "\tF1\t\r\nx1\t.5\t-.1\r\nx2\t.25\t.75",
                    "Solution B, row 1, column 3: the header names no factor over this column "
                    "of loadings, though it names the others; it may be a name short or "
                    "shifted. Give every factor its name, or leave the header out."},
        // A header over four loadings whose corner is empty: its names would shift by one.
        ProblemCase{"HeaderShiftedOverLoadings",
                    "\tMR1\tMR3\tMR2\n.5\t.3\t.2\t.1\n.1\t.6\t.7\t.2\n",
                    "Solution B, row 1, column 1: the header names no factor over this column "
                    "of loadings, though it names the others; it may be a name short or "
                    "shifted. Give every factor its name, or leave the header out."},
        // A 0/1 pattern written with commas may as well be decimal commas.
        ProblemCase{"CommasThatMayBeDecimalCommas", "1,0\n0,1\n1,0\n",
                    "Solution B, row 1: the commas may separate the cells or be decimal commas, "
                    "and nothing in the text tells which (no Tab, no ';', no decimal point). "
                    "Separate the cells with Tab or ';', or write the decimals with a point."},
        ProblemCase{"DuplicateNamesInOneSolution", "x1 .5 .1\nx2 .3 .2\nx1 .2 .2\n",
                    "Solution B, row 3, column 1: the variable \"x1\" is named twice (also in "
                    "row 1)."},
        ProblemCase{"RowOfBlanksOnly",
                    "   MR1    MR2\nx1  0.812 -0.100\nx2               \nx3  0.705  0.131\n",
                    "Solution B, row 3: every loading of this row is blank. If it is a heading "
                    "inside the table, take it out; if it is a variable, print every loading."},
        ProblemCase{"FactorOfZeros", "F1 F2 F3\n.5 0 .1\n.3 0 .2\n",
                    "Solution B, column 2 (F2), rows 2 to 3: every loading is 0, so the factor "
                    "cannot be compared."},
        ProblemCase{"FactorOfZerosAfterNames", "x1 .5 0\nx2 .3 -0\n",
                    "Solution B, column 3 (F2), rows 1 to 2: every loading is 0, so the factor "
                    "cannot be compared."},
        ProblemCase{"OneVariable", "   F1 F2\nx1 .5 .1\n",
                    "Solution B, row 2: the only variable; a comparison needs at least 2."},
        ProblemCase{"HeaderOfOtherWidth", "F1 F2 F3 F4\nx1 .5 .1\nx2 .3 .2\n",
                    "Solution B, row 1: the header has 4 names, but row 2 holds 2 loadings."},
        // A header one cell short over rows of numbers: the first column is loadings, not names.
        ProblemCase{"HeaderOneShortOfLoadingsByTabs",
                    "F1\tF2\n.5\t.3\t.2\n.1\t.6\t.7\n.4\t.2\t.1\n",
                    "Solution B, row 1: the header has 2 names, but row 2 holds 3 loadings."},
        ProblemCase{"HeaderOneShortOfLoadingsByBlanks", "F1 F2\n.5 .3 .2\n.1 .6 .7\n.4 .2 .1\n",
                    "Solution B, row 1: the header has 2 names, but row 2 holds 3 loadings."},
        ProblemCase{"NumberWhereANameBelongs", "x1 .5 .1\n.4 .3 .2\n",
                    "Solution B, row 2, column 1: \".4\" is a number where row 1 has a variable "
                    "name."},
        ProblemCase{"RowsOfNamesOnly", "x1\nx2\n", "Solution B holds no loadings."},
        ProblemCase{"MoreFactorsThanTheLimit", Rows(3, Cells(51, ".1")),
                    "Solution B, row 1, column 51: more than 50 factors; Kavo compares at most "
                    "50."},
        ProblemCase{"MoreVariablesThanTheLimit", "F1 F2\n" + Rows(10'001, ".1 .2"),
                    "Solution B, row 10002: more than 10,000 variables; Kavo compares at most "
                    "10,000."}),
    CaseName<ProblemCase>);

TEST(ReadingLimits, TakesTheLargestSolutions) {
    const calc::SolutionReading reading =
        calc::ReadSolution(Rows(calc::kMaxVariables, Cells(calc::kMaxFactors, "-.25")), "A");
    ASSERT_TRUE(reading.Read) << reading.Problem;
    EXPECT_EQ(reading.Result.Variables, calc::kMaxVariables);
    EXPECT_EQ(reading.Result.Factors, calc::kMaxFactors);
    EXPECT_EQ(reading.Result.Loadings.Values().back(), -.25);
}

// ---- Two solutions lined up ----

struct PairCase {
    std::string name;
    std::string a, b;
    Strings problems; // none: the pair reads
    bool byName = false;
    Strings variableNames, factorNamesA, factorNamesB;
    std::vector<double> loadingsB; // B's after lining up
    Strings notes;
};

void PrintTo(const PairCase &c, std::ostream *os) {
    *os << c.name;
}

class PairTest : public testing::TestWithParam<PairCase> {};

TEST_P(PairTest, LinesUpTheRows) {
    const PairCase &p = GetParam();
    const calc::PairReading reading = calc::ReadSolutions(p.a, p.b);
    EXPECT_EQ(reading.Problems, p.problems);
    ASSERT_EQ(reading.Read, p.problems.empty());
    if (!reading.Read) {
        return;
    }
    const calc::SolutionPair &pair = reading.Pair;
    EXPECT_EQ(pair.MatchedByName, p.byName);
    EXPECT_EQ(pair.VariableNames, p.variableNames);
    EXPECT_EQ(pair.FactorNamesA, p.factorNamesA);
    EXPECT_EQ(pair.FactorNamesB, p.factorNamesB);
    EXPECT_EQ(Values(pair.B.Loadings), p.loadingsB);
    // Besides the notes of the case, one for each solution says how it was read.
    Strings notes;
    for (const std::string &note : pair.Notes) {
        if (note.find(": read as ") == std::string::npos) {
            notes.push_back(note);
        }
    }
    EXPECT_EQ(notes, p.notes);
    EXPECT_EQ(notes.size() + 2, pair.Notes.size());
    // The texts go with their numbers when the rows move.
    for (std::size_t i = 0; i < pair.B.Variables; ++i) {
        for (std::size_t j = 0; j < pair.B.Factors; ++j) {
            EXPECT_EQ(std::stod(std::string(pair.B.CellText(i, j))), pair.B.At(i, j));
        }
    }
}

const std::string kByPosition = "Rows were matched by position.";
const std::string kByName = "Rows were matched by variable name.";

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairTest,
    testing::Values(
        PairCase{"ByPositionWithoutNames",
                 ".5 .1\n.3 .2\n.25 .75",
                 ".4 .2\n.1 .6\n.3 .35",
                 {},
                 false,
                 {"V1", "V2", "V3"},
                 {"F1", "F2"},
                 {"F1", "F2"},
                 {.4, .1, .3, .2, .6, .35},
                 {kByPosition}},
        PairCase{"ByNameInAnotherOrder",
                 "   MR1  MR2\nx1 .5 .1\nx2 .3 .2\nx3 .25 .75",
                 "\tPA1\tPA2\r\nx3\t.3\t.35\r\nx1\t.4\t.2\r\nx2\t.1\t.6\r\n",
                 {},
                 true,
                 {"x1", "x2", "x3"},
                 {"MR1", "MR2"},
                 {"PA1", "PA2"},
                 {.4, .1, .3, .2, .6, .35},
                 {kByName}},
        PairCase{"OnlyBNamesItsVariables",
                 ".5 .1\n.3 .2",
                 "y1 .4 .2\ny2 .1 .6",
                 {},
                 false,
                 {"y1", "y2"},
                 {"F1", "F2"},
                 {"F1", "F2"},
                 {.4, .1, .2, .6},
                 {kByPosition}},
        PairCase{"RsPrintoutNoted",
                 kPrinted,
                 "x1 .4 .2\nx2 .1 .6\nx3 .3 .35",
                 {},
                 true,
                 {"x1", "x2", "x3"},
                 {"MR1", "MR2"},
                 {"F1", "F2"},
                 {.4, .1, .3, .2, .6, .35},
                 {kByName, "Solution A: passed over lines 2 (text above the table) and 8 to 11 "
                           "(sums of squares and variances)."}},
        PairCase{"DifferentNumbersOfVariables",
                 ".5 .1\n.3 .2\n.25 .75",
                 ".4 .2\n.1 .6",
                 {"Solution A has 3 variables and Solution B 2: both must hold the same "
                  "variables, one row each."},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}},
        PairCase{"NamesThatDoNotMatch",
                 "x1 .5 .1\nx2 .3 .2",
                 "x1 .4 .2\nx9 .1 .6",
                 {"Solution B, row 2, column 1: the variable \"x9\" is not among Solution A's "
                  "variables. Name the variables alike in both, or remove the names from one of "
                  "them to match the rows by position."},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}},
        PairCase{"ANameTwice",
                 "x1 .5 .1\nx2 .3 .2\nx1 .2 .2",
                 "x1 .4 .2\nx2 .1 .6\nx3 .1 .1",
                 {"Solution A, row 3, column 1: the variable \"x1\" is named twice (also in row "
                  "1)."},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}},
        PairCase{"BothBad",
                 "",
                 "x1 .4 .2\nx2 .1",
                 {"Solution A is empty: paste its loadings, one row per variable.",
                  "Solution B, row 2: the row holds 1 loading where others hold 2, and no "
                  "header stands over the columns, so which of its cells are blank cannot be "
                  "told for certain. Paste the table as the program printed it, with a Tab "
                  "between cells, or with every loading printed."},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}}),
    CaseName<PairCase>);

} // namespace
