// Shared pieces of the benchmark programs: clocks, the process's memory figures, and a watcher
// that notices the first paint of a window and the end of the frame it began. Qt only, so that
// the bare probe stays free of Kavo's code.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include <unistd.h>

namespace probe {

inline std::int64_t Ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// CLOCK_MONOTONIC, the clock the runner stamps the launch with.
inline std::int64_t NowNs() {
    return Ns(CLOCK_MONOTONIC);
}

// The moment the process was launched on the CLOCK_MONOTONIC scale. The runner passes the
// instant just before it spawned the process in KAVO_BENCH_LAUNCH_NS; without it the kernel's
// start time is used, which only has the resolution of a clock tick (10 ms).
inline std::int64_t LaunchNs() {
    if (const char *passed = std::getenv("KAVO_BENCH_LAUNCH_NS"))
        return std::strtoll(passed, nullptr, 10);
    std::FILE *stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return NowNs();
    char buffer[1024] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[got] = 0;
    // Field 22 (starttime, in ticks since boot) follows the parenthesised command name.
    const char *p = std::strrchr(buffer, ')');
    for (int field = 2; p && field < 22; ++field)
        p = std::strchr(p + 1, ' ');
    if (!p)
        return NowNs();
    const long long ticks = std::strtoll(p + 1, nullptr, 10);
    const std::int64_t sinceBootNs = ticks * (1'000'000'000 / sysconf(_SC_CLK_TCK));
    // Boot time and monotonic time differ by the time spent suspended; carry it over.
    return sinceBootNs - (Ns(CLOCK_BOOTTIME) - NowNs());
}

// A "VmXxx:" figure of /proc/self/status in KiB, or -1.
inline long StatusKb(const char *key) {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kb = std::strtol(line + keyLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

inline double Ms(std::int64_t ns) {
    return double(ns) / 1e6;
}

// Watches every paint in the application and reports the first paint event that reaches any
// widget of a chosen window (its own or one of its children's: which of them Qt paints first
// depends on which are opaque), then, from the event loop, the end of the frame that paint
// belonged to, by which time the frame has been drawn and flushed to the window system.
class FirstPaint : public QObject {
public:
    using Match = std::function<bool(QWidget &window)>;

    FirstPaint(Match match, std::function<void(std::int64_t paintNs, std::int64_t frameNs)> done)
        : mMatch(std::move(match)), mDone(std::move(done)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (event->type() != QEvent::Paint || mPaintNs != 0 || !receiver->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(receiver)->window();
        if (!window || !mMatch(*window))
            return false;
        mPaintNs = NowNs();
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { mDone(mPaintNs, NowNs()); });
        return false;
    }

private:
    Match mMatch;
    std::function<void(std::int64_t, std::int64_t)> mDone;
    std::int64_t mPaintNs = 0;
};

// What both probes print, one JSON object on one line, times in milliseconds since launch or
// since the hand-over began.
struct Figures {
    double mainMs = 0;       // launch to main()
    double appMs = 0;        // launch to the application object made
    double madeMs = 0;       // launch to the first window made and shown
    double paintMs = 0;      // launch to the first window's first paint event
    double frameMs = 0;      // launch to the end of that first frame
    long hwmKb = 0;          // peak resident memory at the end of that frame
    long rssKb = 0;          // resident memory then
    double handPaintMs = 0;  // hand-over begun to the second window's first paint event
    double handFrameMs = 0;  // hand-over begun to the end of that frame
    long hwmAfterHandKb = 0; // peak resident memory after the second window's first frame

    // Notes the first window's first paint event and frame, and the memory taken by then.
    void FirstFrame(std::int64_t launch, std::int64_t paint, std::int64_t frame) {
        paintMs = Ms(paint - launch);
        frameMs = Ms(frame - launch);
        hwmKb = StatusKb("VmHWM");
        rssKb = StatusKb("VmRSS");
    }

    void Print() const {
        std::printf("{\"main_ms\": %.3f, \"app_ms\": %.3f, \"made_ms\": %.3f, \"paint_ms\": %.3f, "
                    "\"frame_ms\": %.3f, "
                    "\"hwm_kb\": %ld, \"rss_kb\": %ld, \"hand_paint_ms\": %.3f, "
                    "\"hand_frame_ms\": %.3f, \"hwm_after_hand_kb\": %ld}\n",
                    mainMs, appMs, madeMs, paintMs, frameMs, hwmKb, rssKb, handPaintMs, handFrameMs,
                    hwmAfterHandKb);
        std::fflush(stdout);
    }
};

// Time the probes leave the first window alone before the hand-over, so that what the window
// system does after a window first appears (mapping, activation, focus) is not counted in it.
constexpr int kSettleMs = 300;

// A probe gives up when a window never paints.
constexpr int kGiveUpMs = 15000;

} // namespace probe
