// The Report window's design table, its handlers and its accessors; see reportwnd.h.
#include "ui/reportwnd.h"

#include "calc/report.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace ui {

namespace {

using tk::Font;
using tk::Kind;

// The report's lines are at most 72 characters; the area is wide enough for them in the
// fixed-pitch font, so that its tables are never wrapped.
// clang-format off
const tk::WindowDesign kWindow{
    .title = "Report",
    .width = 600,
    .height = 560,
    .resizable = true,
    .minWidth = 300,
    .minHeight = 200,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .frame = tk::Frame::Document,
    .closeBox = true,
    .minimiseBox = true,
    .maximiseBox = true,
    .menuBarShown = true,
    .visible = true,
    .initialFocus = "ReportFld",
    .accessibleName = "Report",
};

const tk::ControlDesign kControls[] = {
    {.name = "ReportFld", .kind = Kind::TextArea, .tab = 0,
     .left = 0, .top = 0, .width = 600, .height = 510,
     .font = Font::Courier, .size = 12,
     .readOnly = true, .scrollBar = true,
     .anchors = tk::AnchorAll,
     .accessibleName = "Report",
     .accessibleDescription = "The report on the last completed calculation"},
    {.name = "CopyBtn", .kind = Kind::PushButton, .tab = 1,
     .left = 480, .top = 520, .width = 110, .height = 30,
     .font = Font::System, .size = 12, .text = "Copy report",
     .anchors = tk::AnchorRight | tk::AnchorBottom,
     .accessibleName = "Copy report",
     .accessibleDescription = "Puts the whole report on the clipboard as plain text"},
};
// clang-format on

QPointer<class ReportWnd> &Current() {
    static QPointer<class ReportWnd> window;
    return window;
}

} // namespace

ReportWnd::ReportWnd() : tk::Window(kWindow) {
    CreateControls();
}

void ReportWnd::CreateControls() {
    CreateControls0();
}

void ReportWnd::CreateControls0() {
    CreateControlsFrom(kControls);
    CopyBtn()->Action = [this](tk::PushButton &b) { CopyBtn_Action(b); };
}

tk::TextArea *ReportWnd::ReportFld() const {
    return Control<tk::TextArea>("ReportFld");
}
tk::PushButton *ReportWnd::CopyBtn() const {
    return Control<tk::PushButton>("CopyBtn");
}

void ReportWnd::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("ControlMenuItem"), [this] { return ControlMenuItem_Action(); });
    AddMenuHandler(QStringLiteral("DescriptionMenuItem"),
                   [this] { return DescriptionMenuItem_Action(); });
}

void ReportWnd::ShowReport(const std::string &count, const std::string &factor1,
                           const std::string &factor2) {
    const std::string text = calc::RenderReport(calc::MakeReport(count, factor1, factor2));
    ReportFld()->SetText(QString::fromStdString(text));
    ReportFld()->SetSelectionStart(0); // a new report is read from its top
}

void ReportWnd::CopyBtn_Action(tk::PushButton &) {
    // setText offers plain text only, with the report's CR LF line ends.
    QGuiApplication::clipboard()->setText(ReportFld()->Text());
}

bool ReportWnd::ControlMenuItem_Action() {
    ui::ControlWnd()->Show();
    return false;
}

bool ReportWnd::DescriptionMenuItem_Action() {
    ui::DescriptionWnd()->Show();
    return false;
}

class ReportWnd *ReportWnd() {
    Current() = tk::Instance<class ReportWnd>();
    return Current().data();
}

class ReportWnd *OpenReportWnd() {
    class ReportWnd *window = Current();
    return window && !window->IsClosed() ? window : nullptr;
}

} // namespace ui
