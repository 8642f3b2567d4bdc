// The main window's design table, its handlers and its accessor; see controlwnd.h.
#include "ui/controlwnd.h"

#include "app/toolkit/application.h"
#include "calc/congruence.h"
#include "ui/aboutwnd.h"
#include "ui/commands.h"
#include "ui/descriptionwnd.h"
#include "ui/pictures.h"
#include "ui/reportwnd.h"

namespace ui {

namespace {

using tk::Align;
using tk::Font;

// The names of the controls, each with its control's class: the table's rows and the
// accessors take them from here.
namespace names {
constexpr tk::ControlName<tk::TextArea> Nvariables{"Nvariables"};
constexpr tk::ControlName<tk::TextArea> InputFld1{"InputFld1"};
constexpr tk::ControlName<tk::TextArea> InputFld2{"InputFld2"};
constexpr tk::ControlName<tk::TextArea> OutFld{"OutFld"};
constexpr tk::ControlName<tk::PushButton> ClearBtn{"ClearBtn"};
constexpr tk::ControlName<tk::PushButton> CalculateBtn{"CalculateBtn"};
constexpr tk::ControlName<tk::Label> StaticText1{"StaticText1"};
constexpr tk::ControlName<tk::Label> StaticText3{"StaticText3"};
constexpr tk::ControlName<tk::Canvas> Canvas1{"Canvas1"};
constexpr tk::ControlName<tk::Label> StaticText2{"StaticText2"};
constexpr tk::ControlName<tk::Canvas> Canvas2{"Canvas2"};
} // namespace names

// clang-format off
const tk::WindowDesign kWindow{
    .title = "Kavo",
    .width = 500,
    .height = 480,
    .resizable = false,
    .frame = tk::Frame::Document,
    .closeBox = true,
    .whiteBackground = true,
    .menuBarShown = true,
    .visible = true,
    .initialFocus = names::Nvariables,
    .accessibleName = "Kavo",
};

// Creation order is tab order.
const tk::ControlDesign kControls[] = {
    {.name = names::Nvariables,
     .left = 237, .top = 146, .width = 44, .height = 20,
     .font = Font::System, .size = 14, .align = Align::Centre,
     .limit = 2, .focusRing = true,
     .accessibleName = "Number of variables",
     .accessibleDescription = "How many variables were analysed, from 2 to 99"},
    {.name = names::InputFld1,
     .left = 34, .top = 212, .width = 115, .height = 225,
     .font = Font::Courier, .size = 10,
     .scrollBar = true,
     .accessibleName = "Factor 1 loadings",
     .accessibleDescription = "The loadings of the first factor, one per line"},
    {.name = names::InputFld2,
     .left = 180, .top = 212, .width = 115, .height = 225,
     .font = Font::Courier, .size = 10,
     .scrollBar = true,
     .accessibleName = "Factor 2 loadings",
     .accessibleDescription = "The loadings of the second factor, one per line"},
    {.name = names::OutFld,
     .left = 373, .top = 258, .width = 75, .height = 22,
     .font = Font::Courier, .size = 14, .bold = true, .align = Align::Centre,
     .readOnly = true, .focusRing = true, .colour = 0x990000,
     .accessibleName = "Congruence coefficient",
     .accessibleDescription = "The result of the last calculation"},
    {.name = names::ClearBtn,
     .left = 373, .top = 407, .width = 80, .height = 30,
     .font = Font::System, .size = 12, .text = "Clear",
     .defaultButton = true,
     .accessibleName = "Clear",
     .accessibleDescription = "Empties the number of variables, both columns and the result"},
    {.name = names::CalculateBtn,
     .left = 373, .top = 353, .width = 80, .height = 30,
     .font = Font::System, .size = 12, .text = "Calculate",
     .defaultButton = true,
     .accessibleName = "Calculate",
     .accessibleDescription = "Computes the congruence coefficient of the two columns"},
    {.name = names::StaticText1,
     .left = 34, .top = 146, .width = 191, .height = 19,
     .font = Font::System, .size = 14, .text = "Number of variables (2-99):",
     .takesFocus = false,
     .accessibleName = "Number of variables (2-99):",
     .accessibleDescription = "Label of the number of variables"},
    {.name = names::StaticText3,
     .left = 35, .top = 194, .width = 70, .height = 19,
     .font = Font::System, .size = 12, .text = "Factor 1",
     .takesFocus = false,
     .accessibleName = "Factor 1",
     .accessibleDescription = "Heading of the Factor 1 column"},
    {.name = names::Canvas1,
     .left = 377, .top = 212, .width = 64, .height = 41,
     .takesFocus = false,
     .accessibleName = "Help",
     .accessibleDescription = "Opens the description of Kavo"},
    {.name = names::StaticText2,
     .left = 180, .top = 193, .width = 66, .height = 20,
     .font = Font::System, .size = 12, .text = "Factor 2",
     .takesFocus = false,
     .accessibleName = "Factor 2",
     .accessibleDescription = "Heading of the Factor 2 column"},
    {.name = names::Canvas2,
     .left = 94, .top = 2, .width = 312, .height = 90,
     .takesFocus = false,
     .accessibleName = "Trellic",
     .accessibleDescription = "Title banner"},
};
// clang-format on

std::string Utf8(const QString &text) {
    return text.toStdString();
}

} // namespace

ControlWnd::ControlWnd() : tk::Window(kWindow) {
    CreateControls();
}

void ControlWnd::CreateControls() {
    CreateControls0();
}

void ControlWnd::CreateControls0() {
    CreateControlsFrom(kControls);
    Canvas1()->SetBackdrop(Quest());
    Canvas2()->SetBackdrop(MyTitle());
    Nvariables()->KeyDown = [this](tk::TextArea &f, const QString &key) {
        return Nvariables_KeyDown(f, key);
    };
    ClearBtn()->Action = [this](tk::PushButton &b) { ClearBtn_Action(b); };
    CalculateBtn()->Action = [this](tk::PushButton &b) { CalculateBtn_Action(b); };
    Canvas1()->MouseDown = [this](tk::Canvas &c, int x, int y) {
        return Canvas1_MouseDown(c, x, y);
    };
}

tk::TextArea *ControlWnd::Nvariables() const {
    return Control(names::Nvariables);
}
tk::TextArea *ControlWnd::InputFld1() const {
    return Control(names::InputFld1);
}
tk::TextArea *ControlWnd::InputFld2() const {
    return Control(names::InputFld2);
}
tk::TextArea *ControlWnd::OutFld() const {
    return Control(names::OutFld);
}
tk::PushButton *ControlWnd::ClearBtn() const {
    return Control(names::ClearBtn);
}
tk::PushButton *ControlWnd::CalculateBtn() const {
    return Control(names::CalculateBtn);
}
tk::Label *ControlWnd::StaticText1() const {
    return Control(names::StaticText1);
}
tk::Label *ControlWnd::StaticText3() const {
    return Control(names::StaticText3);
}
tk::Canvas *ControlWnd::Canvas1() const {
    return Control(names::Canvas1);
}
tk::Label *ControlWnd::StaticText2() const {
    return Control(names::StaticText2);
}
tk::Canvas *ControlWnd::Canvas2() const {
    return Control(names::Canvas2);
}

void ControlWnd::AddMenuHandlers() {
    AddMenuHandler(cmd::DescriptionMenuItem, [this] { return DescriptionMenuItem_Action(); });
}

// Digits pass, and so do control characters and Delete: the editing and navigation keys.
bool ControlWnd::Nvariables_KeyDown(tk::TextArea &, const QString &key) {
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    if ((key >= QLatin1String("0") && key <= QLatin1String("9")) || code < 32 || code == 127)
        return false;
    tk::Beep();
    return true;
}

// Each input is emptied as an edit, so that its Undo brings back what a mistaken Clear took; the
// result field keeps no history, so that no Undo shows the result beside other data.
void ControlWnd::ClearBtn_Action(tk::PushButton &) {
    Nvariables()->Empty();
    InputFld1()->Empty();
    InputFld2()->Empty();
    OutFld()->Empty();
    Nvariables()->SetFocus();
}

void ControlWnd::CalculateBtn_Action(tk::PushButton &) {
    std::string count = Utf8(Nvariables()->Text());
    std::string factor1 = Utf8(InputFld1()->Text());
    std::string factor2 = Utf8(InputFld2()->Text());
    const calc::CalcOutcome outcome = calc::CalculateCongruence(count, factor1, factor2);
    for (const std::string &message : outcome.Messages)
        tk::MessageDialog::Show(QString::fromStdString(message));
    if (outcome.Stopped)
        return;
    OutFld()->SetText(QString::fromStdString(outcome.OutFldText));
    // The echo keeps a column within the field's limits, so that the next paste is not refused
    // for what Kavo added: where it would not fit, it is left out, and a message says so.
    const auto echo = [](tk::TextArea &field, const char *column, const std::string &text) {
        const QString echoed = QString::fromStdString(text);
        if (const QString beyond = field.BeyondPasteLimits(echoed); !beyond.isEmpty()) {
            tk::MessageDialog::Show(
                QStringLiteral("The data as read are not listed below %1: with them, %2. The "
                               "result stands; delete what follows the loadings in %1 to see "
                               "them.")
                    .arg(QLatin1String(column), beyond));
            return;
        }
        field.SetText(echoed);
    };
    echo(*InputFld1(), "Factor 1", outcome.InputFld1Text);
    echo(*InputFld2(), "Factor 2", outcome.InputFld2Text);
    // The Report window follows the last calculation that ran to the end.
    mLastCompleted = CompletedInput{std::move(count), std::move(factor1), std::move(factor2)};
    if (class ReportWnd *report = ui::OpenReportWnd())
        report->ShowReport(mLastCompleted->count, mLastCompleted->factor1, mLastCompleted->factor2);
}

void ControlWnd::EnterColumns(const QString &count, const QString &factor1,
                              const QString &factor2) {
    // What the user had in the fields stays within reach of Undo; the old result, which
    // belonged to other data, does not.
    Nvariables()->Replace(count);
    InputFld1()->Replace(factor1);
    InputFld2()->Replace(factor2);
    OutFld()->SetText({});
}

bool ControlWnd::Canvas1_MouseDown(tk::Canvas &, int, int) {
    ui::DescriptionWnd()->Show();
    return false;
}

void ControlWnd::Event_Close() {
    tk::Application::Quit();
}

void ControlWnd::Event_Activate() {
    ui::AboutWnd()->Hide();
}

bool ControlWnd::DescriptionMenuItem_Action() {
    ui::DescriptionWnd()->Show();
    return false;
}

bool ControlWnd::ReportMenuItem_Action() {
    if (!mLastCompleted)
        return false;
    class ReportWnd *report = ui::ReportWnd();
    report->ShowReport(mLastCompleted->count, mLastCompleted->factor1, mLastCompleted->factor2);
    report->Show();
    return false;
}

void PrepareControlWnd() {
    tk::LoadFonts(kControls);
    MyTitle();
    Quest();
}

class ControlWnd *ControlWnd() {
    return tk::Instance<class ControlWnd>();
}

class ControlWnd *OpenControlWnd() {
    return tk::Existing<class ControlWnd>();
}

} // namespace ui
