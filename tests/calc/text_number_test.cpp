// Tests of the building blocks of Kavo's computation: text to number, the plain text of a
// number, the display text of the coefficient, row normalisation and field extraction.
#include "calc/congruence.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Bitwise equality, so that +0 and -0 are told apart.
bool SameDouble(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// ---- Text to number ----

struct TextToNumberCase {
    std::string name;
    std::string text;
    double expected;
};

// Lets ctest and failure reports show the case name rather than raw bytes.
void PrintTo(const TextToNumberCase &c, std::ostream *os) {
    *os << c.name;
}

class TextToNumberTest : public testing::TestWithParam<TextToNumberCase> {};

TEST_P(TextToNumberTest, YieldsValue) {
    const TextToNumberCase &c = GetParam();
    const double actual = calc::TextToNumber(c.text);
    EXPECT_TRUE(SameDouble(actual, c.expected))
        << "text \"" << c.text << "\" gave " << actual << ", expected " << c.expected;
}

const std::string kLongZeros(10000, '0');

INSTANTIATE_TEST_SUITE_P(PlainDecimals, TextToNumberTest,
                         testing::Values(TextToNumberCase{"Integer", "5", 5.0},
                                         TextToNumberCase{"Count99", "99", 99.0},
                                         TextToNumberCase{"Fraction", "2.9", 2.9},
                                         TextToNumberCase{"NoLeadingZero", ".996", 0.996},
                                         TextToNumberCase{"NegativeNoLeadingZero", "-.004", -0.004},
                                         TextToNumberCase{"LeadingZero", "0.85", 0.85},
                                         TextToNumberCase{"One", "1", 1.0},
                                         TextToNumberCase{"MinusOne", "-1", -1.0},
                                         TextToNumberCase{"TrailingPoint", "5.", 5.0},
                                         TextToNumberCase{"NegativeZeroKeepsSign", "-0", -0.0}),
                         CaseName<TextToNumberCase>);

INSTANTIATE_TEST_SUITE_P(
    PastedForms, TextToNumberTest,
    testing::Values(TextToNumberCase{"PlusSign", "+.5", 0.5},
                    TextToNumberCase{"CommaDecimal", "0,85", 0.85},
                    TextToNumberCase{"CommaNoLeadingZero", "-,25", -0.25},
                    TextToNumberCase{"LeadingBlanks", "   .5", 0.5},
                    TextToNumberCase{"TrailingBlanks", ".5   ", 0.5},
                    TextToNumberCase{"NoBreakSpaces", "\xC2\xA0 \xC2\xA0.5\xC2\xA0", 0.5},
                    TextToNumberCase{"UnicodeMinus", "\xE2\x88\x92.25", -0.25},
                    TextToNumberCase{"BlankThenUnicodeMinus",
                                     " \xE2\x88\x92"
                                     "0,5",
                                     -0.5},
                    TextToNumberCase{"Exponent", "1e3", 1000.0},
                    TextToNumberCase{"UpperExponentNegative", "25E-2", 0.25},
                    TextToNumberCase{"ExponentPlus", "1e+2", 100.0},
                    TextToNumberCase{"ExponentUnicodeMinus",
                                     "5e\xE2\x88\x92"
                                     "1",
                                     0.5},
                    TextToNumberCase{"ExponentWithoutDigits", "7e", 7.0},
                    TextToNumberCase{"ExponentSignWithoutDigits", "7e-x", 7.0},
                    TextToNumberCase{"StopsAtSecondSeparator", "1.2.3", 1.2},
                    TextToNumberCase{"StopsAtSecondComma", "1,2,3", 1.2},
                    TextToNumberCase{"StopsAtLetters", ".5abc", 0.5},
                    TextToNumberCase{"StopsAtInnerBlank", "1 000", 1.0},
                    TextToNumberCase{"HexIsNotRead", "0x10", 0.0},
                    TextToNumberCase{"LongDigitRun", "0." + kLongZeros + "1e10001", 1.0}),
    CaseName<TextToNumberCase>);

INSTANTIATE_TEST_SUITE_P(NotNumbers, TextToNumberTest,
                         testing::Values(TextToNumberCase{"Empty", "", 0.0},
                                         TextToNumberCase{"Blank", " ", 0.0},
                                         TextToNumberCase{"Letters", "abc", 0.0},
                                         TextToNumberCase{"NanWord", "nan", 0.0},
                                         TextToNumberCase{"InfWord", "inf", 0.0},
                                         TextToNumberCase{"NegativeInfinityWord", "-infinity", 0.0},
                                         TextToNumberCase{"SignAlone", "-", 0.0},
                                         TextToNumberCase{"PointAlone", ".", 0.0},
                                         TextToNumberCase{"ExponentAlone", "e5", 0.0},
                                         TextToNumberCase{"SignAfterBlankOnly", "+ 5", 0.0}),
                         CaseName<TextToNumberCase>);

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, TextToNumberTest,
    testing::Values(TextToNumberCase{"OverflowIsInfinity", "1e999", kInf},
                    TextToNumberCase{"NegativeOverflow", "-1e999", -kInf},
                    TextToNumberCase{"HugeExponentDigits", "1e99999999999999999999999", kInf},
                    TextToNumberCase{"ManyIntegerDigits", "1" + std::string(400, '0'), kInf},
                    TextToNumberCase{"OverflowDespiteLeadingZeros", "0.00001e" + std::string("315"),
                                     kInf},
                    TextToNumberCase{"UnderflowIsZero", "1e-999", 0.0},
                    TextToNumberCase{"NegativeUnderflowIsNegativeZero", "-1e-999", -0.0},
                    TextToNumberCase{"UnderflowDespiteManyDigits", "12345e-400", 0.0},
                    TextToNumberCase{"SubnormalIsKept", "1e-310", 1e-310},
                    TextToNumberCase{"ZeroWithHugeExponent", "0e99999999999999999999", 0.0}),
    CaseName<TextToNumberCase>);

// ---- How much of a text is its number ----

struct NumeralCase {
    std::string name;
    std::string text;
    std::size_t length; // bytes TextToNumber reads
    bool plain;         // the whole text is one number, blanks around it allowed
};

void PrintTo(const NumeralCase &c, std::ostream *os) {
    *os << c.name;
}

class NumeralTest : public testing::TestWithParam<NumeralCase> {};

TEST_P(NumeralTest, ReadsAsMuchAsTextToNumber) {
    const NumeralCase &c = GetParam();
    EXPECT_EQ(calc::NumeralLength(c.text), c.length);
    EXPECT_EQ(calc::IsPlainNumber(c.text), c.plain);
    // What is read decides the value: the rest of the text changes nothing.
    EXPECT_TRUE(
        SameDouble(calc::TextToNumber(c.text), calc::TextToNumber(c.text.substr(0, c.length))));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumeralTest,
    testing::Values(
        NumeralCase{"Loading", "-.004", 5, true}, NumeralCase{"BlanksAround", " 0,85 ", 5, true},
        NumeralCase{"NoBreakSpaces", "\xC2\xA0.5\xC2\xA0", 4, true},
        NumeralCase{"Exponent", "1e-3", 4, true},
        NumeralCase{"UnicodeMinus", "\xE2\x88\x92.5", 5, true},
        NumeralCase{"PlusSign", "+.5", 3, true}, NumeralCase{"TrailingPoint", "5.", 2, true},
        NumeralCase{"Empty", "", 0, false}, NumeralCase{"OnlyBlanks", "   ", 0, false},
        NumeralCase{"MissingValueCode", "NA", 0, false}, NumeralCase{"LonePoint", ".", 0, false},
        NumeralCase{"TrailingMinus", ".5-", 2, false},
        NumeralCase{"EnDash", "\xE2\x80\x93.8", 0, false},
        NumeralCase{"DanglingExponent", "1e", 1, false},
        NumeralCase{"TwoNumbers", ".5 .6", 2, false}, NumeralCase{"Heading", "Factor1", 0, false},
        NumeralCase{"SignOnly", "-", 0, false}),
    CaseName<NumeralCase>);

// ---- Plain text of a number ----

struct PlainTextCase {
    std::string name;
    double value;
    std::string expected;
};

// Lets ctest and failure reports show the case name rather than raw bytes.
void PrintTo(const PlainTextCase &c, std::ostream *os) {
    *os << c.name;
}

class PlainTextTest : public testing::TestWithParam<PlainTextCase> {};

TEST_P(PlainTextTest, Writes) {
    EXPECT_EQ(calc::PlainText(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PlainTextTest,
    testing::Values(PlainTextCase{"Zero", 0.0, "0"}, PlainTextCase{"NegativeZero", -0.0, "0"},
                    PlainTextCase{"One", 1.0, "1"}, PlainTextCase{"MinusOne", -1.0, "-1"},
                    PlainTextCase{"TypedLoading", 0.996, "0.996"},
                    PlainTextCase{"NegativeLoading", -0.004, "-0.004"},
                    PlainTextCase{"RoundingNoiseHidden", 0.1 + 0.2, "0.3"},
                    PlainTextCase{"NearOneReadsOne", 0.9999999999999999, "1"},
                    PlainTextCase{"FifteenDigits", 1.0 / 3.0, "0.333333333333333"},
                    PlainTextCase{"SmallUsesExponent", 1e-7, "1e-07"},
                    PlainTextCase{"LargeUsesExponent", 123456789012345678.0,
                                  "1.23456789012346e+17"},
                    PlainTextCase{"Infinity", kInf, "inf"},
                    PlainTextCase{"NegativeInfinity", -kInf, "-inf"}),
    CaseName<PlainTextCase>);

// Figures with a fixed count of decimals, rounded from the binary value, never "-0.000".
struct FixedCase {
    std::string name;
    double value;
    int decimals;
    std::string text;
};

void PrintTo(const FixedCase &c, std::ostream *os) {
    *os << c.name;
}

class FixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTest, Rounds) {
    EXPECT_EQ(calc::Fixed(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedTest,
                         testing::Values(FixedCase{"Two", .95321, 2, "0.95"},
                                         FixedCase{"RoundsUp", .9951, 2, "1.00"},
                                         FixedCase{"FromTheBinaryValue", .955, 2, "0.95"},
                                         FixedCase{"Negative", -.4449, 3, "-0.445"},
                                         FixedCase{"NoMinusZero", -.0004, 3, "0.000"},
                                         FixedCase{"One", 1, 3, "1.000"},
                                         FixedCase{"MinusOne", -1, 2, "-1.00"}),
                         CaseName<FixedCase>);

// ---- Display text of the coefficient ----

struct FormatCase {
    std::string name;
    double c;
    std::string expected;
};

// Lets ctest and failure reports show the case name rather than raw bytes.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.name;
}

class FormatCoefficientTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatCoefficientTest, Displays) {
    EXPECT_EQ(calc::FormatCoefficient(GetParam().c), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FixedTexts, FormatCoefficientTest,
    testing::Values(FormatCase{"Zero", 0.0, "0.0000"}, FormatCase{"NegativeZero", -0.0, "0.0000"},
                    FormatCase{"One", 1.0, "+ 1.000"}, FormatCase{"MinusOne", -1.0, "- 1.000"},
                    FormatCase{"JustBelowOne", 0.9999999999999998, "+ 1.000"},
                    FormatCase{"JustAboveOne", 1.0000000000000002, "+ 1.000"},
                    FormatCase{"JustAboveMinusOne", -0.9999999999999999, "- 1.000"}),
    CaseName<FormatCase>);

INSTANTIATE_TEST_SUITE_P(
    Pattern, FormatCoefficientTest,
    testing::Values(FormatCase{"Quarter", 0.25, "+ .25"}, FormatCase{"MinusHalf", -0.5, "- .5"},
                    FormatCase{"FourDecimals", 0.9984748335142183, "+ .9985"},
                    FormatCase{"RoundsDown", 0.36133562855, "+ .3613"},
                    FormatCase{"TenthOnly", 0.1, "+ .1"},
                    FormatCase{"RoundsUpToTenth", 0.09996, "+ .1"},
                    FormatCase{"SmallestShown", 0.00005, "+ .0001"},
                    FormatCase{"NegativeSmallestShown", -0.00006, "- .0001"},
                    FormatCase{"TieGoesAwayFromZero", 0.03125, "+ .0313"},
                    FormatCase{"NegativeTieGoesAwayFromZero", -0.03125, "- .0313"},
                    FormatCase{"TieNotToEven", 0.15625, "+ .1563"},
                    FormatCase{"TieAboveOddDigit", 0.96875, "+ .9688"},
                    FormatCase{"RoundsUpToOne", 0.99996, "+ 1."},
                    FormatCase{"AboveOne", 12.5, "+ 12.5"}),
    CaseName<FormatCase>);

INSTANTIATE_TEST_SUITE_P(
    RoundsToNothing, FormatCoefficientTest,
    testing::Values(FormatCase{"OrthogonalNoise", 6.902322204099721e-17, "0.0000"},
                    FormatCase{"NegativeOrthogonalNoise", -4.0641615951618655e-17, "0.0000"},
                    FormatCase{"BelowHalfOfLastDecimal", 0.00004, "0.0000"},
                    FormatCase{"NegativeBelowHalf", -0.0000499, "0.0000"},
                    FormatCase{"Subnormal", 5e-324, "0.0000"}),
    CaseName<FormatCase>);

INSTANTIATE_TEST_SUITE_P(NotFinite, FormatCoefficientTest,
                         testing::Values(FormatCase{"Infinity", kInf, " error"},
                                         FormatCase{"NegativeInfinity", -kInf, " error"},
                                         FormatCase{"NaN", std::numeric_limits<double>::quiet_NaN(),
                                                    " error"}),
                         CaseName<FormatCase>);

// ---- Row normalisation ----

struct NormalizeCase {
    std::string name;
    std::string text;
    std::string expected;
};

// Lets ctest and failure reports show the case name rather than raw bytes.
void PrintTo(const NormalizeCase &c, std::ostream *os) {
    *os << c.name;
}

class NormalizeRowsTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeRowsTest, TurnsLineEndsIntoTabs) {
    EXPECT_EQ(calc::NormalizeRows(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, NormalizeRowsTest,
    testing::Values(NormalizeCase{"Empty", "", ""}, NormalizeCase{"NoLineEnd", ".5", ".5"},
                    NormalizeCase{"CrLf", ".5\r\n.6", ".5\t.6"},
                    NormalizeCase{"LfAlone", ".5\n.6", ".5\t.6"},
                    NormalizeCase{"CrAlone", ".5\r.6", ".5\t.6"},
                    NormalizeCase{"LfCrIsTwoLineEnds", ".5\n\r.6", ".5\t\t.6"},
                    NormalizeCase{"CrThenCrLfIsTwo", ".5\r\r\n.6", ".5\t\t.6"},
                    NormalizeCase{"TrailingCrLf", ".5\r\n", ".5\t"},
                    NormalizeCase{"TypedTabKept", ".5\t.6\r\n.7", ".5\t.6\t.7"},
                    NormalizeCase{"LineSeparator", ".5\xE2\x80\xA8.6", ".5\t.6"},
                    NormalizeCase{"ParagraphSeparator", ".5\xE2\x80\xA9.6", ".5\t.6"},
                    NormalizeCase{"OtherCharactersUnchanged",
                                  "\xE2\x88\x92.5 \xC2\xA0x\xC3\xA9\v\f",
                                  "\xE2\x88\x92.5 \xC2\xA0x\xC3\xA9\v\f"},
                    NormalizeCase{"CutSeparatorUnchanged", ".5\xE2\x80", ".5\xE2\x80"}),
    CaseName<NormalizeCase>);

// ---- Field extraction ----

struct RowFieldCase {
    std::string name;
    std::string normalized;
    std::int64_t row;
    std::string expected;
};

// Lets ctest and failure reports show the case name rather than raw bytes.
void PrintTo(const RowFieldCase &c, std::ostream *os) {
    *os << c.name;
}

class RowFieldTest : public testing::TestWithParam<RowFieldCase> {};

TEST_P(RowFieldTest, ReturnsField) {
    EXPECT_EQ(calc::RowField(GetParam().normalized, GetParam().row), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, RowFieldTest,
                         testing::Values(RowFieldCase{"First", "a\tbb\tccc", 1, "a"},
                                         RowFieldCase{"Middle", "a\tbb\tccc", 2, "bb"},
                                         RowFieldCase{"LastRunsToEnd", "a\tbb\tccc", 3, "ccc"},
                                         RowFieldCase{"PastTheEnd", "a\tbb\tccc", 4, ""},
                                         RowFieldCase{"FarPastTheEnd", "a\tbb",
                                                      std::numeric_limits<std::int64_t>::max(), ""},
                                         RowFieldCase{"TwoTabsEncloseEmpty", "a\t\tccc", 2, ""},
                                         RowFieldCase{"AfterEmpty", "a\t\tccc", 3, "ccc"},
                                         RowFieldCase{"LeadingTab", "\tb", 1, ""},
                                         RowFieldCase{"TrailingTabAddsEmptyField", "a\t", 2, ""},
                                         RowFieldCase{"EmptyText", "", 1, ""},
                                         RowFieldCase{"RowZero", "a\tb", 0, ""},
                                         RowFieldCase{"NegativeRow", "a\tb", -3, ""}),
                         CaseName<RowFieldCase>);

// ---- Fast paths against the general ones, on generated inputs ----

// Inputs per generated check: enough to meet every token next to every other many times.
constexpr int kGeneratedCases = 100'000;

// A text of 0..maxTokens tokens drawn from `tokens`.
std::string RandomText(std::mt19937_64 &random, const std::vector<std::string_view> &tokens,
                       int maxTokens) {
    std::uniform_int_distribution<int> count(0, maxTokens);
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    std::string text;
    for (int k = count(random); k > 0; --k) {
        text += tokens[pick(random)];
    }
    return text;
}

// A numeral-like field that from_chars reads directly ("-0.482") is converted on a short path;
// with a blank in front, the same field is read the general way, and the documented result
// (blanks skipped) is the same value, bit for bit.
TEST(TextToNumberGenerated, DirectReadingMatchesGeneralReading) {
    const std::vector<std::string_view> tokens = {"0",
                                                  "1",
                                                  "5",
                                                  "9",
                                                  "00",
                                                  ".",
                                                  ",",
                                                  "-",
                                                  "+",
                                                  "e",
                                                  "E",
                                                  "e-",
                                                  "e+",
                                                  "400",
                                                  "30",
                                                  "\xE2\x88\x92",
                                                  " ",
                                                  "x",
                                                  "inf",
                                                  "nan",
                                                  "\t",
                                                  "308",
                                                  "324",
                                                  "0000000000",
                                                  "12345678901234567890"};
    std::mt19937_64 random(8);
    for (int k = 0; k < kGeneratedCases; ++k) {
        const std::string text = RandomText(random, tokens, 8);
        const double direct = calc::TextToNumber(text);
        const double general = calc::TextToNumber(" " + text);
        ASSERT_TRUE(SameDouble(direct, general))
            << "\"" << text << "\" gave " << direct << ", the general reading " << general;
    }
}

// The plain text agrees with the C library's "%.15g" (the tests run in the "C" locale) on
// random bit patterns, on decimals of 1 to 17 digits at any scale and on typed loadings; only
// a negative zero and a negative NaN differ on purpose.
TEST(PlainTextGenerated, MatchesPrintfFifteenDigits) {
    std::mt19937_64 random(15);
    std::uniform_int_distribution<int> digits(1, 17);
    std::uniform_int_distribution<int> scale(-30, 30);
    std::uniform_int_distribution<int> thousandths(-1000, 1000);
    const auto check = [](double value) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", value);
        const std::string plain = calc::PlainText(value);
        if (value == 0) {
            EXPECT_EQ(plain, "0");
        } else if (std::isnan(value)) {
            EXPECT_EQ(plain, "nan"); // the C library writes "-nan" for a negative NaN
        } else {
            ASSERT_EQ(plain, expected) << "for " << expected;
        }
    };
    for (int k = 0; k < kGeneratedCases; ++k) {
        check(std::bit_cast<double>(random()));
        // A decimal of n significant digits, correctly rounded by strtod.
        std::uint64_t limit = 1;
        for (int n = digits(random); n > 0; --n) {
            limit *= 10;
        }
        char decimal[64];
        std::snprintf(decimal, sizeof decimal, "%llue%d",
                      static_cast<unsigned long long>(random() % limit), scale(random));
        check(std::strtod(decimal, nullptr));
        check(thousandths(random) / 1000.0);
        // Short decimals and their neighbours one ulp away, which must not pass for them.
        const double loading = thousandths(random) / 1000.0;
        check(std::nextafter(loading, 2.0));
        check(std::nextafter(loading, -2.0));
        check(static_cast<double>(random() % 10'000'000) / 1e7 * 1e3);
    }
}

// NormalizeRows as a plain byte-by-byte walk, the way its contract reads.
std::string NormalizeRowsByteByByte(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\r') {
            out += '\t';
            pos += text.substr(pos, 2) == "\r\n" ? 2 : 1;
        } else if (text[pos] == '\n') {
            out += '\t';
            ++pos;
        } else if (text.substr(pos, 3) == "\xE2\x80\xA8" || text.substr(pos, 3) == "\xE2\x80\xA9") {
            out += '\t';
            pos += 3;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

// Texts dense with every line end, their parts and lookalikes, long enough to cross many
// 16-byte blocks at every alignment and to end in the middle of a sequence.
TEST(NormalizeRowsGenerated, MatchesByteByByteWalk) {
    const std::vector<std::string_view> tokens = {
        "\r",           "\n",       "\r\n", "\xE2\x80\xA8", "\xE2\x80\xA9",
        "\xE2",         "\xE2\x80", "\x80", "\xA8",         "\xA9",
        "\xE2\x88\x92", "-0.482",   "0.5",  "\t",           "1234567890123456789"};
    std::mt19937_64 random(16);
    for (int k = 0; k < kGeneratedCases; ++k) {
        const std::string text = RandomText(random, tokens, 40);
        ASSERT_EQ(calc::NormalizeRows(text), NormalizeRowsByteByByte(text))
            << "case " << k << ", " << text.size() << " bytes";
    }
}

// ---- Locale independence ----

// Sets the first comma-decimal locale the machine has and restores "C" afterwards.
class CommaLocaleTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                return;
            }
        }
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocaleTest, TextsKeepThePoint) {
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "locale does not use a comma";
    EXPECT_EQ(calc::FormatCoefficient(0.9984748335142183), "+ .9985");
    EXPECT_EQ(calc::FormatCoefficient(0.03125), "+ .0313");
    EXPECT_EQ(calc::PlainText(0.996), "0.996");
    EXPECT_EQ(calc::PlainText(1e-7), "1e-07");
    EXPECT_EQ(calc::TextToNumber("0.85"), 0.85);
    EXPECT_EQ(calc::TextToNumber("0,85"), 0.85);
    EXPECT_EQ(calc::CalculateCongruence("2", ".5\n.5", ".5\n.25").OutFldText, "+ .9487");
}

} // namespace

// Saved files end their lines as the clipboard has them; a lone CR or LF inside a line stays.
TEST(FileLineEnds, ReplaceEveryCrLfAndNothingElse) {
    const std::string end(calc::kFileLineEnd);
    EXPECT_EQ(calc::WithFileLineEnds("a\tb\r\n\r\nc\r\n"), "a\tb" + end + end + "c" + end);
    EXPECT_EQ(calc::WithFileLineEnds("x\ry\nz"), "x\ry\nz");
    EXPECT_EQ(calc::WithFileLineEnds(""), "");
#ifdef _WIN32
    EXPECT_EQ(calc::kFileLineEnd, "\r\n");
#else
    EXPECT_EQ(calc::kFileLineEnd, "\n");
#endif
    EXPECT_EQ(calc::WithThousands(100001), "100,001");
    EXPECT_EQ(calc::WithThousands(720), "720");
}
