#pragma once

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

/// A pixel rectangle of the signal graph (left/top fixed at the press of a zoom drag).
struct ZoomRectangle {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// The state of the measurement that is running or paused, or that was last run or loaded.
/// Times are seconds, signal values volts as read (the zero line is never subtracted in stored
/// values), pump speeds percent, currents in the stored unit of the current program (typed × 0.001).
/// Plain data: the operations that change it live with run control, the tick, the compilers and
/// the data file.
struct MeasurementRecord {
    MeasurementRecord();

    // Run state and timing.
    std::int32_t RunState = kStopped;
    QString StartText;
    double Period = 1.0;     ///< s, always > 0
    double CycleTime = kFallbackCycleTime;  ///< s, always > 0

    // Points. PointTimes/PointValues hold exactly PointCount elements: storage grows on demand,
    // geometrically, while PointCapacity keeps the logical capacity of the growth rule.
    std::int32_t PointCount = 0;
    std::int32_t PointCapacity = 0;
    std::vector<double> PointTimes;
    std::vector<double> PointValues;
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
    // (instrument time in s; NaN: not known since the start, resume or last cycle wrap).
    double LastPassTime = std::numeric_limits<double>::quiet_NaN();
    double LastPassGap = std::numeric_limits<double>::quiet_NaN();
    double LastPointTime = 0.0;  ///< time of the last point stored by the run
    double FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();  ///< since the last good reading
    std::int64_t ConverterTimeouts = 0;  ///< readings of the run that timed out

    // Cycle bookkeeping. CycleCount is 32 bits wide so that runs of more than 65535 cycles keep time.
    std::uint32_t CycleCount = 0;
    std::uint32_t ValveStepIndex = 0;
    std::int32_t PumpStepIndex = 0;
    std::int32_t CurrentStepIndex = 0;

    // Valve program tables; index 0 is valve 1.
    std::array<bool, kValveCount> ValveUsed{};
    std::array<std::int32_t, kValveCount> ValveLineTop{};
    std::array<std::int32_t, kValveCount> ValveRow{};
    std::uint16_t StopValves = 0;
    std::uint16_t PauseValves = 0;
    std::array<std::vector<double>, kValveCount> ValveGraph;  ///< each kValveGraphEntries long
    std::vector<double> ValveStepTimes;
    std::vector<std::uint16_t> ValveStepStates;

    // Pump and current program tables.
    std::vector<double> PumpStepTimes;
    std::vector<double> PumpStepSpeeds;
    std::int32_t PumpStepCount = 0;
    std::vector<double> CurrentStepTimes;
    std::vector<double> CurrentSteps;
    std::int32_t CurrentStepCount = 0;

    // Live line continuity and damping.
    double LastPointX = 0.0;
    double LastPointY = 0.0;
    double DampedValue = 0.0;
    double DampingFactor = 0.0;
    double DampingGain = 1.0;

    // Axes (computed by the axis scaling).
    double XMin = 0.0, XMax = 1.0, XScale = 0.0, XUnitFactor = 1.0;
    double YMin = 0.0, YMax = 1.0, YScale = 0.0, YUnitFactor = 1.0;
    double ZeroLine = 0.0;
    double YAbsMax = 0.0;
    double CurrentLineMin = -2.0, CurrentLineMax = 2.0, CurrentLineScale = 0.0;
    std::uint8_t TimeDecimals = 0;
    std::uint8_t SignalDecimals = 0;

    // Zoom and cursor.
    bool Zooming = false;
    bool Zoomed = false;
    ZoomRectangle ZoomRect;
    QString SavedXMinText, SavedXMaxText, SavedYMinText, SavedYMaxText;
    QString SavedStatus;
    bool CursorShown = false;
    std::int32_t CursorX = 0;
    std::int32_t CursorY = 0;

    /// max(1, round(xMax / period)), halves to even; the growth step of the point arrays.
    static std::int32_t capacityStep(double xMax, double period);

    /// Resets points, accumulators, bookkeeping and line continuity for a fresh Run.
    void freshStart(double xMax, const QString& startText);

    /// Appends one point (time, value), then grows PointCapacity by capacityStep when full.
    void storePoint(double time, double value, double xMax);

    /// Replaces the points by `values` at times i × Period (a loaded data file).
    void replacePoints(std::vector<double> values);
};

}  // namespace quendra
