// Shared pieces of Kavo's window tests: the application started as the program starts it, a
// watcher that reads and dismisses the program's modal message boxes, and the running of the
// tools that read a printout back.
#pragma once

#include "app/kavo.h"
#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace kavotest {

// Each window class shares its name with its accessor function.
using AboutWindow = class ui::AboutWnd;
using MainWindow = class ui::ControlWnd;
using DescriptionWindow = class ui::DescriptionWnd;

// The open windows of class W, hidden ones included; a closed one is on its way out.
template <class W> QList<W *> Windows() {
    QList<W *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<W *>(widget); window && !window->IsClosed())
            found << window;
    return found;
}

// Runs the application's event loop, as the program does after start-up, with start() posted
// into it; returns the loop's exit status, or 99 when nothing ended it within 5 seconds.
template <class F> int RunEventLoop(F start) {
    QTimer::singleShot(0, qApp, start);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    return QCoreApplication::exec();
}

// Runs a tool to its end (at most 30 seconds) and returns what it wrote, or "" when it failed.
inline QString Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text with every run of white space made one blank, and ligatures spelt out, so that text
// taken back out of a PDF compares with the text that went in.
inline QString Words(QString text) {
    text.replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
    return text.simplified();
}

// Reads each modal message box that opens, in order, and dismisses it with its OK button the
// way a user would. A box that nobody expected fails the test instead of hanging it.
class MessageBoxes : public QObject {
public:
    explicit MessageBoxes(bool expected = true) : mExpected(expected) {
        mPoll.setInterval(10);
        QObject::connect(&mPoll, &QTimer::timeout, this, [this] { Poll(); });
        mPoll.start();
    }

    QStringList Texts;
    int Unexpected = 0;

private:
    void Poll() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Texts << box->text();
        if (!mExpected)
            ++Unexpected;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    }

    bool mExpected;
    QTimer mPoll;
};

// Runs a Qt Test object on the application made as the program makes it: high-DPI support,
// the Kavo object, its start-up (menu bar, version data, the About window).
template <class Test> int Run(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tk::Application::SetSupportsHiDPI(true);
    app::Kavo kavo(argc, argv);
    app::StartUp(kavo);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kavotest

#define KAVO_WINDOW_TEST_MAIN(Test)                                                                \
    int main(int argc, char **argv) {                                                              \
        return kavotest::Run<Test>(argc, argv);                                                    \
    }
