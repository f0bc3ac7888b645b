#pragma once

namespace quendra {

/// A monotonic clock in seconds, as the simulated rig and the bus trace see time.
class RigClock {
public:
    virtual ~RigClock() = default;
    /// Seconds since an arbitrary fixed start; never decreases.
    virtual double now() = 0;
    /// Lets `seconds` pass: a real clock waits (busy, as a port access on the hardware does), a
    /// manual clock simply moves on.
    virtual void spend(double seconds) = 0;
};

/// The computer's monotonic clock in seconds since an arbitrary start. It goes on while the
/// computer is suspended (CLOCK_BOOTTIME), as the rig's timer module does.
double computerClockSeconds();

/// Real time (computerClockSeconds()), counted from the clock's construction.
class SteadyClock final : public RigClock {
public:
    SteadyClock();
    double now() override;
    void spend(double seconds) override;

private:
    long long startNs_;
};

/// Time that moves only when told to: tests run whole measurements in virtual time with it.
class ManualClock final : public RigClock {
public:
    explicit ManualClock(double start = 0.0) : now_(start) {}
    double now() override { return now_; }
    void spend(double seconds) override { now_ += seconds; }
    /// Sets the time; a value before the present is ignored, the clock being monotonic.
    void set(double seconds) {
        if (seconds > now_) now_ = seconds;
    }
    void advance(double seconds) { spend(seconds); }

private:
    double now_;
};

}  // namespace quendra
