#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace quendra {

struct MeasurementRecord;
struct MeasurementSetup;

/// The switches of a run, as the operator set them.
struct RunSwitches {
    bool usingValves = false;
    bool usingPump = false;
    bool runPumpIfStop = false;
    bool runPumpIfPause = false;
    bool stopIfMaxTime = false;
    bool detectorOffDuringPause = false;
    std::uint8_t electrodes = 2;  ///< 2 to 4
    QString timeUnitName;    ///< text of the time unit list
    QString signalUnitName;  ///< text of the signal unit list
    /// The run ends by itself once the next point would be due at or after this time (s), as at
    /// the maximum time; infinity: no such bound.
    double timeLimit = std::numeric_limits<double>::infinity();
    /// The run ends by itself when this many program cycles are complete, before the first point
    /// of the next one; 0: no such bound.
    std::uint32_t cycleLimit = 0;
};

/// The switches that the parameters set (the unit names as their lists show them); no limits.
RunSwitches runSwitchesFor(const MeasurementSetup& setup);

/// Everything a run reads from the record it was started from and that the operator may change
/// while it runs: period, cycle time, axes, zero line and the step tables of the three programs.
/// Handed to the run whole, so the worker never reads the window's record.
struct RunParameters {
    RunSwitches switches;
    double Period = 1.0;
    double CycleTime = 1.0;
    double XMax = 1.0, XUnitFactor = 1.0, YUnitFactor = 1.0, ZeroLine = 0.0, YAbsMax = 0.0;
    std::uint8_t TimeDecimals = 0, SignalDecimals = 0;
    std::uint16_t StopValves = 0, PauseValves = 0;
    std::vector<double> ValveStepTimes;
    std::vector<std::uint16_t> ValveStepStates;
    std::vector<double> PumpStepTimes, PumpStepSpeeds;
    std::int32_t PumpStepCount = 0;
    std::vector<double> CurrentStepTimes, CurrentSteps;
    std::int32_t CurrentStepCount = 0;

    /// The parameters in force in `record`.
    static RunParameters of(const MeasurementRecord& record, const RunSwitches& switches);
    /// Writes them into `record`, leaving its points and bookkeeping alone.
    void applyTo(MeasurementRecord& record) const;
};

}  // namespace quendra
