// Qt Test suite of the application object's start: an error that escapes the program's start-up
// is reported and the program then ends with status 1, instead of running an event loop with no
// window and no way to end; a start-up that succeeds runs the loop to the status it quits with.
#include "windowtest.h"

#include <stdexcept>

namespace {

enum class Step { Succeeds, ThrowsStdError, ThrowsOther };

} // namespace

Q_DECLARE_METATYPE(Step)

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void startUp_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("a standard exception escapes")
            << Step::ThrowsStdError << 1
            << QStringList{QStringLiteral("An unexpected error occurred:\nno pictures")};
        QTest::newRow("something else is thrown")
            << Step::ThrowsOther << 1
            << QStringList{QStringLiteral("An unexpected error occurred:\nunknown error")};
        QTest::newRow("start-up succeeds, then the program quits")
            << Step::Succeeds << 0 << QStringList{};
    }

    void startUp() {
        QFETCH(Step, step);
        QFETCH(int, status);
        QFETCH(QStringList, reports);
        kavotest::MessageBoxes boxes;
        const int ended = tk::App()->Start([step] {
            switch (step) {
            case Step::Succeeds:
                QTimer::singleShot(0, qApp, &tk::Application::Quit);
                return;
            case Step::ThrowsStdError:
                throw std::runtime_error("no pictures");
            case Step::ThrowsOther:
                throw 42;
            }
        });
        QCOMPARE(ended, status);
        QCOMPARE(boxes.Texts, reports);
    }
};

KAVO_WINDOW_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
