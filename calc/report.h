// Kavo's report on a completed calculation: the figures behind c, its reading against the
// published rules of thumb, Pearson's r beside it, the influence of each variable, a chance
// baseline from reorderings of the user's own loadings, and notes for the cases where c says
// little. No GUI; the Report window shows RenderReport's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// Lorenzo-Seva & ten Berge (2006), read on |c|: [.95, 1] equal, [.85, .95) fair similarity,
// below .85 not similar. Half-open on the unrounded value, so no value falls between bands.
enum class SimilarityBand { NotSimilar, FairSimilarity, Equal };

// MacCallum, Widaman, Zhang & Hong (1999), read on |c|: [.98, 1] excellent, [.92, .98) good,
// [.82, .92) borderline, [.68, .82) poor, below .68 terrible. Half-open like the bands above.
enum class ScaleBand { Terrible, Poor, Borderline, Good, Excellent };

SimilarityBand LorenzoSevaTenBergeBand(double c);
ScaleBand MacCallumBand(double c);
std::string_view BandName(SimilarityBand band); // "equal", "fair similarity", "not similar"
std::string_view BandName(ScaleBand band);      // "excellent", ..., "terrible"

enum class ReportStatus {
    Complete,  // every section of the report
    Undefined, // a column's sum of squares is 0: c has no value, only N and the sums are given
    BadRows,   // the calculation reported bad rows: no report, Reasons says which
    Stopped,   // the calculation stopped at an input check: no report, Reasons holds its message
};

// How one variable bears on c.
struct VariableInfluence {
    std::int64_t Row = 0; // counted from 1
    double X = 0, Y = 0;  // the loadings as read
    double Share = 0;     // x*y / Sxy; meaningful only when ShareDefined
    bool ShareDefined = false;
    double CWithout = 0; // c over the other N-1 variables; meaningful only when CWithoutDefined
    bool CWithoutDefined = false;
    bool MostInfluential = false; // its removal moves c most (the first such row on a tie)
};

enum class Proportionality {
    None,
    Identical, // every Factor 2 loading equals its Factor 1 loading
    Multiple,  // Factor 2 = Ratio x Factor 1 to within rounding, Ratio != 1
};

struct CongruenceReport {
    ReportStatus Status = ReportStatus::Stopped;
    std::vector<std::string> Reasons; // why there is no report, or why c is undefined

    std::int64_t N = 0;
    std::vector<double> X, Y; // the loadings as read, row i at index i-1
    double Sxy = 0, Sxx = 0, Syy = 0;

    double C = 0;      // unrounded; meaningful when Status is Complete
    std::string CText; // as the main window shows it (FormatCoefficient)

    SimilarityBand LorenzoSevaTenBerge = SimilarityBand::NotSimilar;
    ScaleBand MacCallum = ScaleBand::Terrible;
    std::vector<std::string> EdgeNotes; // one per scale whose band edge lies within .005 of |c|
    bool Reflected = false;             // c < 0: the bands are read on |c|

    double PearsonR = 0;
    bool PearsonDefined = false; // false when a column does not vary

    std::vector<VariableInfluence> Influence; // one per row, in row order
    // 0 when no removal moves c beyond rounding, or no leave-one-out c is defined.
    std::int64_t MostInfluentialRow = 0;

    // Reorderings of the Factor 2 column whose c reaches the observed c: at least c when c >= 0,
    // at most c when c < 0 (the same count that reflecting Factor 2 first would give).
    std::int64_t PermutationsReaching = 0;
    std::int64_t PermutationsTried = 0;
    bool PermutationsExact = false; // all N! reorderings, else random ones from a fixed seed
    bool SameSign = false;          // each column's loadings are all nonzero and of one sign

    Proportionality Proportional = Proportionality::None;
    double Ratio = 0; // Factor 2 / Factor 1 when Proportional is Multiple
};

// Reorderings tried when N! is too many to try them all.
inline constexpr std::int64_t kRandomReorderings = 10'000;
// Above this N the reorderings are drawn at random (8! = 40,320 are still tried in full).
inline constexpr std::int64_t kLargestExactN = 8;

// Builds the report on a calculation from the three texts it was given, exactly as
// CalculateCongruence took them. The loadings are read again the way the calculation reads
// them (NormalizeRows, RowField, TextToNumber, the same row test), so every figure rests on
// the same values, and the sums are added in the same order. Deterministic: the random
// reorderings come from a fixed seed through a generator of Kavo's own, identical on every
// platform. Cost: O(N^2) for the influence, plus 10,000 or N! reorderings of N products.
CongruenceReport MakeReport(std::string_view count, std::string_view factor1,
                            std::string_view factor2);

// The report as plain text for the Report window and the clipboard: UTF-8 (Σ, ², √), lines of
// at most 72 characters separated by CR LF with none after the last, c unrounded to 15
// significant digits, the loadings in the influence table to six.
std::string RenderReport(const CongruenceReport &report);

} // namespace calc
