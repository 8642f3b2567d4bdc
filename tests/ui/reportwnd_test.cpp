// Qt Test suite of Kavo's Report window: Window ▸ Report is live in the main window only once a
// calculation has run to the end, the window then shows the report on the last such calculation
// and follows every later one, and Copy report puts the text on the clipboard.
#include "windowtest.h"

#include "calc/report.h"
#include "ui/controlwnd.h"
#include "ui/reportwnd.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QStringList kFive1 = {".996", ".007", ".982", ".449", "-.004"};
const QStringList kFive2 = {".981", ".015", ".963", ".524", "-.022"};
const QStringList kThirteen1 = {"-.089", ".004", "-.090", ".090", ".801",  ".809", ".901",
                                ".591",  ".919", ".164",  ".077", "-.177", "-.061"};
const QStringList kThirteen2 = {".248", ".089", "-.011", ".121", ".324", ".214", ".243",
                                ".291", ".198", ".757",  ".651", ".703", ".619"};

class ui::ControlWnd *ExistingMainWindow() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = dynamic_cast<class ui::ControlWnd *>(top); w && !w->IsClosed())
            return w;
    return nullptr;
}

// The report the calculation on these field texts gives, as the calculation reads them.
QString ExpectedReport(const QString &count, const QString &factor1, const QString &factor2) {
    return QString::fromStdString(calc::RenderReport(
        calc::MakeReport(count.toStdString(), factor1.toStdString(), factor2.toStdString())));
}

} // namespace

class ReportWndTest : public QObject {
    Q_OBJECT

    class ui::ControlWnd *w = nullptr;

    QMenu *WindowMenu() const { return w->menuBar()->findChild<QMenu *>("WindowMenu"); }
    QAction *ReportItem() const { return w->menuBar()->findChild<QAction *>("ReportMenuItem"); }

    // Whether Window ▸ Report shows enabled when the user opens the Window menu.
    bool ReportItemEnabled() const {
        emit WindowMenu()->aboutToShow();
        const bool enabled = ReportItem()->isEnabled();
        emit WindowMenu()->aboutToHide();
        return enabled;
    }

    // Fills the form and presses Calculate; returns the messages it showed.
    QStringList Calculate(const QString &count, const QStringList &factor1,
                          const QStringList &factor2) {
        w->Nvariables()->SetText(count);
        w->InputFld1()->SetText(factor1.join(kCrLf));
        w->InputFld2()->SetText(factor2.join(kCrLf));
        kavotest::MessageBoxes boxes;
        QTest::mouseClick(w->CalculateBtn(), Qt::LeftButton);
        return boxes.Texts;
    }

private slots:
    void initTestCase();

    void disabledUntilACalculationRunsToTheEnd_data();
    void disabledUntilACalculationRunsToTheEnd();
    void opensFromTheMenuAfterACompletedCalculation();
    void followsTheLastCalculation_data();
    void followsTheLastCalculation();
    void stoppedCalculationKeepsTheReport();
    void copyPutsTheReportOnTheClipboard();
    void shortcutOpensAHiddenReport();
    void closedReportIsMadeAgain();
};

void ReportWndTest::initTestCase() {
    QTRY_VERIFY_WITH_TIMEOUT(ExistingMainWindow() && ExistingMainWindow()->isActiveWindow(), 10000);
    w = ui::ControlWnd();
    QVERIFY(WindowMenu());
    QVERIFY(ReportItem());
    QCOMPARE(ReportItem()->text(), QStringLiteral("Report"));
    QCOMPARE(ReportItem()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    // Right after Description, in the Window menu.
    const QList<QAction *> items = WindowMenu()->actions();
    const qsizetype at = items.indexOf(ReportItem());
    QVERIFY(at > 0);
    QCOMPARE(items[at - 1]->objectName(), QStringLiteral("DescriptionMenuItem"));
}

void ReportWndTest::disabledUntilACalculationRunsToTheEnd_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("factor1");
    QTest::addColumn<QStringList>("factor2");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("no calculation yet") << QString() << QStringList() << QStringList()
                                        << QStringList{"Variables must range from 2-99"};
    QTest::newRow("count out of range")
        << "1" << kFive1 << kFive2 << QStringList{"Variables must range from 2-99"};
    QTest::newRow("no Factor 1 data")
        << "5" << QStringList() << kFive2 << QStringList{"No data  for Factor 1"};
    QTest::newRow("no Factor 2 data")
        << "5" << kFive1 << QStringList() << QStringList{"No data  for Factor 2"};
}

// Rows run before any calculation has run to the end: each stops at an input check.
void ReportWndTest::disabledUntilACalculationRunsToTheEnd() {
    QFETCH(QString, count);
    QFETCH(QStringList, factor1);
    QFETCH(QStringList, factor2);
    QFETCH(QStringList, messages);

    if (QTest::currentDataTag() != QLatin1String("no calculation yet"))
        QCOMPARE(Calculate(count, factor1, factor2), messages);
    QVERIFY(!ReportItemEnabled());
    // Neither the menu item nor its shortcut gets past the rule once the menu has closed.
    ReportItem()->trigger();
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!ui::OpenReportWnd());
}

void ReportWndTest::opensFromTheMenuAfterACompletedCalculation() {
    const QString expected =
        ExpectedReport(QStringLiteral("5"), kFive1.join(kCrLf), kFive2.join(kCrLf));
    QCOMPARE(Calculate(QStringLiteral("5"), kFive1, kFive2), QStringList());
    // The main window reads as it always did.
    QCOMPARE(w->OutFld()->Text(), QStringLiteral("+ .9985"));

    QVERIFY(ReportItemEnabled());
    ReportItem()->trigger();
    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    QCOMPARE(report, ui::ReportWnd());
    QVERIFY(report->isVisible());
    QCOMPARE(report->windowTitle(), QStringLiteral("Report"));
    QCOMPARE(report->ReportFld()->Text(), expected);
    QVERIFY(report->ReportFld()->Text().contains(QStringLiteral("c as shown     + .9985")));
    QVERIFY(report->ReportFld()->isReadOnly());
    QVERIFY(QFontInfo(report->ReportFld()->font()).fixedPitch());
    QCOMPARE(report->CopyBtn()->text(), QStringLiteral("Copy report"));
    // Wide enough that no line of the report wraps, so its tables stay tables.
    tk::TextArea *field = report->ReportFld();
    const QFontMetricsF metrics(field->font());
    const qreal room = field->viewport()->width() - 2 * field->document()->documentMargin();
    for (const QString &line : field->Text().split(kCrLf))
        QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));
}

void ReportWndTest::followsTheLastCalculation_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("factor1");
    QTest::addColumn<QStringList>("factor2");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("reportHas");

    QTest::newRow("thirteen variables")
        << "13" << kThirteen1 << kThirteen2 << QStringList() << "c as shown     + .3613";
    QTest::newRow("bad rows: no report, and why")
        << "3" << QStringList{".5", "1.2", ".4"} << QStringList{".5", ".3", ".4"}
        << QStringList{"Please check the accuracy of your Factor 1 data"}
        << "Row 2: the Factor 1 loading, 1.2, lies outside -1 to 1.";
    QTest::newRow("a column all zeros: c undefined")
        << "2" << QStringList{"0", "0"} << QStringList{".5", ".3"}
        << QStringList{"Please check Factor 1 data for accuracy"} << "c              undefined";
    QTest::newRow("five variables again")
        << "5" << kFive1 << kFive2 << QStringList() << "c unrounded    0.998474833514218";
}

// The window stays open and each calculation that runs to the end rewrites it.
void ReportWndTest::followsTheLastCalculation() {
    QFETCH(QString, count);
    QFETCH(QStringList, factor1);
    QFETCH(QStringList, factor2);
    QFETCH(QStringList, messages);
    QFETCH(QString, reportHas);

    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    const QString expected = ExpectedReport(count, factor1.join(kCrLf), factor2.join(kCrLf));

    QCOMPARE(Calculate(count, factor1, factor2), messages);
    QCOMPARE(ui::OpenReportWnd(), report);
    QCOMPARE(report->ReportFld()->Text(), expected);
    QVERIFY2(expected.contains(reportHas), qPrintable(expected));
    QVERIFY(ReportItemEnabled());
}

void ReportWndTest::stoppedCalculationKeepsTheReport() {
    QCOMPARE(Calculate(QStringLiteral("13"), kThirteen1, kThirteen2), QStringList());
    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    const QString before = report->ReportFld()->Text();
    QVERIFY(before.contains(QStringLiteral("+ .3613")));

    QCOMPARE(Calculate(QStringLiteral("1"), kFive1, kFive2),
             QStringList{"Variables must range from 2-99"});
    QCOMPARE(report->ReportFld()->Text(), before);
    QVERIFY(ReportItemEnabled());
    // Opening it again still shows the last calculation that ran to the end.
    ReportItem()->trigger();
    QCOMPARE(report->ReportFld()->Text(), before);
}

void ReportWndTest::copyPutsTheReportOnTheClipboard() {
    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(report->CopyBtn(), Qt::LeftButton);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasText());
    QVERIFY(!mime->hasHtml());
    QCOMPARE(mime->text(), report->ReportFld()->Text());
    QVERIFY(mime->text().startsWith(QStringLiteral("Kavo report on the last calculation\r\n")));
}

void ReportWndTest::shortcutOpensAHiddenReport() {
    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    report->Hide();
    QCOMPARE(Calculate(QStringLiteral("5"), kFive1, kFive2), QStringList());
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(report->isVisible());
    QCOMPARE(ui::OpenReportWnd(), report);
    QVERIFY(report->ReportFld()->Text().contains(QStringLiteral("c as shown     + .9985")));
}

void ReportWndTest::closedReportIsMadeAgain() {
    QPointer<class ui::ReportWnd> closed = ui::OpenReportWnd();
    QVERIFY(closed);
    QVERIFY(closed->close());
    QTRY_VERIFY(!closed);
    QVERIFY(!ui::OpenReportWnd());
    // A calculation with the window closed makes none.
    QCOMPARE(Calculate(QStringLiteral("13"), kThirteen1, kThirteen2), QStringList());
    QVERIFY(!ui::OpenReportWnd());
    const QString expected =
        ExpectedReport(QStringLiteral("13"), kThirteen1.join(kCrLf), kThirteen2.join(kCrLf));
    ReportItem()->trigger();
    class ui::ReportWnd *report = ui::OpenReportWnd();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->ReportFld()->Text(), expected);
}

KAVO_WINDOW_TEST_MAIN(ReportWndTest)

#include "reportwnd_test.moc"
