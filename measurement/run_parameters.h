#pragma once

#include "measurement/measurement_record.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace quendra {

struct MeasurementSetup;

/// The switches of a run, as the operator set them.
struct RunSwitches {
    bool usingValves = false;
    bool usingPump = false;
    bool runPumpIfStop = false;
    bool runPumpIfPause = false;
    bool stopIfMaxTime = false;
    /// A worker held up for whole periods ends the run instead of leaving missing points.
    bool stopOnGap = false;
    bool detectorOffDuringPause = false;
    std::uint8_t electrodes = 2;  ///< 2 to 4
    QString timeUnitName;         ///< text of the time unit list
    QString signalUnitName;       ///< text of the signal unit list
    /// The run ends by itself once the next point would be due at or after this time (s), as at
    /// the maximum time; infinity: no such bound.
    double timeLimit = std::numeric_limits<double>::infinity();
    /// The run ends by itself when this many program cycles are complete, before the first point
    /// of the next one; 0: no such bound.
    std::uint32_t cycleLimit = 0;
};

/// The switches that the parameters set (the unit names as their lists show them); no limits.
RunSwitches runSwitchesFor(const MeasurementSetup& setup);

/// Shortest period a run takes, s. A pass over a real bus takes about 0.1 ms, so a point of 1 ms
/// still averages some ten readings; a shorter one would hold one reading or none.
inline constexpr double kMinRunPeriod = 0.001;
/// Longest period a run takes, s (one hour).
inline constexpr double kMaxRunPeriod = 3600.0;
/// Longest cycle time a run takes, s (about 11.6 days).
inline constexpr double kMaxRunCycleTime = 1e6;

/// The period and the cycle time a run takes from their texts as typed, and what is wrong with
/// each. A run starts only when both are right: a text that is a number as a whole (blanks around
/// it allowed, a NUL or anything else inside it not), a period from kMinRunPeriod to
/// kMaxRunPeriod, and a cycle time from the period to kMaxRunCycleTime.
struct RunTiming {
    double period = 0.0;       ///< s; 0 when the text is no number
    double cycleTime = 0.0;    ///< s; 0 when the text is no number
    QString periodProblem;     ///< empty when the period is right
    QString cycleTimeProblem;  ///< empty when the cycle time is right
    bool ok() const { return periodProblem.isEmpty() && cycleTimeProblem.isEmpty(); }
    /// Both problems, one per line.
    QString problems() const;
};

/// Checks the texts of the period (in the unit named as the period list shows it, seconds when
/// none is selected) and of the cycle time (seconds).
RunTiming checkRunTiming(const QString& period, const QString& periodUnit, const QString& cycleTime);

/// Everything a run reads from the record it was started from and that the operator may change
/// while it runs: period, cycle time, axes, zero line and the step tables of the three programs.
/// Handed to the run whole, so the worker never reads the window's record.
struct RunParameters : MeasurementAxes, ProgramSteps {
    RunSwitches switches;
    double Period = 1.0;
    double CycleTime = 1.0;

    /// The parameters in force in `record`.
    static RunParameters of(const MeasurementRecord& record, const RunSwitches& switches);
    /// Writes them into `record`, leaving its points and bookkeeping alone.
    void applyTo(MeasurementRecord& record) const;
    /// Puts them into `record` and takes the ones `record` had in exchange (switches aside):
    /// tables change hands, nothing is allocated or freed.
    void exchangeWith(MeasurementRecord& record);
};

}  // namespace quendra
