#include "measurement/run_worker.h"

#include "measurement/real_time.h"

namespace quendra {

RunWorker::RunWorker(Step step, bool realTime) : step_(std::move(step)), realTimeWanted_(realTime) {}

RunWorker::~RunWorker() {
    {
        std::lock_guard guard(mutex_);
        quit_ = true;
        active_ = false;
        cancel_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RunWorker::activate() {
    {
        std::lock_guard guard(mutex_);
        active_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    changed_.notify_all();
}

void RunWorker::halt() {
    std::unique_lock guard(mutex_);
    active_ = false;
    cancel_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return !stepping_; });
    cancel_ = false;
}

void RunWorker::loop() {
    if (realTimeWanted_) realTimeActive_ = enterRealTime();
    std::unique_lock guard(mutex_);
    for (;;) {
        changed_.wait(guard, [this] { return quit_ || active_; });
        if (quit_) return;
        stepping_ = true;
        guard.unlock();
        const std::optional<std::chrono::microseconds> wait = step_();
        guard.lock();
        stepping_ = false;
        changed_.notify_all();
        if (!wait) {
            active_ = false;
        } else if (wait->count() > 0) {
            changed_.wait_for(guard, *wait, [this] { return quit_ || !active_; });
        }
    }
}

}  // namespace quendra
