// The window base class; see window.h.
#include "app/toolkit/window.h"

#include "app/toolkit/application.h"
#include "app/toolkit/controls.h"
#include "app/toolkit/panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(KAVO_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace tk {

namespace {

// The content area: holds the controls, keeps anchored ones at their distances to the edges, and
// draws the focus ring of the control that has the keyboard focus, directly in it or in a pane a
// window lays out in it. A control cannot draw outside itself; the area draws the ring beneath
// the controls, just outside the focused one.
class ContentArea : public QWidget {
public:
    ContentArea(QWidget *parent, const WindowDesign &design) : QWidget(parent), mDesign(design) {
        mFocusWatch =
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
                for (QWidget *control : {old, now})
                    if (control && isAncestorOf(control))
                        update(RingAround(*control));
            });
    }
    // The controls are deleted after this object has stopped being a ContentArea, and a focused
    // one hands its focus on as it goes: the watch must end first.
    ~ContentArea() override { disconnect(mFocusWatch); }
    ContentArea(const ContentArea &) = delete;
    ContentArea &operator=(const ContentArea &) = delete;

    void Add(QWidget *control, const ControlDesign &row) { mRows.emplace_back(control, &row); }

protected:
    void paintEvent(QPaintEvent *) override {
        QWidget *focused = QApplication::focusWidget();
        const auto found = std::find_if(mRows.begin(), mRows.end(), [focused](const auto &entry) {
            return entry.first == focused;
        });
        if (found == mRows.end() || !focused->isVisible())
            return;
        const ControlDesign &row = *found->second;
        if (!row.focusRing && row.name.kind != Kind::PushButton)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kRing));
        const qreal half = kRing / 2.0;
        painter.drawRoundedRect(QRectF(RingAround(*focused)).adjusted(half, half, -half, -half),
                                kRing, kRing);
    }

    void resizeEvent(QResizeEvent *) override {
        const int grewX = width() - mDesign.width;
        const int grewY = height() - mDesign.height;
        for (const auto &[control, row] : mRows) {
            if (row->anchors == AnchorNone)
                continue;
            QRect r(row->left, row->top, row->width, row->height);
            if ((row->anchors & AnchorRight) && (row->anchors & AnchorLeft))
                r.setWidth(std::max(0, row->width + grewX));
            else if (row->anchors & AnchorRight)
                r.moveLeft(row->left + grewX);
            if ((row->anchors & AnchorBottom) && (row->anchors & AnchorTop))
                r.setHeight(std::max(0, row->height + grewY));
            else if (row->anchors & AnchorBottom)
                r.moveTop(row->top + grewY);
            control->setGeometry(r);
        }
    }

private:
    static constexpr int kRing = 2; // the ring's width, just outside the control's own border

    // In the area's own pixels, for a control laid out inside a pane of it too.
    QRect RingAround(const QWidget &control) const {
        const QRect at(control.mapTo(this, QPoint(0, 0)), control.size());
        return at.adjusted(-kRing, -kRing, kRing, kRing);
    }

    const WindowDesign &mDesign;
    std::vector<std::pair<QWidget *, const ControlDesign *>> mRows;
    QMetaObject::Connection mFocusWatch;
};

// Qt shows a window whose title is empty under the program's name: on X it writes that name to
// _NET_WM_NAME, which window lists read first. A window designed without a title has none there
// either: the property is emptied, as the old WM_NAME already is.
void EmptyShownTitle([[maybe_unused]] WId window) {
#if defined(KAVO_XCB) && QT_CONFIG(xcb)
    // The offscreen platform answers for X too, with windows that are not X's.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
#endif
}

} // namespace

Window::Window(const WindowDesign &design)
    : mDesign(design), mContent(new ContentArea(this, design)) {
    setAttribute(Qt::WA_DeleteOnClose, !design.keptOnClose);
    setCentralWidget(mContent);
    ApplyWindowDesign(*this, *mContent, design);
}

void Window::CreateControlsFrom(std::span<const ControlDesign> table) {
    auto *content = static_cast<ContentArea *>(mContent);
    for (const ControlDesign &row : table) {
        QWidget *control = MakeControl(*content, row);
        if (auto *panel = row.page.text ? Control(row.page) : nullptr)
            panel->AddPage(control, QString::fromUtf8(row.text));
        else
            content->Add(control, row);
    }
}

QWidget *Window::Find(const ControlId &name) const {
    const QString key = QString::fromLatin1(name.text);
    if (auto *direct = mContent->findChild<QWidget *>(key, Qt::FindDirectChildrenOnly))
        return direct;
    return mContent->findChild<QWidget *>(key); // a control on a page of a tab panel
}

void Window::Made() {
    if (mDesign.menuBarShown)
        if (Application *app = App(); app && app->MenuBar) {
            QMenuBar *bar = RenderMenuBar(*app->MenuBar, *this);
            setMenuBar(bar);
            // The design's size is the content area's; the bar comes on top of it. (A fixed-size
            // window gets this from its layout.)
            if (mDesign.resizable)
                resize(mDesign.width, mDesign.height + bar->heightForWidth(mDesign.width));
        }
    AddMenuHandlers();
    if (mDesign.initialFocus.text)
        if (QWidget *first = Find(mDesign.initialFocus))
            first->setFocus(Qt::OtherFocusReason);
    if (mDesign.visible)
        Show();
    Event_Open();
    // What the window did to its fields while it was made is not the user's to undo.
    for (TextArea *field : mContent->findChildren<TextArea *>())
        field->document()->clearUndoRedoStacks();
}

void Window::Show() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void Window::Hide() {
    hide();
}

void Window::AddMenuHandler(const Command &command, MenuHandler handler) {
    mMenuHandlers.insert_or_assign(command.Name(), Registered{command, std::move(handler)});
}

bool Window::HandlesMenuCommand(const QString &name) const {
    return mMenuHandlers.count(name) > 0;
}

bool Window::MenuCommandAvailable(const QString &name) const {
    const auto found = mMenuHandlers.find(name);
    return found == mMenuHandlers.end() || CommandAvailable(found->second.command);
}

bool Window::RunMenuCommand(const QString &name) {
    const auto found = mMenuHandlers.find(name);
    return found != mMenuHandlers.end() && CommandAvailable(found->second.command) &&
           found->second.run();
}

bool Window::Event_KeyDown(const QString &) {
    return false;
}
bool Window::Event_MouseDown(int, int) {
    return false;
}

bool Window::event(QEvent *event) {
    // The native window is made (again) before it is shown: the moment to take Qt's stand-in
    // title off.
    if (event->type() == QEvent::WinIdChange && internalWinId() && windowTitle().isEmpty())
        EmptyShownTitle(internalWinId());
    return QMainWindow::event(event);
}

void Window::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void Window::closeEvent(QCloseEvent *event) {
    if (!mDesign.closeBox) {
        event->ignore(); // a window without a close box stays
        return;
    }
    mClosed = !mDesign.keptOnClose;
    Event_Close();
    event->accept(); // a kept window is hidden, any other one deleted
}

namespace {

// Hands the window's taken keys to it before any shortcut sees them: the key's shortcut override
// is accepted, so that no shortcut takes it, and the key press that follows runs its handler.
class TakenKeyFilter : public QObject {
public:
    TakenKeyFilter(Window &window,
                   std::function<const std::function<void()> *(const QKeySequence &)> find)
        : QObject(&window), mWindow(window), mFind(std::move(find)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &mWindow)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const std::function<void()> *run = mFind(QKeySequence(key->keyCombination()));
        if (!run)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            (*run)();
        return true;
    }

private:
    Window &mWindow;
    std::function<const std::function<void()> *(const QKeySequence &)> mFind;
};

} // namespace

void Window::TakeKey(const QKeySequence &key, std::function<void()> run) {
    mTakenKeys.push_back({key, std::move(run)});
    if (!mKeyFilter)
        mKeyFilter = new TakenKeyFilter(*this, [this](const QKeySequence &pressed) {
            for (const TakenKey &taken : mTakenKeys)
                if (taken.key == pressed)
                    return &taken.run;
            return static_cast<const std::function<void()> *>(nullptr);
        });
}

void Window::keyPressEvent(QKeyEvent *event) {
    if (Event_KeyDown(event->text()))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void Window::mousePressEvent(QMouseEvent *event) {
    const QPoint at = mContent->mapFrom(this, event->position().toPoint());
    if (Event_MouseDown(at.x(), at.y()))
        event->accept();
    else
        QMainWindow::mousePressEvent(event);
}

} // namespace tk
