// The window every Kavo window derives from: a Qt main window whose content area holds the
// controls of its design table, with the program's window events as virtual handlers, and the
// one-instance-per-class accessor behind each window's accessor function.
#pragma once

#include "app/toolkit/command.h"
#include "app/toolkit/design.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <span>
#include <vector>

namespace tk {

class Window : public QMainWindow {
public:
    using MenuHandler = std::function<bool()>;

    explicit Window(const WindowDesign &design);

    // Makes the window visible and brings it to the front.
    void Show();
    // Hides the window; the instance stays.
    void Hide();

    // The binding is by name: the menu bar runs the handler registered under a chosen item's
    // name. RunMenuCommand is false when there is none, or when the command is not available now.
    bool HandlesMenuCommand(const QString &name) const;
    bool RunMenuCommand(const QString &name);
    // Whether the command registered under name can run now (true for a name without one).
    bool MenuCommandAvailable(const QString &name) const;

    const WindowDesign &Design() const { return mDesign; }
    // True once the user has closed the window; it is then on its way out. A window kept on
    // close is hidden instead, and never closed in this sense.
    bool IsClosed() const { return mClosed; }
    QWidget *Content() const { return mContent; }

    // Called once by the accessor after the window is made: menu bar, handlers, show, Open.
    void Made();

    // The window's events. KeyDown and MouseDown return true to swallow the event.
    virtual void Event_Open() {}
    virtual void Event_Activate() {}
    virtual void Event_Close() {}
    virtual void Event_EnableMenuItems() {}
    virtual bool Event_KeyDown(const QString &key);
    virtual bool Event_MouseDown(int x, int y);

protected:
    // Registers this window's menu-command handlers with AddMenuHandler.
    virtual void AddMenuHandlers() {}
    void AddMenuHandler(const Command &command, MenuHandler handler);
    // Whether a command this window handles can run now: its menu item shows disabled and the
    // handler does not run (not even from the shortcut) while this says false.
    virtual bool CommandAvailable(const Command &) const { return true; }

    // A key the window acts on itself wherever its focus is, ahead of the menu bar's shortcuts:
    // a command of the bar bound to the same key does not run from it in this window.
    void TakeKey(const QKeySequence &key, std::function<void()> run);

    // Makes the controls of a design table in order, each named after its row.
    void CreateControlsFrom(std::span<const ControlDesign> table);

    // The control of a name of this window's design table, as its class.
    template <class C> C *Control(const ControlName<C> &name) const {
        return dynamic_cast<C *>(Find(name));
    }

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *Find(const ControlId &name) const;

    const WindowDesign &mDesign;
    QWidget *mContent;
    struct Registered {
        Command command;
        MenuHandler run;
    };
    std::map<QString, Registered> mMenuHandlers;
    struct TakenKey {
        QKeySequence key;
        std::function<void()> run;
    };
    std::vector<TakenKey> mTakenKeys;
    QObject *mKeyFilter = nullptr; // made with the first taken key
    bool mClosed = false;
};

template <class W> QPointer<W> &InstanceSlot() {
    static QPointer<W> instance;
    return instance;
}

// The one window of class W: made (and so shown) on first use, the same instance while it
// exists; a window the user closed is gone and the next call makes a new one (a window kept on
// close stays the same instance).
template <class W> W *Instance() {
    QPointer<W> &instance = InstanceSlot<W>();
    if (!instance || instance->IsClosed()) {
        instance = new W;
        instance->Made();
    }
    return instance.data();
}

// The window of class W if there is one (shown or hidden), else nullptr; never makes one.
template <class W> W *Existing() {
    W *window = InstanceSlot<W>().data();
    return window && !window->IsClosed() ? window : nullptr;
}

} // namespace tk
