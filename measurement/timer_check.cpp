#include "measurement/timer_check.h"

#include "instrument/module_codes.h"

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {
/// Seconds the 32-bit count of 10 µs ticks spans before it wraps.
const double kCountSpan = timerSeconds(0xFFFFFFFFu) + kTimerTick;
}  // namespace

void TimerCheck::reset(double before, double after) {
    known_ = true;
    last_ = 0.0;
    wraps_ = 0;
    earliest_ = before;
    latest_ = after;
}

bool TimerCheck::fits(double seconds, double before, double after, bool& wrapped) const {
    wrapped = seconds < last_;
    const double moved = seconds - last_ + (wrapped ? kCountSpan : 0.0);
    const double least = std::max(before - latest_, 0.0);
    const double most = after - earliest_;
    return moved >= least * (1.0 - kRateAllowance) - kStepAllowance &&
           moved <= most * (1.0 + kRateAllowance) + kStepAllowance;
}

TimerFinding TimerCheck::check(double seconds, double before, double after) {
    off_ = 0.0;
    bit_ = -1;
    if (!std::isfinite(seconds) || seconds < 0.0) return TimerFinding::NoReading;
    bool wrapped = false;
    if (!known_ || fits(seconds, before, after, wrapped)) {
        if (known_ && wrapped) ++wraps_;
        known_ = true;
        last_ = seconds;
        earliest_ = before;
        latest_ = after;
        return TimerFinding::Agrees;
    }
    const double least = std::max(before - latest_, 0.0);
    if (seconds == last_) {
        off_ = least;
        return TimerFinding::Stopped;
    }
    // A count that one flipped bit would make agree was corrupted on the bus: a module that
    // goes wrong does not flip single bits of its count.
    const auto count = static_cast<std::uint32_t>(std::llround(seconds / kTimerTick));
    for (int bit = 0; bit < 32; ++bit) {
        bool ignored = false;
        if (fits(timerSeconds(count ^ (std::uint32_t{1} << bit)), before, after, ignored)) {
            bit_ = bit;
            return TimerFinding::Misread;
        }
    }
    const double moved = seconds - last_ + (wrapped ? kCountSpan : 0.0);
    // Half the circle decides which way the count went: no pass comes 6 hours after the last.
    if (wrapped && moved > kCountSpan / 2) {
        off_ = last_ - seconds;
        return TimerFinding::WentBack;
    }
    if (moved < least) {
        off_ = least - moved;
        return TimerFinding::LostTime;
    }
    off_ = moved - (after - earliest_);
    return TimerFinding::JumpedAhead;
}

double TimerCheck::seconds() const { return last_ + wraps_ * kCountSpan; }

}  // namespace quendra
