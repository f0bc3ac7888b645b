#include "instrument/bus_lock.h"

namespace quendra {

void BusLock::lock() {
    std::unique_lock guard(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    const std::uint64_t ticket = nextTicket_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
    owner_ = self;
    depth_ = 1;
}

void BusLock::unlock() {
    std::unique_lock guard(mutex_);
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    ++serving_;
    guard.unlock();
    turn_.notify_all();
}

}  // namespace quendra
