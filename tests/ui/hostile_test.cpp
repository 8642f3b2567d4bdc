// Qt Test suite of Kavo's main window under hostile input: pastes of many megabytes and of a
// million lines, bytes on the clipboard that are not text, and thousands of random keys. The
// window must not crash; a paste beyond the fields' limit is refused with a message, and every
// character of one within it is kept (a calculation only appends below it); the count field never
// holds more than two characters. How long each step takes is printed as a figure, not tested.
#include "windowtest.h"

#include "calc/congruence.h"
#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMap>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEchoHeading = QStringLiteral("\r\n\r\nData as read\r\n");

// The five-variable example of the help text, as typed into Factor 2.
const QString kFactor2 = QStringLiteral(".981\r\n.015\r\n.963\r\n.524\r\n-.022");

// A text as a field gives it back: every line end, of whichever kind, as CR LF.
QString CrLf(QString text) {
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar('\n'), kCrLf);
    return text;
}

// Values in [-1, 1] with a varying number of digits, joined by the given line ends in turn.
QString Loadings(qsizetype bytes, const QStringList &lineEnds) {
    QString text;
    text.reserve(bytes + 32);
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0)
            text += lineEnds[i % lineEnds.size()];
        text += QString::number((i % 2001 - 1000) / 1000.0, 'g', 3 + i % 13);
    }
    return text;
}

// True when text is entered followed by one echo block of n values, the way a calculation
// leaves a column: the user's text untouched, then the heading and one value a line.
bool IsEntryWithEcho(const QString &text, const QString &entered, int n) {
    if (!text.startsWith(entered))
        return false;
    const QString tail = text.mid(entered.size());
    if (!tail.startsWith(kEchoHeading) || !tail.endsWith(kCrLf))
        return false;
    const QStringList values = tail.mid(kEchoHeading.size()).split(kCrLf);
    return values.size() == n + 1; // the last line end leaves one empty piece
}

// A text for a failure message, its line ends and control characters made visible.
QString Escaped(const QString &text) {
    QString shown;
    for (const QChar ch : text) {
        if (ch.unicode() < 32 || ch.unicode() == 127)
            shown += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QChar('0'));
        else
            shown += ch;
    }
    return shown;
}

void SetClipboardBytes(const QByteArray &bytes) {
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), bytes);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void Figure(const QString &what, qint64 ms) {
    std::printf("hostile: %s: %lld ms\n", qPrintable(what), static_cast<long long>(ms));
    std::fflush(stdout);
}

} // namespace

class HostileTest : public QObject {
    Q_OBJECT

    class ui::ControlWnd *w = nullptr;

    void PasteInto(tk::TextArea *field) {
        field->SetFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // Presses Calculate and returns the messages shown, each dismissed with its OK button.
    QStringList Calculate() {
        kavotest::MessageBoxes boxes;
        QTest::mouseClick(w->CalculateBtn(), Qt::LeftButton);
        return boxes.Texts;
    }

    struct Outcome {
        QStringList messages;
        bool stopped;
        QString display;
        bool echoed1 = true, echoed2 = true; // the column gains its echo
    };

    // Why a column's text with its echo would be beyond the field's limits, measured on the
    // text itself (a CR LF one character), or "".
    static QString EchoBeyond(const QString &withEcho) {
        const QStringList lines = withEcho.split(kCrLf);
        qsizetype longest = 0;
        for (const QString &line : lines)
            longest = std::max(longest, line.size());
        using kavotest::Beyond;
        const qsizetype characters = withEcho.size() - withEcho.count(kCrLf);
        if (characters > tk::PasteLimit::kCharacters)
            return kavotest::BeyondTheField(Beyond::Characters, characters);
        if (lines.size() > tk::PasteLimit::kLines)
            return kavotest::BeyondTheField(Beyond::Lines, lines.size());
        if (longest > tk::PasteLimit::kLineCharacters)
            return kavotest::BeyondTheField(Beyond::Line, longest);
        return {};
    }

    // What the computation says about the window's texts, which reach it as UTF-8; a column
    // whose echo would take it beyond the field's limits keeps its text, with a message.
    static Outcome Expected(const QString &count, const QString &factor1, const QString &factor2) {
        const calc::CalcOutcome outcome = calc::CalculateCongruence(
            count.toStdString(), factor1.toStdString(), factor2.toStdString());
        Outcome expected{{}, outcome.Stopped, QString::fromStdString(outcome.OutFldText)};
        for (const std::string &m : outcome.Messages)
            expected.messages << QString::fromStdString(m);
        if (outcome.Stopped)
            return expected;
        const auto leftOut = [&expected](const char *column, const std::string &withEcho) {
            const QString beyond = EchoBeyond(QString::fromStdString(withEcho));
            if (!beyond.isEmpty())
                expected.messages << QStringLiteral("The data as read are not listed below %1: "
                                                    "with them, %2. The result stands; delete "
                                                    "what follows the loadings in %1 to see them.")
                                         .arg(QLatin1String(column), beyond);
            return beyond.isEmpty();
        };
        expected.echoed1 = leftOut("Factor 1", outcome.InputFld1Text);
        expected.echoed2 = leftOut("Factor 2", outcome.InputFld2Text);
        return expected;
    }

private slots:
    void initTestCase();
    void init();

    void hugePaste_data();
    void hugePaste();
    void clipboardBytes_data();
    void clipboardBytes();
    void randomKeys();
};

void HostileTest::initTestCase() {
    w = kavotest::WaitForHandOver();
    QVERIFY(w);
}

void HostileTest::init() {
    QCoreApplication::processEvents();
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (tk::TextArea *f : {w->Nvariables(), w->InputFld1(), w->InputFld2(), w->OutFld()}) {
        f->SetText({});
        f->document()->clearUndoRedoStacks();
    }
    QGuiApplication::clipboard()->clear();
}

// Pastes far beyond any real column into Factor 1 are refused, and the field stays empty; those
// within the limits go in. Either way Calculate then reads the first N rows of what it holds,
// and its echo goes below them where the field can hold it; where it cannot (a column at the
// most lines a field holds), it is left out with a message, so that the field stays within its
// limits and the next paste goes in.
void HostileTest::hugePaste_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("factor2");
    QTest::addColumn<QString>("message"); // empty when the paste goes in

    using kavotest::Beyond;
    namespace limit = tk::PasteLimit;
    // The message for a text refused on the given measure, which is taken of it as the field
    // would hold it (every line end one character).
    const auto refusal = [](const QString &text, Beyond what) {
        const QStringList lines = CrLf(text).split(kCrLf);
        qsizetype size = lines.size(); // Beyond::Lines
        if (what == Beyond::Characters)
            size = text.size() - text.count(kCrLf); // a CR LF is one line end
        if (what == Beyond::Line)
            size = std::max_element(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
                       return a.size() < b.size();
                   })->size();
        return kavotest::TooMuchText(what, size);
    };
    const QStringList crlf = {kCrLf};
    const QString tenMegabytes = Loadings(10'000'000, crlf);
    QTest::newRow("10 MB of loadings, CR LF")
        << tenMegabytes << "5" << kFactor2 << refusal(tenMegabytes, Beyond::Characters);
    const QString oneLine = QStringLiteral("0.") + QString(10'000'000, QChar('7'));
    QTest::newRow("10 MB on one line") << oneLine << "2"
                                       << ".5\n.5" << refusal(oneLine, Beyond::Characters);
    QString million = Loadings(1, crlf);
    million.reserve(8'000'000);
    for (int i = 1; i < 1'000'000; ++i)
        million += QStringList{"\n.5", "\r-.25", "\r\n1", "\n"}[i % 4];
    QTest::newRow("1,000,000 lines, mixed line ends")
        << million << "99" << Loadings(500, crlf) << refusal(million, Beyond::Lines);
    const QString longLine = QStringLiteral("0.") + QString(limit::kLineCharacters, QChar('7'));
    QTest::newRow("a loading of 100,002 characters") << longLine << "2"
                                                     << ".5\n.5" << refusal(longLine, Beyond::Line);
    // The most lines within the limits, and so the most layouts.
    QTest::newRow("empty lines up to the limit")
        << QString(limit::kLines - 1, QChar('\n')) << "3" << kFactor2 << QString();
    // Cut at its last line end within the limit.
    QString loadings = Loadings(limit::kLines * 12, {QStringLiteral("\n")});
    qsizetype end = -1;
    for (qsizetype line = 0; line < limit::kLines; ++line) // some 130,000 lines to cut from
        end = loadings.indexOf(QChar('\n'), end + 1);
    loadings.truncate(end);
    QTest::newRow("loadings up to the line limit")
        << loadings << "99" << Loadings(500, crlf) << QString();
    QTest::newRow("a loading as long as a line may be")
        << longLine.left(limit::kLineCharacters) << "2"
        << ".5\n.5" << QString();
}

void HostileTest::hugePaste() {
    QFETCH(QString, pasted);
    QFETCH(QString, count);
    QFETCH(QString, factor2);
    QFETCH(QString, message);
    const bool refused = !message.isEmpty();

    QTest::keyClicks(w->Nvariables(), count);
    w->InputFld2()->SetText(factor2);
    QGuiApplication::clipboard()->setText(pasted);

    const QString asHeld = CrLf(pasted); // every line end a CR LF
    QElapsedTimer clock;
    clock.start();
    {
        kavotest::MessageBoxes boxes;
        PasteInto(w->InputFld1());
        if (refused) {
            QTRY_COMPARE(boxes.Texts, QStringList{message});
        } else {
            QCoreApplication::processEvents(); // a refusal would be told by now
            QCOMPARE(boxes.Texts, QStringList());
        }
    }
    const qint64 pasteMs = clock.restart();
    const QString entered = w->InputFld1()->Text();
    QVERIFY2(entered == (refused ? QString() : asHeld),
             refused ? "the field is left as it was" : "the field holds the pasted text");

    const QString factor2Entered = w->InputFld2()->Text();
    const Outcome expected = Expected(count, entered, factor2Entered);
    clock.restart();
    QCOMPARE(Calculate(), expected.messages);
    const qint64 calculateMs = clock.elapsed();
    if (expected.stopped) {
        QCOMPARE(w->InputFld1()->Text(), entered);
    } else {
        QCOMPARE(w->OutFld()->Text(), expected.display);
        if (expected.echoed1)
            QVERIFY2(IsEntryWithEcho(w->InputFld1()->Text(), entered, count.toInt()),
                     "Factor 1 keeps the paste and gains one echo block");
        else
            QVERIFY2(w->InputFld1()->Text() == entered, "Factor 1 keeps the paste alone");
        QVERIFY(IsEntryWithEcho(w->InputFld2()->Text(), factor2Entered, count.toInt()));
        // The field stays within its limits: one more character still goes in.
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
        kavotest::MessageBoxes boxes;
        w->InputFld1()->moveCursor(QTextCursor::End);
        PasteInto(w->InputFld1());
        QCoreApplication::processEvents();
        QCOMPARE(boxes.Texts, QStringList());
        QVERIFY(w->InputFld1()->Text().endsWith(QChar('7')));
    }

    Figure(QStringLiteral("%1: paste").arg(QTest::currentDataTag()), pasteMs);
    Figure(QStringLiteral("%1: calculate").arg(QTest::currentDataTag()), calculateMs);
}

// Clipboard bytes that are not valid UTF-8, or hold NULs, arrive as Qt decodes them (each bad
// sequence a U+FFFD), reach the computation as they stand in the field, and stay in the field
// after Calculate. The count field keeps its first two characters, never half of one.
void HostileTest::clipboardBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("entered");

    using namespace std::string_view_literals; // "..."sv keeps embedded NULs
    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    };
    const auto column = [&bytes](const char *name, std::string_view text, const char *target) {
        QTest::newRow(name) << bytes(text) << target << CrLf(QString::fromUtf8(bytes(text)));
    };
    column("invalid UTF-8 into Factor 1",
           "\xff\xfe.5\n\xc0\x80.6\n\xed\xa0\x80\n\xf8\x88\x80\x80\x80"sv, "InputFld1");
    column("cut sequences into Factor 1", ".5\xe2\x88\n\xe2\n.7\xc2"sv, "InputFld1");
    column("NUL bytes into Factor 1", ".5\0.7\n\0\n.6"sv, "InputFld1");
    column("only NUL bytes into Factor 2", "\0\0\0"sv, "InputFld2");
    // The count field keeps two UTF-16 units, and never half of a character.
    const auto count = [&bytes](const char *name, std::string_view text, const QString &kept) {
        QTest::newRow(name) << bytes(text) << "Nvariables" << kept;
    };
    count("invalid UTF-8 into the count field", "\xff\x39\xfe"sv, QStringLiteral(u"\uFFFD9"));
    count("NUL and digits into the count field", "\0\x35\x37"sv, QStringLiteral(u"\u00005"));
    count("a digit and an emoji into the count field", "9\xf0\x9f\x98\x80"sv, QStringLiteral("9"));
    count("an emoji into the count field", "\xf0\x9f\x98\x80\x37"sv, QStringLiteral(u"\U0001F600"));
}

void HostileTest::clipboardBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);
    QFETCH(QString, entered);

    w->Nvariables()->SetText(QStringLiteral("3"));
    w->InputFld1()->SetText(QStringLiteral(".1\r\n.2\r\n.3"));
    w->InputFld2()->SetText(QStringLiteral(".5\r\n.6\r\n.7"));
    auto *field = w->findChild<tk::TextArea *>(target);
    QVERIFY(field);
    field->SetText({});
    SetClipboardBytes(bytes);
    PasteInto(field);
    QCOMPARE(Escaped(field->Text()), Escaped(entered));

    const QString f1 = w->InputFld1()->Text();
    const QString f2 = w->InputFld2()->Text();
    const Outcome expected = Expected(w->Nvariables()->Text(), f1, f2);
    QCOMPARE(Calculate(), expected.messages);
    if (expected.stopped) {
        QCOMPARE(w->InputFld1()->Text(), f1); // nothing changes
        QCOMPARE(w->InputFld2()->Text(), f2);
        return;
    }
    QCOMPARE(w->OutFld()->Text(), expected.display);
    const int n = w->Nvariables()->Text().toInt();
    QVERIFY(IsEntryWithEcho(w->InputFld1()->Text(), f1, n));
    QVERIFY(IsEntryWithEcho(w->InputFld2()->Text(), f2, n));
}

// Keys drawn at random (fixed seed) and sent to the window as a keyboard sends them, so that
// Tab wanders through the form and Space presses whichever button has the focus.
void HostileTest::randomKeys() {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    QList<Key> keys;
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.append({Qt::Key(k), Qt::NoModifier});
    for (const Qt::Key k :
         {Qt::Key_A,        Qt::Key_E,         Qt::Key_N,      Qt::Key_Z,     Qt::Key_Period,
          Qt::Key_Comma,    Qt::Key_Minus,     Qt::Key_Plus,   Qt::Key_Space, Qt::Key_Return,
          Qt::Key_Tab,      Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,
          Qt::Key_Up,       Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,   Qt::Key_PageUp,
          Qt::Key_PageDown, Qt::Key_Escape})
        keys.append({k, Qt::NoModifier});
    keys.append({Qt::Key_Tab, Qt::ShiftModifier});
    keys.append({Qt::Key_Left, Qt::ShiftModifier});
    keys.append({Qt::Key_End, Qt::ShiftModifier});
    // The edit commands, with their menu shortcuts; Quit and Print are left out, since they
    // would end the run or open a dialog.
    for (const Qt::Key k : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z})
        keys.append({k, Qt::ControlModifier});

    QGuiApplication::clipboard()->setText(QStringLiteral(u".5\r\n-.25\n\u2212.125\r9"));
    w->InputFld1()->SetText(Loadings(300, {kCrLf, QStringLiteral("\n")}));
    w->InputFld1()->SetFocus();

    // A calculation may only append to the loading columns; any other key may edit them.
    bool calculated = false;
    const QObject listening; // ends the connection however this test function ends
    QObject::connect(w->CalculateBtn(), &QPushButton::clicked, &listening,
                     [&calculated] { calculated = true; });
    kavotest::MessageBoxes boxes;
    QRandomGenerator random(20240601);
    QElapsedTimer clock;
    clock.start();
    int calculations = 0;
    QStringList history;
    QMap<QString, int> keysTo;
    for (int i = 0; i < 10'000; ++i) {
        const Key key = keys[random.bounded(static_cast<int>(keys.size()))];
        const QString before1 = w->InputFld1()->Text();
        const QString before2 = w->InputFld2()->Text();
        calculated = false;
        // The offscreen platform has no window manager to give the activation back once the
        // last message box has gone; do what it would.
        if (!QApplication::activeWindow()) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget *>(w), key.key, key.modifiers);
        const QString receiver = focus ? focus->objectName() : QStringLiteral("window");
        ++keysTo[receiver];
        history << QKeySequence(key.key | key.modifiers).toString() + QStringLiteral(" -> ") +
                       receiver;
        // Characters as the field holds them: a line end is one (Text() gives it as CR LF).
        QVERIFY2(
            w->Nvariables()->toPlainText().size() <= 2,
            qPrintable(QStringLiteral("the count field holds \"%1\" after key %2; the keys: %3")
                           .arg(Escaped(w->Nvariables()->Text()))
                           .arg(i)
                           .arg(history.mid(std::max<qsizetype>(0, history.size() - 30))
                                    .join(QStringLiteral(", ")))));
        if (calculated) {
            ++calculations;
            QVERIFY(w->InputFld1()->Text().startsWith(before1));
            QVERIFY(w->InputFld2()->Text().startsWith(before2));
        }
        QVERIFY2(w->isVisible(), "no key closes the window");
    }
    QStringList spread;
    for (auto it = keysTo.cbegin(); it != keysTo.cend(); ++it)
        spread << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    Figure(QStringLiteral("10,000 random keys (%1 calculations, %2 messages; keys to %3)")
               .arg(calculations)
               .arg(boxes.Texts.size())
               .arg(spread.join(QStringLiteral(", "))),
           clock.elapsed());
}

KAVO_WINDOW_TEST_MAIN(HostileTest)
#include "hostile_test.moc"
