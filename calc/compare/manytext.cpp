// The tables of a comparison of many solutions; see manytext.h.
#include "calc/compare/manytext.h"

#include "calc/bands.h"
#include "calc/references.h"
#include "calc/text.h"

#include <algorithm>
#include <iterator>

namespace calc {
namespace {

const ManyResults &M(const Results &r) {
    return *r.Many;
}
const ManyComparison &F(const Results &r) {
    return *r.Many->Figures;
}

// The baseline when it is complete, else null.
const ManyBaseline *Complete(const Results &r) {
    return M(r).Chance && M(r).Chance->Complete ? M(r).Chance : nullptr;
}

std::size_t SolutionRows(const Results &r) {
    return F(r).SolutionNames.size();
}
std::size_t VariableRows(const Results &r) {
    return M(r).Set->VariableNames.size();
}

const std::vector<std::string> &SolutionNames(const Results &r) {
    return F(r).SolutionNames;
}
const std::vector<std::string> &FactorNames(const Results &r) {
    return F(r).FactorNames;
}

ResultCell SolutionName(const Results &r, std::size_t row, std::size_t) {
    return TextCell(CellName(F(r).SolutionNames[row]));
}
ResultCell VariableName(const Results &r, std::size_t row, std::size_t) {
    return TextCell(CellName(M(r).Set->VariableNames[row]));
}

std::string TargetName(const ManyComparison &f) {
    return f.Options.Target ? f.SolutionNames[*f.Options.Target] : kConsensusTarget;
}

std::string RotationName(const ManyComparison &f) {
    return f.Options.Oblique && f.Options.Target ? "Oblique (target)" : "Orthogonal (Procrustes)";
}

std::string Listed(const std::vector<std::string> &names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

const ColumnDesign kNotesColumns[] = {
    {.Header = "Note",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return TextCell(ManyNotes(M(r))[row]); }},
};

const ColumnDesign kSolutionsColumns[] = {
    {.Header = "Solution", .Cell = SolutionName},
    {.Header = "Variables",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return NumberCell(static_cast<double>(M(r).Set->Solutions[row].Loadings.Variables), 0);
         }},
    {.Header = "Factors",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             return NumberCell(static_cast<double>(M(r).Set->Solutions[row].Loadings.Factors), 0);
         }},
    {.Header = "From",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return TextCell(CellName(M(r).Set->Solutions[row].From)); }},
};

ResultCell FactorCongruence(const Results &r, std::size_t row, std::size_t factor) {
    const SolutionFit &fit = F(r).Fits[row];
    ResultCell cell = FigureCell(
        fit.FactorDefined[factor] ? std::optional<double>(fit.FactorC[factor]) : std::nullopt, 3);
    cell.Marked = BelowChance(F(r), Complete(r), row, factor);
    return cell;
}

const ColumnDesign kFactorColumns[] = {
    {.Header = "Solution", .Cell = SolutionName},
    {.Each = Repeat::PerName, .Cell = FactorCongruence, .Names = FactorNames},
};

const ColumnDesign kWholeColumns[] = {
    {.Header = "Solution", .Cell = SolutionName},
    {.Header = "c",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return NumberCell(F(r).Fits[row].C, 4); }},
    {.Header = "RMS",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return NumberCell(F(r).Fits[row].Rms, 4); }},
};

const ColumnDesign kBetweenColumns[] = {
    {.Header = "Solution", .Cell = SolutionName},
    {.Each = Repeat::PerName,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t other) { return NumberCell(F(r).Between.At(row, other), 3); },
     .Names = SolutionNames},
};

const ColumnDesign kVariableColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Each = Repeat::PerName,
     .Cell =
         [](const Results &r, std::size_t row, std::size_t s) {
             const SolutionFit &fit = F(r).Fits[s];
             ResultCell cell =
                 FigureCell(fit.VariableDefined[row] ? std::optional<double>(fit.VariableC[row])
                                                     : std::nullopt,
                            3);
             cell.Marked = fit.VariableWorst[row];
             return cell;
         },
     .Names = SolutionNames},
};

const ColumnDesign kConsensusColumns[] = {
    {.Header = "Variable", .Cell = VariableName},
    {.Each = Repeat::PerName,
     .Cell = [](const Results &r, std::size_t row,
                std::size_t factor) { return NumberCell(F(r).Target.At(row, factor), 3); },
     .Names = FactorNames},
};

// Row r of the baseline's table: solution r / k, factor r % k.
std::size_t Factors(const Results &r) {
    return F(r).FactorNames.size();
}
const ChanceFigures &ChanceRow(const Results &r, std::size_t row) {
    return Complete(r)->Chance[row / Factors(r)].Factors[row % Factors(r)];
}

const ColumnDesign kBaselineColumns[] = {
    {.Header = "Solution",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return SolutionName(r, row / Factors(r), 0); }},
    {.Header = "Factor",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return TextCell(CellName(FactorNames(r)[row % Factors(r)])); }},
    {.Header = "Observed",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FigureCell(ChanceRow(r, row).Observed, 3); }},
    {.Header = "Share",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FigureCell(ChanceRow(r, row).Share, 4); }},
    {.Header = "P95",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FigureCell(ChanceRow(r, row).P95, 3); }},
    {.Header = "P99",
     .Cell = [](const Results &r, std::size_t row,
                std::size_t) { return FigureCell(ChanceRow(r, row).P99, 3); }},
    {.Header = "Draws",
     .Cell =
         [](const Results &r, std::size_t row, std::size_t) {
             const std::size_t solution = row / Factors(r);
             return NumberCell(static_cast<double>(Complete(r)->Chance[solution].Draws), 0);
         }},
};

// The readings of the factors' congruences on the Report's scales, and the advice to read them
// beside the chance baseline.
std::string Readings(const Results &r) {
    const ManyComparison &f = F(r);
    std::size_t count = 0;
    std::size_t atNinety = 0;
    std::vector<std::string> fair;
    std::vector<std::string> notSimilar;
    std::vector<std::string> belowChance;
    for (std::size_t s = 0; s < f.Fits.size(); ++s) {
        for (std::size_t j = 0; j < f.FactorNames.size(); ++j) {
            const SolutionFit &fit = f.Fits[s];
            const std::string name = f.SolutionNames[s] + "'s " + f.FactorNames[j];
            ++count;
            if (!fit.FactorDefined[j]) {
                notSimilar.push_back(name + " (undefined)");
                continue;
            }
            atNinety += PrintedUnits(fit.FactorC[j]) >= 900'000'000'000'000 ? 1 : 0;
            switch (LorenzoSevaTenBergeBand(fit.FactorC[j])) {
            case SimilarityBand::Equal:
                break;
            case SimilarityBand::FairSimilarity:
                fair.push_back(name);
                break;
            case SimilarityBand::NotSimilar:
                notSimilar.push_back(name);
                break;
            }
            if (BelowChance(f, Complete(r), s, j)) {
                belowChance.push_back(name);
            }
        }
    }
    std::string text = "Read on " + std::string(references::kLorenzoSevaCite) + ": " +
                       std::to_string(count - fair.size() - notSimilar.size()) + " of " +
                       std::to_string(count) + " equal (.95 and above)";
    text += fair.empty() ? "; none fair similarity (.85 to .95)"
                         : "; fair similarity (.85 to .95): " + Listed(fair);
    text += notSimilar.empty() ? "; none not similar (below .85)"
                               : "; not similar (below .85): " + Listed(notSimilar);
    text += "; " + std::to_string(atNinety) + " of " + std::to_string(count) + " at .90 or above.";
    if (Complete(r)) {
        text += belowChance.empty()
                    ? " After the rotation, no factor lies below its chance baseline's P95."
                    : " Below their chance baseline's P95 (in bold): " + Listed(belowChance) + ".";
    } else {
        text += " A rotation toward the target raises c by itself " +
                std::string(references::kPaunonenCite) + ": read them beside the chance baseline.";
    }
    return text;
}

std::string WithoutConsensus(const Results &r) {
    return F(r).Consensus ? std::string()
                          : "The target is the solution " + TargetName(F(r)) +
                                ": there is no consensus to show. Choose " + kConsensusTarget +
                                " as the target and press Compare.";
}

std::string WithoutBaseline(const Results &r) {
    return Complete(r) ? std::string()
                       : "The chance baseline shows here once it has run to its last draw.";
}

// clang-format off
const TableDesign kTables[] = {
    {.Kind = ResultKind::Notes, .Title = "Notes",
     .Heading = [](const Results &) -> std::string { return "Notes"; },
     .Rows = [](const Results &r) { return ManyNotes(M(r)).size(); },
     .Marked = nullptr, .Columns = kNotesColumns,
     .Page = {.Name = nullptr, .Caption = nullptr, .AccessibleName = nullptr,
              .AccessibleDescription = nullptr}},
    {.Kind = ResultKind::ManySolutions, .Title = "Solutions",
     .Heading = [](const Results &) -> std::string {
         return "Solutions: each as read, with where it came from";
     },
     .Rows = SolutionRows, .Marked = nullptr, .Columns = kSolutionsColumns,
     .Page = {.Name = "SolutionsTbl", .Caption = "Solutions", .AccessibleName = "Solutions",
              .AccessibleDescription = "Each solution with its variables, factors and source"}},
    {.Kind = ResultKind::ManyFactors, .Title = "Factor congruence",
     .Heading = [](const Results &r) {
         return "Factor congruence: c of each factor of the target with the solution's after "
                "its rotation toward the target; the target " + TargetName(F(r)) + ", " +
                RotationName(F(r)) + (Complete(r) ? "; marked, a factor below its chance "
                                                    "baseline's P95" : "");
     },
     .Remark = Readings,
     .Rows = SolutionRows, .Marked = nullptr, .Columns = kFactorColumns,
     .Page = {.Name = "FactorMap", .Caption = "Factor congruence",
              .AccessibleName = "Factor congruence",
              .AccessibleDescription = "c of each factor of each solution with the target's "
                                       "after the rotation: a row per solution, a column per "
                                       "factor",
              .HeatMap = true}},
    {.Kind = ResultKind::ManyWhole, .Title = "Solution congruence",
     .Heading = [](const Results &) -> std::string {
         return "Solution congruence: all cells of each solution after the rotation against all "
                "cells of the target, and the root mean square of their differences";
     },
     .Rows = SolutionRows, .Marked = nullptr, .Columns = kWholeColumns,
     .Page = {.Name = "WholeTbl", .Caption = "Solution congruence",
              .AccessibleName = "Solution congruence",
              .AccessibleDescription = "c of each whole solution after the rotation with the "
                                       "target, and the RMS of the differences"}},
    {.Kind = ResultKind::ManyBetween, .Title = "Between solutions",
     .Heading = [](const Results &) -> std::string {
         return "Between solutions: c of all cells of two solutions, each after its rotation "
                "toward the target";
     },
     .Rows = SolutionRows, .Marked = nullptr, .Columns = kBetweenColumns,
     .Page = {.Name = "BetweenMap", .Caption = "Between solutions",
              .AccessibleName = "Between solutions",
              .AccessibleDescription = "c of every two solutions after their rotations toward "
                                       "the target",
              .HeatMap = true}},
    {.Kind = ResultKind::ManyVariables, .Title = "Variable congruence",
     .Heading = [](const Results &) -> std::string {
         return "Variable congruence: each variable's row in the target against its row in each "
                "rotated solution; marked, the tenth of each solution that replicates worst";
     },
     .Rows = VariableRows, .Marked = nullptr, .Columns = kVariableColumns,
     .Page = {.Name = "VariablesTbl", .Caption = "Variable congruence",
              .AccessibleName = "Variable congruence",
              .AccessibleDescription = "c of each variable's row in the target with its row in "
                                       "each rotated solution; the worst tenth of each column "
                                       "in bold"}},
    {.Kind = ResultKind::ManyConsensus, .Title = "Consensus",
     .Heading = [](const Results &) {
         return "Consensus: the generalized Procrustes solution " +
                std::string(references::kGowerCite) + ", turned toward the first solution";
     },
     .WhyNot = WithoutConsensus, .Rows = VariableRows, .Marked = nullptr,
     .Columns = kConsensusColumns,
     .Page = {.Name = "ConsensusTbl", .Caption = "Consensus", .AccessibleName = "Consensus",
              .AccessibleDescription = "The loadings of the consensus of the solutions"}},
    {.Kind = ResultKind::ManyBaseline, .Title = "Chance baseline",
     .Heading = [](const Results &r) {
         return "Chance baseline: " + std::to_string(Complete(r)->Draws) +
                " rotations of each solution with its rows in random order toward the target " +
                std::string(references::kPaunonenCite) +
                "; share of draws reaching the observed c, (b + 1) / (m + 1) " +
                std::string(references::kPhipsonCite);
     },
     .WhyNot = WithoutBaseline,
     .Remark = [](const Results &r) -> std::string {
         return F(r).Options.Oblique && F(r).Options.Target
                    ? "The chance baseline stays that of the orthogonal Procrustes rotation, as "
                      "the literature gives it " + std::string(references::kPaunonenCite) +
                      ", with the oblique rotation chosen too."
                    : "";
     },
     .Rows = [](const Results &r) { return SolutionRows(r) * Factors(r); },
     .Marked = [](const Results &r, std::size_t row) {
         return BelowChance(F(r), Complete(r), row / Factors(r), row % Factors(r));
     },
     .Columns = kBaselineColumns,
     .Page = {.Name = "BaselineTbl", .Caption = "Chance baseline",
              .AccessibleName = "Chance baseline",
              .AccessibleDescription = "Per solution and factor, the share of rotations of "
                                       "reordered rows that reach the observed c, and their "
                                       "percentiles; below the P95 in bold"}},
};
// clang-format on

} // namespace

std::span<const TableDesign> ManyTableDesigns() {
    return kTables;
}

const TableDesign &ManyDesignOf(ResultKind kind) {
    return *std::find_if(std::begin(kTables), std::end(kTables),
                         [kind](const TableDesign &t) { return t.Kind == kind; });
}

std::vector<ResultTable> ManyResultTables(const Results &results) {
    std::vector<ResultTable> tables;
    for (const TableDesign &design : kTables) {
        if (Applies(design, results)) {
            tables.emplace_back(design, results);
        }
        if (design.Kind == ResultKind::Notes && results.Settings) {
            tables.push_back(SettingsTable(*results.Settings));
        }
    }
    if (results.Settings) {
        tables.push_back(ReferencesTable(ManyReferences()));
    }
    return tables;
}

std::vector<SettingRow> ManySettings(const RunSettings &run, const SolutionSet &set,
                                     const ManyComparison &figures) {
    const bool oblique = figures.Options.Oblique && figures.Options.Target;
    return {
        {"Kavo version", run.Version},
        {"Date and time", run.When},
        {"Target", TargetName(figures)},
        {"Rotation", RotationName(figures)},
        {"Random starts", oblique ? std::to_string(figures.Options.ObliqueSettings.RandomStarts)
                                  : "none: orthogonal rotation"},
        {"Random starts seed", oblique ? RandomStartsSeed() : "none"},
        ExactBaseline(set.VariableNames.size())
            ? SettingRow{"Baseline draws",
                         "all " + std::to_string(BaselineDrawCount(set.VariableNames.size(), 0)) +
                             " orderings of each solution's rows"}
            : SettingRow{"Baseline draws", std::to_string(run.Draws) + " for each solution"},
        {"Baseline seed",
         ExactBaseline(set.VariableNames.size()) ? "none: every ordering taken" : BaselineSeed()},
        {"Blank cells as 0", run.BlankCellsAsZero ? "yes" : "no"},
        {"Rows matched", set.MatchedByName ? "by variable name" : "by position"},
        {"Solutions", std::to_string(set.Solutions.size())},
        {"Variables", std::to_string(set.VariableNames.size())},
        {"Factors", std::to_string(figures.FactorNames.size())},
    };
}

std::vector<std::string> ManyNotes(const ManyResults &results) {
    const SolutionSet &set = *results.Set;
    const ManyComparison &f = *results.Figures;
    std::vector<std::string> notes;
    notes.push_back(Counted(set.Solutions.size(), "solution", "solutions") + " of " +
                    Counted(set.VariableNames.size(), "variable", "variables") + " and " +
                    Counted(f.FactorNames.size(), "factor", "factors") + ", each toward the " +
                    (f.Options.Target ? "solution " + TargetName(f) : "consensus") + ".");
    notes.emplace_back(set.MatchedByName ? "Rows were matched by variable name."
                                         : "Rows were matched by position.");
    for (const NamedSolution &s : set.Solutions) {
        notes.insert(notes.end(), s.Loadings.Notes.begin(), s.Loadings.Notes.end());
        if (s.Loadings.BlankCells > 0) {
            notes.push_back("Solution " + ReaderLabel(s.Name) + ": " +
                            Counted(s.Loadings.BlankCells, "blank cell", "blank cells") +
                            " read as 0.");
        }
    }
    if (f.Consensus) {
        const ConsensusFit &c = *f.Consensus;
        notes.push_back(std::string("Consensus: ") +
                        (c.Converged ? "converged after " : "not converged after ") +
                        Counted(static_cast<std::size_t>(c.Rounds), "round", "rounds") +
                        (c.Converged ? "" : ", the most it takes") +
                        "; the loss, the sum of squares of "
                        "the rotated solutions about it, is " +
                        PlainText(c.Loss) + " at the end.");
    }
    for (std::size_t s = 0; s < f.Fits.size(); ++s) {
        if (f.Fits[s].Oblique && !f.Fits[s].ObliqueUsed) {
            notes.push_back("The oblique rotation of " + f.SolutionNames[s] +
                            " converged from no start: its figures are those of the orthogonal "
                            "rotation.");
        }
    }
    return notes;
}

const std::vector<std::string> &ManyReferences() {
    static const std::vector<std::string> works{
        std::string(references::kBernaards),   std::string(references::kBrowne),
        std::string(references::kGower),       std::string(references::kKuhn),
        std::string(references::kLorenzoSeva), std::string(references::kPaunonen),
        std::string(references::kPhipson),     std::string(references::kSchoenemann),
        std::string(references::kTenBerge),
    };
    return works;
}

std::string ManyPrintText(const std::vector<ResultTable> &tables) {
    return PrintText(tables, "Kavo: comparison of many factor solutions", ManyReferences());
}

} // namespace calc
