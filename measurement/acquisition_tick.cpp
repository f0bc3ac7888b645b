#include "acquisition_tick.h"

#include "base/numbers.h"
#include "instrument/device_ops.h"
#include "measurement/measurement_record.h"
#include "measurement/stop_messages.h"

#include <algorithm>
#include <chrono>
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
    return (options.stopIfMaxTime && !dueBefore(r.NextPointTime, r.XMax, r.Period)) ||
           !dueBefore(r.NextPointTime, options.timeLimit, r.Period);
}

/// Stores the point that is due; false when the run ends here instead (the sink was told).
/// `afterGap`: points went missing just before it in this pass.
bool storeDuePoint(MeasurementRecord& r, DeviceOps& device, const TickOptions& options, TickSink& sink, double& t,
                   bool afterGap) {
    if (t >= r.CycleTime && options.cycleLimit > 0 && r.CycleCount + 1 >= options.cycleLimit) {
        // The cycles asked for are complete: the run ends with them, before the wrap.
        sink.cycleCompleted(r.CycleCount);
        sink.stop();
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

    if (t >= r.CycleTime) {
        const std::uint32_t completed = r.CycleCount;
        ++r.CycleCount;
        r.ValveStepIndex = 0;
        r.PumpStepIndex = 0;
        r.CurrentStepIndex = 0;
        device.TimerReset();
        // The late part of a cycle is dropped, but a wrap held up for whole periods keeps it: the
        // points missed meanwhile still count their time, and the programs keep to it.
        r.CycleClockCarry = afterGap ? t - r.CycleTime : 0.0;
        t = r.CycleClockCarry;
        // The spacing of passes across the wrap says nothing.
        r.LastPassTime = std::numeric_limits<double>::quiet_NaN();
        r.LastPassGap = std::numeric_limits<double>::quiet_NaN();
        sink.cycleCompleted(completed);
    }

    // The current advances at most one step per point; an end time of 0 never advances it.
    if (r.CurrentStepCount > 0 && !r.CurrentStepTimes.empty() && !r.CurrentSteps.empty()) {
        const double end = stepElement(r.CurrentStepTimes, r.CurrentStepIndex);
        if (t >= end && end > 0 && r.CurrentStepIndex < r.CurrentStepCount - 1) ++r.CurrentStepIndex;
        device.GalvanostatSetCurrent(stepElement(r.CurrentSteps, r.CurrentStepIndex));
    }

    r.SampleSum /= r.SampleCount;
    const double time = r.NextPointTime;
    const std::int32_t number = r.PointsTaken;
    sink.storePoint(r, time, r.SampleSum);
    ++r.PointsTaken;
    r.LastPointTime = time;
    sink.showPoint(formatFixedQ(time / r.XUnitFactor, r.TimeDecimals) + u' ' + options.timeUnitName,
                   signalText(r, r.SampleSum, options.signalUnitName), QString::number(number));
    sink.drawPoint(time, r.SampleSum - r.ZeroLine);
    r.SampleSum = 0.0;
    r.SampleCount = 0;
    advanceNextPoint(r, time, number);
    return true;
}

/// The pass at absolute time `T` was held up: stores the points due meanwhile as missing, up to
/// the one this pass is at (it takes this pass's reading). The readings of before the gap are
/// dropped: they cover too little of their point's period. False when the run ends here (the
/// sink was told).
bool storeMissingPoints(MeasurementRecord& r, const TickOptions& options, TickSink& sink, double T) {
    // A period shorter than a pass lets the due times lag behind the clock: never more points go
    // missing than the time held up can hold.
    const auto most = static_cast<std::int64_t>(std::ceil((T - r.LastPassTime) / r.Period));
    const double first = r.NextPointTime;
    const double lastCycleEnd = options.cycleLimit > 0 && r.CycleCount + 1 >= options.cycleLimit
                                    ? (r.CycleCount + 1.0) * r.CycleTime
                                    : std::numeric_limits<double>::infinity();
    std::int64_t count = 0;
    bool ended = false;
    while (count < most && r.NextPointTime + r.Period <= T && r.NextPointTime < lastCycleEnd) {
        if (r.PointsTaken >= options.maxPoints) {
            if (count > 0) sink.gap(first, count);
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
            ended = true;
            break;
        }
    }
    r.SampleSum = 0.0;
    r.SampleCount = 0;
    r.FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();
    if (count > 0) sink.gap(first, count);
    if (ended) sink.stop();
    return !ended;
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

/// True when the rig cannot be reached any more: the run ends at the last pass that read well,
/// and nothing of this pass is stored.
bool rigStopped(const MeasurementRecord& r, DeviceOps& device, TickSink& sink) {
    const QString why = device.failure();
    if (why.isEmpty()) return false;
    sink.abort(rigStoppedMessage(std::isfinite(r.LastPassTime) ? r.LastPassTime : r.LastPointTime, why));
    return true;
}

}  // namespace

double steadyClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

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

void TickSink::abort(const QString&) { stop(); }
void TickSink::storePoint(MeasurementRecord& record, double time, double value) { record.Points.append(time, value); }
void TickSink::cycleCompleted(std::uint32_t) {}
void TickSink::showConverterTimeouts(int) {}
void TickSink::gap(double, std::int64_t) {}

bool dueBefore(double time, double limit, double period) {
    // A millionth of a period is far below what any period is typed to and far above the rounding
    // of i × period. A limit that is no number bounds nothing.
    return !(time >= limit - 1e-6 * period);
}

void runAcquisitionTick(MeasurementRecord& r, DeviceOps& device, const TickOptions& options, TickSink& sink,
                        const WallClock& wallClock) {
    if (r.RunState == kStopped) return;
    const double startClock = device.GetTime();
    const double t0 = startClock + r.CycleClockCarry + r.CycleCount * r.CycleTime;
    if (r.RunState == kPaused) {
        const double v = device.GalvanostatGetPotential();
        if (std::isfinite(v)) {
            sink.showLivePotential(v, signalText(r, v, options.signalUnitName));
            sink.showConverterTimeouts(0);
        } else {
            ++r.ConverterTimeouts;
            sink.showLivePotential(std::numeric_limits<double>::quiet_NaN(), QString());
            sink.showConverterTimeouts(1);
        }
        return;
    }

    const double wallStart = wallClock();
    const std::uint32_t startCycle = r.CycleCount;
    bool clockMoved = false;
    int timeouts = 0;
    double T = t0;
    for (;;) {
        const double clock = device.GetTime();
        double t = clock + r.CycleClockCarry;
        T = t + r.CycleCount * r.CycleTime;
        clockMoved = clockMoved || clock != startClock;
        if (rigStopped(r, device, sink)) return;
        const bool gap = heldUp(r, T);
        if (gap) {
            if (options.stopOnGap) {
                sink.abort(interruptedMessage(T - r.LastPassTime, r.LastPointTime));
                return;
            }
            if (!storeMissingPoints(r, options, sink, T)) return;
            // The spacing of passes before the gap stays the measure of the next one.
        } else if (!std::isnan(r.LastPassTime)) {
            r.LastPassGap = T - r.LastPassTime;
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

        if (T >= r.NextPointTime && !storeDuePoint(r, device, options, sink, t, gap)) return;

        if (timeBoundReached(r, options)) {
            sink.stop();
            return;
        }

        // After the last step of a cycle (at the cycle time) the index stays past the table until
        // the wrap; a rebuilt, shorter table is treated the same way.
        if (options.usingValves && r.ValveStepIndex < r.ValveStepTimes.size() &&
            r.ValveStepIndex < r.ValveStepStates.size() && t >= r.ValveStepTimes[r.ValveStepIndex]) {
            sink.setValves(r.ValveStepStates[r.ValveStepIndex]);
            ++r.ValveStepIndex;
        }

        if (options.usingPump && r.PumpStepCount > 0 && !r.PumpStepTimes.empty() && !r.PumpStepSpeeds.empty()) {
            if (t > stepElement(r.PumpStepTimes, r.PumpStepIndex) && r.PumpStepIndex < r.PumpStepCount - 1)
                ++r.PumpStepIndex;
            device.PumpRun(stepElement(r.PumpStepSpeeds, r.PumpStepIndex));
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
