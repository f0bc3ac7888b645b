#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quendra {

/// The one lock every user of the instrument bus holds while it drives the bus, so that the bus
/// cycles of two threads never interleave: the measurement's worker takes it for each pass,
/// the windows for each operation and the run for its start, pause, resume and stop sequences.
///
/// Fair: waiting threads get it in the order they asked, so a worker that takes it pass after
/// pass cannot shut a window out. Recursive: an operation may call another on the same thread.
/// Meets BasicLockable, so std::lock_guard and std::unique_lock work with it.
class BusLock {
public:
    void lock();
    void unlock();

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0;  ///< the ticket the next caller draws
    std::uint64_t serving_ = 0;     ///< the ticket whose holder may have the bus
    std::thread::id owner_;
    int depth_ = 0;
};

}  // namespace quendra
