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
class RunWorker {
public:
    /// One step, run on the worker thread. Returns how long to wait before the next step (zero:
    /// at once), or nothing to go idle by itself (the run has ended).
    using Step = std::function<std::optional<std::chrono::milliseconds>()>;

    explicit RunWorker(Step step);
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
    std::thread thread_;
};

}  // namespace quendra
