// The Compare window's design table, its handlers and its accessor; see comparewnd.h.
#include "ui/comparewnd.h"

#include "calc/compare/resultfile.h"
#include "calc/compare/solution.h"
#include "calc/congruence.h"
#include "calc/textfile.h"
#include "ui/commands.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"
#include "ui/solutionfile.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ui {

namespace {

using tk::Font;

// The names of the controls, each with its control's class: the table's rows and the
// accessors take them from here.
namespace names {
constexpr tk::ControlName<tk::Label> CaptionA{"CaptionA"};
constexpr tk::ControlName<tk::TextArea> SolutionA{"SolutionA"};
constexpr tk::ControlName<tk::Label> CaptionB{"CaptionB"};
constexpr tk::ControlName<tk::TextArea> SolutionB{"SolutionB"};
constexpr tk::ControlName<tk::CheckBox> BlanksBox{"BlanksBox"};
constexpr tk::ControlName<tk::Label> RotationLbl{"RotationLbl"};
constexpr tk::ControlName<tk::PopupMenu> RotationBox{"RotationBox"};
constexpr tk::ControlName<tk::Label> StartsLabel{"StartsLabel"};
constexpr tk::ControlName<tk::TextArea> StartsFld{"StartsFld"};
constexpr tk::ControlName<tk::PushButton> CompareBtn{"CompareBtn"};
constexpr tk::ControlName<tk::Label> DrawsLabel{"DrawsLabel"};
constexpr tk::ControlName<tk::TextArea> DrawsFld{"DrawsFld"};
constexpr tk::ControlName<tk::ProgressBar> BaselineBar{"BaselineBar"};
constexpr tk::ControlName<tk::PushButton> CancelBtn{"CancelBtn"};
constexpr tk::ControlName<tk::PushButton> OpenBtn{"OpenBtn"};
constexpr tk::ControlName<tk::PushButton> CopyBtn{"CopyBtn"};
constexpr tk::ControlName<tk::Label> StaleLbl{"StaleLbl"};
constexpr tk::ControlName<tk::TabPanel> ResultTabs{"ResultTabs"};
constexpr tk::ControlName<tk::TextArea> NotesFld{"NotesFld"};
} // namespace names

// The name of a page of ResultTabs, which its table's description gives.
template <class C> tk::ControlName<C> PageName(calc::ResultKind kind) {
    return tk::ControlName<C>(calc::DesignOf(kind).Page.Name);
}

// The rotations of B toward A, in the order of the Rotation menu.
enum class Rotation { Orthogonal, Oblique };
constexpr const char *kRotations[] = {"Orthogonal (Procrustes)", "Oblique (target)"};

// The line above the results while they belong to an earlier input.
constexpr const char *kStaleLine =
    "These results belong to the earlier input: press Compare to compare what is pasted now.";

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
    .keptOnClose = true,
    .menuBarShown = true,
    .visible = true,
    .initialFocus = names::SolutionA,
    .accessibleName = "Compare Solutions",
};

// Creation order is tab order. The pages of ResultTabs follow it, each filling its page.
const tk::ControlDesign kControls[] = {
    {.name = names::CaptionA,
     .left = 10, .top = 6, .width = 485, .height = 20,
     .font = Font::System, .size = 12,
     .text = "Solution A: paste its loadings, one row per variable",
     .takesFocus = false,
     .accessibleName = "Solution A: paste its loadings, one row per variable",
     .accessibleDescription = "Caption of the Solution A field"},
    {.name = names::SolutionA,
     .left = 10, .top = 28, .width = 485, .height = 166,
     .font = Font::Courier, .size = 11,
     .scrollBar = true, .tabColumns = true,
     .accessibleName = "Solution A loadings",
     .accessibleDescription = "The first loading matrix: a row per variable, a column per factor, "
                              "cells separated by Tab, semicolon, comma or blanks; a header row "
                              "of factor names and a first column of variable names may come "
                              "with it"},
    {.name = names::CaptionB,
     .left = 505, .top = 6, .width = 485, .height = 20,
     .font = Font::System, .size = 12,
     .text = "Solution B: the same variables, from the other analysis",
     .takesFocus = false,
     .accessibleName = "Solution B: the same variables, from the other analysis",
     .accessibleDescription = "Caption of the Solution B field"},
    {.name = names::SolutionB,
     .left = 505, .top = 28, .width = 485, .height = 166,
     .font = Font::Courier, .size = 11,
     .scrollBar = true, .tabColumns = true,
     .accessibleName = "Solution B loadings",
     .accessibleDescription = "The second loading matrix, of the same variables, in the same "
                              "form as Solution A"},
    {.name = names::BlanksBox,
     .left = 10, .top = 198, .width = 160, .height = 24,
     .font = Font::System, .size = 12, .text = "Blank cells as 0",
     .accessibleName = "Blank cells as 0",
     .accessibleDescription = "Reads blank and suppressed cells (a cutoff's gaps, a dot, a "
                              "dash) as loadings of 0; otherwise they stop the comparison"},
    // A screen reader on Linux announces the menu by its choice, and names it by this label.
    {.name = names::RotationLbl,
     .left = 180, .top = 200, .width = 64, .height = 20,
     .font = Font::System, .size = 12, .text = "Rotation:",
     .takesFocus = false,
     .accessibleName = "Rotation",
     .accessibleDescription = "Label of the rotation of B toward A"},
    {.name = names::RotationBox,
     .left = 246, .top = 198, .width = 190, .height = 24,
     .font = Font::System, .size = 12,
     .choices = kRotations,
     .accessibleName = "Rotation",
     .accessibleDescription = "How B is rotated toward A: orthogonally (Procrustes), or also "
                              "obliquely toward A as a target, with correlated factors"},
    {.name = names::StartsLabel,
     .left = 448, .top = 200, .width = 98, .height = 20,
     .font = Font::System, .size = 12, .text = "Random starts:",
     .takesFocus = false,
     .accessibleName = "Random starts:",
     .accessibleDescription = "Label of the number of random starts of the oblique rotation"},
    {.name = names::StartsFld,
     .left = 548, .top = 199, .width = 44, .height = 22,
     .font = Font::System, .size = 12, .text = "10",
     .limit = 3,
     .accessibleName = "Random starts",
     .accessibleDescription = "How many random starts the oblique rotation takes beside the "
                              "identity and the Procrustes rotation, from 0 to 100"},
    {.name = names::CompareBtn,
     .left = 10, .top = 228, .width = 100, .height = 30,
     .font = Font::System, .size = 12, .text = "Compare",
     .defaultButton = true,
     .accessibleName = "Compare",
     .accessibleDescription = "Reads both solutions and compares them (Ctrl+Return, from "
                              "anywhere in the window)"},
    {.name = names::DrawsLabel,
     .left = 122, .top = 233, .width = 108, .height = 20,
     .font = Font::System, .size = 12, .text = "Baseline draws:",
     .takesFocus = false,
     .accessibleName = "Baseline draws:",
     .accessibleDescription = "Label of the number of baseline draws"},
    {.name = names::DrawsFld,
     .left = 232, .top = 233, .width = 66, .height = 22,
     .font = Font::System, .size = 12, .text = "1000",
     .limit = 6,
     .accessibleName = "Baseline draws",
     .accessibleDescription = "How many rotations of B with its rows in random order the chance "
                              "baseline makes, from 1 to 100000"},
    {.name = names::BaselineBar,
     .left = 308, .top = 233, .width = 200, .height = 22,
     .takesFocus = false,
     .accessibleName = "Baseline progress",
     .accessibleDescription = "How many draws of the chance baseline are done"},
    {.name = names::CancelBtn,
     .left = 516, .top = 228, .width = 80, .height = 30,
     .font = Font::System, .size = 12, .text = "Cancel",
     .accessibleName = "Cancel",
     .accessibleDescription = "Stops the chance baseline"},
    {.name = names::OpenBtn,
     .left = 604, .top = 228, .width = 200, .height = 30,
     .font = Font::System, .size = 12, .text = "Open pair in calculator",
     .accessibleName = "Open pair in calculator",
     .accessibleDescription = "Puts the number of variables and the selected pair's columns "
                              "into the calculator"},
    {.name = names::CopyBtn,
     .left = 812, .top = 228, .width = 178, .height = 30,
     .font = Font::System, .size = 12, .text = "Copy as TSV",
     .accessibleName = "Copy as TSV",
     .accessibleDescription = "Puts every table of the results on the clipboard, tab-separated"},
    {.name = names::StaleLbl,
     .left = 10, .top = 264, .width = 980, .height = 20,
     .font = Font::System, .size = 12, .bold = true,
     .text = kStaleLine,
     .takesFocus = false,
     .accessibleName = kStaleLine,
     .accessibleDescription = "Shown while the results below belong to an earlier input than "
                              "the fields hold"},
    {.name = names::ResultTabs,
     .left = 10, .top = 286, .width = 980, .height = 318,
     .font = Font::System, .size = 12,
     .accessibleName = "Results",
     .accessibleDescription = "The tables of the comparison, one on each page"},
    // The pages of ResultTabs come here, one for each table described in calc::TableDesigns().
    {.name = names::NotesFld,
     .left = 10, .top = 612, .width = 980, .height = 100,
     .font = Font::System, .size = 12,
     .readOnly = true, .scrollBar = true,
     .accessibleName = "Comparison notes",
     .accessibleDescription = "How the rows were matched, what was skipped, ambiguous pairings, "
                              "the state of the baseline, and the sources of the methods"},
};
// clang-format on

// The design table with the pages of ResultTabs made from the tables' descriptions, after the
// panel and before the notes.
const std::vector<tk::ControlDesign> &Controls() {
    static const std::vector<tk::ControlDesign> controls = [] {
        std::vector<tk::ControlDesign> rows(std::begin(kControls), std::end(kControls) - 1);
        for (const calc::TableDesign &table : calc::TableDesigns()) {
            const calc::PageDesign &page = table.Page;
            if (!page.Name)
                continue; // the notes have their field
            const tk::Kind kind = page.HeatMap ? tk::Kind::HeatMap : tk::Kind::TablePage;
            rows.push_back({.name = {page.Name, kind},
                            .left = 0,
                            .top = 0,
                            .width = 0,
                            .height = 0, // the page's
                            .font = Font::System,
                            .size = 12,
                            .text = page.Caption,
                            .accessibleName = page.AccessibleName,
                            .accessibleDescription = page.AccessibleDescription,
                            .page = names::ResultTabs});
        }
        rows.push_back(std::end(kControls)[-1]);
        return rows;
    }();
    return controls;
}

// What the solution fields take: the largest solution the window reads, 10,000 rows of 50
// loadings, written at full precision with room to spare. A row at its widest is a name of 200
// characters, then 50 loadings of 25 characters after their separators (17 significant digits
// with a sign and an exponent, in quotes: "-1.2345678901234567e-05"), and its line end; with
// the header that is 15,011,501 characters. R's write.csv at its 15 digits takes 9,273,255.
// Lines keep the common limit. A line holds at most 10,000 characters, still far beyond the
// widest row: the fields do not wrap, and without wrapping Qt lays a long line out slowly (160
// lines of 100,000 characters take over a second to paste, bench/paste_bench.cpp).
constexpr qsizetype kNameWidth = 200;
constexpr qsizetype kLoadingWidth = 1 + 25;
constexpr qsizetype kWidestSolution =
    qsizetype{calc::kMaxVariables + 1} *
    (kNameWidth + qsizetype{calc::kMaxFactors} * kLoadingWidth + 1);
constexpr tk::PasteLimits kSolutionPaste{.characters = 16'000'000, .lineCharacters = 10'000};
static_assert(kWidestSolution <= kSolutionPaste.characters);

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The last line of the notes before the references: the methods and their sources.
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
    // The program may end with a comparison or a baseline still running: it stops first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { StopWork(); });
}

CompareWnd::~CompareWnd() {
    StopWork();
}

void CompareWnd::CreateControls() {
    CreateControls0();
}

// The layout that follows the window: the paste fields side by side, sharing the width and
// growing in height, the options and the actions below them in their rows; the results, and the
// notes below them, each in a pane of a splitter, so that the user gives the inputs, the results
// or the notes the room. The panes keep the sizes the user chose for as long as the window
// lives, which is the session: closing only hides it. The design's positions are the panes'
// first layout at the window's first size.
void CompareWnd::LayOut() {
    QWidget *content = Content();
    const auto fixed = [](QWidget *control) {
        control->setFixedSize(control->size());
        return control;
    };
    auto *inputs = new QWidget(content);
    auto *fields = new QGridLayout(inputs);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(2);
    fields->addWidget(CaptionA(), 0, 0);
    fields->addWidget(CaptionB(), 0, 1);
    fields->addWidget(SolutionA(), 1, 0);
    fields->addWidget(SolutionB(), 1, 1);
    fields->setRowStretch(1, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);
    for (tk::TextArea *field : {SolutionA(), SolutionB()})
        field->setMinimumSize(300, 96); // six lines of a printout at least
    auto *options = new QHBoxLayout;
    options->setSpacing(8);
    for (QWidget *control :
         {static_cast<QWidget *>(BlanksBox()), static_cast<QWidget *>(RotationLbl()),
          static_cast<QWidget *>(RotationBox()), static_cast<QWidget *>(StartsLabel()),
          static_cast<QWidget *>(StartsFld())})
        options->addWidget(fixed(control));
    options->addStretch(1);
    fields->addLayout(options, 2, 0, 1, 2);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    for (QWidget *control :
         {static_cast<QWidget *>(CompareBtn()), static_cast<QWidget *>(DrawsLabel()),
          static_cast<QWidget *>(DrawsFld())})
        actions->addWidget(fixed(control));
    BaselineBar()->setMinimumWidth(120);
    actions->addWidget(BaselineBar(), 1);
    for (QWidget *control : {static_cast<QWidget *>(CancelBtn()), static_cast<QWidget *>(OpenBtn()),
                             static_cast<QWidget *>(CopyBtn())})
        actions->addWidget(fixed(control));
    fields->addLayout(actions, 3, 0, 1, 2);

    auto *results = new QWidget(content);
    auto *stacked = new QVBoxLayout(results);
    stacked->setContentsMargins(0, 0, 0, 0);
    stacked->setSpacing(2);
    stacked->addWidget(StaleLbl());
    stacked->addWidget(ResultTabs(), 1);
    ResultTabs()->setMinimumHeight(150);
    NotesFld()->setMinimumHeight(48);

    auto *panes = new QSplitter(Qt::Vertical, content);
    panes->setObjectName(QStringLiteral("PanesSplitter"));
    panes->setAccessibleName(QStringLiteral("Inputs, results and notes"));
    panes->setChildrenCollapsible(false);
    panes->setHandleWidth(8);
    panes->addWidget(inputs);
    panes->addWidget(results);
    panes->addWidget(NotesFld());
    // Grown, the window gives the fields and the results most of the room, the notes some.
    panes->setStretchFactor(0, 2);
    panes->setStretchFactor(1, 3);
    panes->setStretchFactor(2, 1);
    panes->setSizes(
        {StaleLbl()->y() - 8, NotesFld()->y() - StaleLbl()->y() - 4, NotesFld()->height()});
    auto *window = new QVBoxLayout(content);
    window->setContentsMargins(10, 6, 10, 8);
    window->addWidget(panes);
}

void CompareWnd::CreateControls0() {
    CreateControlsFrom(Controls());
    LayOut();
    // A loading matrix reads in its rows: long rows scroll rather than wrap.
    for (tk::TextArea *field : {SolutionA(), SolutionB()}) {
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        field->SetPasteLimits(kSolutionPaste);
        field->FilesDropped = [this](tk::TextArea &f, const QList<QByteArray> &paths) {
            Solution_FilesDropped(f, paths);
        };
        // Results belong to the input they were computed from: any change of it makes them
        // the earlier input's.
        connect(field->document(), &QTextDocument::contentsChange, this,
                [this, field](int, int removed, int added) {
                    if (removed > 0 || added > 0) {
                        (field == SolutionA() ? mFileA : mFileB).clear(); // no longer the file's
                        Input_Changed();
                    }
                });
    }
    BlanksBox()->Toggled = [this](tk::CheckBox &) { Input_Changed(); }; // the input read changes
    // So does the rotation, and the oblique rotation's starts while it is chosen.
    RotationLbl()->setBuddy(RotationBox());
    RotationBox()->Changed = [this](tk::PopupMenu &) { Input_Changed(); };
    connect(StartsFld()->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if ((removed > 0 || added > 0) &&
                    RotationBox()->currentIndex() == static_cast<int>(Rotation::Oblique))
                    Input_Changed();
            });
    CompareBtn()->Action = [this](tk::PushButton &b) { CompareBtn_Action(b); };
    CancelBtn()->Action = [this](tk::PushButton &b) { CancelBtn_Action(b); };
    OpenBtn()->Action = [this](tk::PushButton &b) { OpenBtn_Action(b); };
    CopyBtn()->Action = [this](tk::PushButton &b) { CopyBtn_Action(b); };
    CongruenceMap()->Grid()->CurrentChanged = [this](tk::Table &t, int row, int column) {
        CongruenceMap_CurrentChanged(t, row, column);
    };
    ResultTbl(calc::ResultKind::Matching)->CurrentChanged =
        [this](tk::Table &t, int row, int column) { MatchingTbl_CurrentChanged(t, row, column); };
    // A screen reader meets the grid of a page, so it carries the page's names.
    for (const calc::TableDesign &table : calc::TableDesigns())
        if (table.Page.Name) {
            ResultTbl(table.Kind)->setAccessibleName(ResultPage(table.Kind)->accessibleName());
            ResultTbl(table.Kind)
                ->setAccessibleDescription(ResultPage(table.Kind)->accessibleDescription());
        }
    CongruenceMap()->SetAxisTitles(QStringLiteral("Solution A"), QStringLiteral("Solution B"));
    QCheckBox *order = CongruenceMap()->OrderBox();
    order->setText(QStringLiteral("Order B by matching"));
    order->setAccessibleDescription(
        QStringLiteral("Shows B's factors in the order of their partners in A, the matched pairs "
                       "on the diagonal and B's unmatched factors last; unchecked, in B's own "
                       "order"));
    CompareBtn()->setToolTip(QStringLiteral("Reads both solutions and compares them "
                                            "(Ctrl+Return, from anywhere in the window)"));
    CancelBtn()->setEnabled(false);
    OpenBtn()->setEnabled(false);
    CopyBtn()->setEnabled(false);
    StaleLbl()->hide();
}

tk::Label *CompareWnd::CaptionA() const {
    return Control(names::CaptionA);
}
tk::TextArea *CompareWnd::SolutionA() const {
    return Control(names::SolutionA);
}
tk::Label *CompareWnd::CaptionB() const {
    return Control(names::CaptionB);
}
tk::TextArea *CompareWnd::SolutionB() const {
    return Control(names::SolutionB);
}
tk::CheckBox *CompareWnd::BlanksBox() const {
    return Control(names::BlanksBox);
}
tk::Label *CompareWnd::RotationLbl() const {
    return Control(names::RotationLbl);
}
tk::PopupMenu *CompareWnd::RotationBox() const {
    return Control(names::RotationBox);
}
tk::Label *CompareWnd::StartsLabel() const {
    return Control(names::StartsLabel);
}
tk::TextArea *CompareWnd::StartsFld() const {
    return Control(names::StartsFld);
}
tk::PushButton *CompareWnd::CompareBtn() const {
    return Control(names::CompareBtn);
}
tk::Label *CompareWnd::DrawsLabel() const {
    return Control(names::DrawsLabel);
}
tk::TextArea *CompareWnd::DrawsFld() const {
    return Control(names::DrawsFld);
}
tk::ProgressBar *CompareWnd::BaselineBar() const {
    return Control(names::BaselineBar);
}
tk::PushButton *CompareWnd::CancelBtn() const {
    return Control(names::CancelBtn);
}
tk::PushButton *CompareWnd::OpenBtn() const {
    return Control(names::OpenBtn);
}
tk::PushButton *CompareWnd::CopyBtn() const {
    return Control(names::CopyBtn);
}
tk::Label *CompareWnd::StaleLbl() const {
    return Control(names::StaleLbl);
}
tk::TabPanel *CompareWnd::ResultTabs() const {
    return Control(names::ResultTabs);
}
tk::HeatMap *CompareWnd::CongruenceMap() const {
    return Control(PageName<tk::HeatMap>(calc::ResultKind::Congruence));
}
QWidget *CompareWnd::ResultPage(calc::ResultKind kind) const {
    if (calc::DesignOf(kind).Page.HeatMap)
        return Control(PageName<tk::HeatMap>(kind));
    return Control(PageName<tk::TablePage>(kind));
}
tk::Table *CompareWnd::ResultTbl(calc::ResultKind kind) const {
    return calc::DesignOf(kind).Page.HeatMap ? Control(PageName<tk::HeatMap>(kind))->Grid()
                                             : Control(PageName<tk::TablePage>(kind))->Grid();
}
tk::TextArea *CompareWnd::NotesFld() const {
    return Control(names::NotesFld);
}

void CompareWnd::AddMenuHandlers() {
    AddMenuHandler(cmd::ControlMenuItem, [this] { return ControlMenuItem_Action(); });
    AddMenuHandler(cmd::DescriptionMenuItem, [this] { return DescriptionMenuItem_Action(); });
    AddMenuHandler(cmd::SaveResults, [this] { return SaveResults_Action(); });
    AddMenuHandler(cmd::Print, [this] { return Print_Action(); });
    AddMenuHandler(cmd::OpenSolutionA, [this] { return OpenSolutionA_Action(); });
    AddMenuHandler(cmd::OpenSolutionB, [this] { return OpenSolutionB_Action(); });
    AddMenuHandler(cmd::CompareNow, [this] { return CompareNow_Action(); });
}

// File ▸ Compare (Ctrl+Return), from any control of the window: as the Compare button.
bool CompareWnd::CompareNow_Action() {
    CompareBtn_Action(*CompareBtn());
    return false;
}

std::optional<std::int64_t> CompareWnd::WholeNumber(const QString &field, std::int64_t least,
                                                    std::int64_t most) {
    const QString text = field.trimmed();
    bool digits = !text.isEmpty() && text.size() <= 18; // no overflow
    for (const QChar ch : text)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const qint64 number = digits ? text.toLongLong() : -1;
    if (number < least || number > most)
        return std::nullopt;
    return number;
}

CompareWnd::MemoryGivenBack::~MemoryGivenBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Reading and comparing the two texts: the part of Compare that takes long at the limits, so it
// runs off the GUI thread.
CompareWnd::Outcome CompareWnd::CompareTexts(const std::string &a, const std::string &b,
                                             const Choices &choices, const std::stop_token &stop,
                                             const calc::BaselineProgress &progress) {
    calc::PairReading reading = calc::ReadSolutions(a, b, choices.Reading);
    Outcome outcome;
    outcome.Problems = std::move(reading.Problems);
    if (!outcome.Problems.empty() || !reading.Read)
        return outcome;
    auto compared = std::make_shared<Compared>();
    compared->Pair = std::move(reading.Pair);
    compared->Figures = calc::Compare(compared->Pair);
    // Each variable left out: a singular value decomposition per variable, on every processor,
    // with its progress shown.
    compared->LeftOut = calc::RunLeaveOneOut(compared->Pair, compared->Figures, 0, stop, progress);
    // The oblique rotation's starts, on every processor, with their progress shown.
    if (choices.Oblique && choices.Starts) {
        calc::ObliqueOptions options;
        options.RandomStarts = static_cast<int>(*choices.Starts);
        compared->Oblique =
            calc::RotateObliquely(compared->Pair, compared->Figures, options, 0, stop, progress);
    }
    compared->Settings = calc::PairSettings(choices.Run, compared->Pair, compared->Figures);
    outcome.Result = std::move(compared);
    return outcome;
}

void CompareWnd::CompareBtn_Action(tk::PushButton &) {
    StopWork();
    const std::string a = SolutionA()->Text().toStdString();
    const std::string b = SolutionB()->Text().toStdString();
    Choices choices;
    choices.Reading.BlankCellsAsZero = BlanksBox()->isChecked();
    choices.Oblique = RotationBox()->currentIndex() == static_cast<int>(Rotation::Oblique);
    choices.Starts = WholeNumber(StartsFld()->Text(), 0, calc::kMaxRandomStarts);
    choices.Draws = DrawsFld()->Text();
    choices.Run.Version = QCoreApplication::applicationVersion().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    choices.Run.When = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    choices.Run.Oblique = choices.Oblique;
    choices.Run.RandomStarts = choices.Starts.value_or(0);
    choices.Run.Draws = WholeNumber(choices.Draws, 1, calc::kMaxDraws).value_or(0);
    choices.Run.BlankCellsAsZero = choices.Reading.BlankCellsAsZero;
    choices.Run.FileA = mFileA.toStdString();
    choices.Run.FileB = mFileB.toStdString();
    BaselineBar()->SetBusy();
    CancelBtn()->setEnabled(true); // the comparison stops as the baseline does
    mComparison.Start(
        [this, a, b, choices](const std::stop_token &stop, const BackgroundRun::Post &post) {
            // Each variable left out, then the oblique rotation's starts, called from their
            // worker threads.
            const auto progress = [this, &post](std::int64_t done, std::int64_t total) {
                post([this, done, total] { BaselineBar()->SetProgress(done, total); });
            };
            auto outcome = std::make_shared<Outcome>(CompareTexts(a, b, choices, stop, progress));
            return BackgroundRun::Step(
                [this, outcome, choices] { Comparison_Done(*outcome, choices); });
        });
}

void CompareWnd::Comparison_Done(Outcome &outcome, const Choices &choices) {
    BaselineBar()->SetProgress(0, 0);
    CancelBtn()->setEnabled(false); // until a baseline starts
    std::vector<std::string> problems = std::move(outcome.Problems);
    // The starts matter only to the oblique rotation, the draws only to a baseline, and both
    // only after a rotation.
    const bool rotated = outcome.Result && calc::Rotates(outcome.Result->Pair);
    // A paste that was refused cannot tell whether they matter: a faulty option is named with
    // its faults all the same, so that one message says all there is to mend.
    const bool read = outcome.Result != nullptr;
    if ((rotated || !read) && choices.Oblique && !choices.Starts)
        problems.emplace_back("Random starts must be a whole number from 0 to " +
                              std::to_string(calc::kMaxRandomStarts) + ".");
    const std::optional<std::int64_t> draws = WholeNumber(choices.Draws, 1, calc::kMaxDraws);
    if ((rotated || !read) && !draws)
        problems.emplace_back("Baseline draws must be a whole number from 1 to " +
                              std::to_string(calc::kMaxDraws) + ".");
    if (!problems.empty()) {
        // The results of the last comparison stay, as the earlier input's.
        MarkStale(true);
        ShowNotes(); // a baseline that ran is stopped
        QStringList message;
        for (const std::string &problem : problems)
            message << Text(problem);
        tk::MessageDialog::Show(message.join(QStringLiteral("\n\n")));
        return;
    }
    mCompared = std::move(outcome.Result);
    mBaseline.reset();
    mBaselineDone = 0;
    ShowResults();
    const calc::Comparison &figures = mCompared->Figures;
    if (!figures.Pairs.empty())
        SelectPair(figures.Pairs.front().A, figures.Pairs.front().B);
    OpenBtn()->setEnabled(FitsTheCalculator(figures.Variables) && !figures.Pairs.empty());
    CopyBtn()->setEnabled(true);
    MarkStale(false);
    if (rotated)
        StartBaseline(*draws);
    ShowNotes();
}

// A paste changed: a comparison under way is of the earlier input, and so are the results.
void CompareWnd::Input_Changed() {
    if (mComparison.Running())
        StopWork();
    if (!mStale)
        MarkStale(true);
}

void CompareWnd::MarkStale(bool stale) {
    if (!mCompared)
        return; // no results to mark
    if (stale && BaselineRunning()) {
        StopWork();
        ShowNotes();
    }
    mStale = stale;
    StaleLbl()->setVisible(stale);
    // The pages stay readable, selectable and copyable, only dimmed; the line is said as it
    // appears: an alert, and its name given anew, which a screen reader speaks.
    if (stale) {
        QAccessibleEvent alert(StaleLbl(), QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        QAccessibleEvent named(StaleLbl(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        auto *dim = new QGraphicsOpacityEffect(ResultTabs());
        dim->setOpacity(0.45);
        ResultTabs()->setGraphicsEffect(dim);
    } else {
        ResultTabs()->setGraphicsEffect(nullptr);
    }
}

bool CompareWnd::SaidStale(const QString &action) const {
    if (!mStale)
        return false;
    tk::MessageDialog::Show(QStringLiteral("The results shown belong to the earlier input, so %1: "
                                           "press Compare to compare what is pasted now.")
                                .arg(action));
    return true;
}

// Cancel stops whatever runs: a comparison ends at once, the results shown (if any) staying as
// they were; a baseline reports back, stopped, and the notes say so.
void CompareWnd::CancelBtn_Action(tk::PushButton &) {
    if (mComparison.Running()) {
        StopWork();
        return;
    }
    mBaselineRun.RequestStop();
    mBaselineCancelled = true;
    CancelBtn()->setEnabled(false);
}

void CompareWnd::OpenBtn_Action(tk::PushButton &) {
    if (!mCompared || !FitsTheCalculator(mCompared->Figures.Variables))
        return;
    if (SaidStale(QStringLiteral("no pair of them is opened in the calculator")))
        return;
    const calc::SolutionPair &pair = mCompared->Pair;
    class ControlWnd *calculator = ui::ControlWnd();
    calculator->EnterColumns(QString::number(pair.A.Variables), ColumnText(pair.A, mPairA),
                             ColumnText(pair.B, mPairB));
    calculator->Show();
}

void CompareWnd::CopyBtn_Action(tk::PushButton &) {
    if (SaidStale(QStringLiteral("they are not copied")))
        return;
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

// Every table of a new comparison; the baseline's is shown when it has run.
void CompareWnd::ShowResults() {
    mResults = std::make_shared<const Shown>(Shown{mCompared, std::nullopt});
    for (const calc::TableDesign &table : calc::TableDesigns())
        if (table.Page.Name)
            ShowTable(table.Kind);
    ShowMatching();
}

// The heat map says which is which: A down, B across, the matched cells outlined, and B's
// factors in the order of their partners in A (the unmatched last) unless the user asks for
// B's own order.
void CompareWnd::ShowMatching() {
    const calc::Comparison &figures = mCompared->Figures;
    std::vector<QPoint> matched;
    std::vector<int> order{0}; // the column of A's factor names stays first
    for (const calc::FactorPair &pair : figures.Pairs) {
        matched.emplace_back(static_cast<int>(pair.B) + 1, static_cast<int>(pair.A));
        order.push_back(static_cast<int>(pair.B) + 1);
    }
    for (const std::size_t b : figures.UnmatchedB)
        order.push_back(static_cast<int>(b) + 1);
    tk::HeatMap *map = CongruenceMap();
    map->SetOutlined(std::move(matched));
    map->SetColumnOrder(std::move(order));
}

void CompareWnd::ShowLine(calc::ResultKind kind) {
    const QString line = Text(calc::PageLine(calc::DesignOf(kind), mResults->Results()));
    if (auto *page = dynamic_cast<tk::TablePage *>(ResultPage(kind)))
        page->SetLine(line);
    // The grid tells a screen reader what the line says.
    ResultTbl(kind)->setAccessibleDescription(
        ResultPage(kind)->accessibleDescription() +
        (line.isEmpty() ? QString() : QStringLiteral(". ") + line));
}

// The line and the marks of a table whose cells stay as they are.
void CompareWnd::ShowMarks(calc::ResultKind kind) {
    ShowLine(kind);
    const calc::TableDesign &design = calc::DesignOf(kind);
    if (!calc::Applies(design, mResults->Results()))
        return;
    const auto table = std::make_shared<const calc::ResultTable>(design, mResults->Results());
    ResultTbl(kind)->SetMarked([table, results = mResults](int row) {
        return table->Marked(static_cast<std::size_t>(row));
    });
}

void CompareWnd::ShowTable(calc::ResultKind kind) {
    tk::Table *view = ResultTbl(kind);
    const calc::TableDesign &design = calc::DesignOf(kind);
    const calc::Results results = mResults->Results();
    ShowLine(kind);
    if (!calc::Applies(design, results)) {
        view->Clear();
        return;
    }
    // The view keeps the results its cells are made from alive, and makes each cell as it is
    // shown: a table shown later leaves the others as they are.
    const auto table = std::make_shared<const calc::ResultTable>(design, results);
    QStringList header;
    for (std::size_t j = 0; j < table->Columns(); ++j)
        header << Text(table->Header(j));
    const bool heat = design.Page.HeatMap;
    view->SetContents(
        header, static_cast<int>(table->Rows()),
        [table, results = mResults, heat](int row, int column) {
            const calc::ResultCell cell =
                table->Cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
            tk::TableCell shown;
            shown.Shown = Text(calc::Shown(cell));
            shown.Copied = Text(cell.IsNumber ? calc::Exact(cell) : cell.Text);
            shown.Number = cell.IsNumber;
            shown.Shaded = heat && cell.IsNumber;
            shown.Value = cell.Value;
            return shown;
        },
        [table, results = mResults](int row) {
            return table->Marked(static_cast<std::size_t>(row));
        });
}

void CompareWnd::ShowNotes() {
    if (!mCompared)
        return;
    QString text;
    const auto line = [&text](const QString &part) { text += part + QLatin1String("\r\n"); };
    const calc::Comparison &figures = mCompared->Figures;
    line(Text(calc::SizesNote(figures)));
    for (const std::string &note : calc::ResultNotes(
             mCompared->Pair, figures, mCompared->Oblique ? &*mCompared->Oblique : nullptr))
        line(Text(note));
    if (figures.HasProcrustes) {
        if (BaselineRunning()) {
            calc::Baseline running;
            running.Exact = calc::ExactBaseline(figures.Variables);
            running.Draws = mBaselineDraws;
            running.Done = mBaselineDone;
            line(Text(calc::BaselineState(running, true)));
        } else if (mBaseline) {
            line(Text(calc::BaselineState(*mBaseline, false)));
        }
    }
    if (!FitsTheCalculator(figures.Variables))
        line(BeyondTheCalculator(figures.Variables) +
             QStringLiteral(", so no pair can be opened there."));
    line(Text(calc::MethodsNote()));
    for (const std::string &reference : calc::ComparisonReferences())
        line(Text(reference));
    NotesFld()->SetText(text);
}

void CompareWnd::StartBaseline(std::int64_t draws) {
    draws = calc::BaselineDrawCount(mCompared->Figures.Variables, draws);
    mBaselineDone = 0;
    mBaselineDraws = draws;
    mBaselineCancelled = false;
    BaselineBar()->SetProgress(0, draws);
    CancelBtn()->setEnabled(true);
    const std::shared_ptr<const Compared> compared = mCompared;
    mBaselineRun.Start(
        [this, compared, draws](const std::stop_token &stop, const BackgroundRun::Post &post) {
            // Called from the baseline's own worker threads; posting is safe from any of them.
            const auto progress = [this, &post](std::int64_t done, std::int64_t total) {
                post([this, done, total] { Baseline_Progress(done, total); });
            };
            auto baseline = std::make_shared<const calc::Baseline>(
                calc::RunBaseline(compared->Pair, compared->Figures, draws, 0, stop, progress));
            return BackgroundRun::Step([this, baseline] { Baseline_Done(*baseline); });
        });
}

void CompareWnd::StopWork() {
    if (mComparison.Running()) {
        mComparison.Stop();
        BaselineBar()->SetProgress(0, 0); // no longer busy
    }
    if (mBaselineRun.Running()) {
        mBaselineRun.Stop();
        calc::Baseline stopped;
        stopped.Exact = calc::ExactBaseline(mCompared->Figures.Variables);
        stopped.Draws = mBaselineDraws;
        stopped.Done = mBaselineDone;
        mBaseline = stopped;
        mBaselineCancelled = false;
    }
    CancelBtn()->setEnabled(false);
}

void CompareWnd::Baseline_Progress(std::int64_t done, std::int64_t total) {
    mBaselineDone = std::max(mBaselineDone, done); // the threads report out of order
    BaselineBar()->SetProgress(mBaselineDone, total);
}

void CompareWnd::Baseline_Done(const calc::Baseline &baseline) {
    mBaseline = baseline;
    mBaseline->Cancelled = mBaselineCancelled && !baseline.Complete;
    mBaselineDone = baseline.Done;
    CancelBtn()->setEnabled(false);
    BaselineBar()->SetProgress(baseline.Done, baseline.Draws);
    // Only the baseline's table is new: the others keep their rows, their selection and their
    // current cell, and the pair Open in calculator takes stays the one selected; only their
    // lines and marks may change with the baseline (a factor below its P95).
    mResults = std::make_shared<const Shown>(Shown{mCompared, mBaseline});
    for (const calc::TableDesign &table : calc::TableDesigns())
        if (table.Kind == calc::ResultKind::Baseline)
            ShowTable(table.Kind);
        else if (table.Page.Name)
            ShowMarks(table.Kind);
    ShowNotes();
}

QString CompareWnd::ExchangeText() const {
    return mResults ? Text(calc::ExchangeText(calc::ResultTables(mResults->Results()))) : QString();
}

// Closing hides the window with all it holds; only a comparison or a baseline under way stops,
// and Compare runs it again.
void CompareWnd::Event_Close() {
    StopWork();
    ShowNotes();
}

bool CompareWnd::OpenSolutionA_Action() {
    OpenFileInto(*SolutionA(), QStringLiteral("Open Solution A"));
    return false;
}

bool CompareWnd::OpenSolutionB_Action() {
    OpenFileInto(*SolutionB(), QStringLiteral("Open Solution B"));
    return false;
}

void CompareWnd::Solution_FilesDropped(tk::TextArea &field, const QList<QByteArray> &paths) {
    if (paths.size() != 1) {
        tk::MessageDialog::Show(QStringLiteral("Paste or drop one file on a field: its loadings "
                                               "go in that field. The field is left as it "
                                               "was."));
        return;
    }
    PutFileInto(field, paths.front());
}

void CompareWnd::OpenFileInto(tk::TextArea &field, const QString &dialogTitle) {
    const QString path = tk::FileDialog::OpenFile(dialogTitle, QString::fromLatin1(kSolutionFiles));
    if (!path.isEmpty())
        PutFileInto(field, QFile::encodeName(path));
}

void CompareWnd::PutFileInto(tk::TextArea &field, const QByteArray &path) {
    const FileReading file =
        ReadSolutionFile(path, field.CurrentPasteLimits().characters, QStringLiteral("the field"));
    if (!file.Problem.isEmpty()) {
        tk::MessageDialog::Show(file.Problem);
        return;
    }
    if (const QString beyond = field.ReplaceAsPaste(file.Text); !beyond.isEmpty()) {
        tk::MessageDialog::Show(QStringLiteral("Too much text for one field in the file %1: "
                                               "with it, %2. The field is left as it was.")
                                    .arg(FileName(path), beyond));
        return;
    }
    (&field == SolutionA() ? mFileA : mFileB) = QFileInfo(QFile::decodeName(path)).fileName();
    // The file's first lines in view, its header above all.
    field.SetFocus();
    field.SetSelectionStart(0);
    if (!file.Note.isEmpty())
        tk::MessageDialog::Show(file.Note);
}

bool CompareWnd::ControlMenuItem_Action() {
    ui::ControlWnd()->Show();
    return false;
}

bool CompareWnd::DescriptionMenuItem_Action() {
    ui::DescriptionWnd()->Show();
    return false;
}

// Saves the tables of Copy as TSV to a file the user names: a .tsv file, or a workbook.
bool CompareWnd::SaveResults_Action() {
    if (!mResults || SaidStale(QStringLiteral("they are not saved")))
        return false;
    const QString path = tk::FileDialog::SaveFile(
        QStringLiteral("Save Results"),
        {QStringLiteral("Tab-separated text (*.tsv)"), QStringLiteral("Excel workbook (*.xlsx)")},
        QStringLiteral("comparison.tsv"));
    if (path.isEmpty())
        return false; // cancelled: nothing saved, nothing said
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    const std::string problem =
        calc::SaveResults(calc::ResultTables(mResults->Results()), file, calc::FormatOf(file));
    if (!problem.empty())
        tk::MessageDialog::Show(Text(problem));
    return false;
}

// Prints the results as the printout lays them out, in a fixed-pitch font, over as many pages
// as they need.
bool CompareWnd::Print_Action() {
    if (!mCompared || SaidStale(QStringLiteral("they are not printed")))
        return false;
    const std::unique_ptr<QPrinter> printer = tk::PrinterSetup::ShowPrinterDialog();
    if (!printer)
        return false; // cancelled: nothing printed, nothing said
    QString text = Text(calc::PrintText(calc::ResultTables(mResults->Results())));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument document;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.print(printer.get());
    return false;
}

bool CompareWnd::CommandAvailable(const tk::Command &command) const {
    return (command != cmd::Print && command != cmd::SaveResults) || mCompared != nullptr;
}

class CompareWnd *CompareWnd() {
    return tk::Instance<class CompareWnd>();
}

} // namespace ui
