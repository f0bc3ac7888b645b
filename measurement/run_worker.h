#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace quendra {

/// A thread that takes one step after another while it is active: the measurement's acquisition
/// runs on it, so that nothing the windows do can hold a point up.
///
/// Asked for real time, the thread puts itself under real-time scheduling when it starts, where
/// the system allows it (see enterRealTime); it is the only thread of the program that does. Its
/// steps must then wait a little between them, or the thread would keep a processor from
/// everything else.
class RunWorker {
public:
    /// One step, run on the worker thread. Returns how long to wait before the next step (zero:
    /// at once), or nothing to go idle by itself (the run has ended).
    using Step = std::function<std::optional<std::chrono::microseconds>()>;

    explicit RunWorker(Step step, bool realTime = false);
    /// Halts and ends the thread.
    ~RunWorker();
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    /// Starts (or goes on) taking steps; the thread is started on first use.
    void activate();
    /// Takes no further step: raises the cancel flag, waits until the step in progress has ended
    /// and returns with the worker idle. Never call it from a step.
    void halt();
    /// Raised while halt() waits; a long step ends early when it sees it.
    const std::atomic<bool>& cancelFlag() const { return cancel_; }
    /// True once the thread runs under real-time scheduling.
    bool realTime() const { return realTimeActive_.load(std::memory_order_relaxed); }
    /// True on the worker thread itself.
    bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void loop();

    Step step_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool active_ = false;
    bool stepping_ = false;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
    bool realTimeWanted_ = false;
    std::atomic<bool> realTimeActive_{false};
    std::thread thread_;
};

}  // namespace quendra
