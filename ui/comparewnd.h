// The Compare window: two whole factor solutions pasted side by side and compared, factor by
// factor (the congruence matrix as a heat map, the best matching, the solution congruence), after
// an orthogonal Procrustes rotation of B toward A (per factor and per variable), after an
// oblique target rotation when it is chosen, and against a chance baseline of rotations that runs
// in the background with a progress bar and a Cancel button. The results can be selected and
// copied, copied whole as tab-separated text, printed, and a matched pair opened in the calculator.
// The comparison and the baseline run off the GUI thread; results whose input has changed since are
// marked as the earlier input's, and closing the window only hides it, with everything it holds.
#pragma once

#include "app/toolkit/controls.h"
#include "app/toolkit/panels.h"
#include "app/toolkit/tables.h"
#include "app/toolkit/window.h"
#include "calc/compare/comparetext.h"
#include "ui/backgroundrun.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ui {

class CompareWnd : public tk::Window {
public:
    CompareWnd();
    ~CompareWnd() override;

    tk::Label *CaptionA() const;
    tk::TextArea *SolutionA() const;
    tk::Label *CaptionB() const;
    tk::TextArea *SolutionB() const;
    tk::CheckBox *BlanksBox() const;
    tk::Label *RotationLbl() const;
    tk::PopupMenu *RotationBox() const;
    tk::Label *StartsLabel() const;
    tk::TextArea *StartsFld() const;
    tk::PushButton *CompareBtn() const;
    tk::Label *DrawsLabel() const;
    tk::TextArea *DrawsFld() const;
    tk::ProgressBar *BaselineBar() const;
    tk::PushButton *CancelBtn() const;
    tk::PushButton *OpenBtn() const;
    tk::PushButton *CopyBtn() const;
    tk::Label *StaleLbl() const;
    tk::TabPanel *ResultTabs() const;
    tk::HeatMap *CongruenceMap() const;
    // The page of a table of the results, with a line above the table (the heat map for the
    // congruence), and the table on it.
    QWidget *ResultPage(calc::ResultKind kind) const;
    tk::Table *ResultTbl(calc::ResultKind kind) const;
    tk::TextArea *NotesFld() const;

    void CompareBtn_Action(tk::PushButton &button);
    void CancelBtn_Action(tk::PushButton &button);
    void OpenBtn_Action(tk::PushButton &button);
    void CopyBtn_Action(tk::PushButton &button);
    void CongruenceMap_CurrentChanged(tk::Table &table, int row, int column);
    void MatchingTbl_CurrentChanged(tk::Table &table, int row, int column);

    void Event_Close() override;
    bool ControlMenuItem_Action();
    bool DescriptionMenuItem_Action();
    bool SaveResults_Action();
    bool Print_Action();
    // File ▸ Open Solution A… and B…: the platform's file dialog, then the file's text in the
    // field, as a paste over all it holds; a file dropped on either field goes the same way.
    bool OpenSolutionA_Action();
    bool OpenSolutionB_Action();
    bool CompareNow_Action();
    void Solution_FilesDropped(tk::TextArea &field, const QList<QByteArray> &paths);
    // Saving and printing need results.
    bool CommandAvailable(const tk::Command &command) const override;

    // What Copy as TSV puts on the clipboard; empty before the first comparison.
    QString ExchangeText() const;
    // A comparison is read and computed off the GUI thread between the press of Compare and
    // its results shown; then the baseline runs.
    bool Comparing() const { return mComparison.Running(); }
    bool BaselineRunning() const { return mBaselineRun.Running(); }
    // The results shown belong to an earlier input than the fields hold now.
    bool Stale() const { return mStale; }

protected:
    void AddMenuHandlers() override;

private:
    void CreateControls();
    void CreateControls0();
    void LayOut();

    // Gives the memory freed with released results back to the system (glibc's malloc_trim):
    // glibc keeps freed pages in its arenas otherwise (bench/compare_memory_bench.cpp).
    struct MemoryGivenBack {
        MemoryGivenBack() = default;
        MemoryGivenBack(const MemoryGivenBack &) = delete;
        MemoryGivenBack &operator=(const MemoryGivenBack &) = delete;
        ~MemoryGivenBack();
    };

    // A comparison that went through: the solutions as read and their statistics. The results
    // shown, the baseline's among them, are released with it.
    struct Compared {
        MemoryGivenBack GivenBack; // first, so that it acts once the members below are freed
        calc::SolutionPair Pair;
        calc::Comparison Figures;
        calc::LeaveOneOut LeftOut; // each variable left out of the rotation
        // The oblique target rotation, when it was chosen.
        std::optional<calc::ObliqueRotation> Oblique;
        std::vector<calc::SettingRow> Settings; // what it was made with
    };

    // What a comparison read from the fields came to, computed off the GUI thread.
    struct Outcome {
        std::vector<std::string> Problems; // empty when it went through
        std::shared_ptr<const Compared> Result;
    };
    // What Compare reads besides the pastes: how they are read and how B is rotated.
    struct Choices {
        calc::ReadOptions Reading;
        bool Oblique = false;
        std::optional<std::int64_t> Starts; // none when the field holds no valid number
        QString Draws;                      // the field's text, read when a baseline runs
        calc::RunSettings Run;              // as the Settings table records them
    };
    static Outcome CompareTexts(const std::string &a, const std::string &b, const Choices &choices,
                                const std::stop_token &stop,
                                const calc::BaselineProgress &progress);

    // The field's whole number from least to most, or none.
    static std::optional<std::int64_t> WholeNumber(const QString &field, std::int64_t least,
                                                   std::int64_t most);
    void Comparison_Done(Outcome &outcome, const Choices &choices);
    void Input_Changed();
    void MarkStale(bool stale);
    // Says why an action on the results does not act while they are stale; true when it said so.
    bool SaidStale(const QString &action) const;
    void ShowResults();
    void ShowMatching();
    void ShowTable(calc::ResultKind kind);
    void ShowLine(calc::ResultKind kind);
    void ShowMarks(calc::ResultKind kind);
    void ShowNotes();
    void SelectPair(std::size_t a, std::size_t b);
    void OpenFileInto(tk::TextArea &field, const QString &dialogTitle);
    void PutFileInto(tk::TextArea &field, const QByteArray &path);

    void StartBaseline(std::int64_t draws);
    // Stops a running comparison or baseline; a stopped baseline is noted as such.
    void StopWork();
    void Baseline_Progress(std::int64_t done, std::int64_t total);
    void Baseline_Done(const calc::Baseline &baseline);

    std::shared_ptr<const Compared> mCompared;
    std::optional<calc::Baseline> mBaseline; // the last run's, complete or stopped
    bool mBaselineCancelled = false;         // stopped by Cancel, not by a change or closing
    // What the tables shown are made from: the comparison, and its last baseline.
    struct Shown {
        std::shared_ptr<const Compared> Comparison;
        std::optional<calc::Baseline> Chance;
        calc::Results Results() const {
            calc::Results results{&Comparison->Pair, &Comparison->Figures,
                                  Chance ? &*Chance : nullptr, &Comparison->LeftOut,
                                  Comparison->Oblique ? &*Comparison->Oblique : nullptr};
            results.Settings = &Comparison->Settings;
            return results;
        }
    };
    std::shared_ptr<const Shown> mResults;
    std::size_t mPairA = 0, mPairB = 0; // the pair Open in calculator takes
    // The file each field holds as it was opened; empty once the field is edited, or for a paste.
    QString mFileA, mFileB;
    bool mStale = false;
    std::int64_t mBaselineDone = 0;
    std::int64_t mBaselineDraws = 0;
    BackgroundRun mComparison{*this};
    BackgroundRun mBaselineRun{*this};
};

// The one Compare window, made on first use.
class CompareWnd *CompareWnd();

} // namespace ui
