// Qt Test suite of the splash left alone: with no key and no click, the About window's own
// timer hands over to the main window after 4 seconds. It needs a process of its own, since the
// timer fires once in the life of the program.
#include "windowtest.h"

#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"

#include <QElapsedTimer>
#include <QPointer>

using namespace kavotest;

class AboutTimerTest : public QObject {
    Q_OBJECT

private:
    QPointer<AboutWindow> mAbout;
    QPointer<MainWindow> mMain;

private slots:
    void initTestCase() {
        QCOMPARE(Windows<AboutWindow>().size(), 1);
        mAbout = Windows<AboutWindow>().front();
    }

    void timerHandsOverAfterFourSeconds() {
        tk::Timer *timer = mAbout->Timer1();
        QVERIFY(timer->isActive());
        // Time since start-up: the timer was started when the window was made.
        QElapsedTimer clock;
        clock.start();
        const qint64 sinceStart = timer->interval() - timer->remainingTime();
        QVERIFY(mAbout->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        // Until the timer fires there is no main window at all.
        while (timer->isActive() && clock.elapsed() < 6000) {
            QVERIFY(Windows<MainWindow>().isEmpty());
            QVERIFY(mAbout->isVisible());
            QTest::qWait(20);
        }
        QVERIFY2(!timer->isActive(), "the splash's timer did not fire within 6 seconds");
        // A single-shot timer may fire a little early, but never much before its 4 seconds.
        QVERIFY2(sinceStart + clock.elapsed() >= 3700,
                 qPrintable(QString::number(sinceStart + clock.elapsed())));
        QTRY_VERIFY(!mAbout->isVisible());
        QCOMPARE(Windows<MainWindow>().size(), 1);
        mMain = Windows<MainWindow>().front();
        QVERIFY(mMain->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
    }

    // Shown again by the About command, the splash stays: its timer has fired for good.
    void aboutCommandAfterTheTimerStaysUntilDismissed() {
        QVERIFY(mMain);
        app::App()->AboutMenuItem_Action();
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QVERIFY(!mAbout->Timer1()->isActive());
        QTest::qWait(300);
        QVERIFY(mAbout->isVisible());
        QTest::mouseClick(mAbout->centralWidget(), Qt::LeftButton, {}, QPoint(10, 100));
        QTRY_VERIFY(!mAbout->isVisible());
        QCOMPARE(Windows<MainWindow>(), QList<MainWindow *>{mMain.data()});
        QCOMPARE(ui::ControlWnd(), mMain.data());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
    }
};

KAVO_WINDOW_TEST_MAIN(AboutTimerTest)
#include "abouttimer_test.moc"
