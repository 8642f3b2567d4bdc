// Start-up probe: runs Kavo's own start-up, notes when the About window first paints and how much
// memory the process has taken by then, then dismisses the splash the way its timer does and
// notes when the main window first paints. Prints the figures as one JSON line and exits.
#include "app/kavo.h"
#include "bench/probe.h"
#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"

int main(int argc, char **argv) {
    const std::int64_t launch = probe::LaunchNs();
    probe::Figures figures;
    figures.mainMs = probe::Ms(probe::NowNs() - launch);

    tk::Application::SetSupportsHiDPI(true);
    app::Kavo kavo(argc, argv);
    figures.appMs = probe::Ms(probe::NowNs() - launch);
    app::StartUp(kavo);
    figures.madeMs = probe::Ms(probe::NowNs() - launch);

    std::int64_t handOverBegun = 0;
    probe::FirstPaint mainPaint(
        [](QWidget &window) { return dynamic_cast<class ui::ControlWnd *>(&window) != nullptr; },
        [&](std::int64_t paint, std::int64_t frame) {
            figures.handPaintMs = probe::Ms(paint - handOverBegun);
            figures.handFrameMs = probe::Ms(frame - handOverBegun);
            figures.hwmAfterHandKb = probe::StatusKb("VmHWM");
            figures.Print();
            QCoreApplication::exit(0);
        });

    probe::FirstPaint splashPaint([](QWidget &window) { return &window == ui::AboutWnd(); },
                                  [&](std::int64_t paint, std::int64_t frame) {
                                      figures.FirstFrame(launch, paint, frame);
                                      QTimer::singleShot(probe::kSettleMs, [&] {
                                          // The splash's timer handler: hide the splash, make and
                                          // show the main window.
                                          handOverBegun = probe::NowNs();
                                          ui::AboutWnd()->Timer1_Action(*ui::AboutWnd()->Timer1());
                                      });
                                  });

    QTimer::singleShot(probe::kGiveUpMs, [] {
        std::fprintf(stderr, "startup_probe: no paint within %d ms\n", probe::kGiveUpMs);
        QCoreApplication::exit(1);
    });
    return kavo.exec();
}
