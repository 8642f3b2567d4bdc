// The Compare Many Solutions window: a list of factor solutions of the same variables (from
// files, dropped files or the clipboard), each rotated toward a target (one of them, or their
// generalized Procrustes consensus), with the congruence of every factor, solution and variable
// after the rotation, the aligned solutions two by two and a chance baseline per solution. The
// reading, the comparison and the baseline run off the GUI thread with progress and Cancel;
// results whose input has changed since are marked as the earlier input's; closing the window
// only hides it, with everything it holds.
#pragma once

#include "app/toolkit/controls.h"
#include "app/toolkit/listtable.h"
#include "app/toolkit/panels.h"
#include "app/toolkit/tables.h"
#include "app/toolkit/window.h"
#include "calc/compare/manytext.h"
#include "ui/backgroundrun.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ManyWnd : public tk::Window {
public:
    ManyWnd();
    ~ManyWnd() override;

    tk::Label *ListCaption() const;
    tk::ListTable *SolutionList() const;
    tk::PushButton *AddFilesBtn() const;
    tk::PushButton *AddClipboardBtn() const;
    tk::PushButton *RemoveBtn() const;
    tk::Label *TargetLbl() const;
    tk::PopupMenu *TargetBox() const;
    tk::Label *RotationLbl() const;
    tk::PopupMenu *RotationBox() const;
    tk::CheckBox *BlanksBox() const;
    tk::PushButton *CompareBtn() const;
    tk::Label *DrawsLabel() const;
    tk::TextArea *DrawsFld() const;
    tk::ProgressBar *ProgressBar() const;
    tk::PushButton *CancelBtn() const;
    tk::PushButton *CopyBtn() const;
    tk::Label *StaleLbl() const;
    tk::TabPanel *ResultTabs() const;
    QWidget *ResultPage(calc::ResultKind kind) const;
    tk::Table *ResultTbl(calc::ResultKind kind) const;
    tk::TextArea *NotesFld() const;

    void AddFilesBtn_Action(tk::PushButton &button);
    void AddClipboardBtn_Action(tk::PushButton &button);
    void RemoveBtn_Action(tk::PushButton &button);
    void CompareBtn_Action(tk::PushButton &button);
    void CancelBtn_Action(tk::PushButton &button);
    void CopyBtn_Action(tk::PushButton &button);
    void SolutionList_FilesDropped(tk::ListTable &list, const QStringList &paths);
    void SolutionList_Edited(tk::ListTable &list, int row, const QString &name);

    void Event_Close() override;
    bool CompareNow_Action();
    bool ControlMenuItem_Action();
    bool DescriptionMenuItem_Action();
    bool SaveResults_Action();
    bool Print_Action();
    bool CommandAvailable(const tk::Command &command) const override;

    // Adds solutions as Add Files… and a drop do, from these files, and as Add from Clipboard
    // does, from this text; the reading runs off the GUI thread.
    void AddFiles(const QStringList &paths);
    void AddText(const QString &text);

    // What Copy as TSV puts on the clipboard; empty before the first comparison.
    QString ExchangeText() const;
    std::size_t Solutions() const { return mEntries.size(); }
    bool Adding() const { return mAdding.Running(); }
    bool Comparing() const { return mComparison.Running(); }
    bool BaselineRunning() const { return mBaselineRun.Running(); }
    bool Stale() const { return mStale; }

protected:
    void AddMenuHandlers() override;

private:
    void CreateControls();

    // A solution of the list: its text as it came, read again at each comparison with the
    // options of that moment.
    struct Entry {
        std::string Name;
        std::string From; // the file's name, or "clipboard"
        std::string Text;
        std::size_t Variables = 0, Factors = 0; // as first read
    };
    // What a comparison needs of the window, taken when Compare is pressed.
    struct Choices {
        calc::ReadOptions Reading;
        calc::ManyOptions Options;
        std::int64_t Draws = 0;
        calc::RunSettings Run; // what the Settings table says
    };
    // A comparison that went through, and its last baseline.
    struct Compared {
        calc::SolutionSet Set;
        calc::ManyComparison Figures;
        std::vector<calc::SettingRow> Settings;
    };
    struct Shown {
        std::shared_ptr<const Compared> Comparison;
        std::optional<calc::ManyBaseline> Chance;
        calc::ManyResults Many;
    };
    // What reading the files or the text came to.
    struct Added {
        std::vector<Entry> Entries;
        std::vector<std::string> Problems;
    };

    static std::string Read(const Entry &entry, const calc::ReadOptions &options,
                            calc::NamedSolution &out);
    void StartAdding(std::function<Added(const std::stop_token &)> read);
    void Adding_Done(Added &added);
    void Comparison_Done(std::shared_ptr<const Compared> compared, const std::string &problem,
                         const Choices &choices);
    void StartBaseline(std::int64_t draws);
    void Baseline_Done(const calc::ManyBaseline &baseline);
    void StopWork();
    void Input_Changed();
    void MarkStale(bool stale);
    bool SaidStale(const QString &action) const;
    void ShowList();
    void ShowTargets();
    void ShowResults();
    void ShowTable(calc::ResultKind kind);
    void ShowNotes();
    std::string UniqueName(const std::string &wanted) const;
    calc::Results ResultsShown() const;
    std::vector<calc::ResultTable> TablesShown() const;

    // Readings asked for while one runs, in order; and a Compare pressed meanwhile, run once the
    // list is complete.
    std::vector<std::function<Added(const std::stop_token &)>> mPendingReads;
    bool mCompareAfterAdding = false;
    std::vector<Entry> mEntries;
    int mClipboardCount = 0; // the solutions named "Solution n" so far
    std::shared_ptr<const Compared> mCompared;
    std::shared_ptr<Shown> mShown;
    bool mStale = false;
    bool mBaselineCancelled = false;
    std::int64_t mBaselineDone = 0;
    std::int64_t mBaselineTotal = 0;
    BackgroundRun mAdding{*this};
    BackgroundRun mComparison{*this};
    BackgroundRun mBaselineRun{*this};
};

// The one Compare Many Solutions window, made on first use.
class ManyWnd *ManyWnd();

} // namespace ui
