// Start-up and the application's own handlers; see kavo.h.
#include "app/kavo.h"

#include "app/menu.h"
#include "ui/aboutwnd.h"

#include <QIcon>

namespace app {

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

void StartUp(Kavo &kavo) {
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
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kavo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kavo"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/64@2x.png")));

    kavo.MenuBar = Menu();
    kavo.Register();
    kavo.AddMenuHandler(QStringLiteral("AboutPim"), [&kavo] { return kavo.AboutPim_Action(); });
    kavo.AddMenuHandler(QStringLiteral("AboutMenuItem"),
                        [&kavo] { return kavo.AboutMenuItem_Action(); });

    ui::AboutWnd(); // the default window, visible by its design
}

int Run(int &argc, char **argv) {
    tk::Application::SetSupportsHiDPI(true);
    Kavo kavo(argc, argv);
    try {
        StartUp(kavo);
    } catch (const std::exception &e) {
        tk::Application::ReportUnhandled(QString::fromUtf8(e.what()));
    }
    return Kavo::exec();
}

} // namespace app
