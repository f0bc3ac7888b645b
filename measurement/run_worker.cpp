#include "measurement/run_worker.h"

#include "measurement/real_time.h"

#include <pthread.h>
#include <sched.h>

namespace quendra {

namespace {

/// Hand-overs in a row a partner may be too late for before the thread that keeps taking the steps
/// rests for a breather all the same: about a tenth of a second of steps under real-time scheduling.
constexpr int kMostLateHandOvers = 10;

/// Processors the calling thread may run on.
int processorsAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

}  // namespace

RunWorker::RunWorker(Step step, Mode mode) : step_(std::move(step)), mode_(mode) {}

RunWorker::~RunWorker() {
    {
        std::lock_guard guard(mutex_);
        quit_ = true;
        active_ = false;
        cancel_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

bool RunWorker::onWorkerThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return self == threads_[0].get_id() || (threads_[1].joinable() && self == threads_[1].get_id());
}

void RunWorker::activate() {
    {
        std::lock_guard guard(mutex_);
        active_ = true;
        if (!threads_[0].joinable()) {
            threads_[0] = std::thread([this] { loop(0); });
            if (mode_ != Mode::Normal) threads_[1] = std::thread([this] { loop(1); });
        }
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

bool RunWorker::enterScheduling(int self) {
    pthread_setname_np(pthread_self(), self == 0 ? "quendra-run" : "quendra-run-2");
    switch (mode_) {
    case Mode::Normal: return false;
    case Mode::RelayForTesting: return true;
    case Mode::RealTime: break;
    }
    const bool realTime = enterRealTime();
    if (self == 0) realTimeActive_ = realTime;
    return realTime && processorsAllowed() >= 2;
}

void RunWorker::loop(int self) {
    const bool relayPart = enterScheduling(self);
    const Baton mine = self == 0 ? HeldBy0 : HeldBy1;
    const Baton offeredToMe = self == 0 ? OfferedTo0 : OfferedTo1;
    std::unique_lock guard(mutex_);
    // The relay starts once both threads have found out that they can take their part.
    relayParts_ += relayPart ? 1 : 0;
    if (relayParts_ == 2) relayReady_ = true;
    for (;;) {
        changed_.wait(guard, [&] { return quit_ || (active_ && (baton_ == mine || baton_ == offeredToMe)); });
        if (quit_) return;
        baton_ = mine;
        stepping_ = true;
        guard.unlock();
        const std::optional<Pause> pause = step_();
        guard.lock();
        stepping_ = false;
        changed_.notify_all();
        if (!pause) {
            active_ = false;
            continue;
        }
        if (pause->breather && relayReady_ && active_ && !quit_) {
            if (handOver(self, guard, pause->length) || lateHandOvers_ < kMostLateHandOvers) continue;
            lateHandOvers_ = 0;  // the partner's processor stays held: rest here all the same
        }
        if (pause->length.count() > 0) changed_.wait_for(guard, pause->length, [this] { return quit_ || !active_; });
    }
}

bool RunWorker::handOver(int self, std::unique_lock<std::mutex>& guard, std::chrono::microseconds limit) {
    const Baton offered = self == 0 ? OfferedTo1 : OfferedTo0;
    const Baton taken = self == 0 ? HeldBy1 : HeldBy0;
    baton_ = offered;
    guard.unlock();
    changed_.notify_all();
    // Until the partner runs, this thread keeps its processor: yielding only lets a partner that
    // was woken on this very processor take its step.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (baton_.load(std::memory_order_acquire) != taken && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    guard.lock();
    if (baton_ == offered) {
        baton_ = self == 0 ? HeldBy0 : HeldBy1;
        ++lateHandOvers_;
        return false;
    }
    lateHandOvers_ = 0;
    return true;
}

}  // namespace quendra
