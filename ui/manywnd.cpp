// The Compare Many Solutions window's design table, its handlers and its accessor; see
// manywnd.h.
#include "ui/manywnd.h"

#include "calc/compare/resultfile.h"
#include "ui/commands.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"
#include "ui/solutionfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>

namespace ui {

namespace {

using tk::Font;

namespace names {
constexpr tk::ControlName<tk::Label> ListCaption{"ListCaption"};
constexpr tk::ControlName<tk::ListTable> SolutionList{"SolutionList"};
constexpr tk::ControlName<tk::PushButton> AddFilesBtn{"AddFilesBtn"};
constexpr tk::ControlName<tk::PushButton> AddClipboardBtn{"AddClipboardBtn"};
constexpr tk::ControlName<tk::PushButton> RemoveBtn{"RemoveBtn"};
constexpr tk::ControlName<tk::Label> TargetLbl{"TargetLbl"};
constexpr tk::ControlName<tk::PopupMenu> TargetBox{"TargetBox"};
constexpr tk::ControlName<tk::Label> RotationLbl{"RotationLbl"};
constexpr tk::ControlName<tk::PopupMenu> RotationBox{"RotationBox"};
constexpr tk::ControlName<tk::CheckBox> BlanksBox{"BlanksBox"};
constexpr tk::ControlName<tk::PushButton> CompareBtn{"CompareBtn"};
constexpr tk::ControlName<tk::Label> DrawsLabel{"DrawsLabel"};
constexpr tk::ControlName<tk::TextArea> DrawsFld{"DrawsFld"};
constexpr tk::ControlName<tk::ProgressBar> ProgressBar{"ProgressBar"};
constexpr tk::ControlName<tk::PushButton> CancelBtn{"CancelBtn"};
constexpr tk::ControlName<tk::PushButton> CopyBtn{"CopyBtn"};
constexpr tk::ControlName<tk::Label> StaleLbl{"StaleLbl"};
constexpr tk::ControlName<tk::TabPanel> ResultTabs{"ResultTabs"};
constexpr tk::ControlName<tk::TextArea> NotesFld{"NotesFld"};
} // namespace names

// The pages of the Settings and References tables, which every comparison's results begin and
// end with; the other pages are their tables' own.
constexpr calc::PageDesign kSettingsPage{.Name = "SettingsTbl",
                                         .Caption = "Settings",
                                         .AccessibleName = "Settings",
                                         .AccessibleDescription = "What the comparison was made "
                                                                  "with"};
constexpr calc::PageDesign kReferencesPage{.Name = "ReferencesTbl",
                                           .Caption = "References",
                                           .AccessibleName = "References",
                                           .AccessibleDescription = "The works the methods come "
                                                                    "from"};

const calc::PageDesign &PageOf(calc::ResultKind kind) {
    if (kind == calc::ResultKind::Settings)
        return kSettingsPage;
    if (kind == calc::ResultKind::References)
        return kReferencesPage;
    return calc::ManyDesignOf(kind).Page;
}

// The tables with a page, in the order of the pages.
std::vector<calc::ResultKind> PagedKinds() {
    std::vector<calc::ResultKind> kinds{calc::ResultKind::Settings};
    for (const calc::TableDesign &table : calc::ManyTableDesigns())
        if (table.Page.Name)
            kinds.push_back(table.Kind);
    kinds.push_back(calc::ResultKind::References);
    return kinds;
}

template <class C> tk::ControlName<C> PageName(calc::ResultKind kind) {
    return tk::ControlName<C>(PageOf(kind).Name);
}

enum class Rotation { Orthogonal, Oblique };
constexpr const char *kRotations[] = {"Orthogonal (Procrustes)", "Oblique (target)"};
constexpr const char *kTargets[] = {calc::kConsensusTarget};

// The list's columns; the name is the one the user edits.
enum Column { NameColumn, VariablesColumn, FactorsColumn, FromColumn };

constexpr const char *kStaleLine = "These results belong to the earlier list or choices: press "
                                   "Compare to compare the solutions listed now.";

// What one solution's text may hold: as much as a Compare window's field.
constexpr qsizetype kMostCharacters = 16'000'000;

// clang-format off
const tk::WindowDesign kWindow{
    .title = "Compare Many Solutions",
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
    .initialFocus = names::AddFilesBtn,
    .accessibleName = "Compare Many Solutions",
};

// Creation order is tab order. The pages of ResultTabs follow it, each filling its page.
const tk::ControlDesign kControls[] = {
    {.name = names::ListCaption,
     .left = 10, .top = 6, .width = 800, .height = 20,
     .font = Font::System, .size = 12,
     .text = "Solutions: add their files, drop files here, or add one from the clipboard; "
             "rename one by editing its name",
     .takesFocus = false,
     .accessibleName = "Solutions",
     .accessibleDescription = "Caption of the list of solutions"},
    {.name = names::AddFilesBtn,
     .left = 830, .top = 28, .width = 160, .height = 30,
     .font = Font::System, .size = 12, .text = "Add Files…",
     .accessibleName = "Add Files…",
     .accessibleDescription = "Adds the solutions of one or more files of loadings (Ctrl+O)"},
    {.name = names::AddClipboardBtn,
     .left = 830, .top = 64, .width = 160, .height = 30,
     .font = Font::System, .size = 12, .text = "Add from Clipboard",
     .accessibleName = "Add from Clipboard",
     .accessibleDescription = "Adds the solution whose loadings are on the clipboard "
                              "(Ctrl+Shift+V)"},
    {.name = names::RemoveBtn,
     .left = 830, .top = 100, .width = 160, .height = 30,
     .font = Font::System, .size = 12, .text = "Remove",
     .accessibleName = "Remove",
     .accessibleDescription = "Removes the selected solutions from the list (Delete)"},
    {.name = names::SolutionList,
     .left = 10, .top = 28, .width = 810, .height = 150,
     .font = Font::System, .size = 12,
     .anchors = tk::AnchorLeft | tk::AnchorTop,
     .accessibleName = "Solutions",
     .accessibleDescription = "The solutions to compare: name, variables, factors and where "
                              "each came from; edit a name to rename it"},
    {.name = names::TargetLbl,
     .left = 10, .top = 190, .width = 52, .height = 20,
     .font = Font::System, .size = 12, .text = "Target:",
     .takesFocus = false,
     .accessibleName = "Target",
     .accessibleDescription = "Label of the target"},
    {.name = names::TargetBox,
     .left = 64, .top = 188, .width = 290, .height = 24,
     .font = Font::System, .size = 12,
     .choices = kTargets,
     .accessibleName = "Target",
     .accessibleDescription = "What each solution is rotated toward: the consensus of all of "
                              "them, or one of them"},
    {.name = names::RotationLbl,
     .left = 366, .top = 190, .width = 64, .height = 20,
     .font = Font::System, .size = 12, .text = "Rotation:",
     .takesFocus = false,
     .accessibleName = "Rotation",
     .accessibleDescription = "Label of the rotation toward the target"},
    {.name = names::RotationBox,
     .left = 432, .top = 188, .width = 190, .height = 24,
     .font = Font::System, .size = 12,
     .choices = kRotations,
     .accessibleName = "Rotation",
     .accessibleDescription = "How each solution is rotated toward the target: orthogonally "
                              "(Procrustes), or also obliquely when the target is a solution"},
    {.name = names::BlanksBox,
     .left = 636, .top = 188, .width = 160, .height = 24,
     .font = Font::System, .size = 12, .text = "Blank cells as 0",
     .accessibleName = "Blank cells as 0",
     .accessibleDescription = "Reads blank and suppressed cells (a cutoff's gaps, a dot, a "
                              "dash) as loadings of 0; otherwise they stop the reading"},
    {.name = names::CompareBtn,
     .left = 10, .top = 222, .width = 100, .height = 30,
     .font = Font::System, .size = 12, .text = "Compare",
     .defaultButton = true,
     .accessibleName = "Compare",
     .accessibleDescription = "Reads the solutions and compares each with the target "
                              "(Ctrl+Return)"},
    {.name = names::DrawsLabel,
     .left = 122, .top = 227, .width = 108, .height = 20,
     .font = Font::System, .size = 12, .text = "Baseline draws:",
     .takesFocus = false,
     .accessibleName = "Baseline draws:",
     .accessibleDescription = "Label of the number of baseline draws"},
    {.name = names::DrawsFld,
     .left = 232, .top = 227, .width = 66, .height = 22,
     .font = Font::System, .size = 12, .text = "1000",
     .limit = 6,
     .accessibleName = "Baseline draws",
     .accessibleDescription = "How many rotations of each solution with its rows in random "
                              "order the chance baseline makes, from 1 to 100000"},
    {.name = names::ProgressBar,
     .left = 308, .top = 227, .width = 200, .height = 22,
     .takesFocus = false,
     .accessibleName = "Progress",
     .accessibleDescription = "How far the comparison or the chance baseline has come"},
    {.name = names::CancelBtn,
     .left = 516, .top = 222, .width = 80, .height = 30,
     .font = Font::System, .size = 12, .text = "Cancel",
     .accessibleName = "Cancel",
     .accessibleDescription = "Stops the reading, the comparison or the chance baseline"},
    {.name = names::CopyBtn,
     .left = 812, .top = 222, .width = 178, .height = 30,
     .font = Font::System, .size = 12, .text = "Copy as TSV",
     .accessibleName = "Copy as TSV",
     .accessibleDescription = "Puts every table of the results on the clipboard, tab-separated"},
    {.name = names::StaleLbl,
     .left = 10, .top = 258, .width = 980, .height = 20,
     .font = Font::System, .size = 12, .bold = true,
     .text = kStaleLine,
     .anchors = tk::AnchorLeft | tk::AnchorRight,
     .takesFocus = false,
     .accessibleName = kStaleLine,
     .accessibleDescription = "Shown while the results below belong to an earlier list or "
                              "earlier choices"},
    {.name = names::ResultTabs,
     .left = 10, .top = 280, .width = 980, .height = 324,
     .font = Font::System, .size = 12,
     .anchors = tk::AnchorAll,
     .accessibleName = "Results",
     .accessibleDescription = "The tables of the comparison, one on each page"},
    // The pages of ResultTabs come here, one for each table in calc::ManyTableDesigns().
    {.name = names::NotesFld,
     .left = 10, .top = 612, .width = 980, .height = 100,
     .font = Font::System, .size = 12,
     .readOnly = true, .scrollBar = true,
     .anchors = tk::AnchorLeft | tk::AnchorRight | tk::AnchorBottom,
     .accessibleName = "Comparison notes",
     .accessibleDescription = "How the rows were lined up, what the readings passed over, how "
                              "the consensus ended, the state of the baseline, and the sources "
                              "of the methods"},
};
// clang-format on

const std::vector<tk::ControlDesign> &Controls() {
    static const std::vector<tk::ControlDesign> controls = [] {
        std::vector<tk::ControlDesign> rows(std::begin(kControls), std::end(kControls) - 1);
        for (const calc::ResultKind table : PagedKinds()) {
            const calc::PageDesign &page = PageOf(table);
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

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::int64_t> WholeNumber(const QString &field, std::int64_t least,
                                        std::int64_t most) {
    const QString text = field.trimmed();
    bool digits = !text.isEmpty() && text.size() <= 18;
    for (const QChar ch : text)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const qint64 number = digits ? text.toLongLong() : -1;
    if (number < least || number > most)
        return std::nullopt;
    return number;
}

} // namespace

ManyWnd::ManyWnd() : tk::Window(kWindow) {
    CreateControls();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { StopWork(); });
}

ManyWnd::~ManyWnd() {
    StopWork();
}

void ManyWnd::CreateControls() {
    CreateControlsFrom(Controls());
    tk::ListTable *list = SolutionList();
    list->SetEditableColumn(NameColumn);
    list->SetHeader({QStringLiteral("Solution"), QStringLiteral("Variables"),
                     QStringLiteral("Factors"), QStringLiteral("From")});
    list->setColumnWidth(NameColumn, 300);
    list->Edited = [this](tk::ListTable &l, int row, const QString &name) {
        SolutionList_Edited(l, row, name);
    };
    list->FilesDropped = [this](tk::ListTable &l, const QStringList &paths) {
        SolutionList_FilesDropped(l, paths);
    };
    list->DeletePressed = [this](tk::ListTable &) { RemoveBtn_Action(*RemoveBtn()); };
    AddFilesBtn()->Action = [this](tk::PushButton &b) { AddFilesBtn_Action(b); };
    AddClipboardBtn()->Action = [this](tk::PushButton &b) { AddClipboardBtn_Action(b); };
    RemoveBtn()->Action = [this](tk::PushButton &b) { RemoveBtn_Action(b); };
    CompareBtn()->Action = [this](tk::PushButton &b) { CompareBtn_Action(b); };
    CancelBtn()->Action = [this](tk::PushButton &b) { CancelBtn_Action(b); };
    CopyBtn()->Action = [this](tk::PushButton &b) { CopyBtn_Action(b); };
    TargetLbl()->setBuddy(TargetBox());
    RotationLbl()->setBuddy(RotationBox());
    TargetBox()->Changed = [this](tk::PopupMenu &) { Input_Changed(); };
    RotationBox()->Changed = [this](tk::PopupMenu &) { Input_Changed(); };
    BlanksBox()->Toggled = [this](tk::CheckBox &) { Input_Changed(); };
    // The window's own keys, wherever the focus is, ahead of the bar's (Ctrl+O opens Solution A
    // in the Compare window).
    TakeKey(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { AddFilesBtn_Action(*AddFilesBtn()); });
    TakeKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
            [this] { AddClipboardBtn_Action(*AddClipboardBtn()); });
    for (const calc::ResultKind table : PagedKinds()) {
        ResultTbl(table)->setAccessibleName(ResultPage(table)->accessibleName());
        ResultTbl(table)->setAccessibleDescription(ResultPage(table)->accessibleDescription());
        if (PageOf(table).HeatMap)
            Control(PageName<tk::HeatMap>(table))->OrderBox()->hide(); // the columns keep order
    }
    Control(PageName<tk::HeatMap>(calc::ResultKind::ManyFactors))
        ->SetAxisTitles(QStringLiteral("Solution"), QStringLiteral("Factor of the target"));
    Control(PageName<tk::HeatMap>(calc::ResultKind::ManyBetween))
        ->SetAxisTitles(QStringLiteral("Solution"), QStringLiteral("Solution"));
    CancelBtn()->setEnabled(false);
    CopyBtn()->setEnabled(false);
    StaleLbl()->hide();
}

tk::Label *ManyWnd::ListCaption() const {
    return Control(names::ListCaption);
}
tk::ListTable *ManyWnd::SolutionList() const {
    return Control(names::SolutionList);
}
tk::PushButton *ManyWnd::AddFilesBtn() const {
    return Control(names::AddFilesBtn);
}
tk::PushButton *ManyWnd::AddClipboardBtn() const {
    return Control(names::AddClipboardBtn);
}
tk::PushButton *ManyWnd::RemoveBtn() const {
    return Control(names::RemoveBtn);
}
tk::Label *ManyWnd::TargetLbl() const {
    return Control(names::TargetLbl);
}
tk::PopupMenu *ManyWnd::TargetBox() const {
    return Control(names::TargetBox);
}
tk::Label *ManyWnd::RotationLbl() const {
    return Control(names::RotationLbl);
}
tk::PopupMenu *ManyWnd::RotationBox() const {
    return Control(names::RotationBox);
}
tk::CheckBox *ManyWnd::BlanksBox() const {
    return Control(names::BlanksBox);
}
tk::PushButton *ManyWnd::CompareBtn() const {
    return Control(names::CompareBtn);
}
tk::Label *ManyWnd::DrawsLabel() const {
    return Control(names::DrawsLabel);
}
tk::TextArea *ManyWnd::DrawsFld() const {
    return Control(names::DrawsFld);
}
tk::ProgressBar *ManyWnd::ProgressBar() const {
    return Control(names::ProgressBar);
}
tk::PushButton *ManyWnd::CancelBtn() const {
    return Control(names::CancelBtn);
}
tk::PushButton *ManyWnd::CopyBtn() const {
    return Control(names::CopyBtn);
}
tk::Label *ManyWnd::StaleLbl() const {
    return Control(names::StaleLbl);
}
tk::TabPanel *ManyWnd::ResultTabs() const {
    return Control(names::ResultTabs);
}
QWidget *ManyWnd::ResultPage(calc::ResultKind kind) const {
    if (PageOf(kind).HeatMap)
        return Control(PageName<tk::HeatMap>(kind));
    return Control(PageName<tk::TablePage>(kind));
}
tk::Table *ManyWnd::ResultTbl(calc::ResultKind kind) const {
    return PageOf(kind).HeatMap ? Control(PageName<tk::HeatMap>(kind))->Grid()
                                : Control(PageName<tk::TablePage>(kind))->Grid();
}
tk::TextArea *ManyWnd::NotesFld() const {
    return Control(names::NotesFld);
}

void ManyWnd::AddMenuHandlers() {
    AddMenuHandler(cmd::ControlMenuItem, [this] { return ControlMenuItem_Action(); });
    AddMenuHandler(cmd::DescriptionMenuItem, [this] { return DescriptionMenuItem_Action(); });
    AddMenuHandler(cmd::CompareNow, [this] { return CompareNow_Action(); });
    AddMenuHandler(cmd::SaveResults, [this] { return SaveResults_Action(); });
    AddMenuHandler(cmd::Print, [this] { return Print_Action(); });
}

// Reads a solution's text with the options; the reader's message when it cannot be read.
std::string ManyWnd::Read(const Entry &entry, const calc::ReadOptions &options,
                          calc::NamedSolution &out) {
    calc::SolutionReading reading =
        calc::ReadSolution(entry.Text, calc::ReaderLabel(entry.Name), options);
    if (!reading.Read)
        return reading.Problem;
    out = {entry.Name, entry.From, std::move(reading.Result)};
    return {};
}

std::string ManyWnd::UniqueName(const std::string &wanted) const {
    const auto taken = [this](const std::string &name) {
        return std::any_of(mEntries.begin(), mEntries.end(),
                           [&name](const Entry &e) { return e.Name == name; });
    };
    std::string name = wanted;
    for (int n = 2; taken(name); ++n)
        name = wanted + " (" + std::to_string(n) + ")";
    return name;
}

void ManyWnd::AddFilesBtn_Action(tk::PushButton &) {
    const QStringList paths = tk::FileDialog::OpenFiles(QStringLiteral("Add Solution Files"),
                                                        QString::fromLatin1(kSolutionFiles));
    if (!paths.isEmpty())
        AddFiles(paths);
}

void ManyWnd::SolutionList_FilesDropped(tk::ListTable &, const QStringList &paths) {
    AddFiles(paths);
}

void ManyWnd::AddClipboardBtn_Action(tk::PushButton &) {
    const QString text = tk::Clipboard::Text();
    if (text.trimmed().isEmpty()) {
        tk::MessageDialog::Show(QStringLiteral("The clipboard holds no text: copy the loadings "
                                               "of a solution first. The list is left as it "
                                               "was."));
        return;
    }
    AddText(text);
}

void ManyWnd::AddFiles(const QStringList &paths) {
    const calc::ReadOptions options{.BlankCellsAsZero = BlanksBox()->isChecked()};
    std::vector<QByteArray> files;
    for (const QString &path : paths)
        files.push_back(QFile::encodeName(path));
    StartAdding([files, options](const std::stop_token &stop) {
        Added added;
        for (const QByteArray &path : files) {
            if (stop.stop_requested())
                break;
            const FileReading file =
                ReadSolutionFile(path, kMostCharacters, QStringLiteral("the list"));
            if (!file.Problem.isEmpty()) {
                added.Problems.push_back(file.Problem.toStdString());
                continue;
            }
            const std::string name =
                QFileInfo(QFile::decodeName(path)).completeBaseName().toStdString();
            Entry entry{name, QFileInfo(QFile::decodeName(path)).fileName().toStdString(),
                        file.Text.toStdString()};
            calc::NamedSolution read;
            if (const std::string problem = Read(entry, options, read); !problem.empty()) {
                added.Problems.push_back("The solution " + FileName(path).toStdString() +
                                         " is not added: " + problem);
                continue;
            }
            entry.Variables = read.Loadings.Variables;
            entry.Factors = read.Loadings.Factors;
            added.Entries.push_back(std::move(entry));
        }
        return added;
    });
}

void ManyWnd::AddText(const QString &text) {
    const calc::ReadOptions options{.BlankCellsAsZero = BlanksBox()->isChecked()};
    StartAdding([options, text = text.toStdString()](const std::stop_token &) {
        Added added;
        Entry entry{"", "clipboard", text}; // named once it is added
        calc::NamedSolution read;
        if (const std::string problem = Read(entry, options, read); !problem.empty()) {
            added.Problems.push_back("The solution on the clipboard is not added: " + problem);
            return added;
        }
        entry.Variables = read.Loadings.Variables;
        entry.Factors = read.Loadings.Factors;
        added.Entries.push_back(std::move(entry));
        return added;
    });
}

void ManyWnd::StartAdding(std::function<Added(const std::stop_token &)> read) {
    if (mAdding.Running()) {
        mPendingReads.push_back(std::move(read)); // one reading at a time, in order
        return;
    }
    ProgressBar()->SetBusy();
    CancelBtn()->setEnabled(true);
    mAdding.Start(
        [this, read = std::move(read)](const std::stop_token &stop, const BackgroundRun::Post &) {
            auto added = std::make_shared<Added>(read(stop));
            return BackgroundRun::Step([this, added] { Adding_Done(*added); });
        });
}

void ManyWnd::Adding_Done(Added &added) {
    ProgressBar()->SetProgress(0, 0);
    CancelBtn()->setEnabled(mComparison.Running() || mBaselineRun.Running());
    bool changed = false;
    for (Entry &entry : added.Entries) {
        if (mEntries.size() >= calc::kMaxSolutions) {
            added.Problems.push_back("The list holds at most " +
                                     std::to_string(calc::kMaxSolutions) +
                                     " solutions: " + entry.Name + " is not added.");
            continue;
        }
        if (entry.From == "clipboard")
            entry.Name = "Solution " + std::to_string(++mClipboardCount);
        entry.Name = UniqueName(entry.Name);
        mEntries.push_back(std::move(entry));
        changed = true;
    }
    if (changed) {
        ShowList();
        Input_Changed();
    }
    for (const std::string &problem : added.Problems)
        tk::MessageDialog::Show(Text(problem));
    if (!mPendingReads.empty()) {
        auto next = std::move(mPendingReads.front());
        mPendingReads.erase(mPendingReads.begin());
        StartAdding(std::move(next));
    } else if (mCompareAfterAdding) {
        mCompareAfterAdding = false;
        CompareBtn_Action(*CompareBtn());
    }
}

void ManyWnd::SolutionList_Edited(tk::ListTable &list, int row, const QString &name) {
    if (row < 0 || static_cast<std::size_t>(row) >= mEntries.size())
        return;
    Entry &entry = mEntries[static_cast<std::size_t>(row)];
    const std::string wanted = name.trimmed().toStdString();
    const bool taken = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry &e) {
        return &e != &entry && e.Name == wanted;
    });
    if (wanted.empty() || taken) {
        list.SetCell(row, NameColumn, Text(entry.Name));
        tk::MessageDialog::Show(
            wanted.empty() ? QStringLiteral("A solution needs a name: it keeps \u201C%1\u201D.")
                                 .arg(Text(entry.Name))
                           : QStringLiteral("Another solution is named \u201C%1\u201D: each "
                                            "needs a name of its own. It keeps \u201C%2\u201D.")
                                 .arg(Text(wanted), Text(entry.Name)));
        return;
    }
    if (wanted == entry.Name)
        return;
    entry.Name = wanted;
    list.SetCell(row, NameColumn, Text(wanted));
    ShowTargets();
    Input_Changed();
}

void ManyWnd::RemoveBtn_Action(tk::PushButton &) {
    const std::vector<int> rows = SolutionList()->SelectedRows();
    if (rows.empty())
        return;
    // From the last, so that the rows still to go keep their places.
    std::vector<int> last(rows.rbegin(), rows.rend());
    for (const int row : last)
        mEntries.erase(mEntries.begin() + row);
    ShowList();
    Input_Changed();
}

void ManyWnd::ShowList() {
    tk::ListTable *list = SolutionList();
    list->setRowCount(0);
    for (const Entry &e : mEntries)
        list->AddRow(
            {Text(e.Name), QString::number(e.Variables), QString::number(e.Factors), Text(e.From)});
    ShowTargets();
}

// The target's choices: the consensus, then each solution by name; the choice stays on the
// solution it named while that is still listed.
void ManyWnd::ShowTargets() {
    tk::PopupMenu *box = TargetBox();
    const QString chosen = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QString::fromUtf8(calc::kConsensusTarget));
    for (const Entry &e : mEntries)
        box->addItem(Text(e.Name));
    box->setCurrentIndex(std::max(0, box->findText(chosen)));
}

void ManyWnd::CompareBtn_Action(tk::PushButton &) {
    if (mAdding.Running()) {
        mCompareAfterAdding = true; // the solutions being read are compared with the others
        return;
    }
    StopWork();
    if (mEntries.size() < 2) {
        tk::MessageDialog::Show(QStringLiteral("Add at least two solutions to compare."));
        return;
    }
    Choices choices;
    choices.Reading.BlankCellsAsZero = BlanksBox()->isChecked();
    const int target = TargetBox()->currentIndex();
    if (target > 0)
        choices.Options.Target = static_cast<std::size_t>(target - 1);
    choices.Options.Oblique = RotationBox()->currentIndex() == static_cast<int>(Rotation::Oblique);
    if (choices.Options.Oblique && !choices.Options.Target) {
        tk::MessageDialog::Show(QStringLiteral("The oblique rotation turns each solution toward "
                                               "a solution: choose one as the target, or the "
                                               "orthogonal rotation."));
        return;
    }
    const std::optional<std::int64_t> draws = WholeNumber(DrawsFld()->Text(), 1, calc::kMaxDraws);
    if (!draws) {
        tk::MessageDialog::Show(QStringLiteral("Baseline draws must be a whole number from 1 to "
                                               "%1.")
                                    .arg(calc::kMaxDraws));
        return;
    }
    choices.Draws = *draws;
    choices.Run.Version = QCoreApplication::applicationVersion().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    choices.Run.When = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    choices.Run.Draws = *draws;
    choices.Run.BlankCellsAsZero = choices.Reading.BlankCellsAsZero;
    ProgressBar()->SetBusy();
    CancelBtn()->setEnabled(true);
    mComparison.Start([this, entries = mEntries, choices](const std::stop_token &stop,
                                                          const BackgroundRun::Post &) {
        auto compared = std::make_shared<Compared>();
        std::vector<calc::NamedSolution> solutions(entries.size());
        std::string problem;
        for (std::size_t s = 0; s < entries.size() && problem.empty(); ++s)
            if (const std::string p = Read(entries[s], choices.Reading, solutions[s]); !p.empty())
                problem = "The solution \u201C" + entries[s].Name + "\u201D cannot be read: " + p;
        if (problem.empty()) {
            calc::SetReading set = calc::LineUp(std::move(solutions), choices.Options.Target);
            if (set.Read) {
                compared->Set = std::move(set.Set);
                compared->Figures = calc::CompareMany(compared->Set, choices.Options, 0, stop);
                compared->Settings =
                    calc::ManySettings(choices.Run, compared->Set, compared->Figures);
            } else {
                problem = set.Problem;
            }
        }
        std::shared_ptr<const Compared> result =
            problem.empty() && compared->Figures.Complete ? compared : nullptr;
        return BackgroundRun::Step(
            [this, result, problem, choices] { Comparison_Done(result, problem, choices); });
    });
}

void ManyWnd::Comparison_Done(std::shared_ptr<const Compared> compared, const std::string &problem,
                              const Choices &choices) {
    ProgressBar()->SetProgress(0, 0);
    CancelBtn()->setEnabled(false);
    if (!compared) {
        MarkStale(true);
        if (!problem.empty())
            tk::MessageDialog::Show(Text(problem));
        return;
    }
    mCompared = std::move(compared);
    mShown = std::make_shared<Shown>();
    mShown->Comparison = mCompared;
    ShowResults();
    CopyBtn()->setEnabled(true);
    MarkStale(false);
    StartBaseline(choices.Draws);
    ShowNotes();
}

calc::Results ManyWnd::ResultsShown() const {
    mShown->Many = {&mShown->Comparison->Set, &mShown->Comparison->Figures,
                    mShown->Chance ? &*mShown->Chance : nullptr};
    return calc::Results{.Many = &mShown->Many, .Settings = &mShown->Comparison->Settings};
}

std::vector<calc::ResultTable> ManyWnd::TablesShown() const {
    return mShown ? calc::ManyResultTables(ResultsShown()) : std::vector<calc::ResultTable>();
}

void ManyWnd::ShowResults() {
    for (const calc::ResultKind kind : PagedKinds())
        ShowTable(kind);
}

void ManyWnd::ShowTable(calc::ResultKind kind) {
    tk::Table *view = ResultTbl(kind);
    const calc::Results results = ResultsShown();
    const bool own = kind != calc::ResultKind::Settings && kind != calc::ResultKind::References;
    const QString line = own ? Text(calc::PageLine(calc::ManyDesignOf(kind), results)) : QString();
    if (auto *page = dynamic_cast<tk::TablePage *>(ResultPage(kind)))
        page->SetLine(line);
    view->setAccessibleDescription(ResultPage(kind)->accessibleDescription() +
                                   (line.isEmpty() ? QString() : QStringLiteral(". ") + line));
    const std::vector<calc::ResultTable> tables = calc::ManyResultTables(results);
    const auto found =
        std::find_if(tables.begin(), tables.end(),
                     [kind](const calc::ResultTable &t) { return t.Kind() == kind; });
    if (found == tables.end()) { // it does not apply
        view->Clear();
        return;
    }
    // The view keeps what its cells are made from alive, and makes each cell as it is shown.
    const auto table = std::make_shared<const calc::ResultTable>(*found);
    QStringList header;
    for (std::size_t j = 0; j < table->Columns(); ++j)
        header << Text(table->Header(j));
    const bool heat = PageOf(kind).HeatMap;
    view->SetContents(
        header, static_cast<int>(table->Rows()),
        [table, shown = mShown, heat](int row, int column) {
            const calc::ResultCell cell =
                table->Cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
            tk::TableCell out;
            out.Shown = Text(calc::Shown(cell));
            out.Copied = Text(cell.IsNumber ? calc::Exact(cell) : cell.Text);
            out.Number = cell.IsNumber;
            out.Shaded = heat && cell.IsNumber;
            out.Value = cell.Value;
            out.Bold = cell.Marked;
            return out;
        },
        [table, shown = mShown](int row) { return table->Marked(static_cast<std::size_t>(row)); });
}

void ManyWnd::ShowNotes() {
    if (!mShown)
        return;
    QString text;
    const auto line = [&text](const QString &part) { text += part + QLatin1String("\r\n"); };
    for (const std::string &note : calc::ManyNotes(*ResultsShown().Many))
        line(Text(note));
    // The heat map's page has no line of its own: its readings come here.
    line(Text(calc::PageLine(calc::ManyDesignOf(calc::ResultKind::ManyFactors), ResultsShown())));
    if (BaselineRunning())
        line(QStringLiteral("Chance baseline: running, %1 draws for each solution.")
                 .arg(mBaselineTotal / static_cast<std::int64_t>(mCompared->Set.Solutions.size())));
    else if (mShown->Chance && mShown->Chance->Complete)
        line(QStringLiteral("Chance baseline: %1 draws for each solution done.")
                 .arg(mBaselineTotal / static_cast<std::int64_t>(mCompared->Set.Solutions.size())));
    else if (mShown->Chance)
        line(QStringLiteral("Chance baseline: %1 after %2 of %3 draws; press Compare to run it "
                            "again.")
                 .arg(mBaselineCancelled ? QStringLiteral("cancelled") : QStringLiteral("stopped"))
                 .arg(mShown->Chance->Done)
                 .arg(mBaselineTotal));
    for (const std::string &reference : calc::ManyReferences())
        line(Text(reference));
    NotesFld()->SetText(text);
}

void ManyWnd::StartBaseline(std::int64_t draws) {
    const std::shared_ptr<const Compared> compared = mCompared;
    mBaselineDone = 0;
    mBaselineTotal = calc::BaselineDrawCount(compared->Set.VariableNames.size(), draws) *
                     static_cast<std::int64_t>(compared->Set.Solutions.size());
    mBaselineCancelled = false;
    ProgressBar()->SetProgress(0, mBaselineTotal);
    CancelBtn()->setEnabled(true);
    mBaselineRun.Start(
        [this, compared, draws](const std::stop_token &stop, const BackgroundRun::Post &post) {
            const auto progress = [this, &post](std::int64_t done, std::int64_t total) {
                post([this, done, total] {
                    mBaselineDone = std::max(mBaselineDone, done);
                    ProgressBar()->SetProgress(mBaselineDone, total);
                });
            };
            auto baseline = std::make_shared<const calc::ManyBaseline>(
                calc::RunManyBaseline(compared->Set, compared->Figures, draws, 0, stop, progress));
            return BackgroundRun::Step([this, baseline] { Baseline_Done(*baseline); });
        });
}

void ManyWnd::Baseline_Done(const calc::ManyBaseline &baseline) {
    CancelBtn()->setEnabled(false);
    ProgressBar()->SetProgress(baseline.Done, mBaselineTotal);
    mShown = std::make_shared<Shown>(Shown{mCompared, baseline, {}});
    // The tables the baseline marks are made again; the others keep their selection.
    for (const calc::ResultKind kind :
         {calc::ResultKind::ManyFactors, calc::ResultKind::ManyBaseline})
        ShowTable(kind);
    ShowNotes();
}

void ManyWnd::StopWork() {
    if (mAdding.Running()) {
        mAdding.Stop();
        mPendingReads.clear();
        mCompareAfterAdding = false;
        ProgressBar()->SetProgress(0, 0);
    }
    if (mComparison.Running()) {
        mComparison.Stop();
        ProgressBar()->SetProgress(0, 0);
    }
    if (mBaselineRun.Running()) {
        mBaselineRun.Stop();
        calc::ManyBaseline stopped;
        stopped.Done = mBaselineDone;
        if (mShown)
            mShown->Chance = stopped;
    }
    CancelBtn()->setEnabled(false);
}

void ManyWnd::CancelBtn_Action(tk::PushButton &) {
    if (mBaselineRun.Running()) {
        mBaselineRun.RequestStop(); // it reports back, stopped, and the notes say so
        mBaselineCancelled = true;
    }
    if (mAdding.Running()) {
        mAdding.RequestStop(); // what it has read so far is added
        mPendingReads.clear();
        mCompareAfterAdding = false;
    }
    if (mComparison.Running())
        mComparison.RequestStop();
    CancelBtn()->setEnabled(false);
}

void ManyWnd::Input_Changed() {
    if (mComparison.Running())
        StopWork();
    if (!mStale)
        MarkStale(true);
}

void ManyWnd::MarkStale(bool stale) {
    if (!mCompared)
        return;
    if (stale && BaselineRunning()) {
        StopWork();
        ShowNotes();
    }
    mStale = stale;
    StaleLbl()->setVisible(stale);
    if (stale) {
        auto *dim = new QGraphicsOpacityEffect(ResultTabs());
        dim->setOpacity(0.45);
        ResultTabs()->setGraphicsEffect(dim);
    } else {
        ResultTabs()->setGraphicsEffect(nullptr);
    }
}

bool ManyWnd::SaidStale(const QString &action) const {
    if (!mStale)
        return false;
    tk::MessageDialog::Show(QStringLiteral("The results shown belong to the earlier list or "
                                           "choices, so %1: press Compare to compare the "
                                           "solutions listed now.")
                                .arg(action));
    return true;
}

void ManyWnd::CopyBtn_Action(tk::PushButton &) {
    if (SaidStale(QStringLiteral("they are not copied")))
        return;
    tk::Clipboard::SetText(ExchangeText());
}

QString ManyWnd::ExchangeText() const {
    return mShown ? Text(calc::ExchangeText(TablesShown())) : QString();
}

void ManyWnd::Event_Close() {
    StopWork();
    ShowNotes();
}

// File ▸ Compare (Ctrl+Return): Compare, wherever the focus is.
bool ManyWnd::CompareNow_Action() {
    CompareBtn_Action(*CompareBtn());
    return false;
}

bool ManyWnd::ControlMenuItem_Action() {
    ui::ControlWnd()->Show();
    return false;
}

bool ManyWnd::DescriptionMenuItem_Action() {
    ui::DescriptionWnd()->Show();
    return false;
}

bool ManyWnd::SaveResults_Action() {
    if (!mShown || SaidStale(QStringLiteral("they are not saved")))
        return false;
    const QString path = tk::FileDialog::SaveFile(
        QStringLiteral("Save Results"),
        {QStringLiteral("Tab-separated text (*.tsv)"), QStringLiteral("Excel workbook (*.xlsx)")},
        QStringLiteral("solutions.tsv"));
    if (path.isEmpty())
        return false;
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    const std::string problem = calc::SaveResults(TablesShown(), file, calc::FormatOf(file));
    if (!problem.empty())
        tk::MessageDialog::Show(Text(problem));
    return false;
}

bool ManyWnd::Print_Action() {
    if (!mShown || SaidStale(QStringLiteral("they are not printed")))
        return false;
    const std::unique_ptr<QPrinter> printer = tk::PrinterSetup::ShowPrinterDialog();
    if (!printer)
        return false;
    QString text = Text(calc::ManyPrintText(TablesShown()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument document;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.print(printer.get());
    return false;
}

bool ManyWnd::CommandAvailable(const tk::Command &command) const {
    return (command != cmd::Print && command != cmd::SaveResults) || mShown != nullptr;
}

class ManyWnd *ManyWnd() {
    return tk::Instance<class ManyWnd>();
}

} // namespace ui
