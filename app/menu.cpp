// The shared menu bar as a table: one row per item, in bar order; see menu.h.
#include "app/menu.h"

#include "ui/commands.h"

namespace app {

namespace {

using Kind = tk::MenuItem::Kind;
using tk::Command;
namespace cmd = ui::cmd;

// The menus, and the items that run no command, are named here only.
constexpr Command kFileMenu{"UntitledMenu2"};
constexpr Command kEditMenu{"UntitledMenu0"};
constexpr Command kWindowMenu{"WindowMenu"};
constexpr Command kHelpMenu{"HelpMenu"};

struct ItemRow {
    const Command *menu; // the top-level item it goes under; nullptr for a top-level item
    Command name;
    Kind kind;
    const char *text;
    const char *commandKey;
};

// Items with an empty caption stay in the model but are not shown.
const ItemRow kItems[] = {
    {nullptr, Command{"UntitledMenu3"}, Kind::Plain, "", ""},
    {nullptr, kFileMenu, Kind::Plain, "File", ""},
    {&kFileMenu, cmd::OpenSolutionA, Kind::Plain, "Open Solution A…", "Ctrl+O"},
    {&kFileMenu, cmd::OpenSolutionB, Kind::Plain, "Open Solution B…", "Ctrl+Shift+O"},
    {&kFileMenu, cmd::CompareNow, Kind::Plain, "Compare", "Ctrl+Return"},
    {&kFileMenu, Command{"UntitledMenu9"}, Kind::Plain, "-", ""},
    {&kFileMenu, cmd::SaveResults, Kind::Plain, "Save Results…", "Ctrl+S"},
    {&kFileMenu, cmd::Print, Kind::Plain, "Print…", "Ctrl+P"},
    {&kFileMenu, cmd::FileQuit, Kind::Quit, "Quit", "Ctrl+Q"},
    {&kFileMenu, Command{"UntitledMenu8"}, Kind::Plain, "", ""},
    {nullptr, kEditMenu, Kind::Plain, "Edit", ""},
    {&kEditMenu, cmd::EditUndo, Kind::Plain, "Undo", "Ctrl+Z"},
    {&kEditMenu, Command{"UntitledMenu1"}, Kind::Plain, "-", ""},
    {&kEditMenu, cmd::EditCut, Kind::Plain, "Cut", "Ctrl+X"},
    {&kEditMenu, cmd::EditCopy, Kind::Plain, "Copy", "Ctrl+C"},
    {&kEditMenu, cmd::EditPaste, Kind::Plain, "Paste", "Ctrl+V"},
    {&kEditMenu, cmd::EditClear, Kind::Plain, "", ""},
    {&kEditMenu, Command{"UntitledMenu7"}, Kind::Plain, "", ""},
    {nullptr, kWindowMenu, Kind::Plain, "Window", ""},
    {&kWindowMenu, cmd::ControlMenuItem, Kind::Plain, "Control", ""},
    {&kWindowMenu, cmd::DescriptionMenuItem, Kind::Plain, "Description", ""},
    {&kWindowMenu, cmd::ReportMenuItem, Kind::Plain, "Report", "Ctrl+R"},
    {&kWindowMenu, cmd::CompareMenuItem, Kind::Plain, "Compare Solutions", "Ctrl+L"},
    {&kWindowMenu, cmd::ManyMenuItem, Kind::Plain, "Compare Many Solutions", "Ctrl+Shift+L"},
    {&kWindowMenu, Command{"UntitledMenu6"}, Kind::Plain, "", ""},
    {&kWindowMenu, Command{"UntitledMenu5"}, Kind::Apple, "", ""},
    {nullptr, Command{"UntitledMenu4"}, Kind::Plain, "", ""},
    {nullptr, kHelpMenu, Kind::Plain, "Help", ""},
    {&kHelpMenu, cmd::AboutMenuItem, Kind::Plain, "About Kavo", ""},
};

std::unique_ptr<tk::MenuItem> MakeItem(const ItemRow &row) {
    std::unique_ptr<tk::MenuItem> item;
    switch (row.kind) {
    case Kind::Quit:
        item = std::make_unique<tk::QuitMenuItem>();
        break;
    case Kind::Apple:
        item = std::make_unique<tk::AppleMenuItem>();
        break;
    case Kind::Plain:
        item = std::make_unique<tk::MenuItem>();
        break;
    }
    item->Name = row.name.Name();
    item->Edit = row.name.Edit();
    item->AutoEnable = true;
    item->Text = QString::fromUtf8(row.text);
    item->Visible = true;
    if (item->Text != QLatin1String("-"))
        item->CommandKey = QString::fromLatin1(row.commandKey);
    return item;
}

} // namespace

Menu::Menu() {
    for (const ItemRow &row : kItems) {
        if (!row.menu)
            AddMenu(MakeItem(row));
        else
            Child(row.menu->Name())->AddMenu(MakeItem(row));
    }
}

class Menu *Menu() {
    static class Menu bar;
    return &bar;
}

} // namespace app
