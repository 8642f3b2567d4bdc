// The results of a comparison of many solutions as tables: described once here in the form of
// the pair's tables (comparetext.h), so that the window, the clipboard, the printout and the
// files make them as they make the pair's. No GUI; the figures come from many.h.
#pragma once

#include "calc/compare/comparetext.h"
#include "calc/compare/many.h"

#include <span>
#include <string>
#include <vector>

namespace calc {

struct ManyResults {
    const SolutionSet *Set = nullptr;
    const ManyComparison *Figures = nullptr;
    const ManyBaseline *Chance = nullptr; // the last baseline, complete or stopped; null for none
    bool BlankCellsAsZero = false;        // how the solutions were read
};

// "Consensus (generalized Procrustes)": the target chosen at first.
inline constexpr const char *kConsensusTarget = "Consensus (generalized Procrustes)";

// Every table, in the order of the exchange format: the notes, Settings, Solutions, Factor
// congruence, Solution congruence, Between solutions, Variable congruence, Consensus, Chance
// baseline and References.
std::span<const TableDesign> ManyTableDesigns();
const TableDesign &ManyDesignOf(ResultKind kind);

// The tables that apply, in that order: the consensus only toward it, the baseline only when
// complete. The results must outlive the tables.
std::vector<ResultTable> ManyResultTables(const Results &results);

// What the tables do not say: how the rows were lined up, what each reading noted, the blank
// cells read as 0, how the consensus ended, the oblique rotations that did not converge.
std::vector<std::string> ManyNotes(const ManyResults &results);

// The works the comparison of many rests on.
const std::vector<std::string> &ManyReferences();

// The printout of the tables: PrintText's under this comparison's heading, with its works.
std::string ManyPrintText(const std::vector<ResultTable> &tables);

} // namespace calc
