// Comparing two whole factor solutions: the congruence of every factor of A with every factor
// of B, the one-to-one matching that maximises the sum of |c|, the congruence of the aligned
// solution, the orthogonal Procrustes rotation of B toward A with the congruence of each factor
// and each variable after it, and a chance baseline for the rotated congruences from B's rows
// in random order. No GUI; comparetext.h lays the results out as text.
#pragma once

#include "calc/bands.h"
#include "calc/compare/coefficients.h"
#include "calc/compare/solution.h"
#include "calc/matrix.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace calc {

// c of every factor of a (rows) with every factor of b (columns): for each pair
// Coefficient(SumsOf(column of a, column of b)), the calculator's c. Both must have the same
// number of variables.
Matrix<double> CongruenceMatrix(const Solution &a, const Solution &b);

// The assignment of rows to columns of a table of weights that maximises the sum of the weights
// taken, each row and each column used at most once: min(rows, columns) pairs. Exact (the
// Hungarian method), O(min^2 * max). Returns for each row its column, or -1 for the rows left
// over when there are more rows than columns.
std::vector<std::ptrdiff_t> MaximumAssignment(const Matrix<double> &weights);

// The second-best assignment: of the assignments other than best (MaximumAssignment of the
// same weights), one with the largest sum. Exact: every other assignment leaves out at least
// one pair of best, so it is the best of the maximum assignments that each forbid one pair of
// best. In the form of MaximumAssignment; empty when there is no other assignment (a single
// row and a single column, or none).
std::vector<std::ptrdiff_t> RunnerUpAssignment(const Matrix<double> &weights,
                                               const std::vector<std::ptrdiff_t> &best);

// The sum of the weights an assignment takes.
double AssignmentSum(const Matrix<double> &weights, const std::vector<std::ptrdiff_t> &assignment);

// A runner-up pairing whose sum of |c| is within this of the best is a near tie, said with the
// matching.
inline constexpr double kNearTie = .01;

// A factor of A and its partner in B.
struct FactorPair {
    std::size_t A = 0, B = 0; // factor indices
    double C = 0;             // c of the two as read
    bool Reflected = false;   // c < 0: B's factor is A's with its sign reversed
    SimilarityBand LorenzoSevaTenBerge = SimilarityBand::NotSimilar; // read on |c|
    ScaleBand MacCallum = ScaleBand::Terrible;
};

// A matched factor whose largest |c| is with a factor other than its partner.
struct Ambiguity {
    bool OfA = true;         // the factor is A's (else B's)
    std::size_t Factor = 0;  // in its own solution
    std::size_t Partner = 0; // in the other one
    std::size_t Closest = 0; // in the other one
};

struct Comparison {
    std::size_t Variables = 0, FactorsA = 0, FactorsB = 0;
    Matrix<double> Congruence; // FactorsA x FactorsB

    std::vector<FactorPair> Pairs; // in A's factor order
    std::vector<std::size_t> UnmatchedA, UnmatchedB;
    std::vector<Ambiguity> Ambiguities; // A's factors first, then B's
    // The best pairing other than Pairs (empty when there is none), in A's factor order, and
    // the sums of |c| of both.
    std::vector<FactorPair> RunnerUp;
    double MatchedSum = 0, RunnerUpSum = 0;

    // The matched columns of A against those of B, reflected where c < 0, all cells as one
    // vector: the congruence and the root mean square of the differences.
    double AlignedCongruence = 0;
    double AlignedRms = 0;

    // Orthogonal Procrustes rotation of B toward A, when both have the same number of factors.
    bool HasProcrustes = false;
    // T, k x k, with B * T closest to A. Where B'A is singular, the part of T that B'A leaves
    // open is taken from the loadings themselves, and where they leave it open too, T is the
    // closest to the identity: two equal solutions give T = I.
    Matrix<double> Rotation;
    double RotationDeterminant = 0; // +1: a proper rotation; -1: it includes a reflection
    Matrix<double> Rotated;         // B * T, Variables x k like Solution::Loadings
    // Per factor of A, c with the rotated column; 0 and not defined when that column is 0 (to
    // within rounding: B's columns are then dependent and the rotation turns a direction in
    // which B has no extent onto this factor).
    std::vector<double> ProcrustesC;
    std::vector<bool> ProcrustesDefined;
    // Per factor of A, the identity, additivity and linearity coefficients of its column with the
    // rotated one (Zegers & ten Berge, 1985).
    std::vector<CrossCultural> ProcrustesCoefficients;
    double ProcrustesCongruence = 0; // all cells of A against all cells of B * T
    double ProcrustesRms = 0;
    // Per variable, c of its row in A with its row in B * T; 0 and not defined when either row
    // is all 0. Worst: the tenth of the variables (at least one) with the lowest c, but none
    // within 1e-12 of the best.
    std::vector<double> VariableC;
    std::vector<bool> VariableDefined;
    std::vector<bool> VariableWorst;
    // The rotated factors' correlations, T' Phi_B T (exactly the identity when B has no factor
    // correlations), and the rotated structure S = B Phi_B T, with c and the RMS of the
    // differences of all its cells against A's structure (StructureOf).
    Matrix<double> RotatedCorrelations;
    Matrix<double> RotatedStructure;
    double StructureCongruence = 0;
    double StructureRms = 0;
};

// A solution's structure, the correlations of its variables with its factors: the loadings
// times Phi, or the loadings themselves when it holds no factor correlations.
Matrix<double> StructureOf(const Solution &solution);

// The symmetric product X' Phi X, each cell taken once for both of its halves (a product of
// this size is blocked, and the two halves would round apart in their last bits).
Matrix<double> CorrelationsAfter(const Matrix<double> &x, const Matrix<double> &phi);

// The comparison of a pair read by ReadSolutions. Every c of the matrix and of the matching is
// computed from the loadings as read, as the calculator computes c.
Comparison Compare(const SolutionPair &pair);

// The orthogonal Procrustes rotation T of `loadings` toward `target` (both Variables x k): the
// orthogonal k x k matrix with loadings * T closest to target by least squares, as Compare
// rotates B toward A (see Comparison::Rotation for where the cross product is singular).
Matrix<double> ProcrustesRotation(const Matrix<double> &target, const Matrix<double> &loadings);

// The tenth of the defined congruences (at least one) with the lowest values, none of them
// within 1e-12 of the best: the variables that replicate worst. Per value, whether it is one.
std::vector<bool> WorstTenth(const std::vector<double> &c, const std::vector<bool> &defined);

// Whether Compare rotates B toward A, and so whether a baseline can run: both solutions have the
// same number of factors.
bool Rotates(const SolutionPair &pair);

// Where a baseline draw's rotated congruence must reach the observed one: at least the observed
// value less this, since the same sums taken another way may differ in their last bits.
inline constexpr double kReachTolerance = 1e-12;
// The fixed seed of the baseline's draws ("KavoComp" in ASCII); any constant would do, as long
// as it never changes.
inline constexpr std::uint64_t kBaselineSeed = 0x4B61766F436F6D70ULL;
inline constexpr std::int64_t kDefaultDraws = 1000;
inline constexpr std::int64_t kMaxDraws = 100'000;
// Up to this many variables the baseline takes every ordering of B's rows once (8! = 40,320), so
// its figures are exact rather than drawn.
inline constexpr std::size_t kLargestExactBaseline = 8;

// Whether the baseline of this many variables takes every ordering: up to kLargestExactBaseline.
bool ExactBaseline(std::size_t variables);
// The draws of a baseline of this many variables: every ordering (variables!) when it is exact,
// else those asked for.
std::int64_t BaselineDrawCount(std::size_t variables, std::int64_t asked);

// The figures of one congruence after rotation against its draws. A draw whose congruence is
// not defined (its rotated column is 0) is counted apart and left out of the rest; a figure
// that cannot be taken is none.
struct ChanceFigures {
    std::optional<double> Observed; // the congruence after rotation; none when not defined
    std::int64_t Undefined = 0;     // draws whose congruence is not defined
    std::int64_t Reaching = 0;      // defined draws whose congruence reaches the observed one
    // (Reaching + 1) / (defined draws + 1), or Reaching / defined draws when every ordering was
    // taken (the observed one among them); none when the observed congruence is not defined.
    std::optional<double> Share;
    // Percentiles of the defined draws' congruences (linear between ranks); none when no draw
    // is defined.
    std::optional<double> P95, P99;
};

struct Baseline {
    bool Complete = false;              // false when it was stopped before its last draw
    bool Exact = false;                 // every ordering of B's rows taken once (ExactBaseline)
    bool Cancelled = false;             // stopped by the user, not by a change or closing
    std::int64_t Draws = 0;             // draws asked for: every ordering when Exact
    std::int64_t Done = 0;              // draws made
    std::vector<ChanceFigures> Factors; // per factor of A; filled only when Complete
    ChanceFigures Whole;                // the solution congruence after rotation
};

// Reports how many draws are done; called from the worker threads, at most about a hundred
// times a run, with done rising but not always in order between threads.
using BaselineProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// The chance baseline of the Procrustes congruences: `draws` times, B's rows in a random order
// are rotated toward A, and the congruences after rotation are collected; with up to
// kLargestExactBaseline variables every ordering is taken once instead, whatever draws asks. Draw k
// takes its order from Kavo's generator seeded from a fixed seed and k alone, so the figures are
// the same with any number of threads (0: one per processor) and on every run. Stops early,
// incomplete, once stop is requested. Requires comparison.HasProcrustes.
Baseline RunBaseline(const SolutionPair &pair, const Comparison &comparison, std::int64_t draws,
                     unsigned threads, const std::stop_token &stop,
                     const BaselineProgress &progress);

// The order of B's rows in draw k: row i of the reordered B is row order[i] of B. Up to
// kLargestExactBaseline variables, draw k is the k-th ordering in lexicographic order (k taken
// modulo variables!), draw 0 B's own; above, a random ordering.
std::vector<std::size_t> DrawOrder(std::size_t variables, std::int64_t draw);

// The draws' congruences after rotation that RunBaseline summarises, draw by draw: for each
// draw the value of each factor of A, then that of the whole solution (Width values a draw).
// Each is taken as Compare takes the observed one, from the rotated loadings by SumsOf; one
// that is not defined is 0 with Defined 0.
struct DrawnCongruences {
    std::size_t Width = 0;
    std::vector<double> Values;
    std::vector<std::uint8_t> Defined; // per value, 1 when it is defined
};
DrawnCongruences BaselineDraws(const SolutionPair &pair, std::int64_t draws, unsigned threads);

} // namespace calc
