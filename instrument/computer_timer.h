#pragma once

#include "instrument/module_codes.h"
#include "instrument/rig_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quendra {

/// The timer module's part played by the computer's monotonic clock, for a rig without a timer
/// module: it starts, holds and restarts from 0 as the module does, and counts in the module's
/// 10 µs ticks, so the acquisition cannot tell the two apart.
class ComputerTimer {
public:
    explicit ComputerTimer(RigClock& clock) : clock_(&clock) {}
    void setClock(RigClock& clock) {
        clock_ = &clock;
        since_ = clock.now();
    }

    void start() {
        if (running_) return;
        since_ = clock_->now();
        running_ = true;
    }
    void stop() {
        if (!running_) return;
        held_ += clock_->now() - since_;
        running_ = false;
    }
    void reset() {
        held_ = 0.0;
        since_ = clock_->now();
    }
    /// Seconds counted since the last reset, in whole ticks, wrapping after 32 bits of them as the
    /// module's count does (a cycle longer than 42949.67296 s carries the wrap).
    double seconds() const {
        const double elapsed = held_ + (running_ ? clock_->now() - since_ : 0.0);
        // A millionth of a tick keeps the rounding of the clock's seconds from losing a whole tick.
        const double ticks = std::floor(std::max(elapsed, 0.0) / kTimerTick + 1e-6);
        return timerSeconds(static_cast<std::uint32_t>(std::fmod(ticks, 4294967296.0)));
    }

private:
    RigClock* clock_;
    bool running_ = false;
    double held_ = 0.0;
    double since_ = 0.0;
};

}  // namespace quendra
