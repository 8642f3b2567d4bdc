// A field full of Tabs: a file of Tab-separated cells opened into Solution A of the Compare
// window (File ▸ Open Solution A…), the time to the field drawn or to the refusal, and then how
// the window answers while the caret blinks in the file's first line: the longest gap between
// the ticks of a 10 ms timer over --idle-ms (the longest the window keeps a user waiting), and
// the processor time it takes meanwhile. One case a process. Prints figures; asserts nothing.
//
// Usage: kavo_tabs_bench --case CASE [--idle-ms MS], CASE one of
//   wide       20 lines of 3,300 cells (198 KB), as a file that froze the window once
//   raw        300 rows of 1,000 cells of raw data (600 KB), opened by mistake
//   cells      lines of the most cells a line may hold, each one digit, as many lines as the
//              field holds: the most Tabs within the limits
//   long-cells lines of the most cells a line may hold, each line as long as a line may be, as
//              many as the field holds: the most Tabs in the longest lines within the limits
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset); on an X server (xvfb-run)
// the caret blinks as on a desktop.
#include "app/kavo.h"
#include "bench/options.h"
#include "ui/aboutwnd.h"
#include "ui/comparewnd.h"
#include "ui/controlwnd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include <sys/resource.h>

namespace {

using kavobench::Option;

// rows lines of `cells` Tab-separated cells, each `width` characters.
QByteArray Cells(qsizetype rows, qsizetype cells, qsizetype width) {
    QByteArray line;
    for (qsizetype c = 0; c < cells; ++c) {
        if (c > 0)
            line += '\t';
        line += QByteArray(width, static_cast<char>('1' + c % 9));
    }
    line += '\n';
    return line.repeated(rows);
}

QByteArray File(const std::string &kind, const tk::PasteLimits &limit) {
    if (kind == "wide")
        return Cells(20, 3'300, 2);
    if (kind == "raw")
        return Cells(300, 1'000, 1);
    const qsizetype cells = limit.lineCells;
    if (kind == "long-cells") {
        const qsizetype width = (limit.lineCharacters - (cells - 1)) / cells;
        const qsizetype length = cells * width + cells; // with its Tabs and its line end
        return Cells(std::min(limit.lines - 1, limit.characters / length), cells, width);
    }
    const qsizetype length = 2 * cells;
    return Cells(std::min(limit.lines - 1, limit.characters / length), cells, 1);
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
    const std::string kind = Option(argc, argv, "--case", "cells");
    const int idleMs = Option(argc, argv, "--idle-ms", 3000);
    tk::Application::SetSupportsHiDPI(true);
    app::Kavo kavo(argc, argv);
    app::StartUp(kavo);
    ui::AboutWnd()->Timer1_Action(*ui::AboutWnd()->Timer1());
    class ui::CompareWnd *w = ui::CompareWnd();
    w->Show();
    tk::TextArea &field = *w->SolutionA();
    w->activateWindow();
    field.SetFocus();
    QCoreApplication::processEvents();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.tsv"));
    const QByteArray bytes = File(kind, field.CurrentPasteLimits());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();

    // A message box, where the file is refused, is read and dismissed at once.
    QString said;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&said] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                said = box->text();
                box->accept();
            }
    });
    dismiss.start(1);
    tk::FileDialog::SetDialog([&path](const QString &) { return path; });
    QElapsedTimer clock;
    clock.start();
    w->RunMenuCommand(QStringLiteral("OpenSolutionA"));
    field.viewport()->repaint();
    QCoreApplication::processEvents();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    dismiss.stop();

    // The caret in the first line, blinking; the ticks tell how long the window is held.
    field.SetFocus();
    field.moveCursor(QTextCursor::Start);
    field.moveCursor(QTextCursor::EndOfLine);
    qint64 last = 0, longest = 0;
    clock.restart();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(10);
    const double cpuBefore = CpuMs();
    QEventLoop idle;
    QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = CpuMs() - cpuBefore;

    std::printf("  %-10s %8lld bytes, %5lld lines, %5lld cells in its first line: %s in %8.1f ms; "
                "then the longest wait %5lld ms, CPU %5.1f %% over %d ms (flash time %d ms)\n",
                kind.c_str(), static_cast<long long>(bytes.size()),
                static_cast<long long>(bytes.count('\n')),
                static_cast<long long>(bytes.left(bytes.indexOf('\n')).count('\t') + 1),
                said.isEmpty() ? "opened and drawn" : "refused", openMs,
                static_cast<long long>(longest), 100.0 * cpu / idleMs, idleMs,
                QApplication::cursorFlashTime());
    if (!said.isEmpty())
        std::printf("    message: %s\n", qPrintable(said));
    return 0;
}
