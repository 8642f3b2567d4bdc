// The window base class; see window.h.
#include "app/toolkit/window.h"

#include "app/toolkit/application.h"
#include "app/toolkit/panels.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include <vector>

namespace tk {

namespace {

// The content area: holds the controls and keeps anchored ones at their distances to the edges.
class ContentArea : public QWidget {
public:
    ContentArea(QWidget *parent, const WindowDesign &design) : QWidget(parent), mDesign(design) {}

    void Add(QWidget *control, const ControlDesign &row) { mRows.emplace_back(control, &row); }

protected:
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
    const WindowDesign &mDesign;
    std::vector<std::pair<QWidget *, const ControlDesign *>> mRows;
};

} // namespace

Window::Window(const WindowDesign &design)
    : mDesign(design), mContent(new ContentArea(this, design)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(mContent);
    ApplyWindowDesign(*this, *mContent, design);
}

void Window::CreateControlsFrom(std::span<const ControlDesign> table) {
    auto *content = static_cast<ContentArea *>(mContent);
    for (const ControlDesign &row : table) {
        QWidget *control = MakeControl(*content, row);
        if (auto *panel = row.page ? Control<TabPanel>(row.page) : nullptr)
            panel->AddPage(control, QString::fromUtf8(row.text));
        else
            content->Add(control, row);
    }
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
    if (mDesign.initialFocus)
        if (auto *first = Control<QWidget>(mDesign.initialFocus))
            first->setFocus(Qt::OtherFocusReason);
    if (mDesign.visible)
        Show();
    Event_Open();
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

void Window::AddMenuHandler(const QString &name, MenuHandler handler) {
    mMenuHandlers[name] = std::move(handler);
}

bool Window::HandlesMenuCommand(const QString &name) const {
    return mMenuHandlers.count(name) > 0;
}

bool Window::RunMenuCommand(const QString &name) {
    const auto found = mMenuHandlers.find(name);
    return found != mMenuHandlers.end() && MenuCommandAvailable(name) && found->second();
}

bool Window::Event_KeyDown(const QString &) {
    return false;
}
bool Window::Event_MouseDown(int, int) {
    return false;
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
    mClosed = true;
    Event_Close();
    event->accept();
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
