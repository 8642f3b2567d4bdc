// Comparing many factor solutions of the same variables at once (the same questionnaire in many
// countries, waves, language versions or imputations): lined up row by row, each rotated toward
// one target, either one of them or their consensus by generalized Procrustes rotation, with the
// congruence of each factor, of each solution and of each variable after the rotation, the
// congruences of the aligned solutions two by two, and a chance baseline per solution. No GUI;
// manytext.h lays the results out as tables. The pairwise pieces (reading, matching, rotations,
// baseline) are those of compare.h and oblique.h.
#pragma once

#include "calc/compare/compare.h"
#include "calc/compare/oblique.h"
#include "calc/compare/solution.h"
#include "calc/matrix.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace calc {

// The most solutions, and loadings of all of them together, that one comparison takes.
inline constexpr std::size_t kMaxSolutions = 200;
inline constexpr std::size_t kMaxLoadingsInAll = 10'000'000;

// One solution as read, with the name it goes by and where it came from.
struct NamedSolution {
    std::string Name;
    std::string From; // the file's name, or "clipboard"
    Solution Loadings;
};

// The label the reader names a solution by in its messages and notes ("Solution " and the
// label): its name, less a "Solution " it begins with already.
std::string ReaderLabel(const std::string &name);

// Solutions lined up: every solution's rows in the first one's order.
struct SolutionSet {
    std::vector<NamedSolution> Solutions;
    bool MatchedByName = false;
    std::vector<std::string> VariableNames;            // the first's, else V1, V2, ...
    std::vector<std::vector<std::string>> FactorNames; // per solution: its header's, else F1, ...
};

struct SetReading {
    bool Read = false;
    SolutionSet Set;     // meaningful when Read
    std::string Problem; // when not Read: which solution does not fit, and why
};

// Lines the solutions up against the first. All must hold the same number of variables; when
// every one of them names its variables, the names must be the first's, and the rows are put in
// its order; otherwise rows are matched by position. Every solution must have as many factors as
// the target: the solution `target` indexes, or the first for the consensus (none). At least two
// solutions, at most kMaxSolutions, kMaxLoadingsInAll loadings in all.
SetReading LineUp(std::vector<NamedSolution> solutions, std::optional<std::size_t> target);

// The signed permutation T (k x k) that matches the factors of `other` to those of `first` by
// the Compare window's matching (the largest sum of |c|, exact) and reflects each matched factor
// whose c is negative: column j of other * T is first's factor j's partner, turned toward it.
// Both have k factors.
Matrix<double> MatchedTo(const Solution &first, const Solution &other);

// The consensus stops once a round lowers the loss by less than this part of it, or after
// kConsensusRounds rounds.
inline constexpr double kConsensusTolerance = 1e-12;
inline constexpr int kConsensusRounds = 1000;

// The orthogonal generalized Procrustes solution (Gower, 1975; ten Berge, 1977) of solutions
// A_1..A_K of the same shape: the rotations T_k and G = (1/K) sum A_k T_k that minimise the loss
// sum_k ||A_k T_k - G||^2.
struct ConsensusFit {
    bool Complete = false;   // false when it was stopped
    Matrix<double> Loadings; // G, turned toward A_1: its factors are A_1's, in A_1's order
    std::vector<Matrix<double>> Rotations; // T_k, with A_k T_k closest to G
    std::vector<double> Losses;            // before the first round, then after each round
    int Rounds = 0;
    bool Converged = false; // the last round lowered the loss by less than the tolerance
    double Loss = 0;        // at the end
};

// Starts from each A_k matched and reflected to A_1 (MatchedTo), then rotates each A_k in turn
// by the orthogonal Procrustes rotation toward the sum of the others, which never raises the
// loss, round after round until the loss falls by less than kConsensusTolerance of itself (or
// reaches the rounding of the loadings) or kConsensusRounds rounds are done; then turns G, and
// every T_k with it, by the Procrustes rotation of G toward A_1. Stops early, incomplete, once
// stop is requested.
ConsensusFit GeneralizedProcrustes(const SolutionSet &set, const std::stop_token &stop = {});

// What the solutions are rotated toward, and how.
struct ManyOptions {
    std::optional<std::size_t> Target; // a solution of the set; none: the consensus
    bool Oblique = false;              // the oblique target rotation; only toward a solution
    ObliqueOptions ObliqueSettings;
};

// One solution against the target, after the chosen rotation.
struct SolutionFit {
    Comparison Figures;                     // Compare of the target (A) with the solution (B)
    std::optional<ObliqueRotation> Oblique; // when the oblique rotation was chosen
    bool ObliqueUsed = false; // the figures below are the oblique rotation's (it converged)
    // Per factor of the target, c with the solution's rotated column; 0 and not defined where
    // the rotation leaves that column 0.
    std::vector<double> FactorC;
    std::vector<bool> FactorDefined;
    double C = 0;           // all cells of the target against all cells of the rotated solution
    double Rms = 0;         // the root mean square of their differences
    Matrix<double> Aligned; // the solution after the rotation, Variables x k
    // Per variable, c of its row in the target with its row in the rotated solution; the
    // tenth that replicates worst (WorstTenth).
    std::vector<double> VariableC;
    std::vector<bool> VariableDefined, VariableWorst;
};

struct ManyComparison {
    bool Complete = false; // false when it was stopped
    ManyOptions Options;
    std::optional<ConsensusFit> Consensus;  // with the consensus target
    Solution Target;                        // G, or the chosen solution
    std::vector<std::string> FactorNames;   // the target's: the first's for the consensus
    std::vector<std::string> SolutionNames; // in the set's order
    std::vector<SolutionFit> Fits;          // per solution
    // c of all cells of aligned solution i with all cells of aligned solution j.
    Matrix<double> Between;
};

// Each solution of the set against the target: matched (with reflection) and rotated toward it,
// orthogonally by Compare's Procrustes rotation, or also obliquely when options.Oblique and the
// target is a solution; then the aligned solutions two by two. The solutions are taken on
// `threads` threads (0: one per processor) with the same figures on any number of them. Stops
// early, incomplete, once stop is requested. The set must be lined up for options.Target.
ManyComparison CompareMany(const SolutionSet &set, const ManyOptions &options, unsigned threads,
                           const std::stop_token &stop = {});

// The Compare window's chance baseline for each solution, after its orthogonal rotation toward
// the target: `draws` draws each, all of them counted together in the progress.
struct ManyBaseline {
    bool Complete = false;
    std::int64_t Draws = 0;       // per solution
    std::int64_t Done = 0;        // draws made, over all solutions
    std::vector<Baseline> Chance; // per solution; filled only when Complete
};
ManyBaseline RunManyBaseline(const SolutionSet &set, const ManyComparison &comparison,
                             std::int64_t draws, unsigned threads, const std::stop_token &stop,
                             const BaselineProgress &progress);

// Whether the baseline's P95 lies above the c after the rotation of solution s's factor f, by
// more than rounding (kReachTolerance), both defined.
bool BelowChance(const ManyComparison &comparison, const ManyBaseline *baseline, std::size_t s,
                 std::size_t f);

// A solution of Variables x Factors loadings and nothing else, as the pairs of Compare take it.
Solution LoadingsOnly(const Matrix<double> &loadings);

} // namespace calc
