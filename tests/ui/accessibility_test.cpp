// Qt Test suite of what a screen reader and a keyboard user get from Kavo: every control of the
// three windows is reachable in Qt's accessibility tree with a name, a description and the role
// of its kind, and the whole calculation can be done with the keyboard alone.
#include "windowtest.h"

#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"
#include "ui/descriptionwnd.h"

#include <QAccessible>
#include <QSet>
#include <QWindow>

namespace {

enum class Which { Control, Description, About };

tk::Window *WindowOf(Which which) {
    switch (which) {
    case Which::Control:
        return ui::ControlWnd();
    case Which::Description:
        return ui::DescriptionWnd();
    case Which::About:
        return ui::AboutWnd();
    }
    return nullptr;
}

// Every object a screen reader can reach from the window by walking its accessible children.
void CollectAccessible(QAccessibleInterface *node, QSet<QObject *> &reached, int depth = 0) {
    if (!node || depth > 32)
        return;
    reached.insert(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        CollectAccessible(node->child(i), reached, depth + 1);
}

// The role an assistive tool should announce for each kind of control.
QAccessible::Role RoleOfKind(QWidget *control) {
    if (dynamic_cast<tk::TextArea *>(control))
        return QAccessible::EditableText;
    if (dynamic_cast<tk::PushButton *>(control))
        return QAccessible::Button;
    if (dynamic_cast<tk::Label *>(control))
        return QAccessible::StaticText;
    return QAccessible::Client; // a canvas: a picture area
}

QString Text(QAccessibleInterface *iface, QAccessible::Text which) {
    return iface ? iface->text(which) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlIsAnnounced_data();
    void everyControlIsAnnounced();
    void namesFindTheControls_data();
    void namesFindTheControls();
    void calculationByKeyboardAlone();
};

// The splash hands over first, so that its timer cannot bring the main window forward later.
void AccessibilityTest::initTestCase() {
    QVERIFY(kavotest::WaitForHandOver());
}

void AccessibilityTest::everyControlIsAnnounced_data() {
    QTest::addColumn<Which>("which");
    QTest::newRow("ControlWnd") << Which::Control;
    QTest::newRow("DescriptionWnd") << Which::Description;
    QTest::newRow("AboutWnd") << Which::About;
}

// Walks the window's accessible tree: the window and each of its controls must be in it, with a
// non-empty name and description, and with the role of the control's kind.
void AccessibilityTest::everyControlIsAnnounced() {
    QFETCH(Which, which);
    tk::Window *window = WindowOf(which);
    QVERIFY(window);

    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(window);
    QVERIFY(top);
    QVERIFY2(!Text(top, QAccessible::Name).isEmpty(), "the window has no accessible name");
    QSet<QObject *> reached;
    CollectAccessible(top, reached);

    const QList<QWidget *> found = kavotest::Controls(*window);
    QVERIFY(!found.isEmpty());
    for (QWidget *control : found) {
        const QByteArray name = control->objectName().toUtf8();
        QVERIFY2(reached.contains(control),
                 name + " is not reachable in the window's accessibility tree");
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(iface && iface->isValid(), name + " has no accessible interface");
        QVERIFY2(!Text(iface, QAccessible::Name).trimmed().isEmpty(), name + " has no name");
        QVERIFY2(!Text(iface, QAccessible::Description).trimmed().isEmpty(),
                 name + " has no description");
        QVERIFY2(iface->role() == RoleOfKind(control), name + " announces the wrong role");
    }
}

void AccessibilityTest::namesFindTheControls_data() {
    everyControlIsAnnounced_data();
}

// A screen reader (and the end-to-end suite) finds a control by its name: no two controls of a
// window share one, a label or a button is announced as what it shows, and a field says whether
// the user may type into it.
void AccessibilityTest::namesFindTheControls() {
    QFETCH(Which, which);
    tk::Window *window = WindowOf(which);
    QVERIFY(window);
    QStringList names;
    for (QWidget *control : kavotest::Controls(*window)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        const QString name = iface->text(QAccessible::Name);
        QVERIFY2(!names.contains(name), qPrintable(name + QStringLiteral(" names two controls")));
        names << name;
        // A long label may go by a short name; what it shows is then its description.
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty())
            QVERIFY2(name == label->text() ||
                         iface->text(QAccessible::Description) == label->text(),
                     qPrintable(name));
        if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(name, button->text());
        if (auto *area = dynamic_cast<tk::TextArea *>(control))
            QCOMPARE(bool(iface->state().readOnly), area->isReadOnly());
    }
    // Nor does a control share its name with its window.
    QVERIFY(
        !names.contains(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name)));
}

// The five-variable example of the help text, typed into the main window as a keyboard user
// does: keys go to the window the way the platform delivers them, and Tab alone moves on.
void AccessibilityTest::calculationByKeyboardAlone() {
    auto *form = ui::ControlWnd();
    QVERIFY(form->Nvariables()->Text().isEmpty() && form->OutFld()->Text().isEmpty());
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QWindow *window = form->windowHandle();
    QVERIFY(window);
    kavotest::MessageBoxes boxes(false);

    const auto type = [window](const QString &text) {
        for (QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    };
    const auto tab = [window] { QTest::keyClick(window, Qt::Key_Tab); };
    const auto column = [window, &type](const QStringList &values) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                QTest::keyClick(window, Qt::Key_Return);
            type(values[i]);
        }
    };

    QCOMPARE(QApplication::focusWidget(), form->Nvariables());
    type(QStringLiteral("5"));
    tab();
    QCOMPARE(QApplication::focusWidget(), form->InputFld1());
    column({".996", ".007", ".982", ".449", "-.004"});
    tab();
    QCOMPARE(QApplication::focusWidget(), form->InputFld2());
    column({".981", ".015", ".963", ".524", "-.022"});
    tab();
    QCOMPARE(QApplication::focusWidget(), form->OutFld());
    tab();
    QCOMPARE(QApplication::focusWidget(), form->ClearBtn());
    tab();
    QCOMPARE(QApplication::focusWidget(), form->CalculateBtn());
    QTest::keyClick(window, Qt::Key_Space);

    QCOMPARE(boxes.Unexpected, 0);
    QCOMPARE(form->Nvariables()->Text(), QStringLiteral("5"));
    QVERIFY(form->InputFld1()->Text().startsWith(
        QStringLiteral(".996\r\n.007\r\n.982\r\n.449\r\n-.004")));
    QCOMPARE(form->OutFld()->Text(), QStringLiteral("+ .9985"));
    // Shift+Tab walks back the same way.
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->ClearBtn());
}

KAVO_WINDOW_TEST_MAIN(AccessibilityTest)

#include "accessibility_test.moc"
