// Start-up and the application's own handlers; see kavo.h.
#include "app/kavo.h"

#include "app/menu.h"
#include "ui/aboutwnd.h"
#include "ui/commands.h"
#include "ui/comparewnd.h"
#include "ui/controlwnd.h"
#include "ui/manywnd.h"

#include <QIcon>
#include <QTimer>

#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

// Runs a step once, as soon as the widget's first paint is done.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget &widget, std::function<void()> step)
        : QObject(&widget), mStep(std::move(step)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                mStep();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> mStep;
};

} // namespace

Kavo *App() {
    return static_cast<Kavo *>(tk::App());
}

bool Kavo::AboutPim_Action() {
    ui::AboutWnd()->Show();
    return false;
}

bool Kavo::AboutMenuItem_Action() {
    ui::AboutWnd()->Show();
    return false;
}

bool Kavo::CompareMenuItem_Action() {
    ui::CompareWnd()->Show();
    return false;
}

bool Kavo::ManyMenuItem_Action() {
    ui::ManyWnd()->Show();
    return false;
}

bool Kavo::ReportMenuItem_Action() {
    if (class ui::ControlWnd *calculator = ui::OpenControlWnd())
        calculator->ReportMenuItem_Action();
    return false;
}

bool Kavo::CommandAvailable(const tk::Command &command) const {
    if (command != ui::cmd::ReportMenuItem)
        return true;
    const class ui::ControlWnd *calculator = ui::OpenControlWnd();
    return calculator && calculator->HasReport();
}

void StartUp(Kavo &kavo) {
#if defined(__GLIBC__)
    // Blocks of a megabyte or more (a large solution's loadings, B rotated for each draw of the
    // baseline) come from the system and go back to it when freed. Otherwise glibc raises that
    // size to the largest block freed and keeps such blocks, freed, at the top of the arena of
    // each thread that drew them, where malloc_trim does not reach: some 90 MB after the largest
    // comparison's baseline (bench/compare_memory_bench.cpp).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    kavo.MajorVersion = KAVO_VERSION_MAJOR;
    kavo.MinorVersion = KAVO_VERSION_MINOR;
    kavo.BugVersion = KAVO_VERSION_PATCH;
    kavo.NonReleaseVersion = 0;
    kavo.StageCode = 3;
    kavo.ShortVersion = QStringLiteral("Kavo");
    kavo.PackageInfo = QStringLiteral("Kavo");
    kavo.LongVersion = QString::fromUtf8(ui::kRightsNotice);
    QCoreApplication::setApplicationName(QStringLiteral("Kavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVO_VERSION));
    // No display name: Qt would add it to every window's title, and the titles are the designs'.
    QGuiApplication::setDesktopFileName(QStringLiteral("kavo"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/64@2x.png")));

    kavo.MenuBar = Menu();
    kavo.Register();
    kavo.AddMenuHandler(ui::cmd::AboutMenuItem, [&kavo] { return kavo.AboutMenuItem_Action(); });
    // Every window with the menu bar opens the Compare windows and the Report window: none of
    // them handles these commands itself, so the bar passes them to the application.
    kavo.AddMenuHandler(ui::cmd::CompareMenuItem,
                        [&kavo] { return kavo.CompareMenuItem_Action(); });
    kavo.AddMenuHandler(ui::cmd::ManyMenuItem, [&kavo] { return kavo.ManyMenuItem_Action(); });
    kavo.AddMenuHandler(ui::cmd::ReportMenuItem, [&kavo] { return kavo.ReportMenuItem_Action(); });

    // The default window, visible by its design. While it is up, what the main window shows
    // is loaded, so that the hand-over does not wait for fonts and pictures.
    new AfterFirstPaint(*ui::AboutWnd()->Content(), ui::PrepareControlWnd);
}

int Run(int &argc, char **argv) {
    tk::Application::SetSupportsHiDPI(true);
    Kavo kavo(argc, argv);
    return kavo.Start([&kavo] { StartUp(kavo); });
}

} // namespace app
