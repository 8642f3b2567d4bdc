// Rendering the menu model into Qt menu bars, and carrying out a chosen item; see menubar.h.
#include "app/toolkit/menubar.h"

#include "app/toolkit/application.h"
#include "app/toolkit/controls.h"
#include "app/toolkit/window.h"

#include <QMenu>
#include <QMenuBar>

namespace tk {

MenuItem *MenuItem::Child(const QString &name) const {
    for (const auto &item : mItems)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

namespace {

// The edit commands the toolkit carries out on the focused text field by itself.
enum class Edit { None, Undo, Cut, Copy, Paste, Clear };

Edit EditCommand(const QString &name) {
    if (name == QLatin1String("EditUndo"))
        return Edit::Undo;
    if (name == QLatin1String("EditCut"))
        return Edit::Cut;
    if (name == QLatin1String("EditCopy"))
        return Edit::Copy;
    if (name == QLatin1String("EditPaste"))
        return Edit::Paste;
    if (name == QLatin1String("EditClear"))
        return Edit::Clear;
    return Edit::None;
}

TextArea *FocusedField(const Window &window) {
    return dynamic_cast<TextArea *>(window.focusWidget());
}

const MenuItem *ItemOf(const QAction *action) {
    return reinterpret_cast<const MenuItem *>(action->data().value<quintptr>());
}

bool CanRun(const Window &window, const MenuItem &item) {
    if (item.ItemKind() == MenuItem::Kind::Quit)
        return true;
    if (const Edit edit = EditCommand(item.Name); edit != Edit::None) {
        const TextArea *field = FocusedField(window);
        switch (edit) {
        case Edit::Undo:
            return field && field->CanUndo();
        case Edit::Cut:
            return field && field->CanCut();
        case Edit::Copy:
            return field && field->CanCopy();
        case Edit::Paste:
            return field && field->CanPaste();
        case Edit::Clear:
            return field && field->CanClear();
        case Edit::None:
            break;
        }
    }
    return window.HandlesMenuCommand(item.Name) || (App() && App()->HandlesMenuCommand(item.Name));
}

void Choose(Window &window, const MenuItem &item) {
    if (item.ItemKind() == MenuItem::Kind::Quit) {
        Application::Quit();
        return;
    }
    if (const Edit edit = EditCommand(item.Name); edit != Edit::None) {
        TextArea *field = FocusedField(window);
        if (!field)
            return;
        switch (edit) {
        case Edit::Undo:
            field->undo();
            break;
        case Edit::Cut:
            field->cut();
            break;
        case Edit::Copy:
            field->copy();
            break;
        case Edit::Paste:
            field->paste();
            break;
        case Edit::Clear:
            if (!field->isReadOnly())
                field->Clear();
            break;
        case Edit::None:
            break;
        }
        return;
    }
    if (window.HandlesMenuCommand(item.Name))
        window.RunMenuCommand(item.Name);
    else if (App())
        App()->RunMenuCommand(item.Name);
}

} // namespace

QMenuBar *RenderMenuBar(const MenuBar &model, Window &window) {
    auto *bar = new QMenuBar(&window);
    for (const auto &top : model.Items()) {
        if (!top->Visible || top->Text.isEmpty())
            continue;
        QMenu *menu = bar->addMenu(top->Text);
        menu->setObjectName(top->Name);
        for (const auto &entry : top->Items()) {
            const MenuItem *item = entry.get();
            if (!item->Visible || item->Text.isEmpty())
                continue;
            if (item->Text == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(item->Text);
            action->setObjectName(item->Name);
            action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
            if (!item->CommandKey.isEmpty())
                action->setShortcut(QKeySequence(item->CommandKey));
            if (item->ItemKind() == MenuItem::Kind::Quit)
                action->setMenuRole(QAction::QuitRole);
            QObject::connect(action, &QAction::triggered, &window,
                             [&window, item] { Choose(window, *item); });
        }
        // What shows enabled follows the automatic rule while the menu is open; once it
        // closes every item is live again, so a shortcut is never blocked by a stale state.
        QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, menu] {
            window.Event_EnableMenuItems();
            if (App())
                App()->Event_EnableMenuItems();
            for (QAction *action : menu->actions())
                if (const MenuItem *item = ItemOf(action); item && item->AutoEnable)
                    action->setEnabled(CanRun(window, *item));
        });
        QObject::connect(menu, &QMenu::aboutToHide, &window, [menu] {
            for (QAction *action : menu->actions())
                action->setEnabled(true);
        });
    }
    return bar;
}

} // namespace tk
