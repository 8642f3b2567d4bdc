// Qt Test suite of the menu bar: the one shared model and its rendering in the main window and
// the Description window, the window commands, the edit commands on the focused field, which
// items show enabled, printing the help text, About, and quitting with Ctrl+Q.
#include "windowtest.h"

#include "app/menu.h"
#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

namespace {

using namespace kavotest;

QAction *Item(const tk::Window &window, const QString &name) {
    return window.menuWidget() ? window.menuWidget()->findChild<QAction *>(name) : nullptr;
}

// The menu's entries as the user reads them: the caption, a tab and the shortcut; "-" for a line.
QStringList Entries(const QMenu &menu) {
    QStringList entries;
    for (const QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->shortcut().isEmpty())
            entries << action->text();
        else
            entries << action->text() + QLatin1Char('\t') +
                           action->shortcut().toString(QKeySequence::PortableText);
    }
    return entries;
}

QString HelpText() {
    QFile file(QStringLiteral(":/help.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class MenuTest : public QObject {
    Q_OBJECT

private:
    QPointer<AboutWindow> mAbout;
    QPointer<MainWindow> mMain;
    int mDialogs = 0; // print dialogs asked for

    // No test may ever wait on the real print dialog: it stands cancelled, counting its uses.
    void CancelPrinting() {
        tk::PrinterSetup::SetDialog([this] {
            ++mDialogs;
            return std::unique_ptr<QPrinter>();
        });
    }

    bool Activate(tk::Window *window) {
        window->Show();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    // The window a row of the table works in: the Description window or the main window.
    tk::Window *WindowUnderTest(bool description) {
        return description ? static_cast<tk::Window *>(Description()) : mMain.data();
    }

    DescriptionWindow *Description() {
        DescriptionWindow *window = ui::DescriptionWnd();
        return Activate(window) ? window : nullptr;
    }

    bool Focus(tk::TextArea *field) {
        field->SetFocus();
        return QTest::qWaitFor([field] { return QApplication::focusWidget() == field; });
    }

    // The user opens the menu that holds the item from the window's bar and clicks the item.
    bool Choose(tk::Window &window, const QString &name) {
        QAction *item = Item(window, name);
        auto *menu = item ? qobject_cast<QMenu *>(item->parent()) : nullptr;
        if (!menu)
            return false;
        auto *bar = static_cast<QMenuBar *>(window.menuWidget());
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return QTest::qWaitFor([menu] { return !menu->isVisible(); });
    }

private slots:
    void initTestCase() {
        mAbout = ui::AboutWnd();
        // Let the splash's timer fire before the tests move windows around.
        mMain = WaitForHandOver();
        QVERIFY(mMain);
        CancelPrinting();
    }

    void cleanup() {
        QGuiApplication::clipboard()->clear();
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
    }

    void modelIsBuiltOnce() {
        class app::Menu *bar = app::Menu();
        QCOMPARE(app::Menu(), bar);
        QCOMPARE(static_cast<tk::MenuBar *>(bar), app::App()->MenuBar);
        // Every item is found by its name alone.
        QStringList names;
        for (const auto &top : bar->Items()) {
            names << top->Name;
            for (const auto &item : top->Items()) {
                names << item->Name;
                QCOMPARE(top->Child(item->Name), item.get());
                QVERIFY(item->AutoEnable && item->Visible);
                QVERIFY(item->Items().empty()); // one level of menus
            }
        }
        QVERIFY(!names.isEmpty());
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    void renderedBar_data() {
        QTest::addColumn<bool>("description");
        QTest::newRow("main window") << false;
        QTest::newRow("Description window") << true;
    }

    void renderedBar() {
        QFETCH(bool, description);
        tk::Window *window = WindowUnderTest(description);
        QVERIFY(window && Activate(window));
        auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
        QVERIFY(bar && bar->isVisible());
        QStringList titles;
        for (const QAction *action : bar->actions())
            if (action->isVisible())
                titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Edit", "Window", "Help"}));
        const auto menu = [bar](const char *name) {
            auto *found = bar->findChild<QMenu *>(QString::fromLatin1(name));
            return found ? Entries(*found) : QStringList{"no such menu"};
        };
        QCOMPARE(menu("UntitledMenu2"),
                 (QStringList{"Open Solution A…\tCtrl+O", "Open Solution B…\tCtrl+Shift+O",
                              "Compare\tCtrl+Return", "-", "Save Results…\tCtrl+S",
                              "Print…\tCtrl+P", "Quit\tCtrl+Q"}));
        QCOMPARE(menu("UntitledMenu0"), (QStringList{"Undo\tCtrl+Z", "-", "Cut\tCtrl+X",
                                                     "Copy\tCtrl+C", "Paste\tCtrl+V"}));
        QCOMPARE(menu("WindowMenu"), (QStringList{"Control", "Description", "Report\tCtrl+R",
                                                  "Compare Solutions\tCtrl+L",
                                                  "Compare Many Solutions\tCtrl+Shift+L"}));
        QCOMPARE(menu("HelpMenu"), (QStringList{"About Kavo"}));
        QVERIFY(!mAbout->menuWidget() || !mAbout->menuWidget()->isVisible());

        // The bar shows the model in its order: a menu for each top-level item with a caption,
        // in it an entry for each item with a caption, a line for "-", each action named after
        // its item, with its caption and shortcut. Items without a caption are not shown.
        QStringList shownMenus;
        for (const auto &top : app::Menu()->Items()) {
            auto *rendered = bar->findChild<QMenu *>(top->Name);
            QCOMPARE(rendered != nullptr, !top->Text.isEmpty());
            if (!rendered)
                continue;
            shownMenus << top->Text;
            QCOMPARE(rendered->title(), top->Text);
            QStringList wanted;
            for (const auto &item : top->Items())
                if (item->Text == QLatin1String("-"))
                    wanted << QStringLiteral("-");
                else if (!item->Text.isEmpty())
                    wanted << item->Name + QLatin1Char(' ') + item->Text + QLatin1Char(' ') +
                                  QKeySequence(item->CommandKey).toString();
            QStringList shown;
            for (const QAction *action : rendered->actions())
                if (action->isSeparator())
                    shown << QStringLiteral("-");
                else
                    shown << action->objectName() + QLatin1Char(' ') + action->text() +
                                 QLatin1Char(' ') + action->shortcut().toString();
            QCOMPARE(shown, wanted);
        }
        QCOMPARE(titles, shownMenus);
    }

    // Window ▸ Description, chosen in the main window's menu with the mouse.
    void descriptionCommandShowsTheOneWindow() {
        for (DescriptionWindow *open : Windows<DescriptionWindow>())
            open->close();
        QTRY_VERIFY(Windows<DescriptionWindow>().isEmpty());
        QVERIFY(Activate(mMain));
        QVERIFY(Choose(*mMain, QStringLiteral("DescriptionMenuItem")));
        QCOMPARE(Windows<DescriptionWindow>().size(), 1);
        QPointer<DescriptionWindow> first = Windows<DescriptionWindow>().front();
        QTRY_COMPARE(QApplication::activeWindow(), first.data());

        QVERIFY(Activate(mMain));
        QVERIFY(Choose(*mMain, QStringLiteral("DescriptionMenuItem")));
        QCOMPARE(Windows<DescriptionWindow>(), QList<DescriptionWindow *>{first.data()});
        QTRY_COMPARE(QApplication::activeWindow(), first.data());
    }

    // Window ▸ Control in the Description window: the main window comes back as it was.
    void controlCommandBringsTheMainWindowBack() {
        mMain->Nvariables()->SetText(QStringLiteral("3"));
        mMain->InputFld1()->SetText(QStringLiteral(".5\r\n.6\r\n.7"));
        mMain->InputFld2()->SetText(QStringLiteral(".4\r\n.6\r\n.8"));
        mMain->OutFld()->SetText(QStringLiteral("+ .9915"));
        const QStringList before{mMain->Nvariables()->Text(), mMain->InputFld1()->Text(),
                                 mMain->InputFld2()->Text(), mMain->OutFld()->Text()};
        QPointer<DescriptionWindow> help = Description();
        QVERIFY(help);
        QVERIFY(Choose(*help, QStringLiteral("ControlMenuItem")));
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
        QCOMPARE((QStringList{mMain->Nvariables()->Text(), mMain->InputFld1()->Text(),
                              mMain->InputFld2()->Text(), mMain->OutFld()->Text()}),
                 before);
        QVERIFY(help && help->isVisible() && !help->IsClosed());
        QCOMPARE(Windows<DescriptionWindow>().size(), 1);
        mMain->ClearBtn_Action(*mMain->ClearBtn());
    }

    // Loadings copied from a spreadsheet: one per row, CR LF after each.
    void pasteIntoTheFocusedColumn_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how"); // "menu" (clicked), "action" (triggered) or "keys"
        QTest::addColumn<QString>("clipboard");
        const auto row = [](const char *row, const char *field, const char *how,
                            const char *clipboard) {
            QTest::newRow(row) << QString::fromLatin1(field) << QString::fromLatin1(how)
                               << QString::fromLatin1(clipboard);
        };
        const char *rows = ".81\r\n.77\r\n-.12\r\n.05\r\n";
        row("Edit ▸ Paste clicked into Factor 1", "InputFld1", "menu", rows);
        row("Edit ▸ Paste triggered into Factor 2", "InputFld2", "action", rows);
        row("Ctrl+V into Factor 1", "InputFld1", "keys", rows);
        row("Ctrl+V into Factor 2", "InputFld2", "keys", rows);
        row("Ctrl+V of a last row without line end", "InputFld2", "keys", "0.5\r\n0.6");
    }

    void pasteIntoTheFocusedColumn() {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, clipboard);
        QVERIFY(Activate(mMain));
        tk::TextArea *target = mMain->InputFld1();
        tk::TextArea *other = mMain->InputFld2();
        if (field == QLatin1String("InputFld2"))
            std::swap(target, other);
        target->SetText({});
        other->SetText(QStringLiteral(".1\r\n.2\r\n"));
        QVERIFY(Focus(target));
        QGuiApplication::clipboard()->setText(clipboard);
        if (how == QLatin1String("menu"))
            QVERIFY(Choose(*mMain, QStringLiteral("EditPaste")));
        else if (how == QLatin1String("action"))
            Item(*mMain, QStringLiteral("EditPaste"))->trigger();
        else
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->Text(), clipboard);
        QCOMPARE(other->Text(), QStringLiteral(".1\r\n.2\r\n"));
        QCOMPARE(mMain->Nvariables()->Text(), QString());
    }

    // A menu closed with Escape leaves the bar worked from the keyboard, holding the focus
    // itself for a while; the Edit commands must still reach the field the user was in.
    void editCommandsAfterAMenuWasEscaped() {
        QVERIFY(Activate(mMain));
        tk::TextArea *field = mMain->InputFld1();
        field->SetText({});
        QVERIFY(Focus(field));
        const QString rows = QStringLiteral(".3\r\n.4\r\n");
        QGuiApplication::clipboard()->setText(rows);
        auto *bar = static_cast<QMenuBar *>(mMain->menuWidget());
        auto *edit = bar->findChild<QMenu *>(QStringLiteral("UntitledMenu0"));
        QAction *paste = Item(*mMain, QStringLiteral("EditPaste"));
        QVERIFY(edit && paste);
        const QPoint title = bar->actionGeometry(edit->menuAction()).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(paste->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(paste).center());
        QTRY_VERIFY(!edit->isVisible());
        QCOMPARE(field->Text(), rows);
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

    // Each edit command on the focused column, with "0.6" (its last row) selected, or with
    // "7" just typed after it for Undo. The other column must not change.
    void editCommandsActOnTheFocusedField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("text");      // of the field afterwards
        QTest::addColumn<QString>("clipboard"); // afterwards
        const auto row = [](const char *row, const char *field, const char *command, bool byKeys,
                            const char *text, const char *clipboard) {
            QTest::newRow(row) << QString::fromLatin1(field) << QString::fromLatin1(command)
                               << byKeys << QString::fromLatin1(text)
                               << QString::fromLatin1(clipboard);
        };
        const char *untouched = "untouched";
        const char *whole = "0.5\r\n0.6";
        const char *cut = "0.5\r\n";
        row("Cut from the menu", "InputFld1", "EditCut", false, cut, "0.6");
        row("Ctrl+X", "InputFld2", "EditCut", true, cut, "0.6");
        row("Copy from the menu", "InputFld2", "EditCopy", false, whole, "0.6");
        row("Ctrl+C", "InputFld1", "EditCopy", true, whole, "0.6");
        row("Undo from the menu", "InputFld1", "EditUndo", false, whole, untouched);
        row("Ctrl+Z", "InputFld2", "EditUndo", true, whole, untouched);
        row("Delete key, the hidden clear item's command", "InputFld1", "EditClear", true, cut,
            untouched);
    }

    void editCommandsActOnTheFocusedField() {
        QFETCH(QString, field);
        QFETCH(QString, command);
        QFETCH(bool, byKeys);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        QVERIFY(Activate(mMain));
        tk::TextArea *target = mMain->InputFld1();
        tk::TextArea *other = mMain->InputFld2();
        if (field == QLatin1String("InputFld2"))
            std::swap(target, other);
        const QString otherText = QStringLiteral(".1\r\n.2");
        other->SetText(otherText);
        target->SetText(QStringLiteral("0.5\r\n0.6"));
        QVERIFY(Focus(target));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        if (command == QLatin1String("EditUndo"))
            QTest::keyClick(target, Qt::Key_7);
        else
            QTest::keyClick(target, Qt::Key_Home, Qt::ShiftModifier);
        if (byKeys) {
            const QHash<QString, Qt::Key> keys{
                {"EditCut", Qt::Key_X}, {"EditCopy", Qt::Key_C}, {"EditUndo", Qt::Key_Z}};
            if (command == QLatin1String("EditClear"))
                QTest::keyClick(target, Qt::Key_Delete);
            else
                QTest::keyClick(target, keys.value(command), Qt::ControlModifier);
        } else {
            QVERIFY(Choose(*mMain, command));
        }
        QCOMPARE(target->Text(), text);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(other->Text(), otherText);
    }

    // What shows enabled while a menu is open. Fields: the one focused; "selected" selects its
    // text, "typed" types into it (so there is something to undo).
    void enabling_data() {
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("state"); // "", "selected" or "typed"
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        enum Where { Main, Help };
        const auto row = [](const char *row, Where where, const char *field, const char *state,
                            const char *clipboard, const char *item, bool enabled) {
            QTest::newRow(row) << (where == Help) << QString::fromLatin1(field)
                               << QString::fromLatin1(state) << QString::fromLatin1(clipboard)
                               << QString::fromLatin1(item) << enabled;
        };
        const char *text = "0.5";
        row("Cut, nothing selected", Main, "InputFld1", "", text, "EditCut", false);
        row("Copy, nothing selected", Main, "InputFld1", "", text, "EditCopy", false);
        row("Cut, text selected", Main, "InputFld1", "selected", text, "EditCut", true);
        row("Copy, text selected", Main, "InputFld2", "selected", text, "EditCopy", true);
        row("Paste, text on the clipboard", Main, "InputFld2", "", text, "EditPaste", true);
        row("Paste, empty clipboard", Main, "InputFld2", "", "", "EditPaste", false);
        row("Paste into the read-only result field", Main, "OutFld", "", text, "EditPaste", false);
        row("Cut in the read-only result field", Main, "OutFld", "selected", text, "EditCut",
            false);
        row("Undo, nothing to undo", Main, "InputFld1", "", text, "EditUndo", false);
        row("Undo, after typing", Main, "InputFld1", "typed", text, "EditUndo", true);
        row("Quit, main window", Main, "", "", text, "FileQuit", true);
        row("Print, main window", Main, "", "", text, "Print", false);
        row("Control, main window", Main, "", "", text, "ControlMenuItem", false);
        row("Description, main window", Main, "", "", text, "DescriptionMenuItem", true);
        row("About Kavo, main window", Main, "", "", text, "AboutMenuItem", true);
        row("Print, Description window", Help, "", "", text, "Print", true);
        row("Control, Description window", Help, "", "", text, "ControlMenuItem", true);
        row("Description, Description window", Help, "", "", text, "DescriptionMenuItem", false);
        row("Copy, help text selected", Help, "DescribeFld2", "selected", text, "EditCopy", true);
        row("Cut, help text selected", Help, "DescribeFld2", "selected", text, "EditCut", false);
        row("Paste into the help text", Help, "DescribeFld2", "", text, "EditPaste", false);
    }

    void enabling() {
        QFETCH(bool, description);
        QFETCH(QString, field);
        QFETCH(QString, state);
        QFETCH(QString, clipboard);
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        tk::Window *window = WindowUnderTest(description);
        QVERIFY(window && Activate(window));
        if (!field.isEmpty()) {
            auto *area = window->centralWidget()->findChild<tk::TextArea *>(field);
            QVERIFY(area);
            if (!area->isReadOnly())
                area->SetText(QStringLiteral("0.5\r\n0.6"));
            else if (!description)
                area->SetText(QStringLiteral("+ .9985"));
            QVERIFY(Focus(area));
            if (state == QLatin1String("selected"))
                area->selectAll();
            else if (state == QLatin1String("typed"))
                QTest::keyClicks(area, QStringLiteral("7"));
            else
                area->moveCursor(QTextCursor::End);
        }
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);
        QAction *action = Item(*window, item);
        QVERIFY(action);
        auto *menu = qobject_cast<QMenu *>(action->parent());
        QVERIFY(menu);
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(action->isEnabled(), enabled);
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(action->isEnabled()); // a closed menu blocks no shortcut
        mMain->ClearBtn_Action(*mMain->ClearBtn());
    }

    void aboutKavoShowsTheAboutWindow_data() {
        QTest::addColumn<bool>("description");
        QTest::newRow("from the main window") << false;
        QTest::newRow("from the Description window") << true;
    }

    void aboutKavoShowsTheAboutWindow() {
        QFETCH(bool, description);
        tk::Window *window = WindowUnderTest(description);
        QVERIFY(window && Activate(window));
        QVERIFY(!mAbout->isVisible());
        QVERIFY(Choose(*window, QStringLiteral("AboutMenuItem")));
        QTRY_COMPARE(QApplication::activeWindow(), mAbout.data());
        QCOMPARE(Windows<AboutWindow>(), QList<AboutWindow *>{mAbout.data()});
        QCOMPARE(mAbout->Label1()->text(), QStringLiteral("Trellic"));
        // It stays until a key, a click or the main window's activation: its timer has fired.
        QVERIFY(!mAbout->Timer1()->isActive());
        QCoreApplication::processEvents();
        QVERIFY(mAbout->isVisible());
        QTest::keyClick(mAbout->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!mAbout->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), mMain.data());
        QCOMPARE(Windows<MainWindow>(), QList<MainWindow *>{mMain.data()});
    }

    void printing_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("File ▸ Print…") << false;
        QTest::newRow("Ctrl+P") << true;
    }

    // The whole help text, over as many pages as it needs, title bold.
    void printing() {
        QFETCH(bool, byKeys);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("help.pdf"));
        int dialogs = 0;
        tk::PrinterSetup::SetDialog([&dialogs, pdf] {
            ++dialogs;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setPageSize(QPageSize(QPageSize::A4));
            return printer;
        });
        const auto cancelAgain = qScopeGuard([this] { CancelPrinting(); });
        DescriptionWindow *help = Description();
        QVERIFY(help);
        kavotest::MessageBoxes boxes(false);
        if (byKeys)
            QTest::keyClick(help->DescribeFld2(), Qt::Key_P, Qt::ControlModifier);
        else
            QVERIFY(Choose(*help, QStringLiteral("Print")));
        QCOMPARE(dialogs, 1);
        QCOMPARE(boxes.Unexpected, 0);
        QVERIFY(QFile::exists(pdf));

        const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                               QRegularExpression::MultilineOption)
                .match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        QVERIFY2(pages.captured(1).toInt() > 1, qPrintable(info));

        // The text as printed: its start, the last reference and every closing notice.
        // The page numbers at the foot of each page stand on lines of their own; a line of text
        // may run on across them.
        QStringList printedLines =
            Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\n'));
        printedLines.removeIf([](const QString &line) {
            static const QRegularExpression pageNumber(QStringLiteral("^\\f?\\d+$"));
            return pageNumber.match(line.trimmed()).hasMatch();
        });
        const QString printed = Words(printedLines.join(QLatin1Char('\n')));
        QVERIFY(printed.startsWith(QLatin1String("Trellic ")));
        const QStringList lines = HelpText().split(QStringLiteral("\r\n"));
        const qsizetype stars = lines.indexOf(QString(73, QLatin1Char('*')));
        QVERIFY(stars > 2);
        QStringList wanted{lines[stars - 2]}; // the last reference, above an empty line
        for (qsizetype i = stars + 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                wanted << lines[i];
        QVERIFY(wanted.size() >= 4);
        for (const QString &line : wanted)
            QVERIFY2(printed.contains(Words(line)), qPrintable(line));

        // The title is set in a bold face, the text in a face that is not.
        const QStringList fonts =
            Run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(fonts.size() > 2); // two heading lines, then one line per font
        const qsizetype bold = fonts.mid(2).filter(QStringLiteral("Bold")).size();
        QVERIFY2(bold >= 1 && bold < fonts.size() - 2, qPrintable(fonts.join(QLatin1Char('\n'))));
    }

    void cancelledPrintingDoesNothing_data() { printing_data(); }

    void cancelledPrintingDoesNothing() {
        QFETCH(bool, byKeys);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = QDir::currentPath();
        QDir::setCurrent(dir.path()); // where a stray printout would land
        const auto back = qScopeGuard([home] { QDir::setCurrent(home); });
        DescriptionWindow *help = Description();
        QVERIFY(help);
        kavotest::MessageBoxes boxes(false);
        const int before = mDialogs;
        if (byKeys)
            QTest::keyClick(help->DescribeFld2(), Qt::Key_P, Qt::ControlModifier);
        else
            QVERIFY(Choose(*help, QStringLiteral("Print")));
        QCOMPARE(mDialogs, before + 1);
        QCoreApplication::processEvents(); // whatever the cancel left queued
        QCOMPARE(boxes.Unexpected, 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(help->isVisible());
    }

    // Last: Quit ends the event loop with status 0 from either window with a bar.
    void quitting_data() {
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("Ctrl+Q in the main window") << false << true;
        QTest::newRow("Ctrl+Q in the Description window") << true << true;
        QTest::newRow("File ▸ Quit in the main window") << false << false;
        QTest::newRow("File ▸ Quit in the Description window") << true << false;
    }

    void quitting() {
        QFETCH(bool, description);
        QFETCH(bool, byKeys);
        tk::Window *window = WindowUnderTest(description);
        QVERIFY(window && Activate(window));
        QAction *quit = Item(*window, QStringLiteral("FileQuit"));
        QVERIFY(quit);
        int status = -1;
        if (byKeys) {
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            status =
                RunEventLoop([focus] { QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier); });
        } else {
            status = RunEventLoop([this, window] { Choose(*window, QStringLiteral("FileQuit")); });
        }
        QCOMPARE(status, 0);
        // Nothing was closed or asked: the windows are as they were.
        QVERIFY(mMain && mMain->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

KAVO_WINDOW_TEST_MAIN(MenuTest)
#include "menu_test.moc"
