// Oblique target rotation of solution B toward solution A: the pattern Lambda = B (T')^-1, with
// T's columns of unit length, closest to A by least squares (Browne, 1972), found by gradient
// projection (Bernaards & Jennrich, 2005) from several starts, with the factor correlations
// Phi = T'T. Where B holds its own factor correlations Phi_B = L L' (Cholesky), the rotation
// works on B L, the solution on uncorrelated factors with the same common part B Phi_B B':
// Lambda = B L (T')^-1, and B as pasted is T = L'. No GUI.
#pragma once

#include "calc/compare/coefficients.h"
#include "calc/compare/compare.h"
#include "calc/matrix.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace calc {

// The fixed seed of the random starts ("KavoOblq" in ASCII); any constant would do, as long as
// it never changes.
inline constexpr std::uint64_t kRandomStartsSeed = 0x4B61766F4F626C71ULL;
inline constexpr int kDefaultRandomStarts = 10;
inline constexpr int kMaxRandomStarts = 100;

struct ObliqueOptions {
    int RandomStarts = kDefaultRandomStarts;
    // A start has converged when the norm of the criterion's gradient projected on the
    // constraint falls below Tolerance; it has failed after MaxIterations steps. The search
    // runs on A and B multiplied by one power of two that brings their largest loading into
    // [1/2, 1) (T is the same), so that the tolerance means the same at any scale.
    double Tolerance = 1e-10;
    int MaxIterations = 10'000;
};

// Starts whose criteria differ by at most this, relative to the larger of 1 and the best
// criterion, reached the same minimum.
inline constexpr double kSameMinimum = 1e-6;

// The first start is B as pasted: the identity when B holds no factor correlations, else L'.
enum class StartKind { Identity, AsPasted, Procrustes, Random };

// How a start ended.
enum class StartEnd {
    Converged,      // the projected gradient's norm fell below the tolerance
    IterationLimit, // MaxIterations steps without converging
    Stalled,        // neither a descent step nor a Newton step could lower it any further
};

struct ObliqueStart {
    StartKind Kind = StartKind::Identity;
    int Number = 0; // a random start's, from 1
    StartEnd End = StartEnd::Converged;
    double Criterion = 0;    // ||Lambda - A||^2 where the start ended
    double GradientNorm = 0; // the projected gradient's norm there, on the scaled loadings
    int Iterations = 0;      // descent and Newton steps taken
};

// "identity", "B as pasted", "Procrustes", "random start 3".
std::string StartName(const ObliqueStart &start);

struct ObliqueRotation {
    bool Complete = false; // false when stopped before the last start
    // Every start in order: the identity, the orthogonal Procrustes rotation, then the random
    // starts (orthogonal matrices from Kavo's generator with a fixed seed, so a run repeats).
    std::vector<ObliqueStart> Starts;
    // Whether a start converged; the figures below are then those of the converged start with
    // the lowest criterion (the first of equals). A start that did not converge is never used.
    bool Rotated = false;
    std::size_t Best = 0;        // into Starts
    std::size_t Reaching = 0;    // converged starts at the best criterion (kSameMinimum)
    std::size_t Minima = 0;      // distinct criteria among the converged starts
    std::size_t Failed = 0;      // starts that did not converge
    Matrix<double> Rotation;     // T, k x k, each column of unit length (of B L, above)
    Matrix<double> Correlations; // Phi = T'T, k x k
    Matrix<double> Pattern;      // Lambda = B L (T')^-1, Variables x k like B's loadings
    Matrix<double> Structure;    // S = Lambda Phi = B L T
    // c and the RMS of the differences of all cells of S against A's structure (StructureOf).
    double StructureCongruence = 0;
    double StructureRms = 0;
    bool Reflection = false; // det T < 0
    // Per factor of A, c with its column of Lambda; 0 and not defined when either column is
    // all 0.
    std::vector<double> FactorC;
    std::vector<bool> FactorDefined;
    // Per factor of A, the identity, additivity and linearity coefficients of its column with
    // that of Lambda.
    std::vector<CrossCultural> Coefficients;
    double Congruence = 0; // all cells of A against all cells of Lambda
    double Rms = 0;
};

// Random start `number` (from 1) over k factors: an orthogonal matrix from Kavo's generator
// seeded from a fixed seed and the number alone, the T the search starts from.
Matrix<double> RandomStart(std::size_t k, int number);

// B rotated obliquely toward A, its factor j toward A's factor j, from the identity, from
// comparison.Rotation and from options.RandomStarts random starts. The starts run on `threads`
// threads (0: one per processor) with the same figures on any number of them; it stops early,
// incomplete, once stop is requested, and reports the starts done as RunBaseline reports its
// draws. Requires comparison.HasProcrustes and at least two factors; otherwise nothing is
// rotated.
ObliqueRotation RotateObliquely(const SolutionPair &pair, const Comparison &comparison,
                                const ObliqueOptions &options, unsigned threads,
                                const std::stop_token &stop, const BaselineProgress &progress);

} // namespace calc
