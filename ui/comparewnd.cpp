// The Compare window's design table, its handlers and its accessor; see comparewnd.h.
#include "ui/comparewnd.h"

#include "calc/congruence.h"
#include "calc/references.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace ui {

namespace {

using tk::Font;
using tk::Kind;

// clang-format off
const tk::WindowDesign kWindow{
    .title = "Compare Solutions",
    .width = 1000,
    .height = 720,
    .resizable = true,
    .minWidth = 1000,
    .minHeight = 560,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .frame = tk::Frame::Document,
    .closeBox = true,
    .minimiseBox = true,
    .maximiseBox = true,
    .menuBarShown = true,
    .visible = true,
    .initialFocus = "SolutionA",
    .accessibleName = "Compare Solutions",
};

// Creation order is tab order. The pages of ResultTabs follow it, each filling its page.
const tk::ControlDesign kControls[] = {
    {.name = "CaptionA", .kind = Kind::Label, .tab = 0,
     .left = 10, .top = 6, .width = 485, .height = 20,
     .font = Font::System, .size = 12,
     .text = "Solution A: paste its loadings, one row per variable",
     .takesFocus = false,
     .accessibleName = "Solution A: paste its loadings, one row per variable",
     .accessibleDescription = "Caption of the Solution A field"},
    {.name = "SolutionA", .kind = Kind::TextArea, .tab = 1,
     .left = 10, .top = 28, .width = 485, .height = 190,
     .font = Font::Courier, .size = 11,
     .scrollBar = true,
     .accessibleName = "Solution A loadings",
     .accessibleDescription = "The first loading matrix: a row per variable, a column per factor, "
                              "cells separated by Tab, semicolon, comma or blanks; a header row "
                              "of factor names and a first column of variable names may come "
                              "with it"},
    {.name = "CaptionB", .kind = Kind::Label, .tab = 2,
     .left = 505, .top = 6, .width = 485, .height = 20,
     .font = Font::System, .size = 12,
     .text = "Solution B: the same variables, from the other analysis",
     .takesFocus = false,
     .accessibleName = "Solution B: the same variables, from the other analysis",
     .accessibleDescription = "Caption of the Solution B field"},
    {.name = "SolutionB", .kind = Kind::TextArea, .tab = 3,
     .left = 505, .top = 28, .width = 485, .height = 190,
     .font = Font::Courier, .size = 11,
     .scrollBar = true,
     .accessibleName = "Solution B loadings",
     .accessibleDescription = "The second loading matrix, of the same variables, in the same "
                              "form as Solution A"},
    {.name = "CompareBtn", .kind = Kind::PushButton, .tab = 4,
     .left = 10, .top = 228, .width = 100, .height = 30,
     .font = Font::System, .size = 12, .text = "Compare",
     .defaultButton = true,
     .accessibleName = "Compare",
     .accessibleDescription = "Reads both solutions and compares them"},
    {.name = "DrawsLabel", .kind = Kind::Label, .tab = 5,
     .left = 122, .top = 233, .width = 108, .height = 20,
     .font = Font::System, .size = 12, .text = "Baseline draws:",
     .takesFocus = false,
     .accessibleName = "Baseline draws:",
     .accessibleDescription = "Label of the number of baseline draws"},
    {.name = "DrawsFld", .kind = Kind::TextArea, .tab = 6,
     .left = 232, .top = 233, .width = 66, .height = 22,
     .font = Font::System, .size = 12, .text = "1000",
     .limit = 6,
     .accessibleName = "Baseline draws",
     .accessibleDescription = "How many rotations of B with its rows in random order the chance "
                              "baseline makes, from 1 to 100000"},
    {.name = "BaselineBar", .kind = Kind::ProgressBar, .tab = 7,
     .left = 308, .top = 233, .width = 200, .height = 22,
     .takesFocus = false,
     .accessibleName = "Baseline progress",
     .accessibleDescription = "How many draws of the chance baseline are done"},
    {.name = "CancelBtn", .kind = Kind::PushButton, .tab = 8,
     .left = 516, .top = 228, .width = 80, .height = 30,
     .font = Font::System, .size = 12, .text = "Cancel",
     .accessibleName = "Cancel",
     .accessibleDescription = "Stops the chance baseline"},
    {.name = "OpenBtn", .kind = Kind::PushButton, .tab = 9,
     .left = 604, .top = 228, .width = 200, .height = 30,
     .font = Font::System, .size = 12, .text = "Open pair in calculator",
     .accessibleName = "Open pair in calculator",
     .accessibleDescription = "Puts the number of variables and the selected pair's columns "
                              "into the calculator"},
    {.name = "CopyBtn", .kind = Kind::PushButton, .tab = 10,
     .left = 812, .top = 228, .width = 178, .height = 30,
     .font = Font::System, .size = 12, .text = "Copy as TSV",
     .accessibleName = "Copy as TSV",
     .accessibleDescription = "Puts every table of the results on the clipboard, tab-separated"},
    {.name = "ResultTabs", .kind = Kind::TabPanel, .tab = 11,
     .left = 10, .top = 268, .width = 980, .height = 336,
     .font = Font::System, .size = 12,
     .anchors = tk::AnchorAll,
     .accessibleName = "Results",
     .accessibleDescription = "The tables of the comparison, one on each page"},
    {.name = "CongruenceMap", .kind = Kind::HeatMap, .tab = 12,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Congruence",
     .accessibleName = "Congruence matrix",
     .accessibleDescription = "c of every factor of A (rows) with every factor of B (columns), "
                              "to two decimals; the full value in the tooltip and the copy",
     .page = "ResultTabs"},
    {.name = "MatchingTbl", .kind = Kind::Table, .tab = 13,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Matching",
     .accessibleName = "Matching",
     .accessibleDescription = "The pairing of the factors with the largest sum of |c|",
     .page = "ResultTabs"},
    {.name = "SolutionTbl", .kind = Kind::Table, .tab = 14,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Solution",
     .accessibleName = "Solution congruence",
     .accessibleDescription = "The congruence of the whole aligned and rotated solution, and "
                              "the root mean square of the differences",
     .page = "ResultTabs"},
    {.name = "ProcrustesTbl", .kind = Kind::Table, .tab = 15,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Procrustes",
     .accessibleName = "Procrustes congruence",
     .accessibleDescription = "c of each factor after the rotation of B toward A",
     .page = "ResultTabs"},
    {.name = "RotatedTbl", .kind = Kind::Table, .tab = 16,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Rotated B",
     .accessibleName = "Rotated loadings",
     .accessibleDescription = "The loadings of B after the rotation",
     .page = "ResultTabs"},
    {.name = "VariablesTbl", .kind = Kind::Table, .tab = 17,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Variables",
     .accessibleName = "Variable congruence",
     .accessibleDescription = "c of each variable's row in A with its row in the rotated B; the "
                              "tenth that replicates worst in bold",
     .page = "ResultTabs"},
    {.name = "BaselineTbl", .kind = Kind::Table, .tab = 18,
     .left = 0, .top = 0, .width = 0, .height = 0, // the page's
     .font = Font::System, .size = 12, .text = "Chance baseline",
     .accessibleName = "Chance baseline",
     .accessibleDescription = "Per factor and for the solution, the share of rotations of "
                              "reordered rows that reach the observed c, and their percentiles",
     .page = "ResultTabs"},
    {.name = "NotesFld", .kind = Kind::TextArea, .tab = 19,
     .left = 10, .top = 612, .width = 980, .height = 100,
     .font = Font::System, .size = 12,
     .readOnly = true, .scrollBar = true,
     .anchors = tk::AnchorLeft | tk::AnchorRight | tk::AnchorBottom,
     .accessibleName = "Comparison notes",
     .accessibleDescription = "How the rows were matched, what was skipped, ambiguous pairings, "
                              "the state of the baseline, and the sources of the methods"},
};
// clang-format on

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The last line of the notes before the references: the methods and their sources.
QString MethodsNote() {
    namespace refs = calc::references;
    return QStringLiteral("Matching by the Hungarian method %1; orthogonal Procrustes rotation %2; "
                          "chance baseline %3, its share (b + 1) / (m + 1) %4; readings on the "
                          "scales of %5 and %6.")
        .arg(Text(refs::kKuhnCite), Text(refs::kSchoenemannCite), Text(refs::kPaunonenCite),
             Text(refs::kPhipsonCite), Text(refs::kLorenzoSevaCite), Text(refs::kMacCallumCite));
}

bool FitsTheCalculator(std::size_t variables) {
    return variables <= static_cast<std::size_t>(calc::kCalculatorMaxVariables);
}

// Why no pair of solutions of this many variables opens in the calculator.
QString BeyondTheCalculator(std::size_t variables) {
    return QStringLiteral("The calculator takes at most %1 variables; these solutions have %2")
        .arg(calc::kCalculatorMaxVariables)
        .arg(variables);
}

// The column of a solution as the calculator takes it: the cells as pasted, one per line.
QString ColumnText(const calc::Solution &solution, std::size_t factor) {
    QString text;
    for (std::size_t i = 0; i < solution.Variables; ++i)
        text += QString::fromUtf8(solution.CellText(i, factor)) + QLatin1String("\r\n");
    return text;
}

} // namespace

CompareWnd::CompareWnd() : tk::Window(kWindow) {
    CreateControls();
    // The program may end with a baseline still running: it stops first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { StopBaseline(); });
}

CompareWnd::~CompareWnd() {
    StopBaseline();
}

void CompareWnd::CreateControls() {
    CreateControls0();
}

void CompareWnd::CreateControls0() {
    CreateControlsFrom(kControls);
    // A loading matrix reads in its rows: long rows scroll rather than wrap.
    for (tk::TextArea *field : {SolutionA(), SolutionB()}) {
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    CompareBtn()->Action = [this](tk::PushButton &b) { CompareBtn_Action(b); };
    CancelBtn()->Action = [this](tk::PushButton &b) { CancelBtn_Action(b); };
    OpenBtn()->Action = [this](tk::PushButton &b) { OpenBtn_Action(b); };
    CopyBtn()->Action = [this](tk::PushButton &b) { CopyBtn_Action(b); };
    CongruenceMap()->Grid()->CurrentChanged = [this](tk::Table &t, int row, int column) {
        CongruenceMap_CurrentChanged(t, row, column);
    };
    MatchingTbl()->CurrentChanged = [this](tk::Table &t, int row, int column) {
        MatchingTbl_CurrentChanged(t, row, column);
    };
    CongruenceMap()->Grid()->setAccessibleName(CongruenceMap()->accessibleName());
    CongruenceMap()->Grid()->setAccessibleDescription(CongruenceMap()->accessibleDescription());
    CancelBtn()->setEnabled(false);
    OpenBtn()->setEnabled(false);
    CopyBtn()->setEnabled(false);
}

tk::Label *CompareWnd::CaptionA() const {
    return Control<tk::Label>("CaptionA");
}
tk::TextArea *CompareWnd::SolutionA() const {
    return Control<tk::TextArea>("SolutionA");
}
tk::Label *CompareWnd::CaptionB() const {
    return Control<tk::Label>("CaptionB");
}
tk::TextArea *CompareWnd::SolutionB() const {
    return Control<tk::TextArea>("SolutionB");
}
tk::PushButton *CompareWnd::CompareBtn() const {
    return Control<tk::PushButton>("CompareBtn");
}
tk::Label *CompareWnd::DrawsLabel() const {
    return Control<tk::Label>("DrawsLabel");
}
tk::TextArea *CompareWnd::DrawsFld() const {
    return Control<tk::TextArea>("DrawsFld");
}
tk::ProgressBar *CompareWnd::BaselineBar() const {
    return Control<tk::ProgressBar>("BaselineBar");
}
tk::PushButton *CompareWnd::CancelBtn() const {
    return Control<tk::PushButton>("CancelBtn");
}
tk::PushButton *CompareWnd::OpenBtn() const {
    return Control<tk::PushButton>("OpenBtn");
}
tk::PushButton *CompareWnd::CopyBtn() const {
    return Control<tk::PushButton>("CopyBtn");
}
tk::TabPanel *CompareWnd::ResultTabs() const {
    return Control<tk::TabPanel>("ResultTabs");
}
tk::HeatMap *CompareWnd::CongruenceMap() const {
    return Control<tk::HeatMap>("CongruenceMap");
}
tk::Table *CompareWnd::MatchingTbl() const {
    return Control<tk::Table>("MatchingTbl");
}
tk::Table *CompareWnd::SolutionTbl() const {
    return Control<tk::Table>("SolutionTbl");
}
tk::Table *CompareWnd::ProcrustesTbl() const {
    return Control<tk::Table>("ProcrustesTbl");
}
tk::Table *CompareWnd::RotatedTbl() const {
    return Control<tk::Table>("RotatedTbl");
}
tk::Table *CompareWnd::VariablesTbl() const {
    return Control<tk::Table>("VariablesTbl");
}
tk::Table *CompareWnd::BaselineTbl() const {
    return Control<tk::Table>("BaselineTbl");
}
tk::TextArea *CompareWnd::NotesFld() const {
    return Control<tk::TextArea>("NotesFld");
}

void CompareWnd::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("ControlMenuItem"), [this] { return ControlMenuItem_Action(); });
    AddMenuHandler(QStringLiteral("DescriptionMenuItem"),
                   [this] { return DescriptionMenuItem_Action(); });
    AddMenuHandler(QStringLiteral("Print"), [this] { return Print_Action(); });
}

std::optional<std::int64_t> CompareWnd::DrawsFromField(std::vector<std::string> &problems) const {
    const QString text = DrawsFld()->Text().trimmed();
    bool digits = !text.isEmpty();
    for (const QChar ch : text)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const qint64 draws = digits ? text.toLongLong() : 0;
    if (draws < 1 || draws > calc::kMaxDraws) {
        problems.emplace_back("Baseline draws must be a whole number from 1 to " +
                              std::to_string(calc::kMaxDraws) + ".");
        return std::nullopt;
    }
    return draws;
}

void CompareWnd::CompareBtn_Action(tk::PushButton &) {
    calc::PairReading reading =
        calc::ReadSolutions(SolutionA()->Text().toStdString(), SolutionB()->Text().toStdString());
    std::vector<std::string> problems = std::move(reading.Problems);
    // The draws matter only to a baseline, and one runs only after a rotation.
    const bool baseline = reading.Read && calc::Rotates(reading.Pair);
    const std::optional<std::int64_t> draws =
        baseline ? DrawsFromField(problems) : std::optional<std::int64_t>();
    for (const std::string &problem : problems)
        tk::MessageDialog::Show(Text(problem));
    if (!problems.empty())
        return; // the results of the last comparison stay as they were
    StopBaseline();
    auto compared = std::make_shared<Compared>();
    compared->Pair = std::move(reading.Pair);
    compared->Figures = calc::Compare(compared->Pair);
    mCompared = std::move(compared);
    mBaseline.reset();
    mBaselineDone = 0;
    BaselineBar()->SetProgress(0, 0);
    ShowResults();
    const calc::Comparison &figures = mCompared->Figures;
    if (!figures.Pairs.empty())
        SelectPair(figures.Pairs.front().A, figures.Pairs.front().B);
    OpenBtn()->setEnabled(FitsTheCalculator(figures.Variables) && !figures.Pairs.empty());
    CopyBtn()->setEnabled(true);
    if (baseline)
        StartBaseline(*draws);
    ShowNotes();
}

void CompareWnd::CancelBtn_Action(tk::PushButton &) {
    mBaselineThread.request_stop(); // the run reports back, stopped, and the notes say so
    CancelBtn()->setEnabled(false);
}

void CompareWnd::OpenBtn_Action(tk::PushButton &) {
    if (!mCompared || !FitsTheCalculator(mCompared->Figures.Variables))
        return;
    const calc::SolutionPair &pair = mCompared->Pair;
    class ControlWnd *calculator = ui::ControlWnd();
    calculator->EnterColumns(QString::number(pair.A.Variables), ColumnText(pair.A, mPairA),
                             ColumnText(pair.B, mPairB));
    calculator->Show();
}

void CompareWnd::CopyBtn_Action(tk::PushButton &) {
    tk::Clipboard::SetText(ExchangeText());
}

void CompareWnd::CongruenceMap_CurrentChanged(tk::Table &, int row, int column) {
    if (mCompared && column >= 1)
        SelectPair(static_cast<std::size_t>(row), static_cast<std::size_t>(column - 1));
}

void CompareWnd::MatchingTbl_CurrentChanged(tk::Table &, int row, int) {
    if (!mCompared)
        return;
    const std::vector<calc::FactorPair> &pairs = mCompared->Figures.Pairs;
    if (row >= 0 && static_cast<std::size_t>(row) < pairs.size())
        SelectPair(pairs[static_cast<std::size_t>(row)].A, pairs[static_cast<std::size_t>(row)].B);
}

void CompareWnd::SelectPair(std::size_t a, std::size_t b) {
    mPairA = a;
    mPairB = b;
    const calc::SolutionPair &pair = mCompared->Pair;
    const QString tip =
        FitsTheCalculator(mCompared->Figures.Variables)
            ? QStringLiteral("Puts %1 and the columns of A's %2 and B's %3 into the calculator")
                  .arg(pair.A.Variables)
                  .arg(Text(pair.FactorNamesA[a]), Text(pair.FactorNamesB[b]))
            : BeyondTheCalculator(mCompared->Figures.Variables);
    OpenBtn()->setToolTip(tip);
    OpenBtn()->setAccessibleDescription(tip);
}

tk::Table *CompareWnd::TableOf(calc::ResultKind kind) const {
    switch (kind) {
    case calc::ResultKind::Congruence:
        return CongruenceMap()->Grid();
    case calc::ResultKind::Matching:
        return MatchingTbl();
    case calc::ResultKind::Solution:
        return SolutionTbl();
    case calc::ResultKind::Procrustes:
        return ProcrustesTbl();
    case calc::ResultKind::Rotated:
        return RotatedTbl();
    case calc::ResultKind::Variables:
        return VariablesTbl();
    case calc::ResultKind::Baseline:
        return BaselineTbl();
    }
    return nullptr;
}

// Every table of a new comparison; the baseline's is added when it has run.
void CompareWnd::ShowResults() {
    mTables = std::make_shared<std::vector<calc::ResultTable>>(
        calc::ResultTables(mCompared->Pair, mCompared->Figures, nullptr));
    constexpr std::array kKinds{calc::ResultKind::Congruence, calc::ResultKind::Matching,
                                calc::ResultKind::Solution,   calc::ResultKind::Procrustes,
                                calc::ResultKind::Rotated,    calc::ResultKind::Variables,
                                calc::ResultKind::Baseline};
    for (const calc::ResultKind kind : kKinds)
        ShowTable(kind);
}

void CompareWnd::ShowTable(calc::ResultKind kind) {
    tk::Table *view = TableOf(kind);
    const auto found = std::find_if(mTables->begin(), mTables->end(),
                                    [kind](const calc::ResultTable &t) { return t.Kind == kind; });
    if (found == mTables->end()) {
        view->Clear();
        return;
    }
    const std::size_t index = static_cast<std::size_t>(found - mTables->begin());
    QStringList header;
    for (const std::string &name : found->Header)
        header << Text(name);
    const bool heat = kind == calc::ResultKind::Congruence;
    // The cells are read from the shared tables, by index, as they are shown; the view keeps
    // them alive. A table added later leaves the others at their index.
    const std::shared_ptr<const std::vector<calc::ResultTable>> tables = mTables;
    view->SetContents(
        header, static_cast<int>(found->Rows.size()),
        [tables, index, heat](int row, int column) {
            const calc::ResultCell &cell =
                (*tables)[index]
                    .Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            tk::TableCell shown;
            shown.Shown = Text(calc::Shown(cell));
            shown.Copied = Text(cell.IsNumber ? calc::Exact(cell) : cell.Text);
            shown.Number = cell.IsNumber;
            shown.Shaded = heat && cell.IsNumber;
            shown.Value = cell.Value;
            return shown;
        },
        [tables, index](int row) {
            return (*tables)[index].Marked[static_cast<std::size_t>(row)];
        });
}

void CompareWnd::ShowNotes() {
    QString text;
    const auto line = [&text](const QString &part) { text += part + QLatin1String("\r\n"); };
    const calc::Comparison &figures = mCompared->Figures;
    line(Text(calc::SizesNote(figures)));
    for (const std::string &note : calc::ResultNotes(mCompared->Pair, figures))
        line(Text(note));
    if (figures.HasProcrustes) {
        if (mBaselineRunning)
            line(QStringLiteral("Chance baseline: running, %1 draws.").arg(mBaselineDraws));
        else if (mBaseline && mBaseline->Complete)
            line(QStringLiteral("Chance baseline: %1 draws done.").arg(mBaseline->Draws));
        else if (mBaseline)
            line(QStringLiteral("Chance baseline: cancelled after %1 of %2 draws; press Compare "
                                "to run it again.")
                     .arg(mBaseline->Done)
                     .arg(mBaseline->Draws));
    }
    if (!FitsTheCalculator(figures.Variables))
        line(BeyondTheCalculator(figures.Variables) +
             QStringLiteral(", so no pair can be opened there."));
    line(MethodsNote());
    for (const std::string &reference : calc::ComparisonReferences())
        line(Text(reference));
    NotesFld()->SetText(text);
}

void CompareWnd::StartBaseline(std::int64_t draws) {
    const std::uint64_t run = ++mRun;
    mBaselineRunning = true;
    mBaselineDone = 0;
    mBaselineDraws = draws;
    BaselineBar()->SetProgress(0, draws);
    CancelBtn()->setEnabled(true);
    const std::shared_ptr<const Compared> compared = mCompared;
    mBaselineThread = std::jthread([this, run, compared, draws](const std::stop_token &stop) {
        const auto progress = [this, run](std::int64_t done, std::int64_t total) {
            QMetaObject::invokeMethod(
                this, [this, run, done, total] { Baseline_Progress(run, done, total); },
                Qt::QueuedConnection);
        };
        const calc::Baseline baseline =
            calc::RunBaseline(compared->Pair, compared->Figures, draws, 0, stop, progress);
        QMetaObject::invokeMethod(
            this, [this, run, baseline] { Baseline_Done(run, baseline); }, Qt::QueuedConnection);
    });
}

void CompareWnd::StopBaseline() {
    ++mRun; // whatever the old run still reports is dropped
    if (mBaselineThread.joinable()) {
        mBaselineThread.request_stop();
        mBaselineThread.join();
    }
    mBaselineRunning = false;
    CancelBtn()->setEnabled(false);
}

void CompareWnd::Baseline_Progress(std::uint64_t run, std::int64_t done, std::int64_t total) {
    if (run != mRun)
        return;
    mBaselineDone = std::max(mBaselineDone, done); // the threads report out of order
    BaselineBar()->SetProgress(mBaselineDone, total);
}

void CompareWnd::Baseline_Done(std::uint64_t run, const calc::Baseline &baseline) {
    if (run != mRun)
        return;
    mBaselineRunning = false;
    mBaseline = baseline;
    CancelBtn()->setEnabled(false);
    BaselineBar()->SetProgress(baseline.Done, baseline.Draws);
    if (baseline.Complete) {
        // Only the baseline's table is new: the others keep their rows, their selection and
        // their current cell, and the pair Open in calculator takes stays the one selected.
        mTables->push_back(calc::BaselineTable(mCompared->Pair, baseline));
        ShowTable(calc::ResultKind::Baseline);
    }
    ShowNotes();
}

QString CompareWnd::ExchangeText() const {
    return mTables ? Text(calc::ExchangeText(*mTables)) : QString();
}

void CompareWnd::Event_Close() {
    StopBaseline();
}

bool CompareWnd::ControlMenuItem_Action() {
    ui::ControlWnd()->Show();
    return false;
}

bool CompareWnd::DescriptionMenuItem_Action() {
    ui::DescriptionWnd()->Show();
    return false;
}

// Prints the results as the printout lays them out, in a fixed-pitch font, over as many pages
// as they need.
bool CompareWnd::Print_Action() {
    if (!mCompared)
        return false;
    const std::unique_ptr<QPrinter> printer = tk::PrinterSetup::ShowPrinterDialog();
    if (!printer)
        return false; // cancelled: nothing printed, nothing said
    QString text = Text(calc::PrintText(mCompared->Pair, mCompared->Figures, *mTables));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument document;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.print(printer.get());
    return false;
}

bool CompareWnd::MenuCommandAvailable(const QString &name) const {
    return name != QLatin1String("Print") || mCompared != nullptr;
}

class CompareWnd *CompareWnd() {
    return tk::Instance<class CompareWnd>();
}

} // namespace ui
