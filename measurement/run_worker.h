#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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
/// steps must then leave the processor to others between them (a breather), or the thread would
/// keep a processor from everything else.
///
/// A breather given away is not always given back in time: a kernel that does not preempt its own
/// code lets whatever process got the processor finish a long system call first (tens of
/// milliseconds for a large file read) before the woken worker may run. So where the worker may use
/// two processors or more, it is a relay of two threads, each under real-time scheduling: after a
/// step, the one that took it offers the next to its partner and waits at most the breather's
/// length for the partner to take it. Only then does it rest (its processor is free for everyone
/// else until the partner offers a step back); when the partner is late (its processor is held),
/// it takes the next step itself. The acquisition never waits for a processor to be given back,
/// and each processor is left to others about half of the time. Steps never overlap and follow one
/// another in order, whichever thread takes them. With a single processor allowed, or without real
/// time, one thread takes every step and rests for its breathers.
class RunWorker {
public:
    /// What follows a step.
    struct Pause {
        std::chrono::microseconds length{0};  ///< zero: the next step at once
        /// A breather of the acquisition, which a relay spends handing the next step over.
        bool breather = false;
    };
    /// One step, run on a worker thread. Returns the pause before the next step, or nothing to go
    /// idle by itself (the run has ended).
    using Step = std::function<std::optional<Pause>()>;

    /// How the worker's threads are scheduled.
    enum class Mode {
        Normal,           ///< one thread at normal priority
        RealTime,         ///< real-time scheduling where allowed, a relay where two processors may be used
        RelayForTesting,  ///< a relay of two threads at normal priority (tests of the relay)
    };

    explicit RunWorker(Step step, Mode mode = Mode::Normal);
    /// Halts and ends the threads.
    ~RunWorker();
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    /// Starts (or goes on) taking steps; the threads are started on first use.
    void activate();
    /// Takes no further step: raises the cancel flag, waits until the step in progress has ended
    /// and returns with the worker idle. Never call it from a step.
    void halt();
    /// Raised while halt() waits; a long step ends early when it sees it.
    const std::atomic<bool>& cancelFlag() const { return cancel_; }
    /// True once the thread runs under real-time scheduling.
    bool realTime() const { return realTimeActive_.load(std::memory_order_relaxed); }
    /// True once two threads take the steps in turn.
    bool relaying() const { return relayReady_.load(std::memory_order_relaxed); }
    /// True on a thread of the worker.
    bool onWorkerThread() const;

private:
    /// Who may take the next step: one of the threads, or the one a step has been offered to.
    enum Baton : std::uint8_t { HeldBy0, HeldBy1, OfferedTo0, OfferedTo1 };

    void loop(int self);
    /// Puts the calling thread (0 or 1) under the scheduling the mode asks for; true when it may
    /// take its part in a relay.
    bool enterScheduling(int self);
    /// Offers the next step to the partner and waits up to `limit` for it to take it: true when it
    /// did, false when the caller holds the baton again. Called with `guard` held.
    bool handOver(int self, std::unique_lock<std::mutex>& guard, std::chrono::microseconds limit);

    Step step_;
    Mode mode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool active_ = false;
    bool stepping_ = false;
    bool quit_ = false;
    std::atomic<Baton> baton_{HeldBy0};
    int relayParts_ = 0;     ///< threads that can take their part in a relay
    int lateHandOvers_ = 0;  ///< hand-overs in a row that the partner was too late for
    std::atomic<bool> cancel_{false};
    std::atomic<bool> realTimeActive_{false};
    std::atomic<bool> relayReady_{false};
    std::array<std::thread, 2> threads_;
};

}  // namespace quendra
