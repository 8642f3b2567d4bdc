// Tests of the factor correlations read with a solution's loadings: each program's block read
// to its matrix with the lines it came from, the blocks that fail a check refused with the cell
// named, and the warning where a solution looks oblique without them.
#include "calc/compare/compare.h"
#include "calc/compare/oblique.h"
#include "calc/compare/read/factorcorrelations.h"
#include "calc/compare/solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Two factors over four variables, the loadings as a program prints them, then its block.
struct BlockCase {
    const char *name;
    std::string text;
    double r12;        // the correlation read
    const char *lines; // "lines 9 to 12"
};

void PrintTo(const BlockCase &c, std::ostream *os) {
    *os << c.name;
}

bool HasNote(const calc::Solution &s, const std::string &text) {
    return std::find(s.Notes.begin(), s.Notes.end(), text) != s.Notes.end();
}

class BlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockTest, IsReadToItsMatrixAndSaidInTheNotes) {
    const BlockCase &c = GetParam();
    const calc::SolutionReading reading = calc::ReadSolution(c.text, "B");
    ASSERT_TRUE(reading.Read) << reading.Problem;
    const calc::Solution &s = reading.Result;
    ASSERT_EQ(s.Factors, 2U);
    EXPECT_DOUBLE_EQ(s.At(0, 0), .812);
    ASSERT_TRUE(s.Correlations.has_value());
    EXPECT_EQ(s.Correlations->At(0, 0), 1.0);
    EXPECT_EQ(s.Correlations->At(1, 1), 1.0);
    EXPECT_EQ(s.Correlations->At(0, 1), c.r12);
    EXPECT_EQ(s.Correlations->At(1, 0), c.r12);
    EXPECT_TRUE(HasNote(s, "Solution B: factor correlations read from " + std::string(c.lines) +
                               " and used."))
        << testing::PrintToString(s.Notes);
    EXPECT_TRUE(s.ObliqueSign.empty());
}

const BlockCase kBlocks[] = {
    {"Psych",
     "Factor Analysis using method =  minres\n"
     "Call: fa(r = r, nfactors = 2)\n"
     "Standardized loadings (pattern matrix) based upon correlation matrix\n"
     "     MR1   MR2   h2   u2 com\n"
     "v1  0.812 0.022 0.64 0.36 1.0\n"
     "v2  0.705 0.131 0.53 0.47 1.1\n"
     "v3 -0.020 0.690 0.47 0.53 1.0\n"
     "v4  0.105 0.712 0.54 0.46 1.0\n"
     "\n"
     "                       MR1  MR2\n"
     "SS loadings           1.16 1.02\n"
     "\n"
     " With factor correlations of \n"
     "     MR1  MR2\n"
     "MR1 1.00 0.30\n"
     "MR2 0.30 1.00\n"
     "\n"
     "Mean item complexity =  1\n",
     .30, "lines 13 to 16"},
    {"Factanal",
     "Loadings:\n"
     "   Factor1 Factor2\n"
     "v1  0.812   0.022\n"
     "v2  0.705   0.131\n"
     "v3 -0.020   0.690\n"
     "v4  0.105   0.712\n"
     "\n"
     "Factor Correlations:\n"
     "        Factor1 Factor2\n"
     "Factor1   1.000  -0.338\n"
     "Factor2  -0.338   1.000\n",
     -.338, "lines 8 to 11"},
    {"SpssTabbed",
     "Pattern Matrix\n"
     "\tFactor\t\n"
     "\t1\t2\n"
     "v1\t.812\t.022\n"
     "v2\t.705\t.131\n"
     "v3\t-.020\t.690\n"
     "v4\t.105\t.712\n"
     "Extraction Method: Principal Axis Factoring.\n"
     "\n"
     "Factor Correlation Matrix\n"
     "Factor\t1\t2\n"
     "1\t1.000\t.345\n"
     "2\t.345\t1.000\n"
     "Extraction Method: Principal Axis Factoring.\n",
     .345, "lines 10 to 13"},
    {"StataLowerTriangle",
     "Rotated factor loadings (pattern matrix) and unique variances\n"
     "\n"
     "    -------------------------------------------------\n"
     "        Variable |  Factor1   Factor2 |   Uniqueness \n"
     "    -------------+--------------------+--------------\n"
     "              v1 |   0.8120    0.0220 |      0.3400  \n"
     "              v2 |   0.7050    0.1310 |      0.4880  \n"
     "              v3 |  -0.0200    0.6900 |      0.5230  \n"
     "              v4 |   0.1050    0.7120 |      0.4800  \n"
     "    -------------------------------------------------\n"
     "\n"
     "Correlation matrix of the rotated common factors\n"
     "\n"
     "    ----------------------------------\n"
     "        Factors  |  Factor1   Factor2 \n"
     "    -------------+--------------------\n"
     "         Factor1 |        1 \n"
     "         Factor2 |   0.3214        1 \n"
     "    ----------------------------------\n",
     .3214, "lines 12 to 18"},
    {"MplusLowerTriangleWithStars",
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
     "      2           0.301*        1.000\n"
     "\n"
     "\n"
     "           S.E. GEOMIN FACTOR CORRELATIONS\n"
     "                  1             2\n"
     "              ________      ________\n"
     "      1           0.000\n"
     "      2           0.052         0.000\n",
     .301, "lines 10 to 14"},
    {"LavaanEfa",
     "Standardized loadings: (* = significant at 1% level)\n"
     "\n"
     "       f1      f2       unique.var   communalities\n"
     "v1  0.812*  0.022            0.340           0.660\n"
     "v2  0.705*  0.131            0.488           0.512\n"
     "v3 -0.020   0.690*           0.523           0.477\n"
     "v4  0.105   0.712*           0.480           0.520\n"
     "\n"
     "Factor correlations: (* = significant at 1% level)\n"
     "\n"
     "       f1      f2\n"
     "f1  1.000\n"
     "f2  0.376*  1.000\n",
     .376, "lines 9 to 13"},
    {"LavaanStandardisedCovariances",
     "       f1      f2\n"
     "v1  0.812   0.022\n"
     "v2  0.705   0.131\n"
     "v3 -0.020   0.690\n"
     "v4  0.105   0.712\n"
     "\n"
     "Covariances:\n"
     "                   Estimate  Std.Err  z-value  P(>|z|)   Std.lv  Std.all\n"
     "  f1 ~~\n"
     "    f2                0.408    0.074    5.552    0.000    0.459    0.459\n"
     "  .v1 ~~\n"
     "    .v2               0.100    0.020    5.000    0.000    0.100    0.210\n"
     "\n"
     "Variances:\n",
     .459, "lines 7 to 10"},
    {"UsersOwnBlockBelowTheLoadings",
     "F1\tF2\n"
     ".812\t.022\n"
     ".705\t.131\n"
     "-.020\t.690\n"
     ".105\t.712\n"
     "\n"
     "Correlations\n"
     "1\t.25\n"
     ".25\t1\n",
     .25, "lines 7 to 9"},
    {"HalvesAveragedWithinTheRounding",
     "F1\tF2\n"
     ".812\t.022\n"
     ".705\t.131\n"
     "-.020\t.690\n"
     ".105\t.712\n"
     "\n"
     "Factor correlations\n"
     "1.00\t.301\n"
     ".30\t1.00\n",
     (.301 + .30) / 2, "lines 7 to 9"},
};

std::string CaseName(const testing::TestParamInfo<BlockCase> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, BlockTest, testing::ValuesIn(kBlocks), CaseName);

// A block that fails a check stops the reading with a message that names the cell.
struct RefusalCase {
    const char *name;
    const char *block; // below four variables' loadings on F1 to F3
    const char *problem;
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, StopsTheReadingNamingTheCell) {
    const RefusalCase &c = GetParam();
    const std::string text = std::string("     F1    F2    F3\n"
                                         "v1  .81   .02   .10\n"
                                         "v2  .70   .13   .05\n"
                                         "v3  .02   .69   .11\n"
                                         "v4  .10   .71   .62\n"
                                         "v5  .05   .12   .70\n"
                                         "\n"
                                         "Factor correlations\n") +
                             c.block;
    const calc::SolutionReading reading = calc::ReadSolution(text, "B");
    EXPECT_FALSE(reading.Read);
    EXPECT_EQ(reading.Problem, c.problem);
}

const RefusalCase kRefusals[] = {
    {"NotSymmetric",
     "     F1    F2    F3\n"
     "F1  1.00  0.30  0.20\n"
     "F2  0.35  1.00  0.10\n"
     "F3  0.20  0.10  1.00\n",
     "Solution B, row 10, column 3 (F2): the factor correlation 0.30 differs from its mirror 0.35 "
     "beyond the printed rounding: the matrix must be symmetric."},
    {"DiagonalNotOne",
     "     F1    F2    F3\n"
     "F1  1.00  0.30  0.20\n"
     "F2  0.30  0.98  0.10\n"
     "F3  0.20  0.10  1.00\n",
     "Solution B, row 11, column 3 (F2): a factor's correlation with itself is 1, not 0.98."},
    {"BeyondOne",
     "     F1    F2    F3\n"
     "F1  1.00  1.20  0.20\n"
     "F2  1.20  1.00  0.10\n"
     "F3  0.20  0.10  1.00\n",
     "Solution B, row 10, column 3 (F2): the factor correlation 1.20 is beyond 1 in size."},
    {"NotPositiveDefinite",
     "     F1    F2    F3\n"
     "F1  1.00  0.90  0.90\n"
     "F2  0.90  1.00  0.20\n"
     "F3  0.90  0.20  1.00\n",
     "Solution B, row 12 (F3): the factor correlations are not positive definite: this factor is "
     "(nearly) a combination of the factors above it, so they cannot be factor correlations."},
    {"OverTwoFactorsOnly",
     "     F1    F2\n"
     "F1  1.00  0.30\n"
     "F2  0.30  1.00\n",
     "Solution B, row 9: the factor correlations are headed by 2 names, but the loadings have 3 "
     "factors: they must be square over the same factors."},
    {"InAnotherOrder",
     "     F2    F1    F3\n"
     "F2  1.00  0.30  0.20\n"
     "F1  0.30  1.00  0.10\n"
     "F3  0.20  0.10  1.00\n",
     "Solution B, row 9, column 2 (F1): the factor correlations' column 1 is headed \"F2\", not "
     "\"F1\": they must be over the same factors in the same order as the loadings."},
    {"ACellThatIsNoNumber",
     "     F1    F2    F3\n"
     "F1  1.00  0.30  0.20\n"
     "F2  0.30  1.00  NA\n"
     "F3  0.20  0.10  1.00\n",
     "Solution B, row 11, column 4 (F2): \"NA\" is no number, so the factor correlations cannot "
     "be read."},
    {"RowsMissing",
     "     F1    F2    F3\n"
     "F1  1.00  0.30  0.20\n"
     "F2  0.30  1.00  0.10\n"
     "\n",
     "Solution B, lines 8 to 11: the factor correlations hold 2 rows, but the loadings have 3 "
     "factors: they must be square over the same factors."},
    {"ARowMore",
     "1.00  0.30  0.20\n"
     "0.30  1.00  0.10\n"
     "0.20  0.10  1.00\n"
     "0.20  0.10  0.10\n",
     "Solution B, lines 8 to 11 and row 12: the factor correlations hold more rows than the "
     "loadings' 3 factors: they must be square over the same factors."},
};

std::string RefusalName(const testing::TestParamInfo<RefusalCase> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Checks, RefusalTest, testing::ValuesIn(kRefusals), RefusalName);

// Without a block the factors are uncorrelated; a text that says it is oblique is warned of,
// one that names an orthogonal rotation is not.
TEST(ObliqueSign, IsWarnedOfOnlyWhereTheTextSaysItIsOblique) {
    const std::string loadings = "v1\t.812\t.022\n"
                                 "v2\t.705\t.131\n"
                                 "v3\t-.020\t.690\n"
                                 "v4\t.105\t.712\n";
    const calc::SolutionReading spss =
        calc::ReadSolution("Pattern Matrix\n\tFactor\t\n\t1\t2\n" + loadings, "B");
    ASSERT_TRUE(spss.Read) << spss.Problem;
    EXPECT_FALSE(spss.Result.Correlations.has_value());
    EXPECT_EQ(spss.Result.ObliqueSign, "line 1: 'Pattern Matrix'");
    EXPECT_TRUE(HasNote(spss.Result,
                        "Solution B looks like an oblique pattern (line 1: 'Pattern Matrix') but "
                        "holds no factor correlations: its factors were taken as uncorrelated. "
                        "Paste its factor correlations below its loadings to use them."))
        << testing::PrintToString(spss.Result.Notes);

    const calc::SolutionReading call = calc::ReadSolution(
        "Call: fa(r = r, nfactors = 2, rotate = \"Promax\")\n\tMR1\tMR2\n" + loadings, "A");
    ASSERT_TRUE(call.Read) << call.Problem;
    EXPECT_EQ(call.Result.ObliqueSign, "line 1: 'Promax'");

    for (const std::string &text :
         {"Call: fa(r = r, nfactors = 2, rotate = \"varimax\")\n"
          "Standardized loadings (pattern matrix) based upon correlation matrix\n\tMR1\tMR2\n" +
              loadings,
          "Rotated Component Matrix\n\t1\t2\n" + loadings, "F1\tF2\n" + loadings}) {
        const calc::SolutionReading plain = calc::ReadSolution(text, "B");
        ASSERT_TRUE(plain.Read) << plain.Problem;
        EXPECT_TRUE(plain.Result.ObliqueSign.empty()) << text;
        EXPECT_FALSE(plain.Result.Correlations.has_value()) << text;
    }
}

// B's rows reordered by name keep B's factor correlations, which are over its factors.
TEST(FactorCorrelationsOfAPair, StayWithTheirSolutionWhenTheRowsAreMatchedByName) {
    const calc::PairReading pair =
        calc::ReadSolutions("\tF1\tF2\nv1\t.8\t.1\nv2\t.7\t.2\nv3\t.1\t.6\nv4\t.2\t.7\n",
                            "\tF1\tF2\nv4\t.2\t.7\nv3\t.1\t.6\nv2\t.7\t.2\nv1\t.8\t.1\n"
                            "\nFactor correlations\n\tF1\tF2\nF1\t1\t-.4\nF2\t-.4\t1\n");
    ASSERT_TRUE(pair.Read) << testing::PrintToString(pair.Problems);
    EXPECT_FALSE(pair.Pair.A.Correlations.has_value());
    ASSERT_TRUE(pair.Pair.B.Correlations.has_value());
    EXPECT_EQ(pair.Pair.B.Correlations->At(0, 1), -.4);
    EXPECT_EQ(pair.Pair.B.At(0, 0), .8);
    EXPECT_NE(std::find(pair.Pair.Notes.begin(), pair.Pair.Notes.end(),
                        "Solution B: factor correlations read from lines 7 to 10 and used."),
              pair.Pair.Notes.end());
}

} // namespace

namespace {

// A psych print pasted whole as B: its factor correlations are read, said in the notes, and
// the oblique rotation keeps B's common part, Lambda Phi Lambda' = B Phi_B B'.
TEST(FactorCorrelationsOfAPair, APsychPrintRotatesWithItsFactorCorrelations) {
    const std::string a = "\tF1\tF2\tF3\n"
                          "v1\t.80\t.05\t.10\nv2\t.72\t.12\t.02\nv3\t.05\t.70\t.08\n"
                          "v4\t.10\t.66\t.01\nv5\t.02\t.09\t.74\nv6\t.07\t.03\t.69\n"
                          "v7\t.45\t.40\t.02\nv8\t.03\t.42\t.44\n";
    const std::string b = "Factor Analysis using method =  minres\n"
                          "Call: fa(r = r, nfactors = 3, rotate = \"oblimin\")\n"
                          "Standardized loadings (pattern matrix) based upon correlation matrix\n"
                          "     MR1   MR2   MR3   h2   u2 com\n"
                          "v1  0.78  0.02  0.06 0.64 0.36 1.0\n"
                          "v2  0.70  0.10  0.01 0.53 0.47 1.0\n"
                          "v3  0.01  0.72  0.05 0.55 0.45 1.0\n"
                          "v4  0.08  0.64 -0.02 0.45 0.55 1.0\n"
                          "v5 -0.03  0.06  0.76 0.60 0.40 1.0\n"
                          "v6  0.05 -0.01  0.70 0.51 0.49 1.0\n"
                          "v7  0.42  0.38 -0.04 0.45 0.55 2.0\n"
                          "v8 -0.02  0.40  0.41 0.42 0.58 2.0\n"
                          "\n"
                          "                       MR1  MR2  MR3\n"
                          "SS loadings           1.40 1.30 1.20\n"
                          "\n"
                          " With factor correlations of \n"
                          "     MR1  MR2  MR3\n"
                          "MR1 1.00 0.32 0.18\n"
                          "MR2 0.32 1.00 0.22\n"
                          "MR3 0.18 0.22 1.00\n";
    const calc::PairReading reading = calc::ReadSolutions(a, b);
    ASSERT_TRUE(reading.Read) << testing::PrintToString(reading.Problems);
    const calc::SolutionPair &pair = reading.Pair;
    ASSERT_TRUE(pair.B.Correlations.has_value());
    EXPECT_NE(std::find(pair.Notes.begin(), pair.Notes.end(),
                        "Solution B: factor correlations read from lines 17 to 21 and used."),
              pair.Notes.end())
        << testing::PrintToString(pair.Notes);
    const calc::Comparison figures = calc::Compare(pair);
    const calc::ObliqueRotation r = calc::RotateObliquely(pair, figures, {}, 1, {}, {});
    ASSERT_TRUE(r.Rotated);
    double largest = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t m = 0; m < 8; ++m) {
            double fitted = 0;
            double pasted = 0;
            for (std::size_t p = 0; p < 3; ++p) {
                for (std::size_t q = 0; q < 3; ++q) {
                    fitted += r.Pattern.At(i, p) * r.Correlations.At(p, q) * r.Pattern.At(m, q);
                    pasted += pair.B.At(i, p) * pair.B.Correlations->At(p, q) * pair.B.At(m, q);
                }
            }
            largest = std::max(largest, std::fabs(fitted - pasted));
        }
    }
    EXPECT_LT(largest, 1e-9);
}

} // namespace
