// Qt Test suite of the splash left alone: with no key and no click, the About window's own
// timer hands over to the main window once its period has run out. The suite runs the splash
// on the window suites' short period and waits on the timer's signal; it needs a process of its
// own, since the timer fires once in the life of the program.
#include "windowtest.h"

#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"

#include <QElapsedTimer>
#include <QPointer>

using namespace kavotest;

namespace {

// Notes, the first time a main window is shown, whether the splash's timer was still running:
// the main window may come only from the timer's handler, once the timer has stopped.
class FirstMainWindowShown : public QObject {
public:
    explicit FirstMainWindowShown(const QTimer *timer) : mTimer(timer) {
        qApp->installEventFilter(this);
    }

    bool Seen = false;
    bool TimerRunning = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!Seen && event->type() == QEvent::Show && dynamic_cast<MainWindow *>(watched)) {
            Seen = true;
            TimerRunning = mTimer->isActive();
        }
        return false;
    }

private:
    const QTimer *mTimer;
};

} // namespace

class AboutTimerTest : public QObject {
    Q_OBJECT

private:
    QPointer<AboutWindow> mAbout;
    QPointer<MainWindow> mMain;
    // Started before the first event-loop turn of the suite, so after the timer was started:
    // what it measures at the timer's firing is at most the timer's own time.
    QElapsedTimer mSinceStart;
    FirstMainWindowShown mFirstShown{ui::AboutWnd()->Timer1()};

public:
    AboutTimerTest() { mSinceStart.start(); }

private slots:
    void initTestCase() {
        QCOMPARE(Windows<AboutWindow>().size(), 1);
        mAbout = Windows<AboutWindow>().front();
    }

    void timerHandsOverOnceItsPeriodHasRunOut() {
        tk::Timer *timer = mAbout->Timer1();
        QCOMPARE(timer->interval(), kSplashPeriod);
        QVERIFY(timer->isSingleShot());
        QVERIFY2(timer->isActive(), "the splash's timer fired before the suite's first test");
        QVERIFY(Windows<MainWindow>().isEmpty());
        QVERIFY(mAbout->isVisible());

        QSignalSpy fired(timer, &QTimer::timeout);
        QVERIFY(fired.wait());
        const qint64 firedAfter = mSinceStart.elapsed();
        QCOMPARE(fired.count(), 1);
        QVERIFY(!timer->isActive()); // once, and then it stops
        // Not before its period, give or take the 5 % by which Qt may bring a timer forward.
        QVERIFY2(firedAfter >= kSplashPeriod * 95 / 100, qPrintable(QString::number(firedAfter)));

        QVERIFY(mFirstShown.Seen);
        QVERIFY2(!mFirstShown.TimerRunning, "the main window came before the timer fired");
        QVERIFY(!mAbout->isVisible());
        QCOMPARE(Windows<MainWindow>().size(), 1);
        mMain = Windows<MainWindow>().front();
        QVERIFY(mMain->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
        QCOMPARE(Windows<AboutWindow>(), QList<AboutWindow *>{mAbout.data()});
    }

    // Shown again by the About command, the splash stays: its timer has fired for good, and
    // only a key, a click or the main window's activation hides it.
    void aboutCommandAfterTheTimerStaysUntilDismissed() {
        QVERIFY(mMain);
        QSignalSpy fired(mAbout->Timer1(), &QTimer::timeout);
        app::App()->AboutMenuItem_Action();
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QVERIFY(!mAbout->Timer1()->isActive());
        QCoreApplication::processEvents();
        QVERIFY(mAbout->isVisible());
        QCOMPARE(fired.count(), 0);
        QTest::mouseClick(mAbout->centralWidget(), Qt::LeftButton, {}, QPoint(10, 100));
        QTRY_VERIFY(!mAbout->isVisible());
        QCOMPARE(Windows<MainWindow>(), QList<MainWindow *>{mMain.data()});
        QCOMPARE(ui::ControlWnd(), mMain.data());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
    }
};

KAVO_WINDOW_TEST_MAIN(AboutTimerTest)
#include "abouttimer_test.moc"
