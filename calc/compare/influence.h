// Each variable's weight in the fit of two solutions: the solution congruence after the
// orthogonal Procrustes rotation with that variable left out and the rotation found again, and
// its change from the full solution's. No GUI.
#pragma once

#include "calc/compare/compare.h"

#include <cstdint>
#include <stop_token>
#include <vector>

namespace calc {

struct LeaveOneOut {
    bool Complete = false; // false when stopped before the last variable
    std::int64_t Done = 0; // variables done
    // Per variable, filled only when Complete: the solution congruence after rotation without
    // it, and that less the full solution's (positive: leaving it out raises the congruence).
    // Not defined, and 0, when the other variables of A or of B are all 0.
    std::vector<double> Without;
    std::vector<double> Change;
    std::vector<bool> Defined;
    // The tenth of the defined variables (at least one) whose removal raises the congruence
    // most; none whose removal does not raise it, nor any within 1e-12 of the smallest change.
    std::vector<bool> Marked;
};

// Leaves out each variable of the pair in turn and rotates B toward A again. Each rotation
// comes from B'A less that variable's own product, and its congruence from the sums of squares
// less that variable's, so a variable costs the singular values of one k x k matrix however
// many variables there are; but where the variable holds more than half of a sum (A's or B's
// sum of squares, or the sum of |b| |a| over B'A), the difference would cancel, and its figures
// are summed from the other variables' rows. Runs on `threads` threads (0: one per processor), with
// the same figures on any number of them; stops early, incomplete, once stop is requested; reports
// progress as RunBaseline does. Requires comparison.HasProcrustes.
LeaveOneOut RunLeaveOneOut(const SolutionPair &pair, const Comparison &comparison, unsigned threads,
                           const std::stop_token &stop, const BaselineProgress &progress);

} // namespace calc
