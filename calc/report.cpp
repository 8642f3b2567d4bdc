// Kavo's report on a completed calculation: its statistics and their plain-text rendering; see
// report.h.
#include "calc/report.h"

#include "calc/congruence.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <system_error>
#include <tuple>

namespace calc {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kWidth = 72;

// Edges of the two scales, on |c|.
constexpr double kEqual = 0.95;
constexpr double kFair = 0.85;
constexpr double kExcellent = 0.98;
constexpr double kGood = 0.92;
constexpr double kBorderline = 0.82;
constexpr double kPoor = 0.68;
// A band edge closer than this to |c| earns a note.
constexpr double kNearEdge = 0.005;
// Reordered sums of products within this fraction of sqrt(Sxx * Syy) of the observed Sxy count
// as equal to it: the same products added in another order may differ in their last bits.
constexpr double kSumTolerance = 1e-12;
// A leave-one-out c closer than this to c has not moved: proportional columns give the same c
// without any row, up to rounding.
constexpr double kNoMove = 1e-12;
// Factor 2 counts as a multiple of Factor 1 when no loading is further than this fraction of
// the largest Factor 2 loading from ratio x its Factor 1 loading.
constexpr double kMultipleTolerance = 1e-12;
// The fixed seed of the random reorderings ("KavoRepo" in ASCII); any constant would do, as
// long as it never changes.
constexpr std::uint64_t kSeed = 0x4B61766F5265706FULL;

constexpr std::string_view kLorenzoSevaCite = "Lorenzo-Seva & ten Berge (2006)";
constexpr std::string_view kMacCallumCite = "MacCallum et al. (1999)";
constexpr std::string_view kLorenzoSevaReference =
    "Lorenzo-Seva, U., & ten Berge, J. M. F. (2006). Tucker's congruence coefficient as a "
    "meaningful index of factor similarity. Methodology, 2(2), 57-64. "
    "https://doi.org/10.1027/1614-2241.2.2.57";
constexpr std::string_view kMacCallumReference =
    "MacCallum, R. C., Widaman, K. F., Zhang, S., & Hong, S. (1999). Sample size in factor "
    "analysis. Psychological Methods, 4(1), 84-99.";
constexpr std::string_view kLovikReference =
    "Lovik, A., Nassiri, V., Verbeke, G., & Molenberghs, G. (2020). A modified Tucker's "
    "congruence coefficient for factor matching. Methodology, 16(1), 59-74. "
    "https://doi.org/10.5964/meth.2813";

// splitmix64: a fixed, fully specified sequence, so the random reorderings and the share they
// give are the same on every platform and compiler (unlike std::shuffle and the standard
// distributions, whose output the library chooses).
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : mState(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform on 0..bound-1 (bound > 0), by rejection so that no value is favoured.
    std::uint64_t Below(std::uint64_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value;
        do {
            value = Next();
        } while (value >= limit);
        return value % bound;
    }

private:
    std::uint64_t mState;
};

// Fisher-Yates with Kavo's own generator.
void Shuffle(std::vector<std::size_t> &order, SplitMix64 &random) {
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<std::size_t>(random.Below(i))]);
    }
}

bool IsBad(std::string_view field, double value) {
    return field.empty() || value > 1 || value < -1;
}

struct Sums {
    double xy = 0, xx = 0, yy = 0;
};

// The sums over rows in ascending order, leaving out row `skip` (an index into x and y).
Sums SumsOf(const std::vector<double> &x, const std::vector<double> &y,
            std::size_t skip = SIZE_MAX) {
    Sums s;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i == skip) {
            continue;
        }
        s.xy += x[i] * y[i];
        s.xx += x[i] * x[i];
        s.yy += y[i] * y[i];
    }
    return s;
}

bool OneSign(const std::vector<double> &values) {
    const bool allPositive =
        std::all_of(values.begin(), values.end(), [](double v) { return v > 0; });
    const bool allNegative =
        std::all_of(values.begin(), values.end(), [](double v) { return v < 0; });
    return allPositive || allNegative;
}

void ReadPearson(CongruenceReport &report) {
    const auto n = static_cast<double>(report.N);
    const double meanX = std::accumulate(report.X.begin(), report.X.end(), 0.0) / n;
    const double meanY = std::accumulate(report.Y.begin(), report.Y.end(), 0.0) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < report.X.size(); ++i) {
        const double dx = report.X[i] - meanX;
        const double dy = report.Y[i] - meanY;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    const double denominator = std::sqrt(sxx * syy);
    report.PearsonDefined = denominator > 0;
    report.PearsonR = report.PearsonDefined ? sxy / denominator : 0;
}

void ReadInfluence(CongruenceReport &report) {
    double largestMove = -1;
    for (std::size_t i = 0; i < report.X.size(); ++i) {
        VariableInfluence v;
        v.Row = static_cast<std::int64_t>(i) + 1;
        v.X = report.X[i];
        v.Y = report.Y[i];
        v.ShareDefined = report.Sxy != 0;
        v.Share = v.ShareDefined ? v.X * v.Y / report.Sxy : 0;
        const Sums rest = SumsOf(report.X, report.Y, i);
        const double denominator = std::sqrt(rest.xx * rest.yy);
        v.CWithoutDefined = denominator > 0;
        v.CWithout = v.CWithoutDefined ? rest.xy / denominator : 0;
        if (v.CWithoutDefined && std::fabs(v.CWithout - report.C) > largestMove &&
            std::fabs(v.CWithout - report.C) > kNoMove) {
            largestMove = std::fabs(v.CWithout - report.C);
            report.MostInfluentialRow = v.Row;
        }
        report.Influence.push_back(v);
    }
    if (report.MostInfluentialRow > 0) {
        report.Influence[static_cast<std::size_t>(report.MostInfluentialRow - 1)].MostInfluential =
            true;
    }
}

// The denominator is the same for every ordering, so comparing the sums of products compares
// the coefficients.
void ReadPermutations(CongruenceReport &report) {
    const std::vector<double> &x = report.X;
    const std::vector<double> &y = report.Y;
    const double tolerance = kSumTolerance * std::sqrt(report.Sxx * report.Syy);
    const bool upward = report.C >= 0;
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto reaches = [&] {
        double sum = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sum += x[i] * y[order[i]];
        }
        return upward ? sum >= report.Sxy - tolerance : sum <= report.Sxy + tolerance;
    };
    report.PermutationsExact = report.N <= kLargestExactN;
    if (report.PermutationsExact) {
        // Reorders row indices, not values, so tied loadings still give N! orderings.
        do {
            ++report.PermutationsTried;
            report.PermutationsReaching += reaches() ? 1 : 0;
        } while (std::next_permutation(order.begin(), order.end()));
        return;
    }
    SplitMix64 random(kSeed);
    for (std::int64_t k = 0; k < kRandomReorderings; ++k) {
        Shuffle(order, random);
        ++report.PermutationsTried;
        report.PermutationsReaching += reaches() ? 1 : 0;
    }
}

void ReadProportionality(CongruenceReport &report) {
    if (report.X == report.Y) {
        report.Proportional = Proportionality::Identical;
        return;
    }
    const double ratio = report.Sxy / report.Sxx; // the least-squares ratio; Sxx > 0 here
    double largest = 0;
    for (const double y : report.Y) {
        largest = std::max(largest, std::fabs(y));
    }
    for (std::size_t i = 0; i < report.X.size(); ++i) {
        if (!(std::fabs(report.Y[i] - ratio * report.X[i]) <= kMultipleTolerance * largest)) {
            return;
        }
    }
    report.Proportional = Proportionality::Multiple;
    report.Ratio = ratio;
}

// ---- Text helpers ----

std::size_t Columns(std::string_view text) {
    // UTF-8: count every byte that does not continue a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string PadLeft(std::string_view text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return std::string(columns < width ? width - columns : 0, ' ') + std::string(text);
}

std::string PadRight(std::string_view text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return std::string(text) + std::string(columns < width ? width - columns : 0, ' ');
}

// value with a fixed number of decimals, never "-0.0000". For the bounded figures of the report
// (c, r, means, shares in per cent), whose integer part has a few digits at most.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return PlainText(value); // too long for a fixed form: the exponent form instead
    }
    std::string text(buffer, result.ptr);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

// value to 15 significant digits, trailing zeros kept: without an exponent down to 1e-5, below
// that (a coefficient from loadings as small as 1e-300 is possible) in the exponent form.
std::string Significant15(double value) {
    if (value == 0) {
        return "0.00000000000000";
    }
    char buffer[64];
    const auto sci =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(sci.ptr - buffer));
    // The exponent of the value as rounded to 15 digits, which may be one above the unrounded.
    int exponent = 0;
    const char *start = text.data() + text.find('e') + 1;
    if (*start == '+') {
        ++start;
    }
    std::from_chars(start, text.data() + text.size(), exponent);
    if (exponent < -5) {
        return std::string(text);
    }
    return Fixed(value, std::max(0, 14 - exponent));
}

// A share in per cent to one decimal. A product can outweigh Sxy many times over when the
// products nearly cancel; past 100,000 % the figure is given to three digits with an exponent.
std::string Percent(double share) {
    const double percent = 100 * share;
    if (std::fabs(percent) < 1e5) {
        return Fixed(percent, 1) + " %";
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 3);
    return std::string(buffer, result.ptr) + " %";
}

// A signed change: "+0.0014", "-0.0031".
std::string Change(double delta) {
    const std::string text = Fixed(delta, 4);
    return text.front() == '-' ? text : "+" + text;
}

std::string WithThousands(std::int64_t count) {
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            text += ',';
        }
        text += digits[k];
    }
    return text;
}

class Writer {
public:
    void Line(std::string_view text = {}) {
        mText += text;
        mText += kLineEnd;
    }

    // Wraps words to the report's width. Continuation lines get `hang` more blanks.
    void Paragraph(std::string_view text, std::size_t indent = 2, std::size_t hang = 0) {
        std::string line(indent, ' ');
        bool lineHasWord = false;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t blank = std::min(text.find(' ', pos), text.size());
            const std::string_view word = text.substr(pos, blank - pos);
            pos = blank + 1;
            if (word.empty()) {
                continue;
            }
            if (lineHasWord && Columns(line) + 1 + Columns(word) > kWidth) {
                Line(line);
                line = std::string(indent + hang, ' ');
                lineHasWord = false;
            }
            if (lineHasWord) {
                line += ' ';
            }
            line += word;
            lineHasWord = true;
        }
        if (lineHasWord) {
            Line(line);
        }
    }

    void Row(std::string_view label, std::string_view value) {
        Line("  " + PadRight(label, 15) + std::string(value));
    }

    std::string Take() {
        // No line end after the last line, and no blank line at the end.
        while (mText.ends_with(kLineEnd)) {
            mText.resize(mText.size() - kLineEnd.size());
        }
        return std::move(mText);
    }

private:
    std::string mText;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The note on a band edge that |c| lies close to.
std::string EdgeNote(double magnitude, double edge, std::string_view below, std::string_view above,
                     std::string_view cite) {
    const double distance = magnitude - edge;
    const std::string how =
        std::fabs(distance) < 0.00005
            ? "within .00005 of"
            : Fixed(std::fabs(distance), 4).substr(1) + (distance >= 0 ? " above" : " below");
    return "Note: |c| lies " + how + " " + Fixed(edge, 2).substr(1) + ", the edge between " +
           Quoted(below) + " and " + Quoted(above) + " (" + std::string(cite) +
           "): a small change in the loadings could carry it across.";
}

void WriteSums(Writer &w, const CongruenceReport &r) {
    w.Row("N", std::to_string(r.N));
    w.Row("Σxy", PlainText(r.Sxy));
    w.Row("Σx²", PlainText(r.Sxx));
    w.Row("Σy²", PlainText(r.Syy));
    w.Line("  c = Σxy / √(Σx² · Σy²), the sums taken over the N rows as read.");
}

void WriteReading(Writer &w, const CongruenceReport &r) {
    const double magnitude = std::fabs(r.C);
    w.Line("Reading of c");
    if (r.Reflected) {
        w.Paragraph("c is negative. The sign of a factor is arbitrary, so the second factor "
                    "looks like the first with its sign reflected; the bands are read on |c| = " +
                    Fixed(magnitude, 4) + ".");
    }
    w.Line("  " + std::string(kLorenzoSevaCite) + ": " + Quoted(BandName(r.LorenzoSevaTenBerge)));
    w.Paragraph(".95 and above equal; .85 up to .95 fair similarity; below .85 not similar.", 4);
    w.Line("  " + std::string(kMacCallumCite) + ": " + Quoted(BandName(r.MacCallum)));
    w.Paragraph(".98 and above excellent; .92 up to .98 good; .82 up to .92 borderline; .68 up "
                "to .82 poor; below .68 terrible.",
                4);
    w.Paragraph("Kavo takes each band to hold its lower edge but not its upper one and reads "
                "it on the unrounded c, so that no value falls between two bands: .95 is equal, "
                ".9499999 fair similarity. (The 2006 article leaves .94 to .95 without a "
                "label.)");
    for (const std::string &note : r.EdgeNotes) {
        w.Paragraph(note, 2, 6);
    }
}

void WritePearson(Writer &w, const CongruenceReport &r) {
    w.Line("Pearson's r beside c");
    if (!r.PearsonDefined) {
        w.Row("r", "undefined");
        w.Paragraph("One column holds the same loading in every row, so it does not vary and r "
                    "has no value; c, which does not subtract the means, still has one.");
        return;
    }
    const auto n = static_cast<double>(r.N);
    const double meanX = std::accumulate(r.X.begin(), r.X.end(), 0.0) / n;
    const double meanY = std::accumulate(r.Y.begin(), r.Y.end(), 0.0) / n;
    w.Row("r", Fixed(r.PearsonR, 4));
    w.Row("c", Fixed(r.C, 4));
    w.Paragraph("r subtracts each column's mean (" + Fixed(meanX, 4) + " for Factor 1, " +
                Fixed(meanY, 4) +
                " for Factor 2) before comparing the columns and c does not, so c also "
                "credits the two columns for sharing a level and a sign, which r ignores.");
}

// A loading in the influence table: six significant digits keep the table within the width.
std::string Short(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return value == 0 ? "0" : std::string(buffer, result.ptr);
}

void WriteInfluence(Writer &w, const CongruenceReport &r) {
    w.Line("Influence of each variable");
    std::size_t width1 = Columns("Factor 1");
    std::size_t width2 = Columns("Factor 2");
    bool shortened = false;
    for (const VariableInfluence &v : r.Influence) {
        width1 = std::max(width1, Columns(Short(v.X)));
        width2 = std::max(width2, Columns(Short(v.Y)));
        shortened = shortened || Short(v.X) != PlainText(v.X) || Short(v.Y) != PlainText(v.Y);
    }
    const std::string shareHeading = "Share of Σxy";
    const std::string withoutHeading = "c without it";
    w.Line("  Row  " + PadLeft("Factor 1", width1) + "  " + PadLeft("Factor 2", width2) + "  " +
           shareHeading + "  " + withoutHeading);
    for (const VariableInfluence &v : r.Influence) {
        w.Line("  " + PadLeft(std::to_string(v.Row), 3) + "  " + PadLeft(Short(v.X), width1) +
               "  " + PadLeft(Short(v.Y), width2) + "  " +
               PadLeft(v.ShareDefined ? Percent(v.Share) : "-", Columns(shareHeading)) + "  " +
               PadLeft(v.CWithoutDefined ? Fixed(v.CWithout, 4) : "undefined",
                       Columns(withoutHeading)) +
               (v.MostInfluential ? "  *" : ""));
    }
    if (r.MostInfluentialRow > 0) {
        const VariableInfluence &v =
            r.Influence[static_cast<std::size_t>(r.MostInfluentialRow - 1)];
        const double delta = v.CWithout - r.C;
        w.Paragraph("* Leaving out row " + std::to_string(v.Row) + " moves c most, " +
                        (std::fabs(delta) < 0.00005 ? std::string("by less than .00005")
                                                    : "by " + Change(delta)) +
                        ".",
                    2, 2);
    }
    if (shortened) {
        w.Paragraph("The loadings are shown to six significant digits; the figures use them as "
                    "read.");
    }
    bool undefinedWithout = false;
    bool definedWithout = false;
    for (const VariableInfluence &v : r.Influence) {
        undefinedWithout = undefinedWithout || !v.CWithoutDefined;
        definedWithout = definedWithout || v.CWithoutDefined;
    }
    if (r.MostInfluentialRow == 0 && definedWithout) {
        w.Paragraph("Leaving out any one variable leaves c as it is, to within rounding.");
    }
    if (r.Sxy == 0) {
        w.Paragraph("Σxy is 0, so the products have no shares of it.");
    } else {
        w.Paragraph("The shares are x·y / Σxy and add up to 100 %; a negative share works "
                    "against the sign of c.");
    }
    if (undefinedWithout) {
        w.Paragraph("Where c without a row is undefined, the other rows of one column are all 0.");
    }
}

void WriteBaseline(Writer &w, const CongruenceReport &r) {
    w.Line("Chance baseline");
    const std::string how = r.PermutationsExact
                                ? "orderings of the Factor 2 column (every one of them)"
                                : "random orderings of the Factor 2 column (from a fixed seed, "
                                  "so the figure is the same every time)";
    const std::string direction = r.C >= 0 ? "high" : "low";
    w.Paragraph(WithThousands(r.PermutationsReaching) + " of " +
                WithThousands(r.PermutationsTried) + " " + how +
                (r.PermutationsReaching == 1 ? " gives" : " give") + " a c at least as " +
                direction + " as the observed one: " +
                Percent(static_cast<double>(r.PermutationsReaching) /
                        static_cast<double>(r.PermutationsTried)) +
                ".");
    w.Paragraph("This is how often the same loadings, handed to the variables at random, reach "
                "this c. A large share says that their sizes and signs alone, not which "
                "variable carries which loading, account for it. The figure describes the data; "
                "it is not a significance test.");
    if (r.SameSign) {
        w.Paragraph("Warning: within each column every loading has the same sign, so every "
                    "product x·y adds to Σxy in one direction and c runs high even for factors "
                    "that do not match (Lovik et al., 2020). Read c against the baseline above.",
                    2, 9);
    }
}

void WriteReferences(Writer &w, const CongruenceReport &r) {
    w.Line("References");
    w.Paragraph(kLorenzoSevaReference, 2, 4);
    w.Paragraph(kMacCallumReference, 2, 4);
    if (r.SameSign) {
        w.Paragraph(kLovikReference, 2, 4);
    }
}

} // namespace

SimilarityBand LorenzoSevaTenBergeBand(double c) {
    const double magnitude = std::fabs(c);
    if (magnitude >= kEqual) {
        return SimilarityBand::Equal;
    }
    return magnitude >= kFair ? SimilarityBand::FairSimilarity : SimilarityBand::NotSimilar;
}

ScaleBand MacCallumBand(double c) {
    const double magnitude = std::fabs(c);
    if (magnitude >= kExcellent) {
        return ScaleBand::Excellent;
    }
    if (magnitude >= kGood) {
        return ScaleBand::Good;
    }
    if (magnitude >= kBorderline) {
        return ScaleBand::Borderline;
    }
    return magnitude >= kPoor ? ScaleBand::Poor : ScaleBand::Terrible;
}

std::string_view BandName(SimilarityBand band) {
    switch (band) {
    case SimilarityBand::Equal:
        return "equal";
    case SimilarityBand::FairSimilarity:
        return "fair similarity";
    case SimilarityBand::NotSimilar:
        break;
    }
    return "not similar";
}

std::string_view BandName(ScaleBand band) {
    switch (band) {
    case ScaleBand::Excellent:
        return "excellent";
    case ScaleBand::Good:
        return "good";
    case ScaleBand::Borderline:
        return "borderline";
    case ScaleBand::Poor:
        return "poor";
    case ScaleBand::Terrible:
        break;
    }
    return "terrible";
}

CongruenceReport MakeReport(std::string_view count, std::string_view factor1,
                            std::string_view factor2) {
    CongruenceReport report;
    // The calculation's own verdict on the input checks, with its own message.
    const CalcOutcome outcome = CalculateCongruence(count, factor1, factor2);
    if (outcome.Stopped) {
        report.Status = ReportStatus::Stopped;
        report.Reasons = outcome.Messages;
        return report;
    }
    // Not stopped, so the count converts to a value whose truncation lies in 2..99.
    report.N = static_cast<std::int64_t>(TextToNumber(count));
    const std::string rows1 = NormalizeRows(factor1);
    const std::string rows2 = NormalizeRows(factor2);
    for (std::int64_t i = 1; i <= report.N; ++i) {
        const std::string_view f1 = RowField(rows1, i);
        const std::string_view f2 = RowField(rows2, i);
        const double x = TextToNumber(f1);
        const double y = TextToNumber(f2);
        for (const auto &[field, value, factor] :
             {std::tuple{f1, x, "Factor 1"}, std::tuple{f2, y, "Factor 2"}}) {
            if (field.empty()) {
                report.Reasons.push_back("Row " + std::to_string(i) + ": the " + factor +
                                         " loading is missing.");
            } else if (IsBad(field, value)) {
                report.Reasons.push_back("Row " + std::to_string(i) + ": the " + factor +
                                         " loading, " + PlainText(value) +
                                         ", lies outside -1 to 1.");
            }
        }
        report.X.push_back(x);
        report.Y.push_back(y);
    }
    const Sums sums = SumsOf(report.X, report.Y);
    report.Sxy = sums.xy;
    report.Sxx = sums.xx;
    report.Syy = sums.yy;
    const double denominator = std::sqrt(report.Sxx * report.Syy);
    report.C = denominator == 0 ? 0.0 : report.Sxy / denominator;
    report.CText = FormatCoefficient(report.C);
    if (!report.Reasons.empty()) {
        report.Status = ReportStatus::BadRows;
        report.CText = outcome.OutFldText;
        return report;
    }
    if (denominator == 0) {
        report.Status = ReportStatus::Undefined;
        if (report.Sxx == 0) {
            report.Reasons.emplace_back("Every Factor 1 loading is 0, so Σx² is 0.");
        }
        if (report.Syy == 0) {
            report.Reasons.emplace_back("Every Factor 2 loading is 0, so Σy² is 0.");
        }
        if (report.Reasons.empty()) {
            report.Reasons.emplace_back(
                "The loadings are too small for Σx² · Σy² to be told from 0.");
        }
        return report;
    }
    report.Status = ReportStatus::Complete;
    report.LorenzoSevaTenBerge = LorenzoSevaTenBergeBand(report.C);
    report.MacCallum = MacCallumBand(report.C);
    report.Reflected = report.C < 0;
    const double magnitude = std::fabs(report.C);
    for (const double edge : {kFair, kEqual}) {
        if (std::fabs(magnitude - edge) < kNearEdge) {
            report.EdgeNotes.push_back(
                EdgeNote(magnitude, edge, BandName(LorenzoSevaTenBergeBand(edge - kNearEdge)),
                         BandName(LorenzoSevaTenBergeBand(edge)), kLorenzoSevaCite));
        }
    }
    for (const double edge : {kPoor, kBorderline, kGood, kExcellent}) {
        if (std::fabs(magnitude - edge) < kNearEdge) {
            report.EdgeNotes.push_back(EdgeNote(magnitude, edge,
                                                BandName(MacCallumBand(edge - kNearEdge)),
                                                BandName(MacCallumBand(edge)), kMacCallumCite));
        }
    }
    ReadPearson(report);
    ReadInfluence(report);
    ReadPermutations(report);
    report.SameSign = OneSign(report.X) && OneSign(report.Y);
    ReadProportionality(report);
    return report;
}

std::string RenderReport(const CongruenceReport &r) {
    Writer w;
    w.Line("Kavo report on the last calculation");
    w.Line();
    switch (r.Status) {
    case ReportStatus::Stopped:
        w.Paragraph("No report: the last calculation stopped at an input check with the message " +
                        Quoted(r.Reasons.empty() ? "" : r.Reasons.front()) + ".",
                    0);
        return w.Take();
    case ReportStatus::BadRows:
        w.Paragraph("No report: the last calculation reported bad rows, so its result reads " +
                        Quoted("error") +
                        " and no coefficient was shown. Every row needs a loading in each "
                        "column, between -1 and 1.",
                    0);
        w.Line();
        for (const std::string &reason : r.Reasons) {
            w.Paragraph(reason, 2, 2);
        }
        w.Line();
        w.Paragraph("Correct these rows and press Calculate again.", 0);
        return w.Take();
    case ReportStatus::Undefined:
        w.Line("Coefficient");
        w.Row("c", "undefined");
        w.Row("c as shown", r.CText);
        WriteSums(w, r);
        w.Line();
        for (const std::string &reason : r.Reasons) {
            w.Paragraph(reason);
        }
        w.Paragraph("The denominator √(Σx² · Σy²) is then 0 and c has no value. The main window "
                    "shows " +
                    r.CText +
                    " for it, which is not a measured similarity, so the report gives no "
                    "reading, influence or baseline.");
        return w.Take();
    case ReportStatus::Complete:
        break;
    }

    w.Line("Coefficient");
    w.Row("c unrounded", Significant15(r.C));
    w.Row("c as shown", r.CText);
    WriteSums(w, r);
    if (r.Proportional == Proportionality::Identical) {
        w.Line();
        w.Paragraph("Note: the two columns are identical, so c is 1 by construction; it says "
                    "only that the same loadings were entered twice.",
                    2, 6);
    } else if (r.Proportional == Proportionality::Multiple) {
        w.Line();
        w.Paragraph("Note: Factor 2 is Factor 1 multiplied by " + PlainText(r.Ratio) +
                        " (to within rounding), so c is " + (r.Ratio > 0 ? "1" : "-1") +
                        " by construction: c ignores the size of a column and compares only the "
                        "pattern of its loadings.",
                    2, 6);
    }
    w.Line();
    WriteReading(w, r);
    w.Line();
    WritePearson(w, r);
    w.Line();
    WriteInfluence(w, r);
    w.Line();
    WriteBaseline(w, r);
    w.Line();
    WriteReferences(w, r);
    return w.Take();
}

} // namespace calc
