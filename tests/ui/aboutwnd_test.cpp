// Qt Test suite of the About window and the application's life: the splash as it opens, its
// hand-over to the one main window by a key, a click and the late timer, the version data, and
// the end of the event loop when the main window is closed. The tests share one process and run
// in order: the key press that dismisses the splash comes before its timer fires.
#include "windowtest.h"

#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>

namespace {

using namespace kavotest;

QList<QWidget *> VisibleWindows() {
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            found << widget;
    return found;
}

} // namespace

class AboutWndTest : public QObject {
    Q_OBJECT

private:
    QPointer<AboutWindow> mAbout;
    QPointer<MainWindow> mMain; // the main window once the splash has handed over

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
        QCOMPARE(content->size(), QSize(300, 200));
        QCOMPARE(mAbout->windowTitle(), QString());
        QVERIFY(mAbout->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(mAbout->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!mAbout->menuWidget() || !mAbout->menuWidget()->isVisible());
        QCOMPARE(mAbout->minimumSize(), mAbout->maximumSize()); // not resizable
        // White where no control covers the box.
        const QImage shot = content->grab().toImage();
        for (const QPoint at : {QPoint(2, 2), QPoint(2, 100), QPoint(150, 65), QPoint(297, 160)})
            QCOMPARE(shot.pixelColor(at * shot.devicePixelRatio()), QColor(Qt::white));
        // No frame to close it from: a close request leaves it open.
        QVERIFY(!mAbout->close());
        QVERIFY(mAbout->isVisible());
        QCOMPARE(Windows<AboutWindow>().size(), 1);
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("StaticText5, the rights notice") << "StaticText5" << QRect(5, 174, 295, 18);
        QTest::newRow("Canvas1, the picture") << "Canvas1" << QRect(118, 80, 65, 66);
        QTest::newRow("Label1, the long title") << "Label1" << QRect(20, 20, 260, 34);
    }

    void controlGeometry() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto *control = mAbout->centralWidget()->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(control->isVisible());
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("uiFont");
        QTest::newRow("Label1, the long title in the UI font")
            << "Label1" << QStringLiteral("Trellic") << QColor(0x80, 0x00, 0x02) << true << 20
            << true;
        QTest::newRow("StaticText5, the rights notice in a serif")
            << "StaticText5" << app::App()->LongVersion << QColor(0x80, 0x00, 0x00) << false << 11
            << false;
    }

    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        QFETCH(int, size);
        QFETCH(bool, uiFont);
        auto *label = mAbout->centralWidget()->findChild<tk::Label *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        const QFont font = label->font();
        QCOMPARE(font.bold(), bold);
        QVERIFY(!QFontInfo(font).fixedPitch());
        const QString uiFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (uiFont)
            QCOMPARE(font.family(), uiFamily);
        else
            QCOMPARE(font.styleHint(), QFont::Serif);
        // The design's size, or a little less where the platform's font runs wide; always one
        // whole line inside the label.
        QVERIFY2(font.pixelSize() <= size && font.pixelSize() >= size - 3,
                 qPrintable(QString::number(font.pixelSize())));
        QVERIFY(QFontMetrics(font).horizontalAdvance(text) <= label->width());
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
        QCOMPARE(canvas->Backdrop()->deviceIndependentSize(), QSizeF(65, 66));
        // The drawing really reaches the screen: the canvas is not blank white.
        const QImage shot = mAbout->centralWidget()->grab(canvas->geometry()).toImage();
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inked += shot.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
    }

    void versionData() {
        app::Kavo *kavo = app::App();
        QVERIFY(kavo);
        QCOMPARE(static_cast<tk::Application *>(kavo), tk::App());
        QCOMPARE(kavo->MajorVersion, 2);
        QCOMPARE(kavo->MinorVersion, 0);
        QCOMPARE(kavo->BugVersion, 0);
        QCOMPARE(kavo->NonReleaseVersion, 0);
        QCOMPARE(kavo->StageCode, 3);
        QCOMPARE(kavo->ShortVersion, QStringLiteral("Kavo"));
        QCOMPARE(kavo->PackageInfo, QStringLiteral("Kavo"));
        QCOMPARE(kavo->LongVersion, QString::fromUtf8(ui::kRightsNotice));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kavo"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.0.0"));
        QVERIFY(kavo->MenuBar);
    }

    // The user presses a key at once, before the splash's 4 seconds have run out.
    void keyPressHandsOverAtOnce() {
        QVERIFY2(mAbout->Timer1()->isActive(), "the splash's timer fired before the key test");
        QVERIFY(Windows<MainWindow>().isEmpty());
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QTest::keyClick(mAbout->windowHandle(), Qt::Key_Space);
        CheckHandedOver();
        QVERIFY(mAbout->Timer1()->isActive()); // hiding does not stop it
    }

    // Another window comes to the front; the late timer then brings the main window back.
    void lateTimerBringsMainWindowToTheFront() {
        QVERIFY2(mAbout->Timer1()->isActive(), "the splash's timer fired too early for this test");
        ui::DescriptionWnd()->Show();
        QPointer<DescriptionWindow> other = Windows<DescriptionWindow>().value(0);
        QVERIFY(other);
        QTRY_COMPARE(QApplication::activeWindow(), other.data());
        QTRY_VERIFY_WITH_TIMEOUT(!mAbout->Timer1()->isActive(), 6000);
        CheckHandedOver();
        QVERIFY(other && other->isVisible()); // still open, behind the main window
        other->close();
        QTRY_VERIFY(!other);
    }

    // The About window shown again (the About command) goes on the same events.
    void dismissal_data() {
        QTest::addColumn<QString>("by"); // "key", or the name of the control clicked
        QTest::addColumn<QPoint>("at");  // content position of the click
        QTest::newRow("key press") << "key" << QPoint();
        QTest::newRow("click on the background") << "" << QPoint(10, 100);
        QTest::newRow("click on the title") << "Label1" << QPoint(150, 37);
        QTest::newRow("click on the picture") << "Canvas1" << QPoint(150, 113);
        QTest::newRow("click on the rights notice") << "StaticText5" << QPoint(150, 183);
    }

    void dismissal() {
        QFETCH(QString, by);
        QFETCH(QPoint, at);
        QVERIFY(!mAbout->Timer1()->isActive());
        app::App()->AboutMenuItem_Action();
        QCOMPARE(Windows<AboutWindow>(), QList<AboutWindow *>{mAbout.data()});
        QVERIFY(mAbout->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        if (by == QLatin1String("key")) {
            QTest::keyClick(mAbout->windowHandle(), Qt::Key_A);
        } else {
            QWidget *content = mAbout->centralWidget();
            QWidget *target = content->childAt(at);
            QCOMPARE(target ? target->objectName() : QString(), by);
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

KAVO_WINDOW_TEST_MAIN(AboutWndTest)
#include "aboutwnd_test.moc"
