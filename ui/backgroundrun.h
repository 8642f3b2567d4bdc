// A window's work on a thread of its own: started, asked to stop, or stopped at once. What the
// work reports is handed to the window's thread, and whatever a run that was stopped or replaced
// still reports is dropped there, so that a window only ever hears of its current run. The work
// itself is plain C++ (calc/ takes a std::stop_token); this is only the glue to the window.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace ui {

class BackgroundRun {
public:
    using Step = std::function<void()>;
    // Hands a step to the receiver's thread; it runs there while its run is still current.
    using Post = std::function<void(Step step)>;
    // The work: runs on the run's thread, may post steps (progress, say) on the way, and
    // returns its last step, which runs on the receiver's thread once the work is over.
    using Work = std::function<Step(const std::stop_token &stop, const Post &post)>;

    // The steps run on the receiver's thread, and not at all once the receiver is gone.
    explicit BackgroundRun(QObject &receiver) : mReceiver(receiver) {}
    // Stops the run and waits for every thread stopped so far, so that none outlives the
    // receiver.
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun &) = delete;
    BackgroundRun &operator=(const BackgroundRun &) = delete;

    // Stops the current run, if any, and starts work on a thread of its own.
    void Start(Work work);
    // Asks the run to stop; it ends soon, and its last step still runs.
    void RequestStop();
    // Ends the run now, without waiting for it: asks it to stop and drops whatever it still
    // posts. Its thread ends on its own soon after (the work looks at its stop token every few
    // milliseconds), and is joined then or when this object goes.
    void Stop();
    // From Start until the run's last step has run, or until it is stopped.
    bool Running() const { return mRunning; }

private:
    void PostOf(std::uint64_t run, Step step);
    // Joins the stopped threads that have ended.
    void JoinEnded();

    QObject &mReceiver;
    std::uint64_t mRun = 0; // the current run's number; read and written on the receiver's thread
    bool mRunning = false;
    // A run's thread, and whether its work is over (set on that thread as its last act).
    struct Thread {
        std::jthread Worker;
        std::shared_ptr<std::atomic<bool>> Ended;
    };
    Thread mThread;
    std::vector<Thread> mStopped; // stopped, not yet joined
};

} // namespace ui
