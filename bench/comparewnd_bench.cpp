// Compare in the Compare window at the largest solutions it takes (10,000 variables, 50
// factors), on the offscreen platform: from the press of Compare to the results drawn, the wall
// time, the time the GUI thread spends working (its processor time), and the longest stretch in
// which it does not turn its event loop, which is how long the window stops answering. The
// reading and the comparison run off the GUI thread; what is left on it is reading the fields'
// texts and showing the tables. Each rotation in turn: the orthogonal, then the oblique with its
// ten random starts. Prints figures; asserts nothing.
//
// Then how long the window takes to answer an edit, a new Compare, closing, Cancel and quitting
// while a long oblique comparison runs (by default 51 x 50 with 100 random starts).
//
// Usage: kavo_comparewnd_bench [--repeats R] [--variables N] [--factors K] [--stop-variables N]
//        [--stop-factors K] [--stop-starts S] [--stop-after MS]
#include "app/kavo.h"
#include "bench/options.h"
#include "ui/aboutwnd.h"
#include "ui/comparewnd.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A solution as a spreadsheet pastes it: a header of factor names, a column of variable names,
// loadings with three decimals between tabs. B is A with noise, its factors in reverse order.
QString Solution(int variables, int factors, bool b) {
    std::mt19937 random(20'260'101);
    std::uniform_real_distribution<double> small(-.1, .1), large(.5, .8), noise(-.05, .05);
    QString text = QStringLiteral("Item");
    for (int j = 0; j < factors; ++j)
        text += QStringLiteral("\tF%1").arg(j + 1);
    text += QStringLiteral("\r\n");
    for (int i = 0; i < variables; ++i) {
        text += QStringLiteral("v%1").arg(i + 1);
        std::vector<double> row(static_cast<std::size_t>(factors));
        for (int j = 0; j < factors; ++j)
            row[static_cast<std::size_t>(j)] = j == i % factors ? large(random) : small(random);
        if (b)
            std::reverse(row.begin(), row.end());
        for (double v : row)
            text += QString::asprintf("\t%.3f", std::clamp(v + (b ? noise(random) : 0), -1.0, 1.0));
        text += QStringLiteral("\r\n");
    }
    return text;
}

struct Press {
    double wallMs, guiCpuMs, longestStallMs;
};

// Presses Compare and turns the event loop until the results are drawn, with a timer every
// millisecond that measures the gaps between the turns of the loop.
Press PressCompare(class ui::CompareWnd &w) {
    QCoreApplication::processEvents();
    double longest = 0;
    Clock::time_point last = Clock::now();
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, Ms(now - last));
        last = now;
    });
    const double cpu0 = ThreadCpuMs();
    const Clock::time_point start = Clock::now();
    last = start;
    beat.start();
    w.CompareBtn()->click();
    while (w.Comparing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    w.repaint(); // the results drawn
    const Clock::time_point end = Clock::now();
    longest = std::max(longest, Ms(end - last));
    beat.stop();
    const Press press{Ms(end - start), ThreadCpuMs() - cpu0, longest};
    w.CancelBtn()->click(); // the baseline that follows is not part of the press
    while (w.BaselineRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return press;
}

using kavobench::Option;

// How long the GUI thread takes to act on an edit, a new Compare, closing the window and Cancel
// while a long comparison runs: the oblique rotation of variables x factors with `starts` random
// starts, each action taken once the starts have run for `afterMs`. From the action to the next
// turn of the event loop, with the action's own work (a new Compare reads the fields) included.
void StopsAtOnce(class ui::CompareWnd &w, int variables, int factors, int starts, int afterMs,
                 int repeats) {
    w.SolutionA()->SetText(Solution(variables, factors, false));
    w.SolutionB()->SetText(Solution(variables, factors, true));
    w.RotationBox()->setCurrentIndex(1);
    w.StartsFld()->SetText(QString::number(starts));
    std::printf("A long comparison stopped, %d x %d, oblique with %d random starts, each action "
                "%d ms into it (medians of %d; goal: at most 100 ms)\n",
                variables, factors, starts, afterMs, repeats);
    const auto running = [&w, afterMs] {
        w.CompareBtn()->click();
        const Clock::time_point start = Clock::now();
        while (Ms(Clock::now() - start) < afterMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return w.Comparing();
    };
    const auto timed = [](const auto &action) {
        const Clock::time_point start = Clock::now();
        action();
        QCoreApplication::processEvents();
        return Ms(Clock::now() - start);
    };
    struct Action {
        const char *name;
        std::function<void()> act;
    };
    const Action actions[] = {
        {"a character typed into Solution A",
         [&w] { w.SolutionA()->textCursor().insertText(QStringLiteral(" ")); }},
        {"Compare pressed again", [&w] { w.CompareBtn()->click(); }},
        {"the window closed", [&w] { w.close(); }},
        {"Cancel pressed", [&w] { w.CancelBtn()->click(); }},
    };
    for (const Action &action : actions) {
        std::vector<double> times;
        int stillRunning = 0;
        for (int r = 0; r < repeats; ++r) {
            w.Show();
            if (!running()) {
                std::printf("    (the comparison ended before the action: raise --stop-starts)\n");
                continue;
            }
            times.push_back(timed(action.act));
            stillRunning += action.name[0] == 'C' && action.name[1] == 'o' ? 0 : w.Comparing();
            w.CancelBtn()->click(); // a Compare pressed again is stopped too
            while (w.Comparing() || w.BaselineRunning())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        std::printf("    %-56s %10.1f ms%s\n", action.name, Median(times),
                    stillRunning ? "  (still comparing after it!)" : "");
    }
    w.RotationBox()->setCurrentIndex(0);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int repeats = Option(argc, argv, "--repeats", 5);
    const int variables = Option(argc, argv, "--variables", 10'000);
    const int factors = Option(argc, argv, "--factors", 50);
    tk::Application::SetSupportsHiDPI(true);
    app::Kavo kavo(argc, argv);
    app::StartUp(kavo);
    ui::AboutWnd()->Timer1_Action(*ui::AboutWnd()->Timer1());
    QCoreApplication::processEvents();
    class ui::CompareWnd &w = *ui::CompareWnd();
    w.SolutionA()->SetText(Solution(variables, factors, false));
    w.SolutionB()->SetText(Solution(variables, factors, true));
    std::printf("Compare in the window, %d x %d (offscreen; medians of %d presses; goal: at most "
                "100 ms on the GUI thread)\n",
                variables, factors, repeats);
    for (int rotation = 0; rotation < w.RotationBox()->count(); ++rotation) {
        w.RotationBox()->setCurrentIndex(rotation);
        std::vector<double> wall, cpu, stall;
        for (int r = 0; r < repeats; ++r) {
            const Press press = PressCompare(w);
            wall.push_back(press.wallMs);
            cpu.push_back(press.guiCpuMs);
            stall.push_back(press.longestStallMs);
        }
        std::printf("  Rotation: %s\n", qPrintable(w.RotationBox()->currentText()));
        std::printf("    %-56s %10.1f ms\n", "press to results drawn, wall time", Median(wall));
        std::printf("    %-56s %10.1f ms\n", "GUI thread working (its processor time)",
                    Median(cpu));
        std::printf("    %-56s %10.1f ms\n", "longest the window does not answer", Median(stall));
        for (const QString &line : w.NotesFld()->Text().split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("Oblique rotation")))
                std::printf("    %s\n", qPrintable(line));
    }
    // The part of a press that must stay on the GUI thread: the fields' texts read.
    std::vector<double> reading;
    for (int r = 0; r < repeats; ++r) {
        const Clock::time_point start = Clock::now();
        const std::string a = w.SolutionA()->Text().toStdString();
        const std::string b = w.SolutionB()->Text().toStdString();
        reading.push_back(Ms(Clock::now() - start));
        std::fprintf(stderr, "read %zu bytes\n", a.size() + b.size()); // both are used
    }
    std::printf("  %-58s %10.1f ms\n", "of the GUI thread's time: both fields' texts read",
                Median(reading));
    StopsAtOnce(w, Option(argc, argv, "--stop-variables", 51),
                Option(argc, argv, "--stop-factors", 50), Option(argc, argv, "--stop-starts", 100),
                Option(argc, argv, "--stop-after", 500), repeats);
    // Quitting with a comparison under way: from the quit to the event loop's end, the window's
    // stop on quitting included.
    w.Show();
    w.RotationBox()->setCurrentIndex(1);
    w.CompareBtn()->click();
    Clock::time_point quit;
    QTimer::singleShot(500, [&quit] {
        quit = Clock::now();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    std::printf("    %-56s %10.1f ms\n", "Quit, with the comparison under way",
                Ms(Clock::now() - quit));
    return 0;
}
