#pragma once

#include "measurement/point_store.h"
#include "measurement/readings_tally.h"
#include "measurement/timer_check.h"

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace quendra {

/// Run states of a measurement.
enum RunStates : std::int32_t { kStopped = 0, kRunning = 1, kPaused = 2 };

/// Number of valves; valve v (1..12) is bit v-1 of every valve mask.
constexpr int kValveCount = 12;
/// Cycle time in force until a positive cycle time has been typed (s): every loop that steps
/// through time cycle by cycle can rely on a positive cycle.
constexpr double kFallbackCycleTime = 30.0;
/// Entries of one valve's list of durations (0..5000; the compiler writes at most 5000).
constexpr int kValveGraphEntries = 5001;
/// Most points one measurement holds (2^27: about 37 hours at a 1 ms period, 155 days at 100 ms;
/// 2 GiB of times and values). A run stops cleanly before it would store more, and the data file
/// reader accepts every file of up to this many points, so whatever the program saves it can open.
constexpr std::int64_t kMaxMeasurementPoints = std::int64_t{1} << 27;

/// When the measurement was started, how it is timed and how its signal is damped for showing
/// and printing (the stored values are never damped).
struct MeasurementTiming {
    QString StartText;    ///< "Date time": the start for people, in the measuring computer's locale
    QString StartMoment;  ///< "Start": the same moment as ISO 8601 with its offset; empty in older files
    double Period = 1.0;  ///< s, always > 0
    double CycleTime = kFallbackCycleTime;  ///< s, always > 0
    /// Weight of the previous damped value (0..1) and of the new value (1 − DampingFactor).
    double DampingFactor = 0.0;
    double DampingGain = 1.0;
};

/// The axes as the operator set them, in the terms every reader of the measurement shares (the
/// run's texts and its maximum time, the data file, the report, the data text): bounds in s and
/// V, the factors of the units shown, the decimals shown and the zero line. Computed by the axis
/// scaling; the graph's pixel scales are its own (GraphView).
struct MeasurementAxes {
    double XMin = 0.0, XMax = 1.0, XUnitFactor = 1.0;
    double YMin = 0.0, YMax = 1.0, YUnitFactor = 1.0;
    double ZeroLine = 0.0;  ///< V
    double YAbsMax = 0.0;   ///< V, the largest potential the axis expects (chooses the potential range)
    std::uint8_t TimeDecimals = 0;
    std::uint8_t SignalDecimals = 0;
};

/// The step tables compiled from the valve, pump and current programs: what a run applies.
/// Currents are in the stored unit (typed × 0.001), pump speeds percent, times s in the cycle.
struct ProgramSteps {
    std::uint16_t StopValves = 0;
    std::uint16_t PauseValves = 0;
    std::vector<double> ValveStepTimes;
    std::vector<std::uint16_t> ValveStepStates;
    std::vector<double> PumpStepTimes;
    std::vector<double> PumpStepSpeeds;
    std::int32_t PumpStepCount = 0;
    std::vector<double> CurrentStepTimes;
    std::vector<double> CurrentSteps;
    std::int32_t CurrentStepCount = 0;
};

/// The valve program compiled for drawing and printing: which valves are used, their rows and
/// each valve's list of durations. Index 0 is valve 1.
struct ValveRows {
    ValveRows();
    std::array<bool, kValveCount> ValveUsed{};
    std::array<std::int32_t, kValveCount> ValveLineTop{};
    std::array<std::int32_t, kValveCount> ValveRow{};
    std::array<std::vector<double>, kValveCount> ValveGraph;  ///< each kValveGraphEntries long
};

/// Where a run stands, as the acquisition keeps it from pass to pass. The run keeps its own; a
/// window keeps the copy the run reports, for a resume.
struct RunBookkeeping {
    std::int32_t RunState = kStopped;  ///< the state the acquisition acts on
    /// Points the run has taken since its start (it counts on through a New of the window).
    std::int32_t PointsTaken = 0;
    double SampleSum = 0.0;
    std::int32_t SampleCount = 0;
    double NextPointTime = 0.0;
    // Point times are counted, not summed: point i is due at SpacingOrigin + (i - SpacingIndex) ×
    // SpacingPeriod, the origin moving to the point in hand when the period is changed.
    double SpacingOrigin = 0.0;
    std::int32_t SpacingIndex = 0;
    double SpacingPeriod = 0.0;
    /// Instrument time the cycle clock runs ahead of the timer module (s): what a wrap that came
    /// whole periods late (after a gap) carried over, so the programs keep to the points' times.
    double CycleClockCarry = 0.0;

    // What the tick keeps from pass to pass to tell a held-up measurement and a silent converter
    // (instrument time in s; NaN: not known since the start or resume).
    double LastPassTime = std::numeric_limits<double>::quiet_NaN();
    double LastPassGap = std::numeric_limits<double>::quiet_NaN();
    double LastPointTime = 0.0;                                          ///< time of the last point stored by the run
    double FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();  ///< since the last good reading
    std::int64_t ConverterTimeouts = 0;                                  ///< readings of the run that timed out
    /// The timer's count as held against the computer's clock, and the passes in a row that had
    /// no reading of it.
    TimerCheck Timer;
    std::int32_t TimerNoReadings = 0;

    // Cycle bookkeeping. CycleCount is 32 bits wide so that runs of more than 65535 cycles keep time.
    std::uint32_t CycleCount = 0;
    std::uint32_t ValveStepIndex = 0;
    std::int32_t PumpStepIndex = 0;
    std::int32_t CurrentStepIndex = 0;
};

/// The measurement that is running or paused, or that was last run or loaded: its timing, axes,
/// compiled programs, the run's bookkeeping and its points, each a part of its own that code can
/// take alone. How a graph shows it is the graph's own (GraphView). Plain data: the operations
/// that change it live with run control, the tick, the compilers and the data file.
struct MeasurementRecord : MeasurementTiming, MeasurementAxes, ProgramSteps, ValveRows, RunBookkeeping {
    PointStore Points;
    /// Converter readings behind the points (a run's, or what its data file said).
    ReadingsTally Readings;

    /// Resets the points and the bookkeeping for a fresh Run started at `startText` (the moment
    /// `startMoment`).
    void freshStart(const QString& startText, const QString& startMoment = {});
};

}  // namespace quendra
