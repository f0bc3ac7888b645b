#pragma once

#include <cstdint>

namespace quendra {

/// What a reading of the timer module said when held against the computer's monotonic clock.
enum class TimerFinding : std::uint8_t {
    Agrees,       ///< the count moved on as the computer's clock did (a 32-bit wrap included)
    NoReading,    ///< the timer gave no count (GetTime returned NaN: no two reads agreed, or all ones)
    Stopped,      ///< the count stood still while the computer's clock went on
    WentBack,     ///< the count went back (the module was reset, or a byte was misread)
    LostTime,     ///< the count moved on by less than the computer's clock (it stood still and went on)
    JumpedAhead,  ///< the count moved on by more than the computer's clock allows
    Misread,      ///< the count would agree but for one bit: the bus corrupted it on the way
};

/// The timer module's count followed from reading to reading and held against the computer's
/// monotonic clock. Each reading is taken between two readings of the computer's clock, so the
/// time that passed between two timer readings lies between what the two brackets allow, whatever
/// held the computer up between or during them. A count that moved on by that much agrees (a
/// computer that held the acquisition up moves both clocks alike); a count that moved on by
/// less or more is the rig's fault, not the computer's.
///
/// The count is 32 bits of 10 µs ticks and wraps after 42949.67296 s; a wrap that the computer's
/// clock confirms is carried, so a cycle longer than that keeps its time. Plain data, kept with a
/// run's bookkeeping; all times in seconds.
class TimerCheck {
public:
    /// Allowance for the count's steps: a count is floor(elapsed / tick), so two of them differ
    /// from the elapsed time by less than a tick; two ticks keep a margin.
    static constexpr double kStepAllowance = 2e-5;
    /// Allowance for the rate of the module's oscillator against the computer's (relative): far
    /// beyond any crystal's tolerance, far below what a fault changes.
    static constexpr double kRateAllowance = 5e-3;

    /// No reference any more (a resume: the timer was held): the next reading is taken as it comes.
    void forget() { known_ = false; }
    /// The timer was reset to 0 while the computer's clock read between `before` and `after`.
    void reset(double before, double after);
    /// Holds a reading of `seconds` (GetTime; NaN: no reading), taken while the computer's clock
    /// read between `before` and `after`, against the last one. Only a reading that agrees
    /// becomes the new reference; the others leave the check as it was.
    TimerFinding check(double seconds, double before, double after);

    /// The count since the last reset, its wraps carried (s). Valid after a reading that agreed.
    double seconds() const;
    /// After a finding other than Agrees: by how much the count was off (s, >= 0): how far it went
    /// back, how much it lost, how far it jumped ahead, or how long it stood still.
    double off() const { return off_; }
    /// After Misread: the bit (0 to 31) that was read wrong.
    int misreadBit() const { return bit_; }

private:
    bool known_ = false;
    double last_ = 0.0;        ///< the reference count as read (s)
    std::uint32_t wraps_ = 0;  ///< wraps of the count since the last reset
    double earliest_ = 0.0;    ///< the computer's clock before the reference count was read
    double latest_ = 0.0;      ///< ... and after it
    double off_ = 0.0;
    int bit_ = -1;

    /// True when `seconds` lies where the computer's clock, read between `before` and `after`,
    /// allows the count to have moved on to; `wrapped` says whether it went round the circle.
    bool fits(double seconds, double before, double after, bool& wrapped) const;
};

}  // namespace quendra
