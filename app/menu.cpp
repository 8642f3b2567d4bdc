// The shared menu bar as a table: one row per item, in bar order; see menu.h.
#include "app/menu.h"

namespace app {

namespace {

using Kind = tk::MenuItem::Kind;

struct ItemRow {
    const char *menu; // the top-level item it goes under; nullptr for a top-level item
    const char *name;
    Kind kind;
    const char *text;
    const char *commandKey;
};

// Items with an empty caption stay in the model but are not shown.
const ItemRow kItems[] = {
    {nullptr, "UntitledMenu3", Kind::Plain, "", ""},
    {nullptr, "UntitledMenu2", Kind::Plain, "File", ""},
    {"UntitledMenu2", "Print", Kind::Plain, "Print…", "Ctrl+P"},
    {"UntitledMenu2", "FileQuit", Kind::Quit, "Quit", "Ctrl+Q"},
    {"UntitledMenu2", "UntitledMenu8", Kind::Plain, "", ""},
    {nullptr, "UntitledMenu0", Kind::Plain, "Edit", ""},
    {"UntitledMenu0", "EditUndo", Kind::Plain, "Undo", "Ctrl+Z"},
    {"UntitledMenu0", "UntitledMenu1", Kind::Plain, "-", ""},
    {"UntitledMenu0", "EditCut", Kind::Plain, "Cut", "Ctrl+X"},
    {"UntitledMenu0", "EditCopy", Kind::Plain, "Copy", "Ctrl+C"},
    {"UntitledMenu0", "EditPaste", Kind::Plain, "Paste", "Ctrl+V"},
    {"UntitledMenu0", "EditClear", Kind::Plain, "", ""},
    {"UntitledMenu0", "UntitledMenu7", Kind::Plain, "", ""},
    {nullptr, "WindowMenu", Kind::Plain, "Window", ""},
    {"WindowMenu", "ControlMenuItem", Kind::Plain, "Control", ""},
    {"WindowMenu", "DescriptionMenuItem", Kind::Plain, "Description", ""},
    {"WindowMenu", "ReportMenuItem", Kind::Plain, "Report", "Ctrl+R"},
    {"WindowMenu", "CompareMenuItem", Kind::Plain, "Compare Solutions", "Ctrl+L"},
    {"WindowMenu", "UntitledMenu6", Kind::Plain, "", ""},
    {"WindowMenu", "UntitledMenu5", Kind::Apple, "", ""},
    {nullptr, "UntitledMenu4", Kind::Plain, "", ""},
    {nullptr, "HelpMenu", Kind::Plain, "Help", ""},
    {"HelpMenu", "AboutMenuItem", Kind::Plain, "About Kavo", ""},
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
    item->Name = QString::fromLatin1(row.name);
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
            Child(QString::fromLatin1(row.menu))->AddMenu(MakeItem(row));
    }
}

class Menu *Menu() {
    static class Menu bar;
    return &bar;
}

} // namespace app
