#pragma once

#include "measurement/measurement_record.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

namespace quendra {

class DeviceOps;

/// Instrument time one burst of the tick polls for (s).
inline constexpr double kBurstLength = 0.105;
/// Real time after which a burst ends even if the instrument clock has not moved on (s): a timer
/// module that does not count must not hold the program.
inline constexpr double kBurstWallLimit = 2 * kBurstLength;

/// What the tick reads besides the record: the switches of the run and the unit names shown.
struct TickOptions {
    bool usingValves = false;
    bool usingPump = false;
    bool stopIfMaxTime = false;
    /// A pass held up for whole periods ends the run (through `TickSink::abort`) instead of
    /// storing the points it could not take as missing.
    bool stopOnGap = false;
    /// Ends the run after the point that makes the next one due at or after this time (s).
    double timeLimit = std::numeric_limits<double>::infinity();
    /// Ends the run at the wrap that completes this many cycles, before that pass stores a point
    /// (0: never).
    std::uint32_t cycleLimit = 0;
    QString timeUnitName;    ///< text of the time unit list
    QString signalUnitName;  ///< text of the signal unit list
    /// Most points the run may hold; the run stops cleanly rather than store one more.
    std::int64_t maxPoints = kMaxMeasurementPoints;
    /// Instrument time one burst polls for (s).
    double burstLength = kBurstLength;
    /// When set and raised, the burst ends after the pass in progress (the run is being paused
    /// or stopped from another thread).
    const std::atomic<bool>* cancel = nullptr;
};

/// Where the tick puts what it does besides the instrument and the record: the main window.
class TickSink {
public:
    virtual ~TickSink() = default;
    /// Applies a valve mask (to the valves and the valve check boxes).
    virtual void setValves(std::uint16_t mask) = 0;
    /// Extends the live line to the new point; `value` in volts less the zero line.
    virtual void drawPoint(double time, double value) = 0;
    /// A point was stored: its time, its signal and its 0-based number, as shown.
    virtual void showPoint(const QString& time, const QString& signal, const QString& number) = 0;
    /// A point was stored: `record` says how it looks; calls showPoint() with its texts. A sink
    /// that must not allocate (a real-time worker) takes the numbers and makes the texts elsewhere.
    virtual void showStoredPoint(const MeasurementRecord& record, double time, double value, std::int32_t number,
                                 const TickOptions& options);
    /// While paused: one live reading, in volts as read and as shown; NaN and an empty text when
    /// the converter gave no reading.
    virtual void showLivePotential(double volts, const QString& signal) = 0;
    /// While paused: one live reading (V as read); calls showLivePotential() with its text.
    virtual void showLiveReading(const MeasurementRecord& record, double volts, const TickOptions& options);
    /// The burst ended on the real-time bound: the instrument clock is not counting.
    virtual void showClockNotCounting() = 0;
    /// Ends the run (the maximum time was reached).
    virtual void stop() = 0;
    /// Ends the run with a message for the operator (the worker was held up, the converter stopped
    /// answering, the run holds all the points it may); every point stored so far stays.
    virtual void abort(const QString& message);
    /// Puts the point into the record's points (the tick counts it in PointsTaken); a sink that
    /// keeps the points elsewhere leaves them alone.
    virtual void storePoint(MeasurementRecord& record, double time, double value);
    /// A program cycle has just been completed; `cycle` is its 0-based index.
    virtual void cycleCompleted(std::uint32_t cycle);
    /// Converter readings that timed out in the burst just ended (0: none).
    virtual void showConverterTimeouts(int count);
    /// The pass was held up: `count` points from the one at `firstTime` (s) on went missing (they
    /// have been stored as missing just before).
    virtual void gap(double firstTime, std::int64_t count);
};

/// True when the time `now` has reached `mark` (both s): at or past it, whatever the last bits of
/// the two say. Every "is it due" of a run goes through it: a point at i × period, a program step
/// at a sum of typed durations (0.1 + 0.2 is a hair above 0.3), the cycle time, the run's limits.
/// So a point or a step due at 0.3 s is taken by the pass whose clock reads 0.3 s, not the next
/// one, and a point due exactly at a limit is not before it. The allowance is a millionth of
/// `period`: far below what any time is typed to or a timer counts, far above the rounding.
bool timeReached(double now, double mark, double period);

/// Seconds of a monotonic real-time clock.
using WallClock = std::function<double()>;
/// The computer's monotonic clock, in seconds: computerClockSeconds(), which a suspend does not
/// stop, so the rig's timer, which counts on meanwhile, agrees with it.
double steadyClockSeconds();
/// The clock that bounds the bursts of the program's tick: the steady clock unless a test set
/// another (an empty one returns to the steady clock).
const WallClock& burstWallClock();
void setBurstWallClockForTesting(WallClock clock);
/// True while a test has replaced the burst clock: the test then drives time, and the bursts.
bool burstWallClockReplaced();

/// A signal value in volts as shown: less the zero line, in the signal unit with the signal
/// decimals, then " " and the unit name.
QString signalText(const MeasurementRecord& record, double volts, const QString& unitName);
/// A point's time (s) as shown: in the time unit with the time decimals, then " " and the unit name.
QString pointTimeText(const MeasurementRecord& record, double time, const QString& unitName);

/// One burst of the acquisition. Paused: one live reading. Running: passes of sampling, storing
/// points, wrapping the cycle and stepping the current, valve and pump programs until the
/// instrument clock has advanced `options.burstLength`, or kBurstWallLimit of real time has passed.
/// Stopped: nothing.
///
/// Point i of a run is due at i × Period (from the last change of the period on, at that point's
/// time plus whole new periods). A point is formed only from readings of its own period: a reading
/// that timed out (not a finite number) is left out and counted; a point due without one good
/// reading and a point beyond `options.maxPoints` end the run through `sink.abort` at the last
/// point stored. So does a rig that cannot be reached any more (DeviceOps::failure, asked after
/// the readings of every pass): the readings of that pass are never stored. A pass held up past a
/// whole period (longer than a period beyond the usual spacing of passes) stores the points due
/// meanwhile as missing (a quiet NaN at their due times) and goes on, or with `options.stopOnGap`
/// ends the run there. The programs keep to their times through such a gap: the first pass after
/// it sends, in order, the valve steps that fell due meanwhile (those of a cycle's tail, then each
/// cycle that ended in the gap is completed, then those of the cycle in progress), so the valves,
/// the pump and the current stand as their programs say for that time. A run whose end (its
/// cycles, its time limit) fell in the gap ends there, at once: no point or step of after its end.
///
/// Every timer reading is taken between two readings of `wallClock` (the computer's monotonic
/// clock) and held against the last one (record.Timer, TimerCheck): a gap is only what both
/// clocks agree on. A count that stops, goes back, loses time or jumps ahead of the computer's
/// clock, that one flipped bit would set right, or that gives no reading three passes in a row
/// ends the run through `sink.abort` at the last pass that read well, named; the 32-bit wrap
/// that the computer's clock confirms is carried. So does a burst whose every pass took longer
/// than a period once the points fall a period behind: the port is too slow for the period.
void runAcquisitionTick(MeasurementRecord& record, DeviceOps& device, const TickOptions& options, TickSink& sink,
                        const WallClock& wallClock);

}  // namespace quendra
