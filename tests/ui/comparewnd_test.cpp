// Qt Test suite of Kavo's Compare window: Window ▸ Compare Solutions in every window with the
// menu bar and its shortcut, Tab-separated pastes shown in columns, two pasted solutions compared
// into the tables, Copy as TSV, the messages for bad input with the pasted text left alone, the
// baseline in the background (its progress, Cancel, a new Compare and closing the window each
// ending it cleanly), a pair opened in the calculator giving the same c, copying from a table,
// printing, files opened or dropped into the solution fields, the fields' paste limits, results
// marked as the earlier input's and cleared by Compare, closing and reopening with everything
// kept, and the heat map's titles, outlines, orders and contrast read from its picture.
#include "pixels.h"
#include "windowtest.h"

#include "calc/compare/comparetext.h"
#include "calc/congruence.h"
#include "ui/commands.h"
#include "ui/comparewnd.h"
#include "ui/reportwnd.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

#include <cmath>

namespace {

using CompareWindow = class ui::CompareWnd;

const QString kCrLf = QStringLiteral("\r\n");

// Two five-factor solutions of 15 variables: A from a spreadsheet (Tab, header, names); B as R
// prints it, its factors in another order, the third reflected, its rows in another order, and a
// little noise added.
double LoadingA(int i, int j) {
    return j == i / 3 ? .55 + .03 * (i % 4) : .02 * ((i + 2 * j) % 5) - .04;
}
double LoadingB(int i, int j) { // B's factor j is A's factor (j + 1) % 5
    const int a = (j + 1) % 5;
    const double noise = .01 * ((7 * i + 3 * j) % 5) - .02;
    return (j == 2 ? -1 : 1) * LoadingA(i, a) + noise;
}

QString Fixed(double v) {
    return QString::number(v, 'f', 3);
}

QString SolutionText(bool b, int variables = 15, int factors = 5) {
    QString text = b ? QStringLiteral("Loadings:\n     ") : QStringLiteral("Item");
    for (int j = 0; j < factors; ++j)
        text += (b ? QStringLiteral("  PA%1 ") : QStringLiteral("\tF%1")).arg(j + 1);
    text += b ? QStringLiteral("\n") : kCrLf;
    for (int r = 0; r < variables; ++r) {
        const int i = b ? variables - 1 - r : r; // B lists its rows from the last
        text += QStringLiteral("v%1").arg(i + 1);
        for (int j = 0; j < factors; ++j) {
            const double v = b ? LoadingB(i % 15, j % 5) : LoadingA(i % 15, j % 5);
            text += (b ? QStringLiteral(" ") : QStringLiteral("\t")) + Fixed(v);
        }
        text += b ? QStringLiteral("\n") : kCrLf;
    }
    return text;
}

// What the window should show for these texts, from the computation itself.
struct Expected {
    calc::SolutionPair pair;
    calc::Comparison figures;
};

Expected Compute(const QString &a, const QString &b) {
    calc::PairReading reading = calc::ReadSolutions(a.toStdString(), b.toStdString());
    Expected e;
    e.pair = reading.Pair;
    e.figures = calc::Compare(e.pair);
    return e;
}

// A text of Kavo's as the clipboard has it: with the platform's line ends.
QString OnClipboard(QString text) {
#ifndef Q_OS_WIN
    text.replace(kCrLf, QStringLiteral("\n"));
#endif
    return text;
}

// The tables of Copy as TSV between its first, Settings, and its last, References: as the
// tables alone make them.
QString BetweenTheRecord(const QString &tsv) {
    if (!tsv.startsWith(QStringLiteral("Settings\r\n")))
        return QStringLiteral("no Settings first");
    const qsizetype from = tsv.indexOf(QStringLiteral("\r\n\r\nNotes\r\n"));
    const qsizetype to = tsv.lastIndexOf(QStringLiteral("\r\n\r\nReferences\r\n"));
    if (from < 0 || to < from)
        return QStringLiteral("no Notes, or no References last");
    return tsv.mid(from + 4, to + 2 - (from + 4));
}

// Where each row's cells between Tabs begin and end in a field, in its own pixels: a row per
// line that holds a Tab, a [start, end) pair per cell.
QList<QList<QPair<int, int>>> CellSpans(const tk::TextArea &field) {
    QList<QList<QPair<int, int>>> rows;
    const auto x = [&field](int position) {
        QTextCursor at(field.document());
        at.setPosition(position);
        return field.cursorRect(at).left();
    };
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (!line.contains(QLatin1Char('\t')))
            continue;
        QList<QPair<int, int>> cells;
        qsizetype start = 0;
        for (const QString &cell : line.split(QLatin1Char('\t'))) {
            const int from = block.position() + static_cast<int>(start);
            cells.append({x(from), x(from + static_cast<int>(cell.size()))});
            start += cell.size() + 1;
        }
        rows.append(cells);
    }
    return rows;
}

QString Column(const calc::Solution &s, std::size_t j) {
    QString text;
    for (std::size_t i = 0; i < s.Variables; ++i)
        text += QString::fromUtf8(s.CellText(i, j)) + kCrLf;
    return text;
}

// The largest solution, 10,000 rows of 50 loadings, as R's write.csv writes it: a header of
// quoted names, quoted row names, every loading with `digits` significant digits.
QString WriteCsv(int digits) {
    QString text = QStringLiteral("\"\"");
    for (int j = 0; j < 50; ++j)
        text += QStringLiteral(",\"MR%1\"").arg(j + 1);
    text += QChar('\n');
    for (int i = 0; i < 10'000; ++i) {
        text += QStringLiteral("\"item%1\"").arg(i + 1);
        for (int j = 0; j < 50; ++j) {
            const double v = std::fmod((i * 50 + j) * 0.6180339887498949, 1.0);
            text += QChar(',') + QString::number((i + j) % 2 ? -v : v, 'g', digits);
        }
        text += QChar('\n');
    }
    return text;
}

// A file of these bytes in the folder.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Drops the files on the field as a file manager does: their URLs, and their names as text.
void DropFiles(tk::TextArea *field, const QStringList &paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    mime.setText(urls.front().toString());
    QWidget *target = field->viewport();
    const QPointF at = target->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// "Ä;0,5" in two lines, as a spreadsheet's "Unicode Text" saves it: UTF-16 LE after its mark.
QByteArray UnicodeText() {
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : QStringLiteral("\tF1\r\n\u00C4;0,5\r\n")) {
        bytes += static_cast<char>(ch.unicode() & 0xFF);
        bytes += static_cast<char>(ch.unicode() >> 8);
    }
    return bytes;
}

} // namespace

class CompareWndTest : public QObject {
    Q_OBJECT

    QPointer<kavotest::MainWindow> mMain;

    bool Activate(tk::Window *window) {
        window->Show();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    static QAction *Item(tk::Window *window, const char *name) {
        return window->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
    }

    // A fresh Compare window: the last one deleted (closing only hides it), a new one made.
    CompareWindow *Fresh() {
        for (CompareWindow *open : kavotest::Windows<CompareWindow>())
            delete open;
        return ui::CompareWnd();
    }

    // Presses Compare and waits until the comparison is done; returns the messages shown.
    static QStringList PressCompare(CompareWindow *w) {
        kavotest::MessageBoxes boxes;
        QTest::mouseClick(w->CompareBtn(), Qt::LeftButton);
        if (!QTest::qWaitFor([w] { return !w->Comparing(); }, 60000))
            return {QStringLiteral("the comparison did not end")};
        return boxes.Texts;
    }

    // Fills the fields and presses Compare; returns the messages shown.
    static QStringList Compare(CompareWindow *w, const QString &a, const QString &b,
                               const QString &draws = QStringLiteral("1000")) {
        w->SolutionA()->SetText(a);
        w->SolutionB()->SetText(b);
        w->DrawsFld()->SetText(draws);
        return PressCompare(w);
    }

    // Compares two solutions of 2,000 variables with 100,000 draws: a baseline that runs for a
    // while. True when it went through and the baseline is running.
    static bool StartsALongBaseline(CompareWindow *w) {
        return Compare(w, SolutionText(false, 2000, 10), SolutionText(true, 2000, 10),
                       QStringLiteral("100000"))
                   .isEmpty() &&
               w->BaselineRunning();
    }

    static tk::TablePage *Page(CompareWindow *w, calc::ResultKind kind) {
        return dynamic_cast<tk::TablePage *>(w->ResultPage(kind));
    }

    // Puts the file into a solution field the given way: "menu" (File ▸ Open Solution A… or
    // B… chosen), "keys" (Ctrl+O or Ctrl+Shift+O) or "drop"; the dialog answers with path.
    void PutFile(CompareWindow *w, const QString &how, bool b, const QStringList &paths) {
        tk::TextArea *field = b ? w->SolutionB() : w->SolutionA();
        tk::FileDialog::SetDialog([paths](const QString &) { return paths.value(0); });
        if (how == QLatin1String("drop")) {
            DropFiles(field, paths);
        } else if (how == QLatin1String("menu")) {
            Item(w, b ? "OpenSolutionB" : "OpenSolutionA")->trigger();
        } else {
            w->NotesFld()->setFocus(); // the keys work wherever the focus is
            QTest::keyClick(w->NotesFld(), Qt::Key_O,
                            b ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        }
        tk::FileDialog::SetDialog([](const QString &) { return QString(); });
    }

    static bool BaselineEnds(CompareWindow *w) {
        return QTest::qWaitFor([w] { return !w->BaselineRunning(); }, 60000);
    }

private slots:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(!kavotest::Windows<kavotest::MainWindow>().isEmpty(), 10000);
        mMain = ui::ControlWnd();
    }

    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void designAndNames() {
        CompareWindow *w = Fresh();
        QCOMPARE(w->windowTitle(), QStringLiteral("Compare Solutions"));
        QCOMPARE(w->centralWidget()->size(), QSize(1000, 720));
        QCOMPARE(w->SolutionA()->accessibleName(), QStringLiteral("Solution A loadings"));
        QCOMPARE(w->SolutionB()->accessibleName(), QStringLiteral("Solution B loadings"));
        QCOMPARE(w->BlanksBox()->accessibleName(), QStringLiteral("Blank cells as 0"));
        QCOMPARE(w->BlanksBox()->text(), QStringLiteral("Blank cells as 0"));
        QVERIFY(!w->BlanksBox()->isChecked());
        QCOMPARE(w->CompareBtn()->accessibleName(), QStringLiteral("Compare"));
        QCOMPARE(w->CopyBtn()->accessibleName(), QStringLiteral("Copy as TSV"));
        QCOMPARE(w->CompareBtn()->text(), QStringLiteral("Compare"));
        QCOMPARE(w->CopyBtn()->text(), QStringLiteral("Copy as TSV"));
        // Every control of the design, the pages of the results too, is named for a screen reader.
        const QStringList names{"CaptionA",
                                "SolutionA",
                                "CaptionB",
                                "SolutionB",
                                "BlanksBox",
                                "RotationLbl",
                                "RotationBox",
                                "StartsLabel",
                                "StartsFld",
                                "CompareBtn",
                                "DrawsLabel",
                                "DrawsFld",
                                "BaselineBar",
                                "CancelBtn",
                                "OpenBtn",
                                "CopyBtn",
                                "StaleLbl",
                                "ResultTabs",
                                "CongruenceMap",
                                "MatchingTbl",
                                "SolutionTbl",
                                "ProcrustesTbl",
                                "RotationTbl",
                                "RotatedTbl",
                                "VariablesTbl",
                                "ObliqueTbl",
                                "PatternTbl",
                                "CorrelationsTbl",
                                "CorrelationsComparedTbl",
                                "StructureTbl",
                                "BaselineTbl",
                                "NotesFld"};
        for (const QString &name : names) {
            const QWidget *control = w->centralWidget()->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
            QVERIFY2(!control->accessibleDescription().isEmpty(), qPrintable(name));
        }
        QCOMPARE(w->ResultTabs()->count(), 13);
        QVERIFY(Activate(w));
        QTRY_COMPARE(QApplication::focusWidget(), w->SolutionA());
        // Nothing to copy, open or print before a comparison.
        QVERIFY(!w->CopyBtn()->isEnabled());
        QVERIFY(!w->OpenBtn()->isEnabled());
        QVERIFY(!w->MenuCommandAvailable(QStringLiteral("Print")));
    }

    void opensFromEveryWindowsMenu_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("main window") << "main";
        QTest::newRow("Description window") << "description";
        QTest::newRow("Report window") << "report";
        QTest::newRow("Compare window itself") << "compare";
    }

    void opensFromEveryWindowsMenu() {
        QFETCH(QString, from);
        CompareWindow *existing = Fresh();
        tk::Window *window = from == QLatin1String("main")          ? mMain.data()
                             : from == QLatin1String("description") ? ui::DescriptionWnd()
                             : from == QLatin1String("report")
                                 ? static_cast<tk::Window *>(ui::ReportWnd())
                                 : existing;
        QVERIFY(Activate(window));
        if (window != existing)
            existing->Hide();
        QAction *item = Item(window, "CompareMenuItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Compare Solutions"));
        item->trigger();
        QCOMPARE(kavotest::Windows<CompareWindow>().size(), 1);
        QCOMPARE(kavotest::Windows<CompareWindow>().front(), existing); // the same window
        QTRY_VERIFY(existing->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), existing);
    }

    void shortcutOpensItAndClashesWithNothing() {
        const QKeySequence shortcut(QStringLiteral("Ctrl+L"));
        QCOMPARE(Item(mMain, "CompareMenuItem")->shortcut(), shortcut);
        // No other item of the bar, and no key a text field or table acts on, has it.
        for (const QAction *action : mMain->menuBar()->findChildren<QAction *>())
            if (action->objectName() != QLatin1String("CompareMenuItem"))
                QVERIFY2(action->shortcut() != shortcut, qPrintable(action->objectName()));
        for (int key = QKeySequence::HelpContents; key <= QKeySequence::Backspace; ++key)
            QVERIFY2(!QKeySequence::keyBindings(QKeySequence::StandardKey(key)).contains(shortcut),
                     qPrintable(QString::number(key)));
        for (CompareWindow *open : kavotest::Windows<CompareWindow>())
            delete open;
        QVERIFY(kavotest::Windows<CompareWindow>().isEmpty());
        QVERIFY(Activate(mMain));
        mMain->InputFld1()->SetFocus();
        QTest::keyClick(mMain->InputFld1(), Qt::Key_L, Qt::ControlModifier);
        QTRY_COMPARE(kavotest::Windows<CompareWindow>().size(), 1);
        QCOMPARE(mMain->InputFld1()->Text(), QString()); // the key went to the menu, not the field
    }

    void comparesIntoTheTables() {
        CompareWindow *w = Fresh();
        const QString a = SolutionText(false);
        const QString b = SolutionText(true);
        QCOMPARE(Compare(w, a, b), QStringList());
        const Expected e = Compute(a, b);
        // The heat map: A's factors down, B's across, two decimals, the full value on hover.
        tk::Table *map = w->CongruenceMap()->Grid();
        QCOMPARE(map->Rows(), 5);
        QCOMPARE(map->Columns(), 6);
        QCOMPARE(map->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("PA1"));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(map->Cell(i, 0).Shown, QStringLiteral("F%1").arg(i + 1));
            for (int j = 0; j < 5; ++j) {
                const double c = e.figures.Congruence.At(static_cast<std::size_t>(i),
                                                         static_cast<std::size_t>(j));
                const QModelIndex index = map->model()->index(i, j + 1);
                QCOMPARE(index.data().toString(), QString::fromStdString(calc::Fixed(c, 2)));
                QCOMPARE(index.data(Qt::ToolTipRole).toString(),
                         QString::fromStdString(calc::PlainText(c)));
            }
        }
        // Matching: A's F1 is B's PA5, F4 is PA3 reflected.
        QCOMPARE(w->ResultTbl(calc::ResultKind::Matching)->Rows(), 5);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Matching)->Cell(0, 1).Shown, QStringLiteral("PA5"));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Matching)->Cell(3, 1).Shown, QStringLiteral("PA3"));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Matching)->Cell(3, 2).Shown, QStringLiteral("yes"));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Variables)->Rows(), 15);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Rotated)->Rows(), 15);
        // The rotation: B's factors down, A's across, and what kind of rotation it is.
        tk::Table *rotation = w->ResultTbl(calc::ResultKind::Rotation);
        QCOMPARE(rotation->Rows(), 5);
        QCOMPARE(rotation->Columns(), 6);
        QCOMPARE(rotation->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("F1"));
        QCOMPARE(rotation->Cell(2, 0).Shown, QStringLiteral("PA3"));
        QCOMPARE(rotation->Cell(2, 4).Copied,
                 QString::fromStdString(calc::PlainText(e.figures.Rotation.At(2, 3))));
        QCOMPARE(Page(w, calc::ResultKind::Rotation)->Line(),
                 QString::fromStdString(
                     std::string("The rotation T ") +
                     (e.figures.RotationDeterminant < 0 ? "includes a reflection"
                                                        : "is a proper rotation") +
                     " (det T = " + calc::Fixed(e.figures.RotationDeterminant, 3) + ")."));
        QVERIFY(w->NotesFld()->Text().startsWith(
            QStringLiteral("15 variables; Solution A has 5 factors, Solution B 5.\r\n")));
        QVERIFY(
            w->NotesFld()->Text().contains(QStringLiteral("Rows were matched by variable name.")));
        // The methods with their formulas and sources, then the works.
        const QString methods = QString::fromStdString(calc::MethodsNote());
        QVERIFY(w->NotesFld()->Text().contains(kCrLf + methods + kCrLf));
        for (const QString &formula :
             {QStringLiteral("c = Σxy / √(Σx² · Σy²)"),
              QStringLiteral("identity coefficient 2Σxy / (Σx² + Σy²)"),
              QStringLiteral("2Σx′y′ / (Σx′² + Σy′²) with x′ = x − mean(x)"),
              QStringLiteral("Pearson's r, Σx′y′ / √(Σx′² · Σy′²) (Zegers & ten Berge, 1985")})
            QVERIFY2(methods.contains(formula), qPrintable(formula));
        QVERIFY(w->NotesFld()->Text().contains(
            QStringLiteral("Solution B: passed over lines 1 (text above the table).")));
        // The baseline comes in by itself; Copy as TSV then carries every table.
        QVERIFY(BaselineEnds(w));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), 6);
        QCOMPARE(w->BaselineBar()->value(), 1000);
        const calc::Baseline baseline = calc::RunBaseline(e.pair, e.figures, 1000, 1, {}, {});
        // Each variable left out comes with the comparison.
        const calc::LeaveOneOut leftOut = calc::RunLeaveOneOut(e.pair, e.figures, 1, {}, {});
        const QString expected = QString::fromStdString(calc::ExchangeText(
            calc::ResultTables(calc::Results{&e.pair, &e.figures, &baseline, &leftOut})));
        QTest::mouseClick(w->CopyBtn(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), OnClipboard(w->ExchangeText()));
        QCOMPARE(BetweenTheRecord(w->ExchangeText()), expected);
        QVERIFY(expected.contains(QStringLiteral("\r\n\r\nChance baseline\r\n")));
        // What was pasted stays as it was.
        QCOMPARE(w->SolutionA()->Text(), QString(a).replace(kCrLf, QStringLiteral("\r\n")));
        QCOMPARE(w->SolutionB()->Text(), QString(b).replace(QStringLiteral("\n"), kCrLf));
    }

    // Ctrl+Return compares from any control: a paste field (no line inserted), the draws, a
    // table of the results; the button's tooltip and the File menu name the key.
    void ctrlReturnComparesFromAnywhere_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("Solution A") << "SolutionA";
        QTest::newRow("Solution B") << "SolutionB";
        QTest::newRow("draws") << "DrawsFld";
        QTest::newRow("a table of the results") << "MatchingTbl";
    }
    void ctrlReturnComparesFromAnywhere() {
        QFETCH(QString, where);
        CompareWindow *w = Fresh();
        QVERIFY(Activate(w));
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("20")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QVERIFY(w->CompareBtn()->toolTip().contains(QStringLiteral("Ctrl+Return")));
        QCOMPARE(Item(w, "CompareNow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Return")));
        // A change makes the results stale; Ctrl+Return compares afresh and they are current.
        w->DrawsFld()->SetText(QStringLiteral("30"));
        w->SolutionA()->SetText(SolutionText(false) + kCrLf);
        QVERIFY(w->Stale());
        const QString a = w->SolutionA()->Text();
        const QString b = w->SolutionB()->Text();
        auto *control = w->findChild<QWidget *>(where);
        QVERIFY(control);
        if (where == QLatin1String("MatchingTbl"))
            w->ResultTabs()->setCurrentWidget(w->ResultPage(calc::ResultKind::Matching));
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        kavotest::MessageBoxes boxes;
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([w] { return !w->Comparing(); }, 60000));
        QCOMPARE(boxes.Texts, QStringList());
        QVERIFY(!w->Stale());
        QCOMPARE(w->SolutionA()->Text(), a);
        QCOMPARE(w->SolutionB()->Text(), b);
        QVERIFY(BaselineEnds(w));
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: 30 draws done.")));
    }

    // Up to eight variables the baseline takes every ordering, and says so.
    void smallSolutionsTakeEveryOrdering() {
        CompareWindow *w = Fresh();
        QCOMPARE(
            Compare(w, SolutionText(false, 6, 2), SolutionText(true, 6, 2), QStringLiteral("50")),
            QStringList());
        QVERIFY(BaselineEnds(w));
        QVERIFY(w->NotesFld()->Text().contains(
            QStringLiteral("Chance baseline: all 720 orderings done.")));
        const tk::Table *baseline = w->ResultTbl(calc::ResultKind::Baseline);
        QCOMPARE(baseline->Rows(), 3);
        QCOMPARE(baseline->Cell(0, 5).Shown, QStringLiteral("720"));
        QVERIFY(w->ExchangeText().contains(QStringLiteral("Chance baseline\r\n")));
    }

    // The layout follows the window: grown, the fields share the width and grow in height, the
    // heat map's cells grow to a readable size with their digits; a splitter gives the inputs,
    // the results or the notes the room, and keeps what the user chose; at the smallest size
    // every control is shown whole.
    void layoutFollowsTheWindow() {
        CompareWindow *w = Fresh();
        QVERIFY(Activate(w));
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("20")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        w->ResultTabs()->setCurrentWidget(w->ResultPage(calc::ResultKind::Congruence));
        const tk::Table *map = w->CongruenceMap()->Grid();
        QTRY_VERIFY(map->isVisible());
        const QSize fieldBefore = w->SolutionA()->size();
        const int cellBefore = map->rowHeight(0);
        const int notesBefore = w->NotesFld()->height();
        w->resize(1600, 1200);
        QTRY_VERIFY(w->SolutionA()->width() > fieldBefore.width() + 200);
        QTRY_VERIFY(w->SolutionA()->height() > fieldBefore.height() + 100);
        QCOMPARE(w->SolutionB()->size(), w->SolutionA()->size());
        QVERIFY(w->NotesFld()->height() > notesBefore);
        QTRY_VERIFY(map->rowHeight(0) > cellBefore);
        QVERIFY(map->rowHeight(0) <= tk::Table::kLargestCell);
        QVERIFY(map->columnWidth(1) > 60);
        // The splitter: a drag of the handle above the notes gives them the room.
        auto *panes = w->findChild<QSplitter *>(QStringLiteral("PanesSplitter"));
        QVERIFY(panes);
        QCOMPARE(panes->count(), 3);
        QList<int> sizes = panes->sizes();
        sizes[1] -= 200;
        sizes[2] += 200;
        panes->setSizes(sizes);
        QTRY_COMPARE(panes->sizes()[2], sizes[2]);
        w->close();
        ui::CompareWnd()->Show();
        QCOMPARE(panes->sizes()[2], sizes[2]); // kept for the session
        // The smallest size shows every control whole, inside the window.
        w->resize(w->minimumSize());
        QTRY_COMPARE(w->size(), w->minimumSize());
        for (QWidget *control :
             {static_cast<QWidget *>(w->SolutionA()), static_cast<QWidget *>(w->SolutionB()),
              static_cast<QWidget *>(w->BlanksBox()), static_cast<QWidget *>(w->RotationBox()),
              static_cast<QWidget *>(w->StartsFld()), static_cast<QWidget *>(w->CompareBtn()),
              static_cast<QWidget *>(w->DrawsFld()), static_cast<QWidget *>(w->BaselineBar()),
              static_cast<QWidget *>(w->CancelBtn()), static_cast<QWidget *>(w->OpenBtn()),
              static_cast<QWidget *>(w->CopyBtn()), static_cast<QWidget *>(w->ResultTabs()),
              static_cast<QWidget *>(w->NotesFld())}) {
            const QRect at(control->mapTo(w, QPoint(0, 0)), control->size());
            QVERIFY2(control->isVisible() && w->rect().contains(at) && control->width() >= 40 &&
                         control->height() >= 20,
                     qPrintable(control->objectName()));
        }
    }

    // A screen reader hears the heat map's rows by their factors' names and the matched cells
    // as matched (and reflected).
    void accessibleAsVisible() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("20")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const Expected e = Compute(SolutionText(false), SolutionText(true));
        tk::Table *map = w->CongruenceMap()->Grid();
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(map);
        QVERIFY(table && table->tableInterface());
        for (const calc::FactorPair &p : e.figures.Pairs) {
            const int row = static_cast<int>(p.A);
            QCOMPARE(table->tableInterface()->rowDescription(row),
                     QString::fromStdString(e.pair.FactorNamesA[p.A]));
            QAccessibleInterface *cell =
                table->tableInterface()->cellAt(row, static_cast<int>(p.B) + 1);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Description),
                     p.Reflected ? QStringLiteral("matched, reflected")
                                 : QStringLiteral("matched"));
        }
        const calc::FactorPair &first = e.figures.Pairs.front();
        const int other = first.B == 0 ? 2 : 1; // a cell of the row that is not its partner's
        QCOMPARE(table->tableInterface()
                     ->cellAt(static_cast<int>(first.A), other)
                     ->text(QAccessible::Description),
                 QString());
    }

    void badInputIsReported_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QStringList>("messages");
        const QString a = SolutionText(false);
        const QString b = SolutionText(true);
        QTest::newRow("empty solution")
            << QString() << b << "1000"
            << QStringList{"Solution A is empty: paste its loadings, one row per variable."};
        // A row one cell short in text whose columns do not line up cannot be placed.
        QStringList lines = b.split(QLatin1Char('\n'));
        lines[2] = lines[2].left(lines[2].lastIndexOf(QLatin1Char(' ')));
        QTest::newRow("short row in text typed without alignment")
            << a << lines.join(QLatin1Char('\n')) << "1000"
            << QStringList{"Solution B, row 3: its cells do not stand in the columns of the "
                           "other rows, so they cannot be placed for certain. Paste the table "
                           "with a Tab between cells, or as the program printed it."};
        QTest::newRow("cell not a number")
            << QString(a).replace(QStringLiteral("v2\t0.580"), QStringLiteral("v2\t0.58o")) << b
            << "1000"
            << QStringList{"Solution A, row 3, column 2 (F1): \"0.58o\" is not a number."};
        QTest::newRow("value beyond 1.5")
            << QString(a).replace(QStringLiteral("v2\t0.580"), QStringLiteral("v2\t1.580")) << b
            << "1000"
            << QStringList{"Solution A, row 3, column 2 (F1): the value 1.580 lies beyond 1.5 in "
                           "size, so it is no loading: the column may hold eigenvalues, item "
                           "numbers or another measure. If the loadings are unstandardised, "
                           "standardise them."};
        QTest::newRow("different numbers of variables")
            << a << SolutionText(true, 14) << "1000"
            << QStringList{"Solution A has 15 variables and Solution B 14: both must hold the "
                           "same variables, one row each."};
        QTest::newRow("names that do not match")
            << a << QString(b).replace(QStringLiteral("v7 "), QStringLiteral("v77 ")) << "1000"
            << QStringList{"Solution B, row 11, column 1: the variable \"v77\" is not among "
                           "Solution A's variables. Name the variables alike in both, or remove "
                           "the names from one of them to match the rows by position."};
        // Every fault in one message: both solutions', A's first, then the options'.
        QTest::newRow("both solutions bad, A's fault first")
            << QStringLiteral("\t\n") << QStringLiteral("Loadings:\n") << "1000"
            << QStringList{"Solution A is empty: paste its loadings, one row per variable.\n\n"
                           "Solution B is empty: paste its loadings, one row per variable."};
        QTest::newRow("both solutions and the draws bad")
            << QStringLiteral("\t\n") << QStringLiteral("Loadings:\n") << "0"
            << QStringList{"Solution A is empty: paste its loadings, one row per variable.\n\n"
                           "Solution B is empty: paste its loadings, one row per variable.\n\n"
                           "Baseline draws must be a whole number from 1 to 100000."};
        QTest::newRow("no draws") << a << b << "0"
                                  << QStringList{"Baseline draws must be a whole number from 1 "
                                                 "to 100000."};
        QTest::newRow("draws not a number") << a << b << "1e3"
                                            << QStringList{"Baseline draws must be a whole "
                                                           "number from 1 to 100000."};
    }

    // Each message names what is wrong; the fields keep what was pasted, and the results of the
    // last comparison stay.
    void badInputIsReported() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, draws);
        QFETCH(QStringList, messages);
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("20")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const QString before = w->ExchangeText();
        QVERIFY(!before.isEmpty());
        QCOMPARE(Compare(w, a, b, draws), messages);
        QCOMPARE(
            w->SolutionA()->Text(),
            QString(a).replace(kCrLf, QStringLiteral("\n")).replace(QStringLiteral("\n"), kCrLf));
        QCOMPARE(
            w->SolutionB()->Text(),
            QString(b).replace(kCrLf, QStringLiteral("\n")).replace(QStringLiteral("\n"), kCrLf));
        QCOMPARE(w->DrawsFld()->Text(), draws);
        QCOMPARE(w->ExchangeText(), before);
        QVERIFY(!w->BaselineRunning());
    }

    void unequalFactorsLeaveOutTheRotation_data() {
        QTest::addColumn<QString>("draws");
        QTest::newRow("draws as usual") << "1000";
        // No baseline runs, so the draws are not looked at.
        QTest::newRow("no draws") << "0";
        QTest::newRow("draws not a number") << "1e3";
        QTest::newRow("draws field empty") << "";
    }

    void unequalFactorsLeaveOutTheRotation() {
        QFETCH(QString, draws);
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true, 15, 4), draws), QStringList());
        QVERIFY(w->CopyBtn()->isEnabled());
        QVERIFY(!w->BaselineRunning()); // nothing to run without a rotation
        QCOMPARE(w->ResultTbl(calc::ResultKind::Matching)->Rows(),
                 5); // four pairs and A's unmatched factor
        QCOMPARE(w->ResultTbl(calc::ResultKind::Procrustes)->Rows(), 0);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Variables)->Rows(), 0);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), 0);
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("No Procrustes rotation")));
        // Each page left empty says why, in one sentence.
        const QString why = QStringLiteral("Procrustes rotation needs the same number of factors "
                                           "in both solutions: A has 5, B has 4.");
        for (const calc::ResultKind kind :
             {calc::ResultKind::Procrustes, calc::ResultKind::Rotation, calc::ResultKind::Rotated,
              calc::ResultKind::Variables}) {
            QCOMPARE(Page(w, kind)->Line(), why);
            QCOMPARE(w->ResultTbl(kind)->Rows(), 0);
        }
        QCOMPARE(Page(w, calc::ResultKind::Baseline)->Line(),
                 QStringLiteral("A chance baseline needs the Procrustes rotation, and so the same "
                                "number of factors in both solutions: A has 5, B has 4."));
        QCOMPARE(Page(w, calc::ResultKind::Matching)->Line(), QString());
        QVERIFY(Page(w, calc::ResultKind::Matching)->LineLabel()->isHidden());
        QVERIFY(!Page(w, calc::ResultKind::Procrustes)->LineLabel()->isHidden());
        QVERIFY(w->ResultTbl(calc::ResultKind::Variables)->accessibleDescription().endsWith(why));
        const QStringList tables = w->ExchangeText().split(QStringLiteral("\r\n\r\n"));
        // The settings, the notes, the three tables without a rotation and the references.
        QCOMPARE(tables.size(), 6);
    }

    // B with two equal columns and two zero rows: its third rotated column is 0, observed and in
    // many draws. Those congruences are "undefined", counted apart, and no figure is NaN.
    // B pasted as A's loadings times 1e-100: c does not change with the scale, so the baseline
    // gives the figures of A against itself, not percentiles of 0.
    void tinyLoadingsGiveTheBaselineOfTheirOrdinaryCopy() {
        const QString a = SolutionText(false);
        QString tiny;
        for (const QString &line : a.split(kCrLf)) {
            QStringList cells = line.split(QLatin1Char('\t'));
            for (int j = 1; j < cells.size() && !line.startsWith(QStringLiteral("Item")); ++j)
                cells[j] += QStringLiteral("e-100");
            tiny += cells.join(QLatin1Char('\t')) + kCrLf;
        }
        const auto chance = [this, &a](const QString &b) {
            CompareWindow *w = Fresh();
            [&] { QCOMPARE(Compare(w, a, b, QStringLiteral("200")), QStringList()); }();
            [&] { QVERIFY(BaselineEnds(w)); }();
            const QString tsv = w->ExchangeText();
            return tsv.mid(tsv.indexOf(QStringLiteral("Chance baseline\r\n"))).split(kCrLf);
        };
        const QStringList ordinary = chance(a);
        const QStringList scaled = chance(tiny);
        QCOMPARE(scaled.size(), ordinary.size());
        QVERIFY(ordinary.size() > 7); // title, header, five factors, the solution
        for (int row = 2; row < 8; ++row) {
            const QStringList o = ordinary[row].split(QLatin1Char('\t'));
            const QStringList t = scaled[row].split(QLatin1Char('\t'));
            QCOMPARE(t.size(), o.size());
            QCOMPARE(t[2], o[2]);        // the share
            for (int column : {1, 3, 4}) // observed, P95, P99
                QVERIFY2(std::fabs(t[column].toDouble() - o[column].toDouble()) < 1e-12,
                         qPrintable(scaled[row] + QStringLiteral(" against ") + ordinary[row]));
            QVERIFY(t[4].toDouble() > .5);
        }
    }

    void undefinedCongruencesAreNamedOnTheBaselinePage() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, QStringLiteral("-.784 -.749 -.728\n.272 .113 0\n.03 -.089 .486\n"),
                         QStringLiteral("0 0 0\n.663 .663 .219\n0 0 0\n")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const tk::Table *procrustes = w->ResultTbl(calc::ResultKind::Procrustes);
        QCOMPARE(procrustes->Rows(), 3);
        QCOMPARE(procrustes->Cell(2, 2).Shown, QStringLiteral("undefined"));
        const tk::Table *baseline = w->ResultTbl(calc::ResultKind::Baseline);
        QCOMPARE(baseline->Rows(), 4);
        QCOMPARE(baseline->model()->headerData(6, Qt::Horizontal).toString(),
                 QStringLiteral("Undefined draws"));
        QCOMPARE(baseline->Cell(2, 1).Shown, QStringLiteral("undefined")); // observed
        QCOMPARE(baseline->Cell(2, 2).Shown, QStringLiteral("undefined")); // share
        const int undefined = baseline->Cell(2, 6).Shown.toInt();
        // Three variables: all six orderings, whatever the draws asked for.
        QVERIFY2(undefined > 0 && undefined < 6, qPrintable(baseline->Cell(2, 6).Shown));
        QCOMPARE(baseline->Cell(3, 6).Shown, QStringLiteral("0")); // the whole solution's
        for (int row = 0; row < baseline->Rows(); ++row) {
            for (int column = 1; column < 5; ++column) {
                const QString shown = baseline->Cell(row, column).Shown;
                bool number = false;
                const double value = shown.toDouble(&number);
                QVERIFY2(shown == QStringLiteral("undefined") ||
                             (number && value >= -1 && value <= 1),
                         qPrintable(shown));
            }
        }
        const QString tsv = w->ExchangeText();
        QVERIFY(!tsv.contains(QStringLiteral("nan")) && !tsv.contains(QStringLiteral("inf")));
        QVERIFY(tsv.contains(QStringLiteral("F3\tundefined\tundefined\t%1\t%2\t6\t%3\r\n")
                                 .arg(baseline->Cell(2, 3).Copied, baseline->Cell(2, 4).Copied)
                                 .arg(undefined)));
    }

    void cancelStopsTheBaseline() {
        CompareWindow *w = Fresh();
        QVERIFY(StartsALongBaseline(w));
        QVERIFY(w->CancelBtn()->isEnabled());
        // The window goes on taking events while the draws run, and shows their progress.
        QTRY_VERIFY_WITH_TIMEOUT(w->BaselineBar()->value() > 0, 30000);
        QTest::mouseClick(w->CancelBtn(), Qt::LeftButton);
        QVERIFY(BaselineEnds(w));
        QVERIFY(!w->CancelBtn()->isEnabled());
        QVERIFY(w->BaselineBar()->value() < 100000);
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: cancelled after")));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), 0);
        QVERIFY(Page(w, calc::ResultKind::Baseline)
                    ->Line()
                    .startsWith(QStringLiteral("Chance baseline: cancelled after ")));
        QVERIFY(!w->ExchangeText().contains(QStringLiteral("Chance baseline")));
    }

    // A long comparison (the oblique rotation's 100 starts at 51 x 50) is offered Cancel with its
    // progress, and ends at once: the results shown before stay as they were, and so does an
    // edit or a new Compare end it.
    void cancelStopsAComparison() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("20")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const QString before = w->ExchangeText();
        w->RotationBox()->setCurrentIndex(1);
        w->StartsFld()->SetText(QStringLiteral("100"));
        const auto startLong = [w] {
            w->SolutionA()->SetText(SolutionText(false, 51, 50));
            w->SolutionB()->SetText(SolutionText(true, 51, 50));
            w->CompareBtn()->click();
            return QTest::qWaitFor([w] { return w->BaselineBar()->value() > 0; }, 30000) &&
                   w->Comparing();
        };
        QVERIFY(startLong());
        QVERIFY(w->CancelBtn()->isEnabled());
        QTest::mouseClick(w->CancelBtn(), Qt::LeftButton);
        QVERIFY(!w->Comparing());
        QVERIFY(!w->CancelBtn()->isEnabled());
        // No longer busy, and no figure.
        QVERIFY(w->BaselineBar()->maximum() > 0 && !w->BaselineBar()->isTextVisible());
        QCOMPARE(w->BaselineBar()->value(), 0);
        QCOMPARE(w->ExchangeText(), before);
        QVERIFY(w->Stale()); // the fields hold another input than the results'
        // What a stopped run still reports is dropped: the results stay as they were.
        QTest::qWait(200);
        QCOMPARE(w->ExchangeText(), before);
        QVERIFY(startLong());
        w->SolutionA()->textCursor().insertText(QStringLiteral(" "));
        QVERIFY(!w->Comparing());
        QVERIFY(startLong());
        w->close();
        QVERIFY(!w->Comparing());
        QCOMPARE(w->ExchangeText(), before);
    }

    void newCompareReplacesTheRunningBaseline() {
        CompareWindow *w = Fresh();
        QVERIFY(StartsALongBaseline(w));
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("40")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QCOMPARE(w->BaselineBar()->maximum(), 40);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), 6);
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: 40 draws done.")));
        // The first run ended before the second began, so whatever it reported was delivered
        // before the second run's end: the window shows the second run alone.
        QCOMPARE(w->ResultTbl(calc::ResultKind::Variables)->Rows(), 15);
    }

    // The heat map says which is which, read from a picture of it: the axis titles beside the
    // rows and over the columns, B's columns in the order of the matching with the matched cells
    // outlined on the diagonal, and with the box unticked B's own order, the outlines following.
    void heatMapSaysWhichIsWhich() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const Expected e = Compute(SolutionText(false), SolutionText(true));
        QVERIFY(Activate(w));
        w->ResultTabs()->setCurrentWidget(w->ResultPage(calc::ResultKind::Congruence));
        tk::HeatMap *map = w->CongruenceMap();
        tk::Table *grid = map->Grid();
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(map->RowsTitle()->text(), QStringLiteral("Solution A"));
        QCOMPARE(map->ColumnsTitle()->text(), QStringLiteral("Solution B"));
        QCOMPARE(map->OrderBox()->text(), QStringLiteral("Order B by matching"));
        QVERIFY(map->OrderBox()->isChecked());
        // A frame just inside the cell: black at its edge, white two pixels in.
        const auto outlined = [](const QImage &image, const QRect &cell) {
            const auto line = [&image](QPoint from, QPoint step, int length, auto is) {
                for (int k = 0; k < length; ++k, from += step)
                    if (!is(qGray(image.pixel(from))))
                        return false;
                return true;
            };
            const auto dark = [](int g) { return g < 60; };
            const auto light = [](int g) { return g > 200; };
            return line(cell.topLeft(), {1, 0}, cell.width(), dark) &&
                   line(cell.topLeft(), {0, 1}, cell.height(), dark) &&
                   line(cell.topLeft() + QPoint(2, 2), {1, 0}, cell.width() - 4, light) &&
                   line(cell.topLeft() + QPoint(2, 2), {0, 1}, cell.height() - 4, light);
        };
        QHeaderView *header = grid->horizontalHeader();
        for (const bool ordered : {true, false}) {
            if (map->OrderBox()->isChecked() != ordered)
                QTest::mouseClick(map->OrderBox(), Qt::LeftButton);
            QCOMPARE(map->OrderBox()->isChecked(), ordered);
            const QImage image = map->grab().toImage();
            QVERIFY(kavotest::InkPixels(image, map->ColumnsTitle()->geometry()) > 20);
            QVERIFY(kavotest::InkPixels(image, map->RowsTitle()->geometry()) > 20);
            QVERIFY(map->ColumnsTitle()->geometry().bottom() < grid->geometry().top());
            QVERIFY(map->RowsTitle()->geometry().right() < grid->geometry().left());
            QCOMPARE(header->logicalIndex(0), 0); // A's names stay first
            for (int i = 0; i < 5; ++i) {
                const calc::FactorPair &pair = e.figures.Pairs[static_cast<std::size_t>(i)];
                QCOMPARE(pair.A, static_cast<std::size_t>(i));
                const int shownAt = ordered ? i + 1 : static_cast<int>(pair.B) + 1;
                QCOMPARE(header->logicalIndex(shownAt), static_cast<int>(pair.B) + 1);
                QCOMPARE(grid->model()
                             ->headerData(header->logicalIndex(shownAt), Qt::Horizontal)
                             .toString(),
                         QString::fromStdString(e.pair.FactorNamesB[pair.B]));
                for (int j = 0; j < 5; ++j) {
                    const QRect cell = grid->visualRect(grid->model()->index(i, j + 1))
                                           .translated(grid->viewport()->mapTo(map, QPoint()));
                    QVERIFY2(outlined(image, cell) == (static_cast<std::size_t>(j) == pair.B),
                             qPrintable(QStringLiteral("row %1, column %2").arg(i).arg(j)));
                }
            }
        }
    }

    // Every digit reads on every colour of the scale, from -1 to +1 in steps of .05: the text
    // stands at 4.5 : 1 or more against its cell, and a negative cell's hatching stops short of
    // the digits while it fills the rest of the cell.
    void heatMapDigitsReadOnEveryColour() {
        std::vector<double> values;
        for (int k = -20; k <= 20; ++k)
            values.push_back(k / 20.0);
        tk::HeatMap map(nullptr);
        map.resize(300, static_cast<int>(values.size()) * 32 + 150);
        map.Grid()->SetContents({QString(), QStringLiteral("c")}, static_cast<int>(values.size()),
                                [&values](int row, int column) {
                                    tk::TableCell cell;
                                    const double v = values[static_cast<std::size_t>(row)];
                                    cell.Shown = column == 0 ? QStringLiteral("x")
                                                             : QString::number(v, 'f', 2);
                                    cell.Number = cell.Shaded = column == 1;
                                    cell.Value = v;
                                    return cell;
                                });
        map.show();
        QTRY_VERIFY(map.Grid()->isVisible());
        const QImage image = map.grab().toImage();
        const QFontMetrics metrics(map.Grid()->font());
        for (int row = 0; row < static_cast<int>(values.size()); ++row) {
            const double v = values[static_cast<std::size_t>(row)];
            const QString text = QString::number(v, 'f', 2);
            const QRect cell = map.Grid()
                                   ->visualRect(map.Grid()->model()->index(row, 1))
                                   .translated(map.Grid()->viewport()->mapTo(&map, QPoint()));
            const QColor under = tk::ShadeOf(v);
            const QRect text_ = metrics.boundingRect(cell, Qt::AlignCenter, text);
            const QRect clear = text_.adjusted(-4, -2, 4, 2) & cell;
            const QRect near = text_.adjusted(-1, 0, 1, 0);
            double contrast = 1;
            int offText = 0, hatched = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor pixel(image.pixel(x, y));
                    const bool plain = std::abs(pixel.red() - under.red()) <= 2 &&
                                       std::abs(pixel.green() - under.green()) <= 2 &&
                                       std::abs(pixel.blue() - under.blue()) <= 2;
                    if (near.contains(x, y))
                        contrast = std::max(contrast, tk::ContrastRatio(pixel, under));
                    else if (clear.contains(x, y))
                        offText += plain ? 0 : 1;
                    else
                        hatched += plain ? 0 : 1;
                }
            const QByteArray what = text.toUtf8();
            QVERIFY2(contrast >= 4.5, what.constData());
            QVERIFY2(offText == 0, what.constData()); // nothing crosses the digits' surround
            QVERIFY2((hatched > 20) == (v < 0), what.constData());
        }
    }

    void closingKeepsEverything_data() {
        QTest::addColumn<bool>("running"); // closed while the baseline runs
        QTest::newRow("baseline done") << false;
        QTest::newRow("baseline running") << true;
    }

    // Closing hides the window: the pastes, the draws, the results and the page stay, and
    // Window ▸ Compare Solutions shows them again. A running baseline stops, and Compare runs it
    // again.
    void closingKeepsEverything() {
        QFETCH(bool, running);
        CompareWindow *w = Fresh();
        if (running) {
            QVERIFY(StartsALongBaseline(w));
            QTRY_VERIFY_WITH_TIMEOUT(w->BaselineBar()->value() > 0, 30000);
        } else {
            QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("40")),
                     QStringList());
            QVERIFY(BaselineEnds(w));
        }
        w->ResultTabs()->setCurrentIndex(3);
        w->CongruenceMap()->OrderBox()->setChecked(false);
        const QString a = w->SolutionA()->Text(), b = w->SolutionB()->Text();
        const QString draws = w->DrawsFld()->Text(), results = w->ExchangeText();
        const QPointer<CompareWindow> kept(w);
        QVERIFY(Activate(w));
        QVERIFY(w->close());
        QVERIFY(!w->BaselineRunning()); // stopped and joined on closing
        QTest::qWait(0);                // a deletion would be carried out here
        QVERIFY(!kept.isNull());
        QVERIFY(!w->isVisible());
        if (running)
            QVERIFY(
                w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: stopped after")));
        QVERIFY(Activate(mMain));
        Item(mMain, "CompareMenuItem")->trigger();
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(ui::CompareWnd(), w);
        QCOMPARE(w->SolutionA()->Text(), a);
        QCOMPARE(w->SolutionB()->Text(), b);
        QCOMPARE(w->DrawsFld()->Text(), draws);
        QCOMPARE(w->ExchangeText(), results);
        QCOMPARE(w->ResultTabs()->currentIndex(), 3);
        QVERIFY(!w->CongruenceMap()->OrderBox()->isChecked());
        QVERIFY(!w->Stale());
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), running ? 0 : 6);
        // Compare runs the stopped baseline again, here with fewer draws.
        w->DrawsFld()->SetText(QStringLiteral("40"));
        QCOMPARE(PressCompare(w), QStringList());
        QVERIFY(BaselineEnds(w));
        QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(),
                 running ? 11 : 6); // a row per factor, and the whole
        QVERIFY(w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: 40 draws done.")));
    }

    // Closing while a comparison is read and computed stops it: nothing arrives later, the bar is
    // no longer busy, and Compare then goes through.
    void closingStopsAComparison() {
        CompareWindow *w = Fresh();
        w->SolutionA()->SetText(SolutionText(false, 2000, 10));
        w->SolutionB()->SetText(SolutionText(true, 2000, 10));
        QTest::mouseClick(w->CompareBtn(), Qt::LeftButton);
        QVERIFY(w->Comparing());
        QCOMPARE(w->BaselineBar()->maximum(), 0); // busy
        QVERIFY(w->close());
        QVERIFY(!w->Comparing());
        QVERIFY(w->BaselineBar()->maximum() > 0);
        QTest::qWait(0);
        QVERIFY(w->ExchangeText().isEmpty()); // what the stopped run would have said is dropped
        w->Show();
        w->DrawsFld()->SetText(QStringLiteral("10"));
        QCOMPARE(PressCompare(w), QStringList());
        QVERIFY(!w->ExchangeText().isEmpty());
        QVERIFY(BaselineEnds(w));
    }

    void staleResultsAreMarked_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("running"); // the change comes while the baseline runs
        QTest::newRow("Solution A typed into") << "A" << false;
        QTest::newRow("Solution B typed into") << "B" << false;
        QTest::newRow("Solution B typed into, baseline running") << "B" << true;
        QTest::newRow("Blank cells as 0 ticked") << "box" << false;
        QTest::newRow("Blank cells as 0 ticked, baseline running") << "box" << true;
        QTest::newRow("Rotation chosen") << "rotation" << false;
        QTest::newRow("Random starts changed, the oblique rotation chosen") << "starts" << false;
        QTest::newRow("Compare refused") << "refused" << false;
        QTest::newRow("Compare refused, baseline running") << "refused" << true;
    }

    // Results whose input has changed say so above the pages, which dim; a running baseline
    // stops; Copy as TSV, Print and Open pair in calculator say why they do not act. A Compare
    // that goes through clears it all.
    void staleResultsAreMarked() {
        QFETCH(QString, change);
        QFETCH(bool, running);
        CompareWindow *w = Fresh();
        if (change == QLatin1String("starts"))
            w->RotationBox()->setCurrentIndex(1);
        if (running) {
            QVERIFY(StartsALongBaseline(w));
        } else {
            QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                     QStringList());
            QVERIFY(BaselineEnds(w));
        }
        const QString results = w->ExchangeText();
        QVERIFY(!w->Stale());
        QVERIFY(w->StaleLbl()->isHidden());
        QVERIFY(!w->ResultTabs()->graphicsEffect());
        QVERIFY(Activate(w));
        const QString why = QStringLiteral(
            "The results shown belong to the earlier input, so %1: press Compare to compare "
            "what is pasted now.");
        if (change == QLatin1String("refused")) {
            w->DrawsFld()->SetText(QStringLiteral("0")); // the draws alone leave them current
            QVERIFY(!w->Stale());
            QCOMPARE(PressCompare(w),
                     QStringList{"Baseline draws must be a whole number from 1 to 100000."});
        } else if (change == QLatin1String("box")) {
            QTest::mouseClick(w->BlanksBox(), Qt::LeftButton);
            QVERIFY(w->BlanksBox()->isChecked());
        } else if (change == QLatin1String("rotation")) {
            w->RotationBox()->setFocus();
            QTest::keyClick(w->RotationBox(), Qt::Key_Down);
            QCOMPARE(w->RotationBox()->currentText(), QStringLiteral("Oblique (target)"));
        } else if (change == QLatin1String("starts")) {
            w->StartsFld()->SetFocus();
            QTest::keyClick(w->StartsFld(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w->StartsFld(), QStringLiteral("5"));
            QCOMPARE(w->StartsFld()->Text(), QStringLiteral("5"));
        } else {
            tk::TextArea *field = change == QLatin1String("A") ? w->SolutionA() : w->SolutionB();
            field->SetFocus();
            field->moveCursor(QTextCursor::End);
            QTest::keyClicks(field, QStringLiteral(" "));
        }
        QVERIFY(w->Stale());
        QVERIFY(!w->BaselineRunning());
        QVERIFY(w->StaleLbl()->isVisible());
        QCOMPARE(w->StaleLbl()->text(),
                 QStringLiteral("These results belong to the earlier input: press Compare to "
                                "compare what is pasted now."));
        QVERIFY(w->StaleLbl()->geometry().bottom() < w->ResultTabs()->geometry().top());
        const auto *dim = qobject_cast<QGraphicsOpacityEffect *>(w->ResultTabs()->graphicsEffect());
        QVERIFY(dim && dim->opacity() < 0.6);
        QCOMPARE(w->ExchangeText(), results); // the earlier results are still there to read
        if (running)
            QVERIFY(
                w->NotesFld()->Text().contains(QStringLiteral("Chance baseline: stopped after")));
        {
            kavotest::MessageBoxes boxes;
            QTest::mouseClick(w->CopyBtn(), Qt::LeftButton);
            QVERIFY(!w->RunMenuCommand(QStringLiteral("Print")));
            bool asked = false; // where to save: not asked at all
            tk::FileDialog::SetDialog([&asked](const QString &) {
                asked = true;
                return QString();
            });
            QVERIFY(!w->RunMenuCommand(ui::cmd::SaveResults.Name()));
            tk::FileDialog::SetDialog({});
            QVERIFY(!asked);
            QStringList expected{why.arg("they are not copied"), why.arg("they are not printed"),
                                 why.arg("they are not saved")};
            // The long baseline's solutions are beyond the calculator, so Open is not offered.
            if (w->OpenBtn()->isEnabled()) {
                mMain->InputFld1()->SetText(QStringLiteral("kept"));
                QTest::mouseClick(w->OpenBtn(), Qt::LeftButton);
                expected << why.arg("no pair of them is opened in the calculator");
            }
            QTRY_COMPARE(boxes.Texts.size(), expected.size());
            QCOMPARE(boxes.Texts, expected);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(mMain->InputFld1()->Text(), running ? QString() : QStringLiteral("kept"));
        mMain->InputFld1()->SetText(QString());
        // Compare with the input as it is now: the results are its own again.
        w->DrawsFld()->SetText(QStringLiteral("10"));
        QCOMPARE(PressCompare(w), QStringList());
        QVERIFY(!w->Stale());
        QVERIFY(w->StaleLbl()->isHidden());
        QVERIFY(!w->ResultTabs()->graphicsEffect());
        QVERIFY(BaselineEnds(w));
        QTest::mouseClick(w->CopyBtn(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), OnClipboard(w->ExchangeText()));
    }

    // The Rotation menu: its two choices, the orthogonal first, named for a screen reader by its
    // label (on Linux the menu itself is announced by its choice); the random starts beside it;
    // both reached with Tab between Blank cells as 0 and Compare, and chosen with the keys.
    void rotationIsChosenByItsLabel() {
        CompareWindow *w = Fresh();
        tk::PopupMenu *menu = w->RotationBox();
        QCOMPARE(menu->count(), 2);
        QCOMPARE(menu->itemText(0), QStringLiteral("Orthogonal (Procrustes)"));
        QCOMPARE(menu->itemText(1), QStringLiteral("Oblique (target)"));
        QCOMPARE(menu->currentIndex(), 0);
        QCOMPARE(w->RotationLbl()->text(), QStringLiteral("Rotation:"));
        QCOMPARE(w->RotationLbl()->buddy(), menu);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(reader);
        const auto labels = reader->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Rotation"));
        QCOMPARE(w->StartsFld()->Text(), QStringLiteral("10"));
        QCOMPARE(w->StartsFld()->accessibleName(), QStringLiteral("Random starts"));
        QCOMPARE(w->StartsLabel()->text(), QStringLiteral("Random starts:"));
        // On one row with the box, none overlapping another.
        const QList<QWidget *> row{w->BlanksBox(), w->RotationLbl(), menu, w->StartsLabel(),
                                   w->StartsFld()};
        for (qsizetype i = 1; i < row.size(); ++i)
            QVERIFY2(row[i - 1]->geometry().right() < row[i]->geometry().left(),
                     qPrintable(row[i]->objectName()));
        QVERIFY(Activate(w));
        w->BlanksBox()->setFocus();
        QTest::keyClick(w->BlanksBox(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->currentText(), QStringLiteral("Oblique (target)"));
        QTest::keyClick(menu, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w->StartsFld());
        QTest::keyClick(w->StartsFld(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w->CompareBtn());
        // The starts matter only to the oblique rotation: with the orthogonal one chosen, a
        // change of them leaves the results current.
        menu->setCurrentIndex(0);
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        w->StartsFld()->SetText(QStringLiteral("20"));
        QVERIFY(!w->Stale());
    }

    // With Oblique (target) chosen: the pattern, Phi and each factor's c after the oblique
    // rotation as Kavo's computation gives them for the pasted pair, the solution congruence
    // beside the orthogonal one, the starts in the notes and on the page, and the baseline said
    // to stay orthogonal; chosen back, the pages say why they are empty.
    void showsTheObliqueRotation() {
        CompareWindow *w = Fresh();
        const QString a = SolutionText(false);
        const QString b = SolutionText(true);
        w->RotationBox()->setCurrentIndex(1);
        w->StartsFld()->SetText(QStringLiteral("4"));
        QCOMPARE(Compare(w, a, b, QStringLiteral("200")), QStringList());
        const Expected e = Compute(a, b);
        calc::ObliqueOptions options;
        options.RandomStarts = 4;
        const calc::ObliqueRotation o =
            calc::RotateObliquely(e.pair, e.figures, options, 1, {}, {});
        QVERIFY(o.Rotated);
        QCOMPARE(o.Starts.size(), std::size_t{6}); // the identity, Procrustes and 4 random
        const auto exact = [](double v) { return QString::fromStdString(calc::PlainText(v)); };
        tk::Table *pattern = w->ResultTbl(calc::ResultKind::Pattern);
        QCOMPARE(pattern->Rows(), 15);
        QCOMPARE(pattern->Columns(), 6);
        QCOMPARE(pattern->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("F1"));
        for (int i = 0; i < 15; ++i)
            for (int j = 0; j < 5; ++j)
                QCOMPARE(
                    pattern->Cell(i, j + 1).Copied,
                    exact(o.Pattern.At(static_cast<std::size_t>(i), static_cast<std::size_t>(j))));
        tk::Table *phi = w->ResultTbl(calc::ResultKind::FactorCorrelations);
        QCOMPARE(phi->Rows(), 5);
        for (int j = 0; j < 5; ++j)
            QCOMPARE(phi->Cell(j, j + 1).Shown, QStringLiteral("1.000"));
        QCOMPARE(phi->Cell(1, 3).Copied, exact(o.Correlations.At(1, 2)));
        tk::Table *oblique = w->ResultTbl(calc::ResultKind::Oblique);
        QCOMPARE(oblique->Rows(), 5);
        // Its columns fit their cells once its page is shown: the factors' names are narrow.
        QVERIFY(Activate(w));
        w->ResultTabs()->setCurrentWidget(w->ResultPage(calc::ResultKind::Oblique));
        QTRY_VERIFY(oblique->isVisible());
        QVERIFY(oblique->columnWidth(0) < oblique->horizontalHeader()->defaultSectionSize());
        QVERIFY(oblique->columnWidth(3) >=
                oblique->fontMetrics().horizontalAdvance(QStringLiteral("Identity")));
        for (int r = 0; r < 5; ++r) {
            const calc::FactorPair &p = e.figures.Pairs[static_cast<std::size_t>(r)];
            QCOMPARE(oblique->Cell(r, 0).Shown, QString::fromStdString(e.pair.FactorNamesA[p.A]));
            QCOMPARE(oblique->Cell(r, 1).Shown, QString::fromStdString(e.pair.FactorNamesB[p.B]));
            QCOMPARE(oblique->Cell(r, 2).Copied, exact(o.FactorC[p.A]));
            QCOMPARE(oblique->Cell(r, 3).Copied, exact(o.Coefficients[p.A].Identity.Value));
        }
        tk::Table *solution = w->ResultTbl(calc::ResultKind::Solution);
        QCOMPARE(solution->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Oblique"));
        QCOMPARE(solution->Cell(0, 3).Copied, exact(o.Congruence));
        QCOMPARE(solution->Cell(1, 3).Copied, exact(o.Rms));
        // Starting from the Procrustes rotation, the oblique fit is at least as close.
        QVERIFY(o.Rms <= e.figures.ProcrustesRms + 1e-12);
        const QString summary = Page(w, calc::ResultKind::Oblique)->Line();
        QVERIFY2(summary.startsWith(QStringLiteral("Oblique rotation: the lowest criterion, ")),
                 qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral(" of 6 starts reached it (within 1e-6)")));
        QVERIFY(w->NotesFld()->Text().contains(summary + kCrLf));
        QVERIFY(BaselineEnds(w));
        QCOMPARE(Page(w, calc::ResultKind::Baseline)->Line(),
                 QStringLiteral("The chance baseline stays that of the orthogonal Procrustes "
                                "rotation, as the literature gives it (Paunonen, 1997), with the "
                                "oblique rotation chosen too."));
        // Copy as TSV carries the oblique tables, made from the same figures.
        const calc::Baseline baseline = calc::RunBaseline(e.pair, e.figures, 200, 1, {}, {});
        const calc::LeaveOneOut leftOut = calc::RunLeaveOneOut(e.pair, e.figures, 1, {}, {});
        const QString expected = QString::fromStdString(calc::ExchangeText(
            calc::ResultTables(calc::Results{&e.pair, &e.figures, &baseline, &leftOut, &o})));
        QVERIFY(expected.contains(QStringLiteral("\r\n\r\nOblique congruence\r\n"
                                                 "A\tB\tc\tIdentity\tAdditivity\tLinearity\r\n")));
        QVERIFY(expected.contains(QStringLiteral("\r\n\r\nOblique pattern\r\n")));
        QVERIFY(expected.contains(QStringLiteral("\r\n\r\nFactor correlations\r\n")));
        QCOMPARE(BetweenTheRecord(w->ExchangeText()), expected);
        // Chosen back: the results are the earlier input's until Compare, then the oblique
        // pages say why they hold nothing.
        w->RotationBox()->setCurrentIndex(0);
        QVERIFY(w->Stale());
        QCOMPARE(PressCompare(w), QStringList());
        for (const calc::ResultKind kind : {calc::ResultKind::Oblique, calc::ResultKind::Pattern}) {
            QCOMPARE(Page(w, kind)->Line(),
                     QStringLiteral("The oblique rotation was not chosen: choose Oblique (target) "
                                    "under Rotation and press Compare."));
            QCOMPARE(w->ResultTbl(kind)->Rows(), 0);
        }
        // Without factor correlations in either solution the orthogonal rotation has none to show.
        QVERIFY(Page(w, calc::ResultKind::FactorCorrelations)
                    ->Line()
                    .startsWith(QStringLiteral("B holds no factor correlations")));
        QCOMPARE(w->ResultTbl(calc::ResultKind::FactorCorrelations)->Rows(), 0);
        QCOMPARE(w->ResultTbl(calc::ResultKind::Structure)->Rows(), 0);
        QCOMPARE(solution->Columns(), 3);
        QVERIFY(!BetweenTheRecord(w->ExchangeText()).contains(QStringLiteral("Oblique")));
    }

    // B's rows given to other variables: a fit no better than chance. Once the baseline is
    // done, the Matching and Procrustes pages mark the factors whose c after the rotation lies
    // below its P95, as the baseline's own figures give them, and the selection stays.
    void marksTheFactorsBelowTheBaseline() {
        CompareWindow *w = Fresh();
        QString b = QStringLiteral("Loadings:\n     PA1   PA2   PA3   PA4   PA5\n");
        for (int i = 0; i < 15; ++i) {
            b += QStringLiteral("v%1").arg((7 * i) % 15 + 1);
            for (int j = 0; j < 5; ++j)
                b += QStringLiteral(" ") + Fixed(LoadingB(i, j));
            b += QStringLiteral("\n");
        }
        const QString a = SolutionText(false);
        QCOMPARE(Compare(w, a, b, QStringLiteral("300")), QStringList());
        tk::Table *procrustes = w->ResultTbl(calc::ResultKind::Procrustes);
        procrustes->setCurrentIndex(procrustes->model()->index(1, 2));
        QVERIFY(BaselineEnds(w));
        const Expected e = Compute(a, b);
        const calc::Baseline baseline = calc::RunBaseline(e.pair, e.figures, 300, 1, {}, {});
        const calc::Results results{&e.pair, &e.figures, &baseline};
        QStringList below;
        for (const calc::FactorPair &p : e.figures.Pairs)
            if (calc::BelowChance(results, p.A))
                below << QString::fromStdString(e.pair.FactorNamesA[p.A]);
        QVERIFY2(!below.isEmpty(), "no factor below its P95: the case shows nothing");
        for (const calc::ResultKind kind :
             {calc::ResultKind::Matching, calc::ResultKind::Procrustes}) {
            tk::Table *table = w->ResultTbl(kind);
            for (int row = 0; row < 5; ++row)
                QCOMPARE(table->Marked(row), below.contains(table->Cell(row, 0).Shown));
            QVERIFY(Page(w, kind)->Line().endsWith(
                QStringLiteral("After the rotation, c lies below the baseline's P95 for %1 (in "
                               "bold).")
                    .arg(below.size() == 1 ? below.front()
                                           : below.mid(0, below.size() - 1).join(", ") +
                                                 QStringLiteral(" and ") + below.back())));
        }
        QCOMPARE(procrustes->currentIndex(), procrustes->model()->index(1, 2));
    }

    void randomStartsMustBeAWholeNumber_data() {
        QTest::addColumn<QString>("starts");
        QTest::addColumn<bool>("oblique");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("a word") << "ten" << true << true;
        QTest::newRow("negative") << "-1" << true << true;
        QTest::newRow("a fraction") << "2.5" << true << true;
        QTest::newRow("over 100") << "101" << true << true;
        QTest::newRow("none") << "0" << true << false;
        QTest::newRow("100") << "100" << true << false;
        QTest::newRow("a word, orthogonal chosen") << "ten" << false << false;
    }

    void randomStartsMustBeAWholeNumber() {
        QFETCH(QString, starts);
        QFETCH(bool, oblique);
        QFETCH(bool, refused);
        CompareWindow *w = Fresh();
        w->RotationBox()->setCurrentIndex(oblique ? 1 : 0);
        w->StartsFld()->SetText(starts);
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 refused ? QStringList{"Random starts must be a whole number from 0 to 100."}
                         : QStringList());
        QCOMPARE(w->StartsFld()->Text(), starts); // left as typed
        if (!refused && oblique)
            QVERIFY(
                Page(w, calc::ResultKind::Oblique)
                    ->Line()
                    .contains(QStringLiteral(" of %1 starts reached it").arg(starts.toInt() + 2)));
        QVERIFY(BaselineEnds(w));
    }

    void opensAPairInTheCalculator_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("duringBaseline"); // chosen while the baseline runs
        QTest::newRow("first pair, as it opens") << "none" << 0 << 4 << false;
        QTest::newRow("third row of the matching") << "matching" << 2 << 1 << false;
        QTest::newRow("a cell of the heat map") << "map" << 1 << 3 << false;
        QTest::newRow("third row of the matching, the baseline ending after")
            << "matching" << 2 << 1 << true;
        QTest::newRow("a cell of the heat map, the baseline ending after")
            << "map" << 1 << 3 << true;
    }

    // The calculator gets N and the two columns as pasted, and its c is the window's. The
    // baseline's end leaves the selection, the current cell and the pair as they were.
    void opensAPairInTheCalculator() {
        QFETCH(QString, how);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, duringBaseline);
        CompareWindow *w = Fresh();
        const QString textA = SolutionText(false);
        const QString textB = SolutionText(true);
        QCOMPARE(Compare(w, textA, textB,
                         duringBaseline ? QStringLiteral("100000") : QStringLiteral("10")),
                 QStringList());
        if (!duringBaseline)
            QVERIFY(BaselineEnds(w));
        QVERIFY(w->OpenBtn()->isEnabled());
        tk::Table *table = how == QLatin1String("map") ? w->CongruenceMap()->Grid()
                                                       : w->ResultTbl(calc::ResultKind::Matching);
        if (how != QLatin1String("none")) {
            w->ResultTabs()->setCurrentWidget(w->ResultPage(how == QLatin1String("map")
                                                                ? calc::ResultKind::Congruence
                                                                : calc::ResultKind::Matching));
            const QModelIndex cell =
                table->model()->index(a, how == QLatin1String("map") ? b + 1 : 0);
            QTRY_VERIFY(table->isVisible());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(cell).center());
            if (duringBaseline) {
                // Its end is delivered through the event loop, so it comes after the click.
                QVERIFY(w->BaselineRunning());
                QVERIFY(BaselineEnds(w));
                QCOMPARE(w->ResultTbl(calc::ResultKind::Baseline)->Rows(), 6);
                QCOMPARE(table->currentIndex(), cell);
                QCOMPARE(table->selectionModel()->selectedIndexes(), QModelIndexList{cell});
            }
        }
        QTest::mouseClick(w->OpenBtn(), Qt::LeftButton);
        const Expected e = Compute(textA, textB);
        QCOMPARE(mMain->Nvariables()->Text(), QStringLiteral("15"));
        QCOMPARE(mMain->InputFld1()->Text(), Column(e.pair.A, static_cast<std::size_t>(a)));
        QCOMPARE(mMain->InputFld2()->Text(), Column(e.pair.B, static_cast<std::size_t>(b)));
        QCOMPARE(mMain->OutFld()->Text(), QString());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
        kavotest::MessageBoxes boxes(false);
        QTest::mouseClick(mMain->CalculateBtn(), Qt::LeftButton);
        QCOMPARE(boxes.Unexpected, 0);
        const double c =
            e.figures.Congruence.At(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        QCOMPARE(mMain->OutFld()->Text(), QString::fromStdString(calc::FormatCoefficient(c)));
    }

    void noPairOpensAbove99Variables() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false, 100), SolutionText(true, 100), QStringLiteral("5")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QVERIFY(!w->OpenBtn()->isEnabled());
        QVERIFY(w->OpenBtn()->toolTip().contains(QStringLiteral("at most 99 variables")));
        QVERIFY(w->NotesFld()->Text().contains(
            QStringLiteral("The calculator takes at most 99 variables; these solutions have 100")));
    }

    // A Tab-separated paste reads as columns: every cell of a column begins at the same place,
    // a space or more after the widest cell before it ends, whatever the cells' widths, in
    // either field, and still after a cell is typed wider.
    void tabSeparatedPasteReadsAsColumns_data() {
        QTest::addColumn<bool>("b");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("typed"); // at the start of the last line, after the paste
        const QString names = QStringLiteral("\tThree_Higher\tTwo\r\n"
                                             "Verbal_reasoning_long\t0,205\t-0,1\r\n"
                                             "v2\t0,43\t0,512\r\n");
        QTest::newRow("A: names wider than the loadings") << false << names << "";
        QTest::newRow("B: names wider than the loadings") << true << names << "";
        QTest::newRow("A: loadings only")
            << false << QStringLiteral(".5\t.3\t-.1\r\n.45\t-.25\t.6\r\n") << "";
        QTest::newRow("A: a cell typed wider than any")
            << false << names << "the_widest_name_of_all_typed";
    }

    void tabSeparatedPasteReadsAsColumns() {
        QFETCH(bool, b);
        QFETCH(QString, pasted);
        QFETCH(QString, typed);
        CompareWindow *w = Fresh();
        QVERIFY(Activate(w));
        tk::TextArea *field = b ? w->SolutionB() : w->SolutionA();
        field->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->Text(), pasted);
        if (!typed.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Up);
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(field, typed);
        }

        const int space = QFontMetrics(field->font()).horizontalAdvance(QLatin1Char(' '));
        const QList<QList<QPair<int, int>>> rows = CellSpans(*field);
        QCOMPARE(rows.size(), pasted.count(QStringLiteral("\r\n")));
        for (const QList<QPair<int, int>> &cells : rows) {
            QCOMPARE(cells.size(), rows.front().size());
            for (qsizetype j = 1; j < cells.size(); ++j) {
                QCOMPARE(cells[j].first, rows.front()[j].first);
                QVERIFY2(cells[j].first >= cells[j - 1].second + space,
                         qPrintable(QStringLiteral("column %1 begins at %2, the cell before it "
                                                   "ends at %3")
                                        .arg(j)
                                        .arg(cells[j].first)
                                        .arg(cells[j - 1].second)));
            }
        }
    }

    void copiesASelectionOfATable_data() {
        QTest::addColumn<bool>("menu"); // Edit ▸ Copy, else Ctrl+C
        QTest::newRow("Edit ▸ Copy") << true;
        QTest::newRow("Ctrl+C") << false;
    }

    // The full values of the selected cells, a line per row, Tab between.
    void copiesASelectionOfATable() {
        QFETCH(bool, menu);
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const Expected e = Compute(SolutionText(false), SolutionText(true));
        QVERIFY(Activate(w));
        tk::Table *map = w->CongruenceMap()->Grid();
        map->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), map);
        map->selectionModel()->select(
            QItemSelection(map->model()->index(0, 1), map->model()->index(1, 2)),
            QItemSelectionModel::ClearAndSelect);
        if (menu)
            Item(w, "EditCopy")->trigger();
        else
            QTest::keyClick(map, Qt::Key_C, Qt::ControlModifier);
        const auto c = [&e](int i, int j) {
            return QString::fromStdString(calc::PlainText(
                e.figures.Congruence.At(static_cast<std::size_t>(i), static_cast<std::size_t>(j))));
        };
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 OnClipboard("PA1\tPA2" + kCrLf + c(0, 0) + "\t" + c(0, 1) + kCrLf + c(1, 0) +
                             "\t" + c(1, 1) + kCrLf));
    }

    void copiesAWholeTableWithItsHeader_data() {
        QTest::addColumn<int>("kind");
        for (const calc::TableDesign &table : calc::TableDesigns())
            if (table.Page.Name)
                QTest::newRow(table.Title) << static_cast<int>(table.Kind);
    }

    // Ctrl+C on a table with every cell selected takes what Copy as TSV has of that table: its
    // header and every row, the full values.
    void copiesAWholeTableWithItsHeader() {
        QFETCH(int, kind);
        CompareWindow *w = Fresh();
        w->RotationBox()->setCurrentIndex(1); // every table applies, A's factor correlations given
        QString phiA = QStringLiteral("\r\nFactor correlations\r\n");
        for (int p = 0; p < 5; ++p) {
            for (int q = 0; q < 5; ++q)
                phiA += (q ? QStringLiteral("\t") : QString()) +
                        (p == q ? QStringLiteral("1") : QStringLiteral(".2"));
            phiA += kCrLf;
        }
        QCOMPARE(Compare(w, SolutionText(false) + phiA, SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        const calc::TableDesign &design = calc::DesignOf(static_cast<calc::ResultKind>(kind));
        QString expected;
        for (const QString &block : w->ExchangeText().split(kCrLf + kCrLf))
            if (block.startsWith(QString::fromUtf8(design.Title) + kCrLf))
                expected = block.mid(block.indexOf(kCrLf) + 2);
        if (!expected.endsWith(kCrLf))
            expected += kCrLf; // the last table's last line
        QVERIFY(expected.count(kCrLf) > 2);
        // Ctrl+C takes the columns as the table shows them: the heat map in B's own order here.
        w->CongruenceMap()->OrderBox()->setChecked(false);
        QVERIFY(Activate(w));
        tk::Table *table = w->ResultTbl(design.Kind);
        w->ResultTabs()->setCurrentWidget(w->ResultPage(design.Kind));
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        table->selectAll();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), OnClipboard(expected));
    }

    void opensAFile_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("b"); // into Solution B, else A
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // what the field then holds
        QTest::addColumn<QStringList>("messages");
        const QByteArray csv("\"\",\"MR1\",\"MR2\"\n\"v1\",0.512,-0.03\n\"v2\",0.1,0.7\n");
        const QString csvText = QString::fromLatin1(csv).replace(QChar('\n'), kCrLf);
        const QString tsvText = QStringLiteral("\tF1\r\n\u00C4;0,5\r\n");
        QTest::newRow("File ▸ Open Solution A…, UTF-8 CSV")
            << "menu" << false << csv << csvText << QStringList();
        QTest::newRow("File ▸ Open Solution B…, UTF-8 with its mark")
            << "menu" << true << "\xEF\xBB\xBF" + csv << csvText << QStringList();
        QTest::newRow("Ctrl+O, Unicode Text (UTF-16)")
            << "keys" << false << UnicodeText() << tsvText << QStringList();
        QTest::newRow("Ctrl+Shift+O, CSV with Mac line ends")
            << "keys" << true << QByteArray(csv).replace('\n', '\r') << csvText << QStringList();
        QTest::newRow("dropped on A, Windows-1252")
            << "drop" << false
            << QByteArray("\tF1\r\nGr\xF6\xDF"
                          "e\t.5\r\n")
            << QStringLiteral("\tF1\r\nGr\u00F6\u00DFe\t.5\r\n")
            << QStringList{"The file \u201Cloadings.csv\u201D is neither UTF-8 nor UTF-16 text, so "
                           "Kavo read it as Windows-1252 (Western European). If a name looks "
                           "wrong, save the file as UTF-8 and open it again."};
        QTest::newRow("dropped on B, Unicode Text")
            << "drop" << true << UnicodeText() << tsvText << QStringList();
    }

    // The file's text goes into the field in place of what it held, as one edit that Undo takes
    // back; the other field is left alone, and no name of the file goes in.
    void opensAFile() {
        QFETCH(QString, how);
        QFETCH(bool, b);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        CompareWindow *w = Fresh();
        QVERIFY(Activate(w));
        tk::TextArea *field = b ? w->SolutionB() : w->SolutionA();
        tk::TextArea *other = b ? w->SolutionA() : w->SolutionB();
        field->SetFocus();
        QTest::keyClicks(field, QStringLiteral("typed"));
        other->SetText(QStringLiteral("other"));
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("loadings.csv"), bytes);
        QVERIFY(!path.isEmpty());
        kavotest::MessageBoxes boxes;
        PutFile(w, how, b, {path});
        QTRY_COMPARE(field->Text(), text);
        QTRY_COMPARE(boxes.Texts, messages);
        QCOMPARE(other->Text(), QStringLiteral("other"));
        QCOMPARE(w->focusWidget(), field);
        QCOMPARE(field->textCursor().position(), 0); // the file's first line in view
        Item(w, "EditUndo")->trigger();
        QCOMPARE(field->Text(), QStringLiteral("typed"));
    }

    // The results carry what they were made with, first, and the works they rest on, last: a
    // solution opened from a file is named, until its field is edited.
    void recordsWhatTheResultsWereMadeWith() {
        CompareWindow *w = Fresh();
        QTemporaryDir dir;
        const QString path =
            WriteFile(dir, QStringLiteral("sample one.csv"), SolutionText(false).toUtf8());
        QVERIFY(!path.isEmpty());
        PutFile(w, QStringLiteral("menu"), false, {path});
        QTRY_VERIFY(!w->SolutionA()->Text().isEmpty());
        w->BlanksBox()->setChecked(true);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        w->SolutionB()->SetText(SolutionText(true));
        w->DrawsFld()->SetText(QStringLiteral("25"));
        QCOMPARE(PressCompare(w), QStringList());
        QVERIFY(BaselineEnds(w));
        const QStringList tables = w->ExchangeText().split(kCrLf + kCrLf);
        QStringList settings = tables.front().split(kCrLf);
        QCOMPARE(settings.takeFirst(), QStringLiteral("Settings"));
        QCOMPARE(settings.takeFirst(), QStringLiteral("Setting\tValue"));
        QMap<QString, QString> value;
        QStringList names;
        for (const QString &row : settings) {
            const QStringList cells = row.split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), 2);
            names << cells[0];
            value[cells[0]] = cells[1];
        }
        QCOMPARE(names, (QStringList{"Kavo version", "Date and time", "Rotation", "Random starts",
                                     "Random starts seed", "Baseline draws", "Baseline seed",
                                     "Blank cells as 0", "Rows matched", "Solution A file"}));
        QCOMPARE(value["Kavo version"], QCoreApplication::applicationVersion());
        const QDateTime when = QDateTime::fromString(value["Date and time"], Qt::ISODate);
        QVERIFY2(when.isValid() && when >= before && when <= QDateTime::currentDateTime(),
                 qPrintable(value["Date and time"]));
        QVERIFY(value["Date and time"].contains(
            QRegularExpression(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"))));
        QCOMPARE(value["Rotation"], QStringLiteral("Orthogonal (Procrustes)"));
        QCOMPARE(value["Random starts"], QStringLiteral("none: orthogonal rotation"));
        QCOMPARE(value["Baseline draws"], QStringLiteral("25"));
        QCOMPARE(value["Baseline seed"], QString::fromStdString(calc::BaselineSeed()));
        QCOMPARE(value["Blank cells as 0"], QStringLiteral("yes"));
        QCOMPARE(value["Rows matched"], QStringLiteral("by variable name"));
        QCOMPARE(value["Solution A file"], QStringLiteral("sample one.csv"));
        QStringList references = tables.back().split(kCrLf);
        references.removeAll(QString());
        QCOMPARE(references.takeFirst(), QStringLiteral("References"));
        QCOMPARE(references.takeFirst(), QStringLiteral("Reference"));
        QStringList works;
        for (const std::string &work : calc::ComparisonReferences())
            works << QString::fromStdString(work);
        QCOMPARE(references, works);
        // An edit makes the field's text no longer the file's.
        w->SolutionA()->SetText(w->SolutionA()->Text() + kCrLf);
        w->RotationBox()->setCurrentIndex(1);
        QCOMPARE(PressCompare(w), QStringList());
        QVERIFY(BaselineEnds(w));
        const QString again = w->ExchangeText();
        QVERIFY(!again.contains(QStringLiteral("Solution A file")));
        QVERIFY(
            again.contains(QStringLiteral("\r\nRotation\tOblique (target)\r\nRandom starts\t10\r\n"
                                          "Random starts seed\t%1\r\n")
                               .arg(QString::fromStdString(calc::RandomStartsSeed()))));
    }

    void refusesAFile_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // the file made this size, its bytes zeros; 0: as is
        QTest::addColumn<int>("files");   // how many of it are dropped
        QTest::addColumn<QStringList>("messages");
        const QString kept = QStringLiteral(" The field is left as it was.");
        const QString workbook =
            QStringLiteral("The file \u201C%1\u201D is a spreadsheet workbook, not text. Save the "
                           "sheet as CSV or as tab-separated text and open that, or copy its "
                           "cells and paste them.") +
            kept;
        QTest::newRow("an .xlsx workbook (a zip archive)")
            << "menu"
            << "loadings.xlsx" << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << qint64(0) << 1
            << QStringList{workbook.arg("loadings.xlsx")};
        QTest::newRow("an old .xls workbook, dropped")
            << "drop"
            << "loadings.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10)
            << qint64(0) << 1 << QStringList{workbook.arg("loadings.xls")};
        QTest::newRow("not text: NUL bytes")
            << "keys"
            << "loadings.sav" << QByteArray("$FL2\x00\x00\x02\x00", 8) << qint64(0) << 1
            << QStringList{"The file \u201Cloadings.sav\u201D is not text. Open the loadings saved "
                           "as CSV, tab-separated or plain text, or copy them and paste them." +
                           kept};
        QTest::newRow("an empty file")
            << "menu"
            << "empty.csv" << QByteArray() << qint64(0) << 1
            << QStringList{"The file \u201Cempty.csv\u201D is empty." + kept};
        // Lines of 199 digits past the field's characters, the lines well within theirs.
        const tk::PasteLimits most = ui::CompareWnd()->SolutionA()->CurrentPasteLimits();
        const qsizetype lines = most.characters / 200 + 1;
        QTest::newRow("beyond the field's characters")
            << "drop"
            << "large.csv" << QByteArray(199, '4').append('\n').repeated(lines) << qint64(0) << 1
            << QStringList{
                   "Too much text for one field in the file \u201Clarge.csv\u201D: with "
                   "it, " +
                   kavotest::BeyondTheField(kavotest::Beyond::Characters, lines * 200, most) + "." +
                   kept};
        // Far too large to be read at all: never read into memory.
        const qint64 huge = 4 * qint64{most.characters} + 5;
        QTest::newRow("too many bytes to read")
            << "menu"
            << "huge.csv" << QByteArray() << huge << 1
            << QStringList{"The file \u201Chuge.csv\u201D is too large for the field: " +
                           QLocale(QLocale::English).toString(huge) +
                           " bytes, and the field holds at most " +
                           QLocale(QLocale::English).toString(qint64{most.characters}) +
                           " characters." + kept};
        QTest::newRow("two files dropped")
            << "drop"
            << "loadings.csv" << QByteArray("F1\n.5\n") << qint64(0) << 2
            << QStringList{"Paste or drop one file on a field: its loadings go in that field." +
                           kept};
        QTest::newRow("the dialog cancelled")
            << "menu"
            << "" << QByteArray() << qint64(0) << 0 << QStringList();
    }

    // A message says why, and the field keeps what it held, with no step added to its Undo.
    void refusesAFile() {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(int, files);
        QFETCH(QStringList, messages);
        CompareWindow *w = Fresh();
        QVERIFY(Activate(w));
        tk::TextArea *field = w->SolutionA();
        field->SetFocus();
        QTest::keyClicks(field, QStringLiteral("typed"));
        const int steps = field->document()->availableUndoSteps();
        QTemporaryDir dir;
        QStringList paths;
        for (int k = 0; k < files; ++k) {
            paths << WriteFile(dir, k == 0 ? name : QString::number(k) + name, bytes);
            QVERIFY(!paths.back().isEmpty() && (size == 0 || QFile::resize(paths.back(), size)));
        }
        kavotest::MessageBoxes boxes;
        PutFile(w, how, false, paths);
        QTRY_COMPARE(boxes.Texts, messages);
        QTest::qWait(50); // nothing comes after the message
        QCOMPARE(boxes.Texts, messages);
        QCOMPARE(field->Text(), QStringLiteral("typed"));
        QCOMPARE(field->document()->availableUndoSteps(), steps);
    }

    void pasteLimits_data() {
        QTest::addColumn<bool>("calculator"); // into the calculator's first column, else A
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        const tk::PasteLimits solution = ui::CompareWnd()->SolutionA()->CurrentPasteLimits();
        const QString full = WriteCsv(17);
        QTest::newRow("the largest solution as write.csv writes it (15 digits)")
            << false << WriteCsv(15) << QStringList();
        QTest::newRow("the largest solution to 17 digits") << false << full << QStringList();
        QTest::newRow("one character beyond the field's limit")
            << false
            << QString(solution.characters + 1 - 99'999, QChar('4')) + QString(99'999, QChar('\n'))
            << QStringList{kavotest::TooMuchText(kavotest::Beyond::Characters,
                                                 solution.characters + 1, solution)};
        QTest::newRow("a line one character beyond the field's limit")
            << false << QString(solution.lineCharacters + 1, QChar('4'))
            << QStringList{kavotest::TooMuchText(kavotest::Beyond::Line,
                                                 solution.lineCharacters + 1, solution)};
        // The calculator's columns keep their own, smaller limits.
        QTest::newRow("the largest solution into the calculator")
            << true << full
            << QStringList{kavotest::TooMuchText(kavotest::Beyond::Characters, full.size())};
    }

    // The largest solution goes into a solution field at full precision; a text beyond the
    // field's limits is refused with the message, the field left as it was.
    void pasteLimits() {
        QFETCH(bool, calculator);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        CompareWindow *w = Fresh();
        tk::Window *window = calculator ? static_cast<tk::Window *>(mMain.data()) : w;
        tk::TextArea *field = calculator ? mMain->InputFld1() : w->SolutionA();
        QVERIFY(Activate(window));
        field->SetText(QString());
        field->SetFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QGuiApplication::clipboard()->setText(text);
        kavotest::MessageBoxes boxes;
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        if (messages.isEmpty()) {
            QCOMPARE(field->toPlainText(), text);
            return;
        }
        QTRY_COMPARE(boxes.Texts, messages);
        QCOMPARE(field->Text(), QString());
    }

    void savesTheResults_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing"); // a file of that name is there already
        QTest::addColumn<bool>("oblique");  // every table, the oblique rotation's too
        QTest::newRow("tab-separated text") << "results.tsv" << false << false;
        QTest::newRow("tab-separated text over an old file") << "results.tsv" << true << false;
        QTest::newRow("workbook") << "results.xlsx" << false << false;
        QTest::newRow("workbook of every table") << "results.xlsx" << false << true;
        QTest::newRow("workbook over an old file, its extension in capitals")
            << "results.XLSX" << true << false;
    }

    // File ▸ Save Results… writes the tables of Copy as TSV: the same text to a .tsv file; to a
    // workbook a sheet per table, read back by a reader of the format, numbers as numbers.
    void savesTheResults() {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(bool, oblique);
        CompareWindow *w = Fresh();
        w->RotationBox()->setCurrentIndex(oblique ? 1 : 0);
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        if (existing) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        tk::FileDialog::SetDialog([file](const QString &) { return QString(file); });
        kavotest::MessageBoxes boxes;
        QVERIFY(Activate(w));
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        tk::FileDialog::SetDialog({});
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (name.endsWith(QLatin1String(".tsv"))) {
            // Byte for byte what Copy as TSV puts on the clipboard, its line ends included.
            w->CopyBtn()->click();
            QCOMPARE(bytes, QGuiApplication::clipboard()->text().toUtf8());
            QCOMPARE(bytes, OnClipboard(w->ExchangeText()).toUtf8());
#ifndef Q_OS_WIN
            QVERIFY(!bytes.contains('\r'));
#endif
            return;
        }
        QVERIFY(bytes.startsWith("PK")); // a zip archive, as a workbook is
        QProcess reader;
        reader.start(QStringLiteral(KAVO_SYSTEM_PYTHON3),
                     {QStringLiteral(KAVO_READ_WORKBOOK), file});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput())
                                      .object()[QStringLiteral("sheets")]
                                      .toArray();
        // Each table of the exchange text, its title the sheet's name, and its lines the rows.
        const QStringList tables = w->ExchangeText().split(kCrLf + kCrLf);
        QCOMPARE(sheets.size(), tables.size());
        QCOMPARE(tables.size(), oblique ? 15 : 11); // Settings and References among them
        int numbers = 0;
        for (qsizetype t = 0; t < tables.size(); ++t) {
            QStringList lines = tables[t].split(kCrLf);
            if (lines.last().isEmpty())
                lines.removeLast();
            const QJsonObject sheet = sheets[t].toObject();
            QCOMPARE(sheet[QStringLiteral("name")].toString(), lines.takeFirst());
            const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
            QCOMPARE(rows.size(), lines.size());
            for (qsizetype r = 0; r < lines.size(); ++r) {
                const QStringList expected = lines[r].split(QLatin1Char('\t'));
                const QJsonArray got = rows[r].toArray();
                QVERIFY(got.size() >= expected.size());
                for (qsizetype j = 0; j < got.size(); ++j) {
                    const QString want = j < expected.size() ? expected[j] : QString();
                    const QJsonValue cell = got[j];
                    const QString where = QStringLiteral("%1, row %2, column %3")
                                              .arg(sheet[QStringLiteral("name")].toString())
                                              .arg(r + 1)
                                              .arg(j + 1);
                    if (want.isEmpty()) {
                        QVERIFY2(cell.isNull(), qPrintable(where));
                        continue;
                    }
                    bool isNumber = false;
                    const double value = want.toDouble(&isNumber);
                    const QJsonObject o = cell.toObject();
                    if (isNumber && r > 0) { // a number of the calculator's plain text
                        QVERIFY2(o[QStringLiteral("t")].toString() == QLatin1String("n"),
                                 qPrintable(where + QStringLiteral(": ") + want));
                        const double stored = o[QStringLiteral("v")].toDouble();
                        QVERIFY2(std::fabs(stored - value) <= 1e-14 * std::fabs(value),
                                 qPrintable(where));
                        ++numbers;
                    } else {
                        QCOMPARE(o[QStringLiteral("t")].toString(), QStringLiteral("s"));
                        QCOMPARE(o[QStringLiteral("v")].toString(), want);
                    }
                }
            }
        }
        QVERIFY(numbers > 150); // every table holds numbers
    }

    void savingFailsAndSaysWhy_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        // Root may write into any folder, so a folder that cannot be written is one that is a
        // file; a file that cannot be replaced is a folder.
        QTest::newRow("in a folder that is a file") << "plain.txt/results.tsv"
                                                    << "Not a directory";
        QTest::newRow("onto a folder") << "folder"
                                       << "Is a directory";
        QTest::newRow("a workbook onto a folder") << "folder.xlsx"
                                                  << "Is a directory";
    }

    // A failure names the file and the reason, and leaves nothing behind.
    void savingFailsAndSaysWhy() {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("kept") == 4);
        plain.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
        const QString file = dir.filePath(where);
        tk::FileDialog::SetDialog([file](const QString &) { return QString(file); });
        kavotest::MessageBoxes boxes;
        w->RunMenuCommand(ui::cmd::SaveResults.Name());
        tk::FileDialog::SetDialog({});
        QCOMPARE(boxes.Texts,
                 QStringList{QStringLiteral("The results could not be saved as \"%1\": "
                                            "%2.")
                                 .arg(file, reason)});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"folder", "folder.xlsx", "plain.txt"}));
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("kept"));
    }

    void printsTheResults() {
        CompareWindow *w = Fresh();
        QCOMPARE(Compare(w, SolutionText(false), SolutionText(true), QStringLiteral("10")),
                 QStringList());
        QVERIFY(BaselineEnds(w));
        QVERIFY(w->MenuCommandAvailable(QStringLiteral("Print")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("compare.pdf"));
        tk::PrinterSetup::SetDialog([file] {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            return printer;
        });
        QVERIFY(!w->RunMenuCommand(QStringLiteral("Print")));
        tk::PrinterSetup::SetDialog([] { return std::unique_ptr<QPrinter>(); });
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 2000);
    }
};

KAVO_WINDOW_TEST_MAIN(CompareWndTest)
#include "comparewnd_test.moc"
