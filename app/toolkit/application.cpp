// The application object; see application.h.
#include "app/toolkit/application.h"

#include <QMessageBox>

#include <exception>

namespace tk {

namespace {
Application *gApp = nullptr;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    // The program decides when it ends: closing its main window quits, nothing else does.
    setQuitOnLastWindowClosed(false);
}

Application::~Application() {
    if (gApp == this)
        gApp = nullptr;
}

void Application::SetSupportsHiDPI(bool supports) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        supports ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                 : Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void Application::Register() {
    gApp = this;
}

Application *App() {
    return gApp;
}

void Application::AddMenuHandler(const QString &name, MenuHandler handler) {
    mMenuHandlers[name] = std::move(handler);
}

bool Application::HandlesMenuCommand(const QString &name) const {
    return mMenuHandlers.count(name) > 0;
}

bool Application::RunMenuCommand(const QString &name) {
    const auto found = mMenuHandlers.find(name);
    return found != mMenuHandlers.end() && found->second();
}

void Application::Quit() {
    QCoreApplication::exit(0);
}

void Application::ReportUnhandled(const QString &what) {
    QMessageBox::critical(nullptr, QStringLiteral("Kavo"),
                          QStringLiteral("An unexpected error occurred:\n%1").arg(what));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ReportUnhandled(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportUnhandled(QStringLiteral("unknown error"));
    }
    return false;
}

} // namespace tk
