// A window's work on a thread of its own; see backgroundrun.h.
#include "ui/backgroundrun.h"

#include <algorithm>
#include <utility>

namespace ui {

BackgroundRun::~BackgroundRun() {
    Stop();
    mStopped.clear(); // each thread joined as it goes: they were asked to stop
}

void BackgroundRun::Start(Work work) {
    Stop();
    const std::uint64_t run = ++mRun;
    mRunning = true;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    mThread.Ended = ended;
    mThread.Worker =
        std::jthread([this, run, ended, work = std::move(work)](const std::stop_token &stop) {
            const Post post = [this, run](Step step) { PostOf(run, std::move(step)); };
            Step last = work(stop, post);
            PostOf(run, [this, last = std::move(last)] {
                mRunning = false;
                if (last)
                    last();
            });
            ended->store(true);
        });
}

void BackgroundRun::PostOf(std::uint64_t run, Step step) {
    QMetaObject::invokeMethod(
        &mReceiver,
        [this, run, step = std::move(step)] {
            if (run == mRun) // a later Start or a Stop has replaced this run
                step();
        },
        Qt::QueuedConnection);
}

void BackgroundRun::RequestStop() {
    mThread.Worker.request_stop();
}

void BackgroundRun::Stop() {
    ++mRun; // whatever the old run still posts is dropped
    if (mThread.Worker.joinable()) {
        mThread.Worker.request_stop();
        mStopped.push_back(std::move(mThread)); // joined once it has ended, never waited for here
        mThread = {};
    }
    mRunning = false;
    JoinEnded();
}

void BackgroundRun::JoinEnded() {
    std::erase_if(mStopped, [](const Thread &t) { return t.Ended->load(); });
}

} // namespace ui
