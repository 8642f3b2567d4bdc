// Qt Test suite of the About window and the application's life: the splash as the program ships
// it, its hand-over to the one main window by a key, a click and the late timer, the version
// data, and the end of the event loop when the main window is closed. The tests share one
// process and run in order. The suite holds the splash's clock: the timer's period runs out
// only when the late-timer test lets it, so the key press is sure to come first.
#include "windowtest.h"

#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTimerEvent>

#include <algorithm>

namespace {

using namespace kavotest;

QList<QWidget *> VisibleWindows() {
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            found << widget;
    return found;
}

// Keeps a running timer's events from it until RunOut, which gives it the event the event loop
// gives it when its period has run out.
class HeldTimer : public QObject {
public:
    explicit HeldTimer(QTimer *timer) : mTimer(timer) { timer->installEventFilter(this); }

    void RunOut() {
        mTimer->removeEventFilter(this);
        QTimerEvent due(mTimer->timerId());
        QCoreApplication::sendEvent(mTimer, &due);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }

private:
    QTimer *mTimer;
};

// A point of the window's content that no control covers.
QPoint Background(const tk::Window &window) {
    const QList<QWidget *> controls = Controls(window);
    for (int y = 0; y < window.Content()->height(); ++y)
        for (int x = 0; x < window.Content()->width(); ++x)
            if (std::none_of(controls.begin(), controls.end(),
                             [x, y](const QWidget *c) { return c->geometry().contains(x, y); }))
                return {x, y};
    return {-1, -1};
}

} // namespace

class AboutWndTest : public QObject {
    Q_OBJECT

private:
    QPointer<AboutWindow> mAbout;
    QPointer<MainWindow> mMain; // the main window once the splash has handed over
    // Made with the test object, before the event loop first turns.
    HeldTimer mClock{ui::AboutWnd()->Timer1()};

    // After a hand-over: the splash is hidden and the one main window is in front.
    void CheckHandedOver() {
        QTRY_VERIFY(!mAbout->isVisible());
        const QList<MainWindow *> mains = Windows<MainWindow>();
        QCOMPARE(mains.size(), 1);
        if (mMain)
            QCOMPARE(mains.front(), mMain.data());
        mMain = mains.front();
        QVERIFY(mMain->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
        QCOMPARE(Windows<AboutWindow>().size(), 1);
    }

private slots:
    void initTestCase() {
        const QList<AboutWindow *> abouts = Windows<AboutWindow>();
        QCOMPARE(abouts.size(), 1);
        mAbout = abouts.front();
    }

    void splashIsTheOnlyWindowAtStartUp() {
        QVERIFY(Windows<MainWindow>().isEmpty());
        QCOMPARE(VisibleWindows(), QList<QWidget *>{mAbout.data()});
        // It takes the keyboard, so that a key press reaches it.
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        tk::Timer *timer = mAbout->Timer1();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 4000);
        QVERIFY(timer->remainingTime() > 0);
    }

    void windowDesign() {
        QWidget *content = mAbout->centralWidget();
        QCOMPARE(content->size(), QSize(mAbout->Design().width, mAbout->Design().height));
        QCOMPARE(mAbout->windowTitle(), QString());
        QVERIFY(mAbout->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(mAbout->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!mAbout->menuWidget() || !mAbout->menuWidget()->isVisible());
        QCOMPARE(mAbout->minimumSize(), mAbout->maximumSize()); // not resizable
        QCOMPARE(UncoveredPointsNotWhite(*mAbout), 0);
        // No frame to close it from: a close request leaves it open.
        QVERIFY(!mAbout->close());
        QVERIFY(mAbout->isVisible());
        QCOMPARE(Windows<AboutWindow>().size(), 1);
    }

    // The box as its design table lays it out: every control inside, none over another, every
    // caption whole; and nothing in it takes the focus, so that the window gets the keys.
    void layout() {
        const QStringList faults = LayoutFaults(*mAbout, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        const QList<QWidget *> controls = Controls(*mAbout);
        QCOMPARE(controls.size(), 3);
        for (QWidget *control : controls) {
            QVERIFY(control->isVisible());
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        }
    }

    // The long title in large bold type of the UI font, the rights notice in small plain type of
    // a serif, each centred on its one line.
    void labels() {
        tk::Label *title = mAbout->Label1();
        tk::Label *notice = mAbout->StaticText5();
        QVERIFY(title && notice);
        QCOMPARE(notice->text(), app::App()->LongVersion);
        for (tk::Label *label : {title, notice}) {
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            QVERIFY(!QFontInfo(label->font()).fixedPitch());
            QVERIFY(!label->text().contains(QLatin1Char('\n')));
        }
        QVERIFY(title->font().bold() && !notice->font().bold());
        QVERIFY(title->font().pixelSize() > notice->font().pixelSize());
        QCOMPARE(title->font().family(),
                 QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(notice->font().styleHint(), QFont::Serif);
        // Both in a dark colour of their own, not the palette's black.
        for (tk::Label *label : {title, notice}) {
            const QColor ink = label->palette().color(QPalette::WindowText);
            QVERIFY(ink != QColor(Qt::black) && ink.lightness() < 128);
        }
    }

    void rightsNoticeIsOneLineNamingYearsAndHolder() {
        const QString notice = app::App()->LongVersion;
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^© 20\\d\\d(–20\\d\\d)? [^\\r\\n]+\\. All rights reserved\\.$"))
                .match(notice)
                .hasMatch(),
            qPrintable(notice));
        QVERIFY(notice.contains(QLatin1String("The Kavo Authors")));
    }

    void pictureIsShown() {
        tk::Canvas *canvas = mAbout->Canvas1();
        QVERIFY(canvas);
        QVERIFY(canvas->Backdrop());
        QVERIFY(!canvas->Backdrop()->isNull());
        QCOMPARE(canvas->Backdrop()->deviceIndependentSize().toSize(), canvas->size());
        // The drawing really reaches the screen: the canvas is not blank white.
        const QImage shot = mAbout->centralWidget()->grab(canvas->geometry()).toImage();
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inked += shot.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
    }

    // The version data all come from the project's one version: the program calls itself by
    // its application name, and it is a final release.
    void versionData() {
        app::Kavo *kavo = app::App();
        QVERIFY(kavo);
        QCOMPARE(static_cast<tk::Application *>(kavo), tk::App());
        const QString figures = QStringLiteral("%1.%2.%3")
                                    .arg(kavo->MajorVersion)
                                    .arg(kavo->MinorVersion)
                                    .arg(kavo->BugVersion);
        QCOMPARE(figures, QStringLiteral(KAVO_PROJECT_VERSION));
        QCOMPARE(QCoreApplication::applicationVersion(), figures);
        QCOMPARE(kavo->NonReleaseVersion, 0);
        QCOMPARE(kavo->StageCode, 3); // final
        QCOMPARE(kavo->ShortVersion, QCoreApplication::applicationName());
        QCOMPARE(kavo->PackageInfo, QCoreApplication::applicationName());
        QCOMPARE(kavo->LongVersion, QString::fromUtf8(ui::kRightsNotice));
        QVERIFY(kavo->MenuBar);
    }

    // The user presses a key before the splash's period has run out.
    void keyPressHandsOverAtOnce() {
        QVERIFY(mAbout->Timer1()->isActive());
        QVERIFY(Windows<MainWindow>().isEmpty());
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QTest::keyClick(mAbout->windowHandle(), Qt::Key_Space);
        CheckHandedOver();
        QVERIFY(mAbout->Timer1()->isActive()); // hiding does not stop it
    }

    // Another window comes to the front; the late timer then brings the main window back.
    void lateTimerBringsMainWindowToTheFront() {
        QVERIFY(mAbout->Timer1()->isActive());
        ui::DescriptionWnd()->Show();
        QPointer<DescriptionWindow> other = Windows<DescriptionWindow>().value(0);
        QVERIFY(other);
        QTRY_COMPARE(QApplication::activeWindow(), other.data());
        QSignalSpy fired(mAbout->Timer1(), &QTimer::timeout);
        mClock.RunOut();
        QCOMPARE(fired.count(), 1);
        QVERIFY(!mAbout->Timer1()->isActive()); // once, and then it stops
        CheckHandedOver();
        QVERIFY(other && other->isVisible()); // still open, behind the main window
        other->close();
        QTRY_VERIFY(!other);
    }

    // The About window shown again (the About command) goes on the same events.
    void dismissal_data() {
        QTest::addColumn<QString>("by"); // "key", "background", or the control clicked
        QTest::newRow("key press") << "key";
        QTest::newRow("click on the background") << "background";
        QTest::newRow("click on the title") << "Label1";
        QTest::newRow("click on the picture") << "Canvas1";
        QTest::newRow("click on the rights notice") << "StaticText5";
    }

    void dismissal() {
        QFETCH(QString, by);
        QVERIFY(!mAbout->Timer1()->isActive());
        app::App()->AboutMenuItem_Action();
        QCOMPARE(Windows<AboutWindow>(), QList<AboutWindow *>{mAbout.data()});
        QVERIFY(mAbout->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        if (by == QLatin1String("key")) {
            QTest::keyClick(mAbout->windowHandle(), Qt::Key_A);
        } else {
            QWidget *content = mAbout->centralWidget();
            auto *target = content->findChild<QWidget *>(by, Qt::FindDirectChildrenOnly);
            const QPoint at = target ? target->geometry().center() : Background(*mAbout);
            QVERIFY(content->rect().contains(at));
            QCOMPARE(content->childAt(at), target);
            if (!target)
                target = content;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(content, at));
        }
        CheckHandedOver();
    }

    void activatingTheMainWindowHidesTheAboutWindow() {
        app::App()->AboutPim_Action();
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QVERIFY(mAbout->isVisible());
        mMain->activateWindow();
        CheckHandedOver();
    }

    void mainWindowIsMadeOnce() {
        QVERIFY(mMain);
        QCOMPARE(ui::ControlWnd(), mMain.data());
        QCOMPARE(ui::ControlWnd(), mMain.data());
        QCOMPARE(Windows<MainWindow>().size(), 1);
        QCOMPARE(ui::AboutWnd(), mAbout.data());
    }

    // Last: closing the main window ends the event loop, whatever else is open.
    void closingTheMainWindowEndsTheLoop_data() {
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("about");
        QTest::newRow("main window alone") << false << false;
        QTest::newRow("with the Description window open") << true << false;
        QTest::newRow("with the About window shown") << false << true;
    }

    void closingTheMainWindowEndsTheLoop() {
        QFETCH(bool, description);
        QFETCH(bool, about);
        QPointer<MainWindow> main = ui::ControlWnd(); // a new one after an earlier row
        main->Show();
        if (description)
            ui::DescriptionWnd()->Show();
        if (about)
            ui::AboutWnd()->Show();
        const int status = RunEventLoop([main] { main->close(); });
        QCOMPARE(status, 0);
        QTRY_VERIFY(!main); // gone; nothing asked to confirm
        if (description) {
            QCOMPARE(Windows<DescriptionWindow>().size(), 1);
            Windows<DescriptionWindow>().front()->close();
        }
    }
};

KAVO_WINDOW_TEST_MAIN_SHIPPED_SPLASH(AboutWndTest)
#include "aboutwnd_test.moc"
