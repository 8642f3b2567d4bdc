// Qt Test suite of what the main window puts on a real X server's screen, read back from the
// screen itself: the count field's digits after a line end, the focus ring, a paste beyond the
// fields' limit refused with its message, and every text field's border whole. The runner
// (process_test.py --window-test) starts it on Xvfb with openbox, once for each screen scale;
// KAVO_SCREENS names a folder for the screenshots it leaves.
#include "pixels.h"
#include "windowtest.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

using namespace kavotest;

// The window as the X server shows it, in device pixels. What the widgets hold is drawn and sent
// first, on the connection the picture is then read back on, so that it is the current one.
QImage OnScreen(QWidget &window) {
    QCoreApplication::processEvents();
    window.repaint();
    return window.screen()->grabWindow(window.winId()).toImage();
}

// Leaves a picture in the screenshot folder, when there is one.
void Keep(const QImage &image, const QString &name) {
    const QString folder = qEnvironmentVariable("KAVO_SCREENS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The whole screen, message boxes and all.
QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Where each of a field's four border lines must show: the device pixels of its outermost
// logical pixel on that side, without the corners.
struct Edge {
    const char *side;
    QRect band;     // device pixels across the line
    bool alongRows; // true: the line runs along x (top, bottom)
};

QList<Edge> Edges(const QWidget &field, const QWidget &window, qreal ratio) {
    const QRect r = field.rect();
    const auto device = [&](const QRect &logical) {
        return DeviceRect(field, logical, window, ratio);
    };
    const QRect inner = device(r.adjusted(1, 1, -1, -1));
    const QRect top = device(QRect(r.left(), r.top(), r.width(), 1));
    const QRect bottom = device(QRect(r.left(), r.bottom(), r.width(), 1));
    const QRect left = device(QRect(r.left(), r.top(), 1, r.height()));
    const QRect right = device(QRect(r.right(), r.top(), 1, r.height()));
    return {
        {"top", QRect(QPoint(inner.left() + 1, top.top()), QPoint(inner.right() - 1, top.bottom())),
         true},
        {"bottom",
         QRect(QPoint(inner.left() + 1, bottom.top()), QPoint(inner.right() - 1, bottom.bottom())),
         true},
        {"left",
         QRect(QPoint(left.left(), inner.top() + 1), QPoint(left.right(), inner.bottom() - 1)),
         false},
        {"right",
         QRect(QPoint(right.left(), inner.top() + 1), QPoint(right.right(), inner.bottom() - 1)),
         false},
    };
}

// The places along an edge where no pixel across the line is a border pixel.
int Gaps(const QImage &image, const Edge &edge) {
    int gaps = 0;
    const int from = edge.alongRows ? edge.band.left() : edge.band.top();
    const int to = edge.alongRows ? edge.band.right() : edge.band.bottom();
    for (int along = from; along <= to; ++along) {
        const QRect across = edge.alongRows ? QRect(along, edge.band.top(), 1, edge.band.height())
                                            : QRect(edge.band.left(), along, edge.band.width(), 1);
        if (CountPixels(image, across, Bordered) == 0)
            ++gaps;
    }
    return gaps;
}

QString Scale() {
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    return scale.isEmpty() ? QStringLiteral("1") : scale;
}

} // namespace

class OnScreenTest : public QObject {
    Q_OBJECT

    MainWindow *w = nullptr;

    // The main window active, its fields empty, the focus on Calculate, where no field's
    // border is near a ring.
    void Reset() {
        w->Show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (tk::TextArea *f : {w->Nvariables(), w->InputFld1(), w->InputFld2(), w->OutFld()})
            f->SetText({});
        w->CalculateBtn()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->CalculateBtn());
    }

    QRect DeviceRectOf(const QWidget &control, qreal ratio) const {
        return DeviceRect(control, control.rect(), *w, ratio);
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("reads back a real X server's screen: run it with process_test.py "
                  "--window-test");
        QTest::keyClick(ui::AboutWnd()->windowHandle(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!Windows<MainWindow>().isEmpty(), 10000);
        w = Windows<MainWindow>().front();
        // The splash's timer brings the main window forward once more; let it have fired.
        QTRY_VERIFY_WITH_TIMEOUT(!ui::AboutWnd()->Timer1()->isActive(), 6000);
        std::printf("onscreen: scale %s, device pixel ratio %g\n", qPrintable(Scale()),
                    w->devicePixelRatioF());
    }

    void init() { Reset(); }

    // The count field keeps its digits in sight whatever line end it holds.
    void countFieldShowsItsDigits_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("typed"); // before the keys below
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("9, Return") << ""
                                   << "9" << QList<int>{Qt::Key_Return} << "9\r\n";
        QTest::newRow("paste of 5 and a line end") << "5\n"
                                                   << "" << QList<int>{} << "5\r\n";
        QTest::newRow("9, Return, Backspace, 7")
            << ""
            << "9" << QList<int>{Qt::Key_Return, Qt::Key_Backspace, Qt::Key_7} << "97";
    }

    void countFieldShowsItsDigits() {
        QFETCH(QString, clipboard);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        tk::TextArea *count = w->Nvariables();
        count->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), count);
        QTest::keyClicks(count, typed);
        if (!clipboard.isEmpty()) {
            QGuiApplication::clipboard()->setText(clipboard);
            QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
        }
        for (const int key : keys)
            QTest::keyClick(count, Qt::Key(key));
        QCOMPARE(count->Text(), expected);
        // Away from the field, so that no caret counts as ink.
        w->InputFld1()->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->InputFld1());
        // Ink in several columns: digits, not a caret.
        const auto digits = [count, this] {
            const QImage shown = OnScreen(*w);
            const QRect inside = DeviceRect(*count, count->rect().adjusted(2, 2, -2, -2), *w,
                                            shown.devicePixelRatio());
            int columns = 0;
            for (int x = inside.left(); x <= inside.right(); ++x)
                columns += InkPixels(shown, QRect(x, inside.top(), 1, inside.height())) > 0;
            return columns;
        };
        QTRY_VERIFY2(digits() >= 4, "the count field shows no digits on the screen");
        const QImage shown = OnScreen(*w);
        Keep(shown.copy(DeviceRectOf(*count, shown.devicePixelRatio()).adjusted(-40, -20, 40, 20)),
             QStringLiteral("count-%1")
                 .arg(QString::fromLatin1(QTest::currentDataTag())
                          .toLower()
                          .replace(QRegularExpression("[^a-z0-9]+"), "-")));
    }

    // The ring shows round the control that has the focus, moved there by Tab.
    void focusRing_data() {
        QTest::addColumn<int>("tabs"); // from the count field
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("ring");
        QTest::newRow("count field") << 0 << "Nvariables" << true;
        QTest::newRow("Factor 1, no ring") << 1 << "InputFld1" << false;
        QTest::newRow("result field") << 3 << "OutFld" << true;
        QTest::newRow("Clear") << 4 << "ClearBtn" << true;
        QTest::newRow("Calculate") << 5 << "CalculateBtn" << true;
    }

    void focusRing() {
        QFETCH(int, tabs);
        QFETCH(QString, focused);
        QFETCH(bool, ring);
        w->Nvariables()->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->Nvariables());
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *target = w->Content()->findChild<QWidget *>(focused);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const auto ringPixels = [&] {
            const QImage shown = OnScreen(*w);
            const qreal ratio = shown.devicePixelRatio();
            const QRect band =
                DeviceRect(*target, target->rect().adjusted(-2, -2, 2, 2), *w, ratio);
            return BluishPixels(shown, band) - BluishPixels(shown, DeviceRectOf(*target, ratio));
        };
        const int perimeter = 2 * (target->width() + target->height());
        if (ring)
            QTRY_VERIFY2(ringPixels() > perimeter, qPrintable(QString::number(ringPixels())));
        else
            QCOMPARE(ringPixels(), 0);
        const QImage shown = OnScreen(*w);
        Keep(shown.copy(DeviceRectOf(*target, shown.devicePixelRatio()).adjusted(-12, -12, 12, 12)),
             QStringLiteral("focus-%1").arg(focused));
    }

    // A paste beyond a limit is refused with its message, and the field stays as it was.
    void pasteBeyondTheLimitIsRefused() {
        tk::TextArea *column = w->InputFld1();
        column->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), column);
        // Loadings, one a line, a character more than a field may hold.
        constexpr qsizetype size = tk::PasteLimit::kCharacters + 1;
        QString text = QStringLiteral("-0.25\n").repeated(size / 6 + 1);
        text.truncate(size);
        QGuiApplication::clipboard()->setText(text);

        // The box is modal: it is read, shown on the screen and dismissed from a timer that
        // runs inside its own event loop.
        QStringList texts;
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            watch.stop();
            texts << box->text();
            // Drawn on the screen: what the X server shows of the box is what the box draws.
            const auto drawn = [box] {
                if (!box->windowHandle() || !box->windowHandle()->isExposed())
                    return false;
                const QImage own = box->grab().toImage();
                const QImage shown = OnScreen(*box);
                if (own.size() != shown.size())
                    return false;
                int same = 0;
                for (int y = 0; y < own.height(); ++y)
                    for (int x = 0; x < own.width(); ++x)
                        same += own.pixel(x, y) == shown.pixel(x, y);
                return same > own.width() * own.height() * 9 / 10;
            };
            seen = QTest::qWaitFor(drawn);
            Keep(Screen(), QStringLiteral("paste-refused"));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        watch.start();
        QTest::keyClick(column, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(texts, QStringList{TooMuchText(Beyond::Characters, size)});
        QVERIFY2(seen, "the message never showed on the screen");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(column->Text(), QString());
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                std::printf("onscreen: peak resident memory after the refused paste: %s\n",
                            line.mid(6).trimmed().constData());
    }

    // Each text field's border shows along the whole of each side, at the scale of the run.
    void textFieldBordersAreWhole_data() {
        QTest::addColumn<QString>("field");
        for (const char *name : {"Nvariables", "InputFld1", "InputFld2", "OutFld"})
            QTest::newRow(name) << name;
    }

    void textFieldBordersAreWhole() {
        QFETCH(QString, field);
        auto *area = w->Content()->findChild<tk::TextArea *>(field);
        QVERIFY(area);
        const auto gaps = [area, this] {
            const QImage shown = OnScreen(*w);
            QStringList found;
            for (const Edge &edge : Edges(*area, *w, shown.devicePixelRatio()))
                if (const int n = Gaps(shown, edge))
                    found << QStringLiteral("%1 side: %2 gaps").arg(edge.side).arg(n);
            return found;
        };
        QTRY_COMPARE(gaps(), QStringList());
        if (field == QLatin1String("Nvariables"))
            Keep(OnScreen(*w), QStringLiteral("main-window"));
    }
};

KAVO_WINDOW_TEST_MAIN(OnScreenTest)
#include "onscreen_test.moc"
