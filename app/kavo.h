// The application object and start-up: the shared menu bar, the version data, and the About
// window as the first window, handing over to the main window.
#pragma once

#include "app/toolkit/application.h"

namespace app {

class Kavo : public tk::Application {
public:
    Kavo(int &argc, char **argv) : tk::Application(argc, argv) {}

    void Event_EnableMenuItems() override {}

    bool AboutPim_Action();
    bool AboutMenuItem_Action();
    bool CompareMenuItem_Action();
    bool ManyMenuItem_Action();
    bool ReportMenuItem_Action();
    // The report needs a calculation in the main window that ran to the end.
    bool CommandAvailable(const tk::Command &command) const override;

    int MajorVersion = 0;
    int MinorVersion = 0;
    int BugVersion = 0;
    int NonReleaseVersion = 0;
    int StageCode = 0; // 3: final release
    QString ShortVersion;
    QString PackageInfo;
    QString LongVersion;
};

// The registered application.
Kavo *App();

// Early and late start-up on a made application object: high-DPI support is declared before.
void StartUp(Kavo &kavo);

// The whole program: start-up, the event loop, and the exit status.
int Run(int &argc, char **argv);

} // namespace app
