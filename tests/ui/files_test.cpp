// Qt Test suite of Kavo's files under hostile use, through the Compare window: what is no
// ordinary file (a FIFO, /dev/zero, a folder, a socket, /proc/self/mem), opened, dropped or
// pasted as a file URL into a solution field, is refused at once with a message that names it,
// the field left as it was; a file named in bytes that are not UTF-8 opens from its URL; two
// URLs pasted get one word; File ▸ Save Results… onto a link to a 0600 file writes the file
// the link names and keeps its mode, the link and the folders as they were; a line of more
// cells between Tabs than any solution holds is refused at the paste or the open, and a field
// keeps no more Tab stops than a line may have cells, whatever it is given; cells copied from a
// table keep a name that begins as a formula as text.
#include "windowtest.h"

#include "calc/compare/comparetext.h"
#include "ui/comparewnd.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

namespace {

using CompareWindow = class ui::CompareWnd;

const QString kKept = QStringLiteral(" The field is left as it was.");

QAction *Item(tk::Window *window, const char *name) {
    return window->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
}

// Drops the URLs on the field as a file manager does.
void Drop(tk::TextArea *field, const QList<QUrl> &urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QWidget *target = field->viewport();
    const QPointF at = target->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Puts the URLs on the clipboard as a file manager's Copy does, and pastes them into the
// field with Edit ▸ Paste.
void Paste(CompareWindow *w, tk::TextArea *field, const QList<QUrl> &urls) {
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(mime);
    field->SetFocus();
    Item(w, "EditPaste")->trigger();
}

// Puts the file into Solution A the given way: "menu" (File ▸ Open Solution A…, the dialog
// answering with its path), "drop" or "paste" (its URL).
void PutFile(CompareWindow *w, const QString &how, const QUrl &url) {
    tk::TextArea *field = w->SolutionA();
    if (how == QLatin1String("drop")) {
        Drop(field, {url});
    } else if (how == QLatin1String("paste")) {
        Paste(w, field, {url});
    } else {
        tk::FileDialog::SetDialog([url](const QString &) { return url.toLocalFile(); });
        Item(w, "OpenSolutionA")->trigger();
        tk::FileDialog::SetDialog({});
    }
}

// A socket bound at path, kept until the suite ends.
bool BindSocket(const QString &path) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(path).data());
    return listening >= 0 &&
           ::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    CompareWindow *Fresh() {
        for (CompareWindow *open : kavotest::Windows<CompareWindow>())
            delete open;
        CompareWindow *w = ui::CompareWnd();
        w->Show();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }) ? w : nullptr;
    }

private slots:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(!kavotest::Windows<kavotest::MainWindow>().isEmpty(), 10000);
        QVERIFY(mDir.isValid());
        QVERIFY(::mkfifo(QFile::encodeName(mDir.filePath("pipe.csv")).constData(), 0600) == 0);
        QVERIFY(BindSocket(mDir.filePath("socket.csv")));
        QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("folder.csv")));
    }

    void refusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const auto notAFile = [](const QString &name, const QString &kind) {
            return QStringLiteral("Kavo opens ordinary files only, and \u201C%1\u201D is %2. Open "
                                  "the file that holds the loadings.")
                       .arg(name, kind) +
                   kKept;
        };
        const struct {
            const char *what;
            QString path;
            QString message;
        } cases[]{
            {"a FIFO", mDir.filePath("pipe.csv"), notAFile("pipe.csv", "a named pipe (FIFO)")},
            {"/dev/zero", QStringLiteral("/dev/zero"), notAFile("zero", "a device")},
            {"a folder", mDir.filePath("folder.csv"), notAFile("folder.csv", "a folder")},
            {"a socket", mDir.filePath("socket.csv"), notAFile("socket.csv", "a socket")},
            {"/proc/self/mem", QStringLiteral("/proc/self/mem"),
             QStringLiteral("Kavo could not read the file \u201Cmem\u201D: Input/output error.") +
                 kKept},
        };
        for (const QString how : {"menu", "drop", "paste"}) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.what, how)))
                    << how << c.path << c.message;
        }
    }

    // The call returns at once (a FIFO opened for reading would wait for a writer for good,
    // /dev/zero would be read until the memory ran out), with its message, and the field keeps
    // what it held, its Undo too.
    void refusesWhatIsNoFile() {
        QFETCH(QString, how);
        QFETCH(QString, path);
        QFETCH(QString, message);
        CompareWindow *w = Fresh();
        QVERIFY(w);
        tk::TextArea *field = w->SolutionA();
        field->SetFocus();
        QTest::keyClicks(field, QStringLiteral("typed"));
        const int steps = field->document()->availableUndoSteps();
        kavotest::MessageBoxes boxes;
        QElapsedTimer clock;
        clock.start();
        PutFile(w, how, QUrl::fromLocalFile(path));
        QTRY_COMPARE(boxes.Texts, QStringList{message});
        std::printf("%s: refused in %lld ms\n", QTest::currentDataTag(),
                    static_cast<long long>(clock.elapsed()));
        QCOMPARE(field->Text(), QStringLiteral("typed"));
        QCOMPARE(field->document()->availableUndoSteps(), steps);
    }

    // A file manager writes a name that is not UTF-8 into its URL byte for byte (%F6 for the
    // Latin-1 ö); the file is opened by those bytes.
    void opensAFileNamedInBytesThatAreNotUtf8() {
        const QByteArray name("Gr\xF6\xDF"
                              "e.csv");
        const QByteArray path = QFile::encodeName(mDir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        const QByteArray bytes("\tF1\r\nv1\t.5\r\nv2\t.4\r\n");
        QCOMPARE(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        const QUrl url = QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
        for (const QString how : {"drop", "paste"}) {
            CompareWindow *w = Fresh();
            QVERIFY(w);
            kavotest::MessageBoxes boxes;
            PutFile(w, how, url);
            QTRY_COMPARE(w->SolutionA()->Text(), QString::fromLatin1(bytes));
            QCOMPARE(boxes.Texts, QStringList());
        }
        QCOMPARE(::unlink(path.constData()), 0); // a name QTemporaryDir cannot spell
    }

    // Two URLs on the clipboard are no file to open: the message says so in the words of a
    // paste, and so does a drop of two.
    void refusesTwoFiles() {
        const QList<QUrl> two{QUrl::fromLocalFile(mDir.filePath("a.csv")),
                              QUrl::fromLocalFile(mDir.filePath("b.csv"))};
        const QStringList message{QStringLiteral("Paste or drop one file on a field: its "
                                                 "loadings go in that field.") +
                                  kKept};
        for (const bool paste : {true, false}) {
            CompareWindow *w = Fresh();
            QVERIFY(w);
            w->SolutionA()->SetText(QStringLiteral("held"));
            kavotest::MessageBoxes boxes;
            if (paste)
                Paste(w, w->SolutionA(), two);
            else
                Drop(w->SolutionA(), two);
            QTRY_COMPARE(boxes.Texts, message);
            QCOMPARE(w->SolutionA()->Text(), QStringLiteral("held"));
        }
    }

    void refusesLinesOfTooManyCells_data() {
        QTest::addColumn<QString>("how"); // "paste" of text, "open" of a file
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("at"); // where the paste goes in what the field holds
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells"); // of the widest line with it; 0: the text goes in
        const auto row = [](int cells) {
            QStringList cell;
            for (int c = 0; c < cells; ++c)
                cell << QString::number(c % 10);
            return cell.join(QChar('\t'));
        };
        QTest::newRow("120 cells pasted") << "paste"
                                          << "" << 0 << row(120) + "\n"
                                          << 0;
        QTest::newRow("121 cells pasted") << "paste"
                                          << "" << 0 << row(121) + "\n"
                                          << 121;
        QTest::newRow("a file of 20 lines of 3,300 cells")
            << "open"
            << "" << 0 << (row(3300) + "\n").repeated(20) << 3300;
        QTest::newRow("raw data, 300 rows of 1,000 cells")
            << "open"
            << "" << 0 << (row(1000) + "\n").repeated(300) << 1000;
        // Pasted into a line, the cells before and after the caret count with the paste's.
        QTest::newRow("60 cells pasted into the middle of a line of 60")
            << "paste" << row(60) << 59 << "\t" + row(60) + "\t" << 121;
        QTest::newRow("60 cells pasted into the middle of a line of 60, a line end between")
            << "paste" << row(60) << 59 << "\t" + row(30) + "\n" + row(30) + "\t" << 0;
    }

    void refusesLinesOfTooManyCells() {
        QFETCH(QString, how);
        QFETCH(QString, held);
        QFETCH(int, at);
        QFETCH(QString, text);
        QFETCH(int, cells);
        CompareWindow *w = Fresh();
        QVERIFY(w);
        tk::TextArea *field = w->SolutionA();
        field->SetText(held);
        field->SetSelectionStart(at);
        kavotest::MessageBoxes boxes;
        if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(text);
            Item(w, "EditPaste")->trigger();
        } else {
            QFile file(mDir.filePath(QStringLiteral("cells.tsv")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toLatin1()) > 0);
            file.close();
            PutFile(w, QStringLiteral("menu"), QUrl::fromLocalFile(file.fileName()));
        }
        if (cells == 0) {
            QCoreApplication::processEvents(); // a refusal would be told by now
            QCOMPARE(boxes.Texts, QStringList());
            QCOMPARE(field->toPlainText(), QString(held).insert(at, text));
            return;
        }
        const QString beyond = QStringLiteral("the field would hold a line of %1 cells between "
                                              "Tabs, and a line holds at most 120")
                                   .arg(QLocale(QLocale::English).toString(cells));
        QTRY_COMPARE(boxes.Texts,
                     QStringList{how == QLatin1String("paste")
                                     ? QStringLiteral("Too much text for one field: with it, "
                                                      "%1.")
                                               .arg(beyond) +
                                           kKept
                                     : QStringLiteral("Too much text for one field in the file "
                                                      "\u201Ccells.tsv\u201D: with it, %1.")
                                               .arg(beyond) +
                                           kKept});
        QCOMPARE(field->toPlainText(), held);
    }

    // A text set by the program is not a paste and is not refused; the field's Tab stops stay
    // as many as a line may have cells, so that drawing a line never measures a Tab against
    // more.
    void keepsTabStopsWithinTheCellLimit() {
        CompareWindow *w = Fresh();
        QVERIFY(w);
        tk::TextArea *field = w->SolutionA();
        QStringList cells;
        for (int c = 0; c < 3300; ++c)
            cells << QStringLiteral("0.%1").arg(c % 1000);
        field->SetText(cells.join(QChar('\t')));
        QCOMPARE(field->document()->defaultTextOption().tabs().size(), 120);
        field->SetText(QStringLiteral("a\tbb\tccc\n"));
        QCOMPARE(field->document()->defaultTextOption().tabs().size(), 2);
    }

    // Compares A with itself, A holding a variable and a factor named as formulas; true when
    // the comparison and its baseline went through without a word.
    static bool CompareFormulaNames(CompareWindow *w) {
        const QString a =
            QStringLiteral("\t@F1\tF2\nv1\t.8\t.1\nv2\t.7\t.2\nv3\t.1\t.9\n"
                           "v4\t.2\t.6\n=HYPERLINK(\"http://example.org\")\t.3\t.3\n");
        w->SolutionA()->SetText(a);
        w->SolutionB()->SetText(a);
        kavotest::MessageBoxes boxes;
        QTest::mouseClick(w->CompareBtn(), Qt::LeftButton);
        return QTest::qWaitFor([w] { return !w->Comparing(); }, 60000) &&
               QTest::qWaitFor([w] { return !w->BaselineRunning(); }, 60000) &&
               boxes.Texts.isEmpty();
    }

    // Cells copied from a table go to a spreadsheet as Copy as TSV writes them: a header or a
    // name that begins as a formula with a leading ', the numbers as they are.
    void copiesTableCellsForASpreadsheet() {
        CompareWindow *w = Fresh();
        QVERIFY(w);
        QVERIFY(CompareFormulaNames(w));
        tk::Table *table = w->ResultTbl(calc::ResultKind::Rotated);
        QVERIFY(table);
        table->selectAll();
        table->CopySelection();
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QChar('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).split(QChar('\t')).value(1), QStringLiteral("'@F1"));
        QCOMPARE(lines.value(5).split(QChar('\t')).value(0),
                 QStringLiteral("'=HYPERLINK(\"http://example.org\")"));
        QCOMPARE(lines.value(5).split(QChar('\t')).value(1).toDouble(), 0.3);
    }

    void savesThroughALinkKeepingTheMode() {
        CompareWindow *w = Fresh();
        QVERIFY(w);
        QVERIFY(CompareFormulaNames(w));
        kavotest::MessageBoxes boxes;
        QTemporaryDir linkDir, targetDir;
        const QString target = targetDir.filePath(QStringLiteral("results.tsv"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const QString link = linkDir.filePath(QStringLiteral("results.tsv"));
        QVERIFY(QFile::link(target, link));
        tk::FileDialog::SetDialog([link](const QString &) { return QString(link); });
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        tk::FileDialog::SetDialog({});
        QCOMPARE(boxes.Texts, QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(old.readAll());
        // The clipboard's line ends: LF on Linux.
        QCOMPARE(saved,
                 QString(w->ExchangeText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(saved.contains(QStringLiteral("\n'=HYPERLINK(\"http://example.org\")\t")));
        QCOMPARE(QFile::permissions(target),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(linkDir.path()).entryList(all), QStringList{"results.tsv"});
        QCOMPARE(QDir(targetDir.path()).entryList(all), QStringList{"results.tsv"});
    }
};

KAVO_WINDOW_TEST_MAIN(FilesTest)
#include "files_test.moc"
