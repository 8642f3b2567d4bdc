// Bare probe, the floor of the start-up figures: a plain Qt Widgets program that shows one
// 300 x 200 window holding one label, then hides it and makes and shows a 500 x 480 window of
// eleven plain widgets (as many of each kind as Kavo's main window has). Prints the same JSON
// line as the start-up probe.
#include "bench/probe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QWidget *MakeElevenWidgets() {
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bare"));
    window->setFixedSize(500, 480);
    const QRect fields[] = {
        {237, 146, 44, 20}, {34, 212, 115, 225}, {180, 212, 115, 225}, {373, 258, 75, 22}};
    for (const QRect &r : fields)
        (new QPlainTextEdit(window))->setGeometry(r);
    auto *clear = new QPushButton(QStringLiteral("Clear"), window);
    clear->setGeometry(373, 407, 80, 30);
    auto *calculate = new QPushButton(QStringLiteral("Calculate"), window);
    calculate->setGeometry(373, 353, 80, 30);
    const char *labels[] = {"Number of variables (2-99):", "Factor 1", "Factor 2"};
    const QRect labelRects[] = {{34, 146, 191, 19}, {35, 194, 70, 19}, {180, 193, 66, 20}};
    for (int k = 0; k < 3; ++k)
        (new QLabel(QString::fromLatin1(labels[k]), window))->setGeometry(labelRects[k]);
    (new QWidget(window))->setGeometry(377, 212, 64, 41);
    (new QWidget(window))->setGeometry(94, 2, 312, 90);
    return window;
}

} // namespace

int main(int argc, char **argv) {
    const std::int64_t launch = probe::LaunchNs();
    probe::Figures figures;
    figures.mainMs = probe::Ms(probe::NowNs() - launch);

    QApplication app(argc, argv);
    figures.appMs = probe::Ms(probe::NowNs() - launch);
    QWidget first;
    first.setFixedSize(300, 200);
    QLabel label(QStringLiteral("Bare"), &first);
    label.setGeometry(20, 20, 260, 34);
    first.show();
    figures.madeMs = probe::Ms(probe::NowNs() - launch);

    QWidget *second = nullptr;
    std::int64_t handOverBegun = 0;
    probe::FirstPaint secondPaint([&](QWidget &window) { return &window == second; },
                                  [&](std::int64_t paint, std::int64_t frame) {
                                      figures.handPaintMs = probe::Ms(paint - handOverBegun);
                                      figures.handFrameMs = probe::Ms(frame - handOverBegun);
                                      figures.hwmAfterHandKb = probe::StatusKb("VmHWM");
                                      figures.Print();
                                      QCoreApplication::exit(0);
                                  });

    probe::FirstPaint firstPaint([&](QWidget &window) { return &window == &first; },
                                 [&](std::int64_t paint, std::int64_t frame) {
                                     figures.FirstFrame(launch, paint, frame);
                                     QTimer::singleShot(probe::kSettleMs, [&] {
                                         handOverBegun = probe::NowNs();
                                         first.hide();
                                         second = MakeElevenWidgets();
                                         second->show();
                                     });
                                 });

    QTimer::singleShot(probe::kGiveUpMs, [] {
        std::fprintf(stderr, "bare_probe: no paint within %d ms\n", probe::kGiveUpMs);
        QCoreApplication::exit(1);
    });
    const int status = app.exec();
    delete second;
    return status;
}
