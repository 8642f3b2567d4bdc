// Qt Test suite of the Compare Many Solutions window: opened from the menu bar by its key, filled
// from files (the dialog, Ctrl+O, a drop) and the clipboard (Ctrl+Shift+V), renamed in place,
// emptied by Delete, compared by Ctrl+Return toward the consensus and toward a solution, its
// tables against the comparison computed apart, marked stale by every change of the input, its
// baseline run and cancelled, and its results copied and saved.
#include "windowtest.h"

#include "calc/compare/manytext.h"
#include "calc/text.h"
#include "ui/comparewnd.h"
#include "ui/manywnd.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using ManyWindow = class ui::ManyWnd;

QAction *Item(tk::Window *window, const char *name) {
    return window->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
}

// Solution s of three of one structure: 8 variables by name, 2 factors, a little noise.
QString SolutionText(int s, bool named = true) {
    const double loadings[8][2] = {{.8, .1}, {.7, .2}, {.75, .05}, {.6, .15},
                                   {.1, .7}, {.2, .8}, {.05, .65}, {.15, .6}};
    QString text = named ? QStringLiteral("\tF1\tF2\r\n") : QString();
    for (int i = 0; i < 8; ++i) {
        // The rows in an order of the solution's own; its factors swapped in every other one.
        const int row = (i + 3 * s) % 8;
        const double a = loadings[row][0] + .01 * ((row * (s + 1)) % 3);
        const double b = loadings[row][1] - .01 * ((row + s) % 2);
        if (named)
            text += QStringLiteral("v%1\t").arg(row + 1);
        text += s % 2 == 0 ? QStringLiteral("%1\t%2\r\n").arg(a).arg(b)
                           : QStringLiteral("%1\t%2\r\n").arg(b).arg(-a);
    }
    return text;
}

class ManyWndTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mFolder;

    QString File(const QString &name, const QString &text) {
        QString path = mFolder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return path;
    }

    // The window emptied, with three solutions added from files by Add Files….
    ManyWindow *WithThree() {
        ManyWindow *w = ui::ManyWnd();
        w->Show();
        while (w->Solutions() > 0) {
            w->SolutionList()->selectAll();
            QTest::keyClick(w->SolutionList(), Qt::Key_Delete);
        }
        const QStringList paths{File(QStringLiteral("wave1.csv"), SolutionText(0)),
                                File(QStringLiteral("wave2.csv"), SolutionText(1)),
                                File(QStringLiteral("wave3.csv"), SolutionText(2))};
        tk::FileDialog::SetDialog(
            [paths](const QString &) { return paths.join(QLatin1Char('\n')); });
        QTest::mouseClick(w->AddFilesBtn(), Qt::LeftButton);
        tk::FileDialog::SetDialog({});
        [&] { QTRY_COMPARE(w->Solutions(), std::size_t{3}); }();
        return w;
    }

    // Compare by Ctrl+Return, and the wait for its results and the baseline's.
    static void CompareNow(ManyWindow *w) {
        w->activateWindow();
        w->SolutionList()->setFocus();
        QTRY_VERIFY(w->SolutionList()->hasFocus());
        QTest::keyClick(w->SolutionList(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!w->Comparing() && !w->BaselineRunning() && !w->Stale() &&
                    !w->ExchangeText().isEmpty());
    }

private slots:
    void initTestCase() {
        QVERIFY(mFolder.isValid());
        kavotest::WaitForHandOver();
    }

    void OpensFromEveryWindowByItsKey() {
        kavotest::MainWindow *main = ui::ControlWnd();
        main->Show();
        QAction *item = Item(main, "ManyMenuItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Compare Many Solutions"));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
        QVERIFY(Item(ui::CompareWnd(), "ManyMenuItem"));
        item->trigger();
        QTRY_VERIFY(ui::ManyWnd()->isVisible());
        QCOMPARE(ui::ManyWnd()->windowTitle(), QStringLiteral("Compare Many Solutions"));
        QVERIFY(Item(ui::ManyWnd(), "ManyMenuItem"));
    }

    void FillsFromFilesKeysAndTheClipboard() {
        ManyWindow *w = WithThree();
        tk::ListTable *list = w->SolutionList();
        QCOMPARE(list->CellText(0, 0), QStringLiteral("wave1"));
        QCOMPARE(list->CellText(2, 1), QStringLiteral("8"));
        QCOMPARE(list->CellText(2, 2), QStringLiteral("2"));
        QCOMPARE(list->CellText(1, 3), QStringLiteral("wave2.csv"));
        // Ctrl+O anywhere in the window, an unreadable file among the good ones.
        const QStringList paths{File(QStringLiteral("bad.txt"), QStringLiteral("a\tb\nx\ty\n")),
                                File(QStringLiteral("wave1.tsv"), SolutionText(0))};
        tk::FileDialog::SetDialog(
            [paths](const QString &) { return paths.join(QLatin1Char('\n')); });
        kavotest::MessageBoxes boxes;
        QTest::keyClick(w->DrawsFld(), Qt::Key_O, Qt::ControlModifier);
        tk::FileDialog::SetDialog({});
        QTRY_COMPARE(w->Solutions(), std::size_t{4});
        QTRY_COMPARE(boxes.Texts.size(), 1);
        QVERIFY2(boxes.Texts[0].startsWith(QStringLiteral("The solution \u201C"
                                                          "bad.txt\u201D is not added: ")),
                 qPrintable(boxes.Texts[0]));
        QCOMPARE(list->CellText(3, 0), QStringLiteral("wave1 (2)")); // names are never alike
        // Ctrl+Shift+V takes the clipboard's text.
        QGuiApplication::clipboard()->setText(SolutionText(1, false));
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(w->Solutions(), std::size_t{5});
        QCOMPARE(list->CellText(4, 0), QStringLiteral("Solution 1"));
        QCOMPARE(list->CellText(4, 3), QStringLiteral("clipboard"));
        // A dropped file.
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls({QUrl::fromLocalFile(File(QStringLiteral("wave9.dat"), SolutionText(2)))});
        QWidget *target = list->viewport();
        QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, mime.get(),
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QTRY_COMPARE(w->Solutions(), std::size_t{6});
        QCOMPARE(list->CellText(5, 0), QStringLiteral("wave9"));
        // Delete removes the selected rows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(3, 1)).center());
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(w->Solutions(), std::size_t{5});
        QCOMPARE(list->CellText(3, 0), QStringLiteral("Solution 1"));
        QCOMPARE(w->TargetBox()->count(), 6); // the consensus and each solution
        QCOMPARE(w->TargetBox()->itemText(0), QStringLiteral("Consensus (generalized Procrustes)"));
        QCOMPARE(w->TargetBox()->itemText(4), QStringLiteral("Solution 1"));
    }

    void RenamesInPlaceWithANameOfItsOwn() {
        ManyWindow *w = WithThree();
        tk::ListTable *list = w->SolutionList();
        list->setFocus();
        list->setCurrentCell(1, 0);
        QTest::keyClick(list, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != list);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Germany"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(list->CellText(1, 0), QStringLiteral("Germany"));
        QCOMPARE(w->TargetBox()->itemText(2), QStringLiteral("Germany"));
        kavotest::MessageBoxes boxes;
        list->setCurrentCell(2, 0);
        QTest::keyClick(list, Qt::Key_F2);
        editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Germany"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(boxes.Texts.size(), 1);
        QCOMPARE(boxes.Texts[0],
                 QStringLiteral("Another solution is named \u201CGermany\u201D: each "
                                "needs a name of its own. It keeps \u201C"
                                "wave3\u201D."));
        QCOMPARE(list->CellText(2, 0), QStringLiteral("wave3"));
    }

    void ComparesTowardTheConsensusAsTheComputationDoes() {
        ManyWindow *w = WithThree();
        w->DrawsFld()->SetText(QStringLiteral("50"));
        CompareNow(w);
        // The same comparison, computed apart from the window.
        std::vector<calc::NamedSolution> named;
        for (int s = 0; s < 3; ++s) {
            const std::string name = "wave" + std::to_string(s + 1);
            calc::SolutionReading r = calc::ReadSolution(SolutionText(s).toStdString(), name);
            QVERIFY(r.Read);
            named.push_back({name, name + ".csv", std::move(r.Result)});
        }
        const calc::SetReading set = calc::LineUp(std::move(named), std::nullopt);
        QVERIFY(set.Read);
        const calc::ManyComparison m = calc::CompareMany(set.Set, {}, 1);
        const calc::ManyBaseline chance = calc::RunManyBaseline(set.Set, m, 50, 1, {}, {});
        const calc::ManyResults results{&set.Set, &m, &chance};
        const QString expected =
            QString::fromStdString(calc::ExchangeText(calc::ManyResultTables({.Many = &results})));
        // The window's holds the Settings table after the notes and References at the end too,
        // with the version and the time of the run.
        QString shown = w->ExchangeText();
        const qsizetype settings = shown.indexOf(QStringLiteral("\r\n\r\nSettings\r\n"));
        const qsizetype afterSettings = shown.indexOf(QStringLiteral("\r\n\r\n"), settings + 4);
        QVERIFY(settings > 0 && afterSettings > settings);
        const QString settingsTable = shown.mid(settings, afterSettings - settings);
        QVERIFY(settingsTable.contains(
            QStringLiteral("\r\nTarget\tConsensus (generalized Procrustes)\r\n")));
        QVERIFY(settingsTable.contains(QStringLiteral("\r\nKavo version\t") +
                                       QCoreApplication::applicationVersion()));
        shown.remove(settings, afterSettings - settings);
        const qsizetype references = shown.indexOf(QStringLiteral("\r\n\r\nReferences\r\n"));
        QVERIFY(references > 0);
        QVERIFY(shown.mid(references).contains(QStringLiteral("Gower, J. C. (1975)")));
        shown.truncate(references + 2);
        QCOMPARE(shown, expected);
        QVERIFY(expected.contains(QStringLiteral("Factor congruence\r\nSolution\tF1\tF2\r\n")));
        // The pages show it: the heat map's cells to three decimals, the full value copied.
        tk::Table *factors = w->ResultTbl(calc::ResultKind::ManyFactors);
        QCOMPARE(factors->Rows(), 3);
        QCOMPARE(factors->Cell(1, 1).Copied,
                 QString::fromStdString(calc::PlainText(m.Fits[1].FactorC[0])));
        QCOMPARE(factors->Cell(1, 1).Shown,
                 QString::fromStdString(calc::Fixed(m.Fits[1].FactorC[0], 3)));
        QCOMPARE(w->ResultTbl(calc::ResultKind::ManyBaseline)->Rows(), 6);
        // Eight variables: every one of their 40,320 orderings is a draw, whatever was asked.
        QCOMPARE(w->ResultTbl(calc::ResultKind::ManyBaseline)->Cell(0, 6).Shown,
                 QStringLiteral("40320"));
        QVERIFY(settingsTable.contains(
            QStringLiteral("\tall 40320 orderings of each solution's rows\r\n")));
        // Copy as TSV puts it on the clipboard.
        QTest::mouseClick(w->CopyBtn(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 w->ExchangeText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("Consensus: converged after ")));
    }

    void EveryChangeOfTheInputMakesTheResultsStale() {
        ManyWindow *w = WithThree();
        w->DrawsFld()->SetText(QStringLiteral("20"));
        const auto changes = std::vector<std::function<void()>>{
            [w] { w->TargetBox()->setCurrentIndex(2); },
            [w] { w->RotationBox()->setCurrentIndex(1); },
            [w] { w->BlanksBox()->click(); },
            [w] {
                w->SolutionList()->selectRow(0);
                QTest::keyClick(w->SolutionList(), Qt::Key_Delete);
            },
        };
        for (const auto &change : changes) {
            CompareNow(w);
            QVERIFY(!w->Stale());
            change();
            QVERIFY(w->Stale());
            QVERIFY(w->StaleLbl()->isVisible());
            kavotest::MessageBoxes boxes;
            QTest::mouseClick(w->CopyBtn(), Qt::LeftButton);
            QTRY_COMPARE(boxes.Texts.size(), 1);
            QVERIFY(boxes.Texts[0].contains(QStringLiteral("they are not copied")));
        }
    }

    void TowardASolutionObliquelyAndSaved() {
        ManyWindow *w = WithThree();
        w->DrawsFld()->SetText(QStringLiteral("20"));
        w->TargetBox()->setCurrentIndex(2);
        w->RotationBox()->setCurrentIndex(1);
        CompareNow(w);
        const QString text = w->ExchangeText();
        QVERIFY(text.contains(QStringLiteral("Target\twave2\r\n")));
        QVERIFY(text.contains(QStringLiteral("Rotation\tOblique (target)\r\n")));
        QVERIFY(!text.contains(QStringLiteral("\r\nConsensus\r\n")));
        QString path = mFolder.filePath(QStringLiteral("results.tsv"));
        tk::FileDialog::SetDialog([path](const QString &) { return path; });
        Item(w, "SaveResults")->trigger();
        tk::FileDialog::SetDialog({});
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Saved with the line ends of the clipboard's text.
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The consensus and the oblique rotation do not go together.
        kavotest::MessageBoxes boxes;
        w->TargetBox()->setCurrentIndex(0);
        QTest::mouseClick(w->CompareBtn(), Qt::LeftButton);
        QTRY_COMPARE(boxes.Texts.size(), 1);
        QVERIFY(boxes.Texts[0].startsWith(QStringLiteral("The oblique rotation turns each")));
    }

    void SavesAWorkbookAndPrints() {
        ManyWindow *w = WithThree();
        w->TargetBox()->setCurrentIndex(0);
        w->RotationBox()->setCurrentIndex(0);
        w->DrawsFld()->SetText(QStringLiteral("10"));
        CompareNow(w);
        QString file = mFolder.filePath(QStringLiteral("many.xlsx"));
        tk::FileDialog::SetDialog([file](const QString &) { return file; });
        QVERIFY(!w->RunMenuCommand(QStringLiteral("SaveResults")));
        tk::FileDialog::SetDialog({});
        QProcess reader;
        reader.start(QStringLiteral(KAVO_SYSTEM_PYTHON3),
                     {QStringLiteral(KAVO_READ_WORKBOOK), file});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput())
                                      .object()[QStringLiteral("sheets")]
                                      .toArray();
        // A sheet per table of the exchange text, each of its cells as the text has it, numbers
        // as numbers.
        const QStringList tables = w->ExchangeText().split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(sheets.size(), tables.size());
        int numbers = 0;
        for (qsizetype t = 0; t < tables.size(); ++t) {
            QStringList lines = tables[t].split(QStringLiteral("\r\n"));
            if (lines.back().isEmpty())
                lines.removeLast();
            const QJsonArray rows = sheets[t].toObject()[QStringLiteral("rows")].toArray();
            QCOMPARE(rows.size(), lines.size() - 1);
            for (qsizetype r = 1; r < lines.size(); ++r) {
                const QStringList cells = lines[r].split(QLatin1Char('\t'));
                const QJsonArray got = rows[r - 1].toArray();
                for (qsizetype c = 0; c < cells.size(); ++c) {
                    const QJsonObject cell = got[c].toObject();
                    if (cell[QStringLiteral("t")].toString() == QLatin1String("n")) {
                        ++numbers;
                        QCOMPARE(cell[QStringLiteral("v")].toDouble(), cells[c].toDouble());
                    } else if (!got[c].isNull()) {
                        QCOMPARE(cell[QStringLiteral("v")].toString(), cells[c]);
                    }
                }
            }
        }
        QVERIFY(numbers > 50); // the figures of the tables, stored as numbers
        // Print, to a PDF file in place of the printer.
        const QString pdf = mFolder.filePath(QStringLiteral("many.pdf"));
        tk::PrinterSetup::SetDialog([pdf] {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        QVERIFY(!w->RunMenuCommand(QStringLiteral("Print")));
        tk::PrinterSetup::SetDialog([] { return std::unique_ptr<QPrinter>(); });
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 2000);
    }

    void AddsInTheirOrderAndComparesOnceAllAreRead() {
        ManyWindow *w = WithThree();
        w->TargetBox()->setCurrentIndex(0);
        w->RotationBox()->setCurrentIndex(0);
        w->DrawsFld()->SetText(QStringLiteral("10"));
        // Pasted one after another faster than they are read, Compare pressed at once.
        kavotest::MessageBoxes boxes(false);
        for (int s = 0; s < 3; ++s)
            w->AddText(SolutionText(s, s == 1));
        w->SolutionList()->setFocus();
        QTRY_VERIFY(w->SolutionList()->hasFocus());
        QTest::keyClick(w->SolutionList(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!w->Adding() && !w->Comparing() && !w->BaselineRunning() && !w->Stale());
        QCOMPARE(w->Solutions(), std::size_t{6});
        // Named in the order they were pasted, as they came in.
        const int first = w->SolutionList()->CellText(3, 0).mid(9).toInt();
        for (int s = 0; s < 3; ++s)
            QCOMPARE(w->SolutionList()->CellText(3 + s, 0),
                     QStringLiteral("Solution %1").arg(first + s));
        QVERIFY(!w->Stale());
        QVERIFY(w->ExchangeText().contains(QStringLiteral("\r\nSolutions\t6\r\n")));
        QVERIFY2(boxes.Unexpected == 0, qPrintable(boxes.Texts.join(QLatin1Char('|'))));
    }

    void CancelStopsTheBaseline() {
        ManyWindow *w = WithThree();
        // Solutions of 3,000 variables: their baseline of 100,000 draws each lasts long enough
        // to be cancelled on a busy machine too.
        for (int s = 0; s < 3; ++s) {
            QString text;
            for (int i = 0; i < 3000; ++i)
                text += QStringLiteral("%1\t%2\r\n")
                            .arg(i % 2 == 0 ? .7 : .1 + .001 * ((i * (s + 3)) % 50))
                            .arg(i % 2 == 0 ? .1 + .001 * ((i * (s + 5)) % 40) : .6);
            w->AddText(text);
        }
        QTRY_COMPARE(w->Solutions(), std::size_t{6});
        w->SolutionList()->selectAll();
        w->SolutionList()->setRangeSelected({3, 0, 5, 3}, false);
        QTest::keyClick(w->SolutionList(), Qt::Key_Delete);
        QCOMPARE(w->Solutions(), std::size_t{3});
        QCOMPARE(w->SolutionList()->CellText(0, 1), QStringLiteral("3000"));
        w->TargetBox()->setCurrentIndex(0);
        w->RotationBox()->setCurrentIndex(0);
        w->DrawsFld()->SetText(QStringLiteral("100000"));
        QTest::mouseClick(w->CompareBtn(), Qt::LeftButton);
        QTRY_VERIFY(w->BaselineRunning());
        QVERIFY(w->CancelBtn()->isEnabled());
        QTest::mouseClick(w->CancelBtn(), Qt::LeftButton);
        QTRY_VERIFY(!w->BaselineRunning());
        QTRY_VERIFY(w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: cancelled")));
        QCOMPARE(w->ResultTbl(calc::ResultKind::ManyBaseline)->Rows(), 0);
        QVERIFY(!w->Stale());
    }
};

} // namespace

KAVO_WINDOW_TEST_MAIN(ManyWndTest)
#include "manywnd_test.moc"
