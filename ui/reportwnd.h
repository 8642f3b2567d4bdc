// The Report window: the report on the main window's last completed calculation (the figures
// behind c, its reading against the published bands, Pearson's r, the influence of each
// variable, a chance baseline), as read-only text that can be selected and copied whole, beside
// a scatter plot of the loadings; File ▸ Print… prints both.
#pragma once

#include "app/toolkit/controls.h"
#include "app/toolkit/scatterplot.h"
#include "app/toolkit/window.h"

#include <QRectF>

#include <string>

class QPrinter;

namespace calc {
struct CongruenceReport;
}

namespace ui {

class ReportWnd : public tk::Window {
public:
    ReportWnd();

    tk::TextArea *ReportFld() const;
    tk::PushButton *CopyBtn() const;
    tk::ScatterPlot *PlotArea() const;

    // Shows the report on the calculation that was given these three texts (count, Factor 1,
    // Factor 2), exactly as it read them, from its top.
    void ShowReport(const std::string &count, const std::string &factor1,
                    const std::string &factor2);

    void CopyBtn_Action(tk::PushButton &button);
    bool ControlMenuItem_Action();
    bool DescriptionMenuItem_Action();
    bool Print_Action();

    // Where the plot goes on its printed page: the page's printable area, in points from the
    // top-left corner of the paper.
    static QRectF PlotOnPage(const QPrinter &printer);

protected:
    void AddMenuHandlers() override;

private:
    void CreateControls();
    void CreateControls0();
    void ShowPlot(const calc::CongruenceReport &report);
};

// The one Report window, made on first use.
class ReportWnd *ReportWnd();
// The Report window if there is one (shown or hidden), else nullptr; never makes one.
class ReportWnd *OpenReportWnd();

} // namespace ui
