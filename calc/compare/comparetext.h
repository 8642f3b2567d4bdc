// The results of a comparison of two factor solutions as tables of text: shown in the Compare
// window, printed, and put on the clipboard in the exchange format (tab-separated, one table
// after another). Each table is described once, in TableDesigns(): its title, its columns, its
// rows and its page in the window; every use of it is made from that description. No GUI; the
// figures come from compare.h.
#pragma once

#include "calc/compare/compare.h"
#include "calc/compare/influence.h"
#include "calc/compare/oblique.h"
#include "calc/text.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace calc {

enum class ResultKind {
    Notes,
    Congruence,
    Matching,
    Solution,
    Procrustes,
    Rotation,
    Rotated,
    Variables,
    Oblique,
    Pattern,
    FactorCorrelations,
    CorrelationsCompared,
    Structure,
    Baseline,
    // The record of a run: what it was made with, first, and the works it rests on, last.
    Settings,
    References,
    // The comparison of many solutions (manytext.h).
    ManySolutions,
    ManyFactors,
    ManyWhole,
    ManyBetween,
    ManyVariables,
    ManyConsensus,
    ManyBaseline,
};

// A cell of a table: a text, or a number kept as it is and written out only when it is shown.
struct ResultCell {
    std::string Text; // a text cell's
    bool IsNumber = false;
    double Value = 0; // a number cell's
    int Places = 0;   // the decimals a number is shown with
    // A number's shown text where its places cannot show it (a share below .0001, a change
    // below .001); empty: the number at its places.
    std::string ShownAs;
    bool Exchanged = true; // false: shown, but left empty in the exchange format
    bool Marked = false;   // bold in the window, "*" after it in the printout
};

// A cell as the window and the printout show it: numbers rounded to their places.
std::string Shown(const ResultCell &cell);
// A cell as the exchange format has it: numbers in the calculator's plain text, text as
// SpreadsheetText (calc/text.h) gives it.
std::string Exact(const ResultCell &cell);

// Cells as every table makes them: a text; a number shown with its decimals; a figure that may
// not be defined (the text "undefined" then); a name, a Tab inside it made a blank.
ResultCell TextCell(std::string text);
ResultCell NumberCell(double value, int decimals);
ResultCell FigureCell(std::optional<double> value, int decimals);
std::string CellName(std::string name);

// The figures of the comparison of many solutions, for its tables (manytext.h).
struct ManyResults;

// What a comparison was made with, beside the pastes, so that a saved result can be repeated
// and cited from the file alone.
struct RunSettings {
    std::string Version; // Kavo's
    std::string When;    // the date and time of the comparison, ISO 8601 with its offset
    bool Oblique = false;
    std::int64_t RandomStarts = 0; // of the oblique rotation
    std::int64_t Draws = 0;        // the baseline draws asked for
    bool BlankCellsAsZero = false; //
    std::string FileA, FileB;      // the file each solution came from; empty for a paste
};

// A row of a Settings table.
struct SettingRow {
    std::string Setting, Value;
};

// The rows of the Settings table of a pair's comparison: Kavo's version, the date and time, the
// rotation, its random starts and their seed, the baseline's draws and seed, Blank cells as 0,
// how the rows were matched, and each solution's file when it came from one.
std::vector<SettingRow> PairSettings(const RunSettings &settings, const SolutionPair &pair,
                                     const Comparison &figures);

// The seeds of Kavo's generator for the baseline's draws and the oblique rotation's random
// starts, as the Settings table names them.
std::string BaselineSeed();
std::string RandomStartsSeed();

// How the coefficients are computed and the works they come from, a sentence for the notes.
std::string MethodsNote();

// What the tables are made from. A table keeps these pointers: they must outlive it.
struct Results {
    const SolutionPair *Pair = nullptr;
    const Comparison *Figures = nullptr;
    const Baseline *Chance = nullptr; // the last baseline, complete or stopped; null for none
    // Each variable left out of the rotation; null, or not complete, for none.
    const LeaveOneOut *LeftOut = nullptr;
    // The oblique target rotation, when it was chosen; null when the rotation was orthogonal.
    const ObliqueRotation *Oblique = nullptr;
    // The comparison of many solutions, for its own tables; null for a pair's.
    const ManyResults *Many = nullptr;
    // What the run was made with: with them the tables begin with Settings and end with
    // References; null for neither.
    const std::vector<SettingRow> *Settings = nullptr;
    // The works of the References table; null: ComparisonReferences().
    const std::vector<std::string> *Works = nullptr;
};

// A column as described: once, or once per factor of A or of B with the factor's name as its
// header, or once per name that the column's Names gives.
enum class Repeat { Once, PerFactorA, PerFactorB, PerName };

struct ColumnDesign {
    const char *Header = "";    // of a column shown once
    Repeat Each = Repeat::Once; //
    bool Exchanged = true;      // part of the exchange format
    // The cell of a row; factor is the column's factor when it repeats, else 0.
    ResultCell (*Cell)(const Results &results, std::size_t row, std::size_t factor) = nullptr;
    // Whether the table has the column for these results; null: always.
    bool (*Present)(const Results &results) = nullptr;
    // The headers of a column repeated PerName, one column each.
    const std::vector<std::string> &(*Names)(const Results &results) = nullptr;
};

// The page that shows a table in the Compare window.
struct PageDesign {
    const char *Name;    // the control's name; null for the notes, which have a field of their own
    const char *Caption; // the page's
    const char *AccessibleName;
    const char *AccessibleDescription;
    bool HeatMap = false; // painted as a heat map with its legend
};

struct TableDesign {
    ResultKind Kind;
    const char *Title;                       // the exchange format's title line
    std::string (*Heading)(const Results &); // the longer heading of the printout
    // Why the table does not apply, in a sentence for its page; empty when it does. A table that
    // does not apply is left out everywhere else. Null: it always applies.
    std::string (*WhyNot)(const Results &) = nullptr;
    // What its page says above the cells (null or empty: nothing); also among the notes.
    std::string (*Remark)(const Results &) = nullptr;
    std::size_t (*Rows)(const Results &);             //
    bool (*Marked)(const Results &, std::size_t row); // bold in the window, "*" in the printout
    std::span<const ColumnDesign> Columns;
    PageDesign Page;
};

// Every table, in the order of the exchange format.
std::span<const TableDesign> TableDesigns();
const TableDesign &DesignOf(ResultKind kind);

bool Applies(const TableDesign &design, const Results &results);
// The line above a table on its page: why it does not apply, else its remark; empty for none.
std::string PageLine(const TableDesign &design, const Results &results);

// A described table over its results: the cells are made as they are asked for, so that a
// table of half a million cells keeps no copy of them.
class ResultTable {
public:
    ResultTable(const TableDesign &design, const Results &results);

    const TableDesign &Design() const { return *mDesign; }
    ResultKind Kind() const { return mDesign->Kind; }
    const char *Title() const { return mDesign->Title; }
    std::string Heading() const { return mDesign->Heading(mResults); }
    std::size_t Rows() const { return mRows; }
    std::size_t Columns() const { return mColumns.size(); }
    const std::string &Header(std::size_t column) const { return mColumns[column].Header; }
    // Whether the column goes into the exchange format.
    bool Exchanged(std::size_t column) const;
    ResultCell Cell(std::size_t row, std::size_t column) const;
    bool Marked(std::size_t row) const;

private:
    struct Column {
        const ColumnDesign *Design;
        std::size_t Factor;
        std::string Header;
    };
    const TableDesign *mDesign;
    Results mResults;
    std::size_t mRows;
    std::vector<Column> mColumns;
};

// The tables that apply to a comparison, in the order of TableDesigns(): the tables of the
// rotation only with equal numbers of factors, the baseline only when complete.
std::vector<ResultTable> ResultTables(const Results &results);
std::vector<ResultTable> ResultTables(const SolutionPair &pair, const Comparison &comparison,
                                      const Baseline *baseline);

// The first line of the notes: the number of variables and each solution's number of factors.
std::string SizesNote(const Comparison &comparison);

// What the tables do not say: how the rows were matched, what was skipped, the unmatched
// factors, the ambiguous pairings, a near tie of the matching, whether the rotation includes a
// reflection or why there is none, and how the oblique rotation's starts ended when it was
// chosen.
std::vector<std::string> ResultNotes(const SolutionPair &pair, const Comparison &comparison,
                                     const ObliqueRotation *oblique = nullptr);

// Whether the chance baseline's 95th percentile lies above the c after rotation of A's factor:
// the baseline is complete and the c falls short of that percentile by more than rounding
// (kReachTolerance), both defined.
bool BelowChance(const Results &results, std::size_t factorA);

// The baseline's state in one sentence, the one wording of it in the notes and on its page:
// running (done is then the draws done so far), done, or stopped after some draws.
std::string BaselineState(const Baseline &chance, bool running);

// The exchange format: for each exchanged table its title line, its header line and one line
// per row, cells separated by Tab, numbers in the calculator's plain text, an empty line between
// tables; every line ends with CR LF.
std::string ExchangeText(const std::vector<ResultTable> &tables);

// The printout: a heading, the notes, every table of a page aligned in columns with its heading,
// then the Settings table when the tables hold it, and the references; lines end with CR LF.
std::string PrintText(const std::vector<ResultTable> &tables);
// The same under another heading, with other works listed at the end.
std::string PrintText(const std::vector<ResultTable> &tables, const std::string &heading,
                      const std::vector<std::string> &references);

// The works the comparison rests on, as cited in the printout and the window.
const std::vector<std::string> &ComparisonReferences();

// The Settings table (Setting, Value) of these rows and the References table (Reference) of
// these works, a row each: the first and the last table of a run's results, for any comparison.
// The rows and works must outlive the tables.
ResultTable SettingsTable(const std::vector<SettingRow> &rows);
ResultTable ReferencesTable(const std::vector<std::string> &works);

} // namespace calc
