// A paste at the text fields' limits into a loading column of the main window: the time from
// Edit ▸ Paste to the field drawn with its new text, the process's peak resident memory before
// and after, and the processor time the window then takes while it sits idle. One case a
// process, so that the peak is that case's own. Prints figures; asserts nothing.
//
// Usage: kavo_paste_bench --case CASE [--idle-ms MS], CASE one of
//   loadings    loadings such as "-0.123", one a line, as many lines as a field may hold
//   line-ends   nothing but line ends, as many as a field may hold: a layout for every character
//   wide-lines  lines of 99 digits, as many characters as a field may hold
//   long-line   one line as long as a line may be
//   long-lines  49 such lines
//   matrix      10,000 rows of 50 loadings between tabs, the largest solution to compare
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset).
#include "app/kavo.h"
#include "bench/probe.h"
#include "ui/aboutwnd.h"
#include "ui/controlwnd.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

namespace {

const char *Option(int argc, char **argv, const char *name, const char *fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], name) == 0)
            return argv[k + 1];
    return fallback;
}

QString Lines(qsizetype count, const QString &line) {
    return (line + QChar('\n')).repeated(count);
}

// The case's text, at the limits: a field ends with one line more than it has line ends.
QString Paste(const std::string &kind) {
    namespace limit = tk::PasteLimit;
    if (kind == "line-ends")
        return QString(limit::kLines - 1, QChar('\n'));
    if (kind == "wide-lines")
        return Lines(limit::kCharacters / 100, QString(99, QChar('4')));
    if (kind == "long-line")
        return QString(limit::kLineCharacters, QChar('7'));
    if (kind == "long-lines")
        return Lines(49, QString(limit::kLineCharacters, QChar('7')));
    QString text;
    if (kind == "matrix") {
        for (int r = 0; r < 10'000; ++r) {
            for (int c = 0; c < 50; ++c)
                text += QString::asprintf("%s0.%03d\t", c % 2 ? "-" : "", (r * 50 + c) % 1000);
            text += QChar('\n');
        }
        return text;
    }
    for (int i = 0; i < limit::kLines - 1; ++i)
        text += QString::asprintf("%s0.%03d\n", i % 2 ? "-" : "", (i * 37) % 1000);
    return text;
}

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
           usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string kind = Option(argc, argv, "--case", "loadings");
    const int idleMs = std::atoi(Option(argc, argv, "--idle-ms", "2000"));
    tk::Application::SetSupportsHiDPI(true);
    app::Kavo kavo(argc, argv);
    app::StartUp(kavo);
    // The splash's timer handler: the splash goes, the main window comes.
    ui::AboutWnd()->Timer1_Action(*ui::AboutWnd()->Timer1());
    class ui::ControlWnd &window = *ui::ControlWnd();
    tk::TextArea &field = *window.InputFld1();
    field.SetFocus();
    QGuiApplication::clipboard()->setText(Paste(kind));
    QCoreApplication::processEvents();
    const long peakBeforeKb = probe::StatusKb("VmHWM");

    QElapsedTimer clock;
    clock.start();
    field.paste(); // what Edit ▸ Paste and Ctrl+V do
    field.viewport()->repaint();
    QCoreApplication::processEvents();
    const double pasteMs = double(clock.nsecsElapsed()) / 1e6;
    const long peakAfterKb = probe::StatusKb("VmHWM");
    const qsizetype held = field.document()->characterCount() - 1;
    const qsizetype lines = field.document()->blockCount();

    // Idle: the event loop runs with nothing to do; what the window spends is its own.
    const double cpuBefore = CpuMs();
    QEventLoop idle;
    QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleCpuMs = CpuMs() - cpuBefore;

    std::printf("  %-11s %9lld characters in %6lld lines: paste to drawn %7.1f ms, peak RSS "
                "%6.1f MiB before, %6.1f MiB after, idle CPU %4.1f %% over %d ms\n",
                kind.c_str(), static_cast<long long>(held), static_cast<long long>(lines), pasteMs,
                peakBeforeKb / 1024.0, peakAfterKb / 1024.0, 100.0 * idleCpuMs / idleMs, idleMs);
    return 0;
}
