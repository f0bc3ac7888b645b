#include "acquisition_tick.h"

#include "base/numbers.h"
#include "instrument/device_ops.h"
#include "instrument/rig_clock.h"
#include "measurement/measurement_record.h"
#include "measurement/stop_messages.h"
#include "measurement/timer_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendra {

namespace {

/// Element `index` of a step table, or its last element when a rebuild left the index beyond it.
double stepElement(const std::vector<double>& table, std::int32_t index) {
    const auto last = static_cast<std::int32_t>(table.size()) - 1;
    return table[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

/// Moves the due time on past point `number` (due at `time`), counting from the last change of the
/// period so that no rounding of earlier steps accumulates.
void advanceNextPoint(MeasurementRecord& r, double time, std::int32_t number) {
    if (r.Period != r.SpacingPeriod) {
        r.SpacingOrigin = time;
        r.SpacingIndex = number;
        r.SpacingPeriod = r.Period;
    }
    r.NextPointTime = r.SpacingOrigin + static_cast<double>(number + 1 - r.SpacingIndex) * r.SpacingPeriod;
}

/// True when the time bounds of the run (the maximum time when asked for, the run's own limit)
/// leave the next point out.
bool timeBoundReached(const MeasurementRecord& r, const TickOptions& options) {
    return (options.stopIfMaxTime && timeReached(r.NextPointTime, r.XMax, r.Period)) ||
           timeReached(r.NextPointTime, options.timeLimit, r.Period);
}

/// How many steps of a program one pass (the current program: one point) may take. In step with
/// the clock a program takes one at a time, so that every step, however short, is in force for
/// at least a pass (a point); after a gap it takes every step that fell due meanwhile.
constexpr int kOneStep = 1;
constexpr int kEveryDueStep = std::numeric_limits<int>::max();

/// Sends the valve steps of the cycle in progress, in order, as long as `due` holds for the time
/// of the next one, `most` of them at the most.
template <typename Due>
void sendValveSteps(MeasurementRecord& r, const TickOptions& options, TickSink& sink, Due due, int most) {
    if (!options.usingValves) return;
    // After the last step of a cycle (at the cycle time) the index stays past the table until the
    // wrap; a rebuilt, shorter table is treated the same way.
    for (int sent = 0; sent < most && r.ValveStepIndex < r.ValveStepTimes.size() &&
                       r.ValveStepIndex < r.ValveStepStates.size() && due(r.ValveStepTimes[r.ValveStepIndex]);
         ++sent) {
        sink.setValves(r.ValveStepStates[r.ValveStepIndex]);
        ++r.ValveStepIndex;
    }
}

/// Moves `index` of a pump or current table (`ends`: the end time of each step in the cycle, s)
/// past the steps that have ended by `t`, `most` of them at the most, up to the closing entry.
/// With `endAt0Holds`, a step that ends at 0 never ends (the current program's rule).
void passEndedSteps(const std::vector<double>& ends, std::int32_t count, std::int32_t& index, double t, double period,
                    bool endAt0Holds, int most) {
    for (int passed = 0; passed < most && index < count - 1; ++passed) {
        const double end = stepElement(ends, index);
        if ((endAt0Holds && !(end > 0)) || !timeReached(t, end, period)) return;
        ++index;
    }
}

/// Sends the galvanostat the current of the step in force at `t` in the cycle, the current
/// program having passed `most` of its ended steps at the most.
void setCurrentStep(MeasurementRecord& r, DeviceOps& device, double t, int most) {
    if (r.CurrentStepCount <= 0 || r.CurrentStepTimes.empty() || r.CurrentSteps.empty()) return;
    passEndedSteps(r.CurrentStepTimes, r.CurrentStepCount, r.CurrentStepIndex, t, r.Period, true, most);
    device.GalvanostatSetCurrent(stepElement(r.CurrentSteps, r.CurrentStepIndex));
}

/// True when the cycle in progress is the last one the run asks for.
bool lastCycle(const MeasurementRecord& r, const TickOptions& options) {
    return options.cycleLimit > 0 && r.CycleCount + 1 >= options.cycleLimit;
}

/// The run ends with its last cycle, before the wrap.
void endWithLastCycle(const MeasurementRecord& r, TickSink& sink) {
    sink.cycleCompleted(r.CycleCount);
    sink.stop();
}

/// Completes the cycle in progress and starts the programs over. With `lateSteps`, the valve steps
/// of the cycle's tail that have not been sent yet (they fell after the pass before: a late wrap, a
/// gap) are sent first, in order; the step at the cycle time itself gives way to the first step of
/// the next cycle. A cycle that lay wholly in a gap sends none: its steps are past.
void completeCycle(MeasurementRecord& r, const TickOptions& options, TickSink& sink, bool lateSteps) {
    if (lateSteps)
        sendValveSteps(
            r, options, sink, [&r](double at) { return !timeReached(at, r.CycleTime, r.Period); }, kEveryDueStep);
    const std::uint32_t completed = r.CycleCount;
    ++r.CycleCount;
    r.ValveStepIndex = 0;
    r.PumpStepIndex = 0;
    r.CurrentStepIndex = 0;
    sink.cycleCompleted(completed);
}

/// Resets the timer module, and the check of its count with it.
void resetTimer(MeasurementRecord& r, DeviceOps& device, const WallClock& wall) {
    const double before = wall();
    device.TimerReset();
    r.Timer.reset(before, wall());
}

/// Stores the point that is due; false when the run ends here instead (the sink was told).
/// `afterGap`: points went missing just before it in this pass; `lateSteps`: as completeCycle's,
/// should the point's pass wrap the cycle.
bool storeDuePoint(MeasurementRecord& r, DeviceOps& device, const WallClock& wall, const TickOptions& options,
                   TickSink& sink, double& t, bool afterGap, bool lateSteps) {
    const bool wraps = timeReached(t, r.CycleTime, r.Period);
    if (wraps && lastCycle(r, options)) {
        // The cycles asked for are complete: the run ends with them, before the wrap.
        endWithLastCycle(r, sink);
        return false;
    }
    if (r.SampleCount == 0) {
        // A whole period without one good reading: the converter has stopped answering.
        sink.abort(converterStoppedMessage(std::isnan(r.FirstTimeoutTime) ? r.NextPointTime : r.FirstTimeoutTime));
        return false;
    }
    if (r.PointsTaken >= options.maxPoints) {
        sink.abort(pointLimitMessage(options.maxPoints, r.LastPointTime));
        return false;
    }

    if (wraps) {
        completeCycle(r, options, sink, lateSteps);
        resetTimer(r, device, wall);
        // The late part of a cycle is dropped, but a wrap held up for whole periods keeps it: the
        // points missed meanwhile still count their time, and the programs keep to it.
        r.CycleClockCarry = afterGap ? t - r.CycleTime : 0.0;
        t = r.CycleClockCarry;
        // This pass in the time of the new cycle: the spacing of the passes holds across the wrap,
        // so a hold-up just after it is a gap like any other.
        r.LastPassTime = t + r.CycleCount * r.CycleTime;
    }

    // The current advances one step per point; an end time of 0 never advances it.
    setCurrentStep(r, device, t, afterGap ? kEveryDueStep : kOneStep);

    r.SampleSum /= r.SampleCount;
    const double time = r.NextPointTime;
    const std::int32_t number = r.PointsTaken;
    sink.storePoint(r, time, r.SampleSum);
    ++r.PointsTaken;
    r.LastPointTime = time;
    sink.showStoredPoint(r, time, r.SampleSum, number, options);
    sink.drawPoint(time, r.SampleSum - r.ZeroLine);
    r.SampleSum = 0.0;
    r.SampleCount = 0;
    advanceNextPoint(r, time, number);
    return true;
}

/// The pass at absolute time `T` (`t` in its cycle) was held up: stores the points due meanwhile
/// as missing, up to and with the one due by `T`, whose period lay in the gap too: this pass's
/// reading, taken after that point's time, begins the next point. The readings of before the gap
/// are dropped: they cover too little of their point's period. A cycle that ended
/// in the gap is completed at its place among the points, and `t` then counts in the cycle in
/// progress. False when the run ends here (the sink was told): at its end, not one point later.
bool storeMissingPoints(MeasurementRecord& r, DeviceOps& device, const WallClock& wall, const TickOptions& options,
                        TickSink& sink, double T, double& t) {
    // A period shorter than a pass lets the due times lag behind the clock: never more points go
    // missing than the time held up can hold.
    const auto most = static_cast<std::int64_t>(std::ceil((T - r.LastPassTime) / r.Period));
    const double first = r.NextPointTime;
    const std::uint32_t cycleBefore = r.CycleCount;
    std::int64_t count = 0;
    const auto tellGap = [&] {
        if (count > 0) sink.gap(first, count);
    };
    while (count < most && timeReached(T, r.NextPointTime, r.Period)) {
        if (timeReached(r.NextPointTime, (r.CycleCount + 1.0) * r.CycleTime, r.Period)) {
            if (lastCycle(r, options)) {
                tellGap();
                endWithLastCycle(r, sink);
                return false;
            }
            completeCycle(r, options, sink, r.CycleCount == cycleBefore);
        }
        if (r.PointsTaken >= options.maxPoints) {
            tellGap();
            sink.abort(pointLimitMessage(options.maxPoints, r.LastPointTime));
            return false;
        }
        const double time = r.NextPointTime;
        const std::int32_t number = r.PointsTaken;
        sink.storePoint(r, time, std::numeric_limits<double>::quiet_NaN());
        ++r.PointsTaken;
        advanceNextPoint(r, time, number);
        ++count;
        if (timeBoundReached(r, options)) {
            tellGap();
            sink.stop();
            return false;
        }
    }
    r.SampleSum = 0.0;
    r.SampleCount = 0;
    r.FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();
    tellGap();
    if (r.CycleCount != cycleBefore) {
        // The timer counts the cycle in progress from here on, the part of it already gone carried.
        resetTimer(r, device, wall);
        r.CycleClockCarry = T - r.CycleCount * r.CycleTime;
        t = r.CycleClockCarry;
    }
    // No point is stored in this pass: the current takes the step in force now, as the points of
    // the gap would have had it take.
    if (count > 0) setCurrentStep(r, device, t, kEveryDueStep);
    return true;
}

/// True when the pass at absolute time `T` comes so late after the one before that a whole
/// period went by unseen: longer than a period beyond the spacing of the passes before, and past
/// the period of the point now due. Periods shorter than a pass lag behind the clock by design and
/// do not count as held up.
bool heldUp(const MeasurementRecord& r, double T) {
    if (std::isnan(r.LastPassTime) || std::isnan(r.LastPassGap)) return false;
    const double gap = T - r.LastPassTime;
    return gap >= r.Period + std::max(r.LastPassGap, 0.0) && T >= r.NextPointTime + r.Period;
}

/// The time of the last pass that read well, or of the last point when no pass has since the start
/// or the resume (s).
double lastGoodTime(const MeasurementRecord& r) {
    return std::isfinite(r.LastPassTime) ? r.LastPassTime : r.LastPointTime;
}

/// True when the rig cannot be reached any more: the run ends at the last pass that read well,
/// and nothing of this pass is stored.
bool rigStopped(const MeasurementRecord& r, DeviceOps& device, TickSink& sink) {
    const RigFailure why = device.failure();
    if (!why) return false;
    sink.abort(why.unreliable ? busUnreliableMessage(lastGoodTime(r), why.why)
                              : rigStoppedMessage(lastGoodTime(r), why));
    return true;
}

/// Passes in a row without a timer reading after which the timer counts as giving none.
constexpr int kNoReadingLimit = 3;

/// What reading the timer gave the pass.
enum class TimerRead { Read, None, Ended };

/// Reads the timer between two readings of the computer's clock and holds the count against the
/// last one: `clock` is then the count since the last reset (s, its wraps carried). A pass
/// without a reading (None) takes nothing; Ended: the run ends here (the sink was told), at the
/// last pass that read well.
TimerRead readTimer(MeasurementRecord& r, DeviceOps& device, const WallClock& wall, TickSink& sink, double& clock) {
    const double before = wall();
    const double seconds = device.GetTime();
    const double after = wall();
    if (rigStopped(r, device, sink)) return TimerRead::Ended;
    const TimerFinding finding = r.Timer.check(seconds, before, after);
    if (finding == TimerFinding::Agrees) {
        r.TimerNoReadings = 0;
        clock = r.Timer.seconds();
        return TimerRead::Read;
    }
    if (finding == TimerFinding::NoReading && ++r.TimerNoReadings < kNoReadingLimit) return TimerRead::None;
    sink.abort(timerFaultMessage(finding, lastGoodTime(r), r.Timer.off(), r.Timer.misreadBit()));
    return TimerRead::Ended;
}

}  // namespace

double steadyClockSeconds() { return computerClockSeconds(); }

namespace {
WallClock& wallClockInUse() {
    static WallClock clock = steadyClockSeconds;
    return clock;
}

bool& wallClockReplaced() {
    static bool replaced = false;
    return replaced;
}
}  // namespace

const WallClock& burstWallClock() { return wallClockInUse(); }

void setBurstWallClockForTesting(WallClock clock) {
    wallClockReplaced() = static_cast<bool>(clock);
    wallClockInUse() = clock ? std::move(clock) : WallClock(steadyClockSeconds);
}

bool burstWallClockReplaced() { return wallClockReplaced(); }

QString signalText(const MeasurementRecord& record, double volts, const QString& unitName) {
    return formatFixedQ((volts - record.ZeroLine) / record.YUnitFactor, record.SignalDecimals) + u' ' + unitName;
}

QString pointTimeText(const MeasurementRecord& record, double time, const QString& unitName) {
    return formatFixedQ(time / record.XUnitFactor, record.TimeDecimals) + u' ' + unitName;
}

void TickSink::showStoredPoint(const MeasurementRecord& record, double time, double value, std::int32_t number,
                               const TickOptions& options) {
    showPoint(pointTimeText(record, time, options.timeUnitName), signalText(record, value, options.signalUnitName),
              QString::number(number));
}
void TickSink::showLiveReading(const MeasurementRecord& record, double volts, const TickOptions& options) {
    showLivePotential(volts, signalText(record, volts, options.signalUnitName));
}
void TickSink::abort(const QString&) { stop(); }
void TickSink::storePoint(MeasurementRecord& record, double time, double value) { record.Points.append(time, value); }
void TickSink::cycleCompleted(std::uint32_t) {}
void TickSink::showConverterTimeouts(int) {}
void TickSink::gap(double, std::int64_t) {}

bool timeReached(double now, double mark, double period) {
    // A mark that is no number is never reached: a limit of NaN bounds nothing.
    return now >= mark - 1e-6 * period;
}

void runAcquisitionTick(MeasurementRecord& r, DeviceOps& device, const TickOptions& options, TickSink& sink,
                        const WallClock& wallClock) {
    if (r.RunState == kStopped) return;
    if (r.RunState == kPaused) {
        // The timer is held: its count says nothing now, but the bus sees the read as ever.
        device.GetTime();
        const double v = device.GalvanostatGetPotential();
        if (std::isfinite(v)) {
            sink.showLiveReading(r, v, options);
            sink.showConverterTimeouts(0);
        } else {
            ++r.ConverterTimeouts;
            sink.showLivePotential(std::numeric_limits<double>::quiet_NaN(), QString());
            sink.showConverterTimeouts(1);
        }
        return;
    }

    const double wallStart = wallClock();
    double startClock = std::numeric_limits<double>::quiet_NaN();
    if (readTimer(r, device, wallClock, sink, startClock) == TimerRead::Ended) return;
    double t0 = startClock + r.CycleClockCarry + r.CycleCount * r.CycleTime;
    const std::uint32_t startCycle = r.CycleCount;
    bool clockMoved = false;
    int timeouts = 0;
    // The shortest spacing of two passes in this burst, and how many were seen (instrument time).
    double shortestPass = std::numeric_limits<double>::infinity();
    int spacings = 0;
    double T = t0;
    for (;;) {
        double clock = 0.0;
        const TimerRead read = readTimer(r, device, wallClock, sink, clock);
        if (read == TimerRead::Ended) return;
        if (read == TimerRead::Read) {
            double t = clock + r.CycleClockCarry;
            T = t + r.CycleCount * r.CycleTime;
            if (std::isnan(t0)) t0 = T;
            clockMoved = clockMoved || clock != startClock;
            const std::uint32_t cycleOfPass = r.CycleCount;
            const bool gap = heldUp(r, T);
            if (gap) {
                if (options.stopOnGap) {
                    sink.abort(interruptedMessage(T - r.LastPassTime, r.LastPointTime));
                    return;
                }
                if (!storeMissingPoints(r, device, wallClock, options, sink, T, t)) return;
                // The spacing of passes before the gap stays the measure of the next one.
            } else if (!std::isnan(r.LastPassTime)) {
                r.LastPassGap = T - r.LastPassTime;
                shortestPass = std::min(shortestPass, r.LastPassGap);
                ++spacings;
                // Every pass of the burst took longer than a period, and the points have begun to
                // fall behind their times: the port cannot keep the period (the computer being
                // held up makes single passes long, never all of them).
                if (spacings >= 2 && shortestPass > r.Period && timeReached(T, r.NextPointTime + r.Period, r.Period)) {
                    sink.abort(portTooSlowMessage(lastGoodTime(r), r.Period, shortestPass));
                    return;
                }
            }
            r.LastPassTime = T;

            const double v = device.GalvanostatGetPotential();
            if (rigStopped(r, device, sink)) return;
            if (std::isfinite(v)) {
                r.SampleSum += v;
                ++r.SampleCount;
                r.FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();
            } else {
                // A conversion that timed out is no reading: left out of the point, and counted.
                ++timeouts;
                ++r.ConverterTimeouts;
                if (std::isnan(r.FirstTimeoutTime)) r.FirstTimeoutTime = T;
            }

            if (timeReached(T, r.NextPointTime, r.Period) &&
                !storeDuePoint(r, device, wallClock, options, sink, t, gap, r.CycleCount == cycleOfPass))
                return;

            if (timeBoundReached(r, options)) {
                sink.stop();
                return;
            }

            // The next step due by now; after a gap, all those that fell in it, in order.
            const int mostSteps = gap ? kEveryDueStep : kOneStep;
            sendValveSteps(
                r, options, sink, [&](double at) { return timeReached(t, at, r.Period); }, mostSteps);

            if (options.usingPump && r.PumpStepCount > 0 && !r.PumpStepTimes.empty() && !r.PumpStepSpeeds.empty()) {
                const std::int32_t pumpStep = r.PumpStepIndex;
                passEndedSteps(r.PumpStepTimes, r.PumpStepCount, r.PumpStepIndex, t, r.Period, false, mostSteps);
                device.PumpRun(stepElement(r.PumpStepSpeeds, r.PumpStepIndex));
                // The speed goes out every pass; the controller is asked whether it still answers
                // with each step it takes (and once a cycle, by the run).
                if (r.PumpStepIndex != pumpStep) device.checkPumpController();
            }
        }

        const bool burstDone = T - t0 >= options.burstLength;
        const bool wallLimit = !burstDone && wallClock() - wallStart >= kBurstWallLimit;
        if (burstDone || wallLimit || (options.cancel && options.cancel->load(std::memory_order_relaxed))) {
            // A clock that counts, only slower than real time, ends its burst without a word.
            if (wallLimit && !clockMoved && r.CycleCount == startCycle) sink.showClockNotCounting();
            sink.showConverterTimeouts(timeouts);
            return;
        }
    }
}

}  // namespace quendra
