/*
 * Answers the questions run control asks about a measurement: which instrument to drive, which
 * commands to enable, which program step is in force and what the zero line would be. Apart from
 * the replaceable test instrument, the functions keep no state and work from the record and run
 * state passed in. The step lookups share one clamped table access, so a stale index cannot read
 * outside a table.
 */
#include "run_control.h"

#include "base/numbers.h"
#include "instrument/module_codes.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_run.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {
// Not owned: it has to be set back to nullptr before the instrument it points to is destroyed.
DeviceOps* instrumentForTesting = nullptr;
}  // namespace

void setRunInstrumentForTesting(DeviceOps* instrument) { instrumentForTesting = instrument; }

DeviceOps& runInstrument(DeviceOps& device) { return instrumentForTesting ? *instrumentForTesting : device; }

RunDrive runDrive() { return instrumentForTesting || burstWallClockReplaced() ? RunDrive::Caller : RunDrive::Worker; }

RunPattern runPattern(std::int32_t runState, bool zoomed) {
    switch (runState) {
    // The braces fill RunPattern by position (run, pause, stop, status), so reordering its members
    // would change which commands are enabled.
    case kRunning: return {false, true, true, QCoreApplication::translate("quendra::MeasurementRun", "Measuring")};
    case kPaused: return {true, false, true, QCoreApplication::translate("quendra::MeasurementRun", "Pause")};
    default:
        return {true, false, false,
                zoomed ? QCoreApplication::translate("quendra::MeasurementRun", "Zoom") : QString()};
    }
}

namespace {

template <typename T>
T elementInForce(const std::vector<T>& table, std::int64_t index, T none) {
    // An empty table would make the upper bound -1, below the lower one, which std::clamp does not
    // permit. With three elements, index 5 gives element 2 and index -1 gives element 0.
    if (table.empty()) return none;
    const auto last = static_cast<std::int64_t>(table.size()) - 1;
    return table[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

}  // namespace

double pumpSpeedInForce(const MeasurementRecord& r) { return elementInForce(r.PumpStepSpeeds, r.PumpStepIndex, 0.0); }

double currentInForce(const MeasurementRecord& r) { return elementInForce(r.CurrentSteps, r.CurrentStepIndex, 0.0); }

std::uint16_t firstValveMask(const MeasurementRecord& r) {
    return elementInForce<std::uint16_t>(r.ValveStepStates, 0, 0);
}

std::uint16_t resumeValveMask(const MeasurementRecord& r) {
    // The cast comes before the subtraction so that index 0 becomes -1, which the clamp turns into
    // element 0.
    return elementInForce<std::uint16_t>(r.ValveStepStates, static_cast<std::int64_t>(r.ValveStepIndex) - 1, 0);
}

int potentialRangeFor(double volts) { return rangeSearch(std::fabs(volts), PotentialRanges); }

std::optional<double> zeroLineValue(const MeasurementRecord& r, std::int32_t runState,
                                    std::optional<double> cursorValue, std::optional<double> livePotential) {
    switch (runState) {
    case kStopped: return cursorValue;
    case kRunning:
        if (!r.Points.empty()) return r.Points.values().back();
        return std::nullopt;
    case kPaused:
        if (livePotential) return livePotential;
        if (!r.Points.empty()) return r.Points.values().back();
        return std::nullopt;
    default: return std::nullopt;
    }
}

QString zeroLineText(const MeasurementRecord& r, double volts) {
    // With a factor of 0.001 and one signal decimal, 0.005 V is shown as 5 with two decimals.
    return formatFixedQ(volts / r.YUnitFactor, r.SignalDecimals + 1);
}

}  // namespace quendra
