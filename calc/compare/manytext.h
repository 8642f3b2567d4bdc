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
};

// "Consensus (generalized Procrustes)": the target chosen at first.
inline constexpr const char *kConsensusTarget = "Consensus (generalized Procrustes)";

// The tables of this comparison, in the order of the exchange format: the notes, Solutions,
// Factor congruence, Solution congruence, Between solutions, Variable congruence, Consensus and
// Chance baseline; the Settings and References tables of every comparison come with them.
std::span<const TableDesign> ManyTableDesigns();
const TableDesign &ManyDesignOf(ResultKind kind);

// The tables that apply, in that order, with the Settings table (of results.Settings, when
// given: ManySettings) after the notes and the References table at the end: the consensus only
// toward it, the baseline only when complete. The results must outlive the tables.
std::vector<ResultTable> ManyResultTables(const Results &results);

// The rows of the Settings table: Kavo's version, the date and time, the target, the rotation,
// its random starts and their seed, the baseline's draws and seed, Blank cells as 0, how the rows
// were matched, and the numbers of solutions, variables and factors.
std::vector<SettingRow> ManySettings(const RunSettings &run, const SolutionSet &set,
                                     const ManyComparison &figures);

// What the tables do not say: how the rows were lined up, what each reading noted, the blank
// cells read as 0, how the consensus ended, the oblique rotations that did not converge.
std::vector<std::string> ManyNotes(const ManyResults &results);

// The works the comparison of many rests on.
const std::vector<std::string> &ManyReferences();

// The printout of the tables: PrintText's under this comparison's heading, with its works.
std::string ManyPrintText(const std::vector<ResultTable> &tables);

} // namespace calc
