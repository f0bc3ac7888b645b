#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quendra {

/// A span of time within a cycle, seconds from the cycle start; `from` ≤ `to`.
struct TimeWindow {
    double from = 0.0;
    double to = 0.0;

    bool operator==(const TimeWindow&) const = default;
};

/// Which way the peak of a cycle goes from the baseline.
enum class PeakPolarity : std::uint8_t {
    Automatic,  ///< the larger excursion, up or down
    Positive,
    Negative,
};

/// How each cycle of a measurement is evaluated. Every time is seconds from the cycle start.
struct EvaluationSettings {
    /// Where the baseline is taken before the peak; defaults fit the simulated rig's peaks.
    TimeWindow startBaseline{0.0, 2.0};
    /// Where the baseline is taken after the peak.
    TimeWindow endBaseline{27.0, 30.0};
    /// Where the peak is searched and integrated; empty: from the end of the start baseline to
    /// the beginning of the end baseline.
    std::optional<TimeWindow> peakWindow;
    PeakPolarity polarity = PeakPolarity::Automatic;
    /// A peak lower than this many times the baseline noise is "no peak" (≥ 0).
    double noPeakFactor = 3.0;
    /// The converter's lowest and highest reading in volts; a point at or beyond either inside
    /// the peak window makes the cycle "clipped". Infinite: no check.
    double lowLimit = -std::numeric_limits<double>::infinity();
    double highLimit = std::numeric_limits<double>::infinity();

    bool operator==(const EvaluationSettings&) const = default;
};

/// What can be wrong with the result of a cycle (bits of PeakResult::flags).
enum PeakFlag : std::uint32_t {
    kNoPeak = 1u << 0,      ///< height below noPeakFactor × noise
    kClipped = 1u << 1,     ///< a point at the converter's limit inside the peak window
    kDrift = 1u << 2,       ///< over the cycle the baseline moved by more than kDriftNoiseFactor
                            ///< × noise and more than a tenth of the height (judged only where
                            ///< there is a peak)
    kIncomplete = 1u << 3,  ///< the stored points end before the cycle does (stopped or cut off)
    kNoBaseline = 1u << 4,  ///< a baseline window holds no point of the cycle
    kGap = 1u << 5,         ///< the cycle holds points without a value (missing or unreadable),
                            ///< which the evaluation passes over
};

/// How many times the baseline noise the two baseline levels of a cycle must differ by to be
/// drift: a change that the point-to-point scatter accounts for is noise, whatever the height.
inline constexpr double kDriftNoiseFactor = 10.0;

/// Signal-to-noise ratio from which a peak is quantified (the LOQ's 10 × noise): below it a drifting
/// baseline is a warning on the row, not a reason to leave it out.
inline constexpr double kQuantifiableSignalToNoise = 10.0;

/// Flags whose rows stay in the table but are left out of the statistics and the calibration
/// unless the calibration settings keep them.
inline constexpr std::uint32_t kDoubtfulFlags = kClipped | kGap | kDrift;

/// The peak of one cycle. Height and area carry the sign of the peak (negative peaks are
/// negative). Values that cannot be measured are NaN.
struct PeakResult {
    std::int64_t cycle = 0;                                   ///< 0-based cycle number
    double cycleStart = 0.0;                                  ///< s, cycle × cycle time
    double apexTime = 0.0;                                    ///< s from the cycle start, parabola-refined
    double height = 0.0;                                      ///< V above the baseline at the apex
    double area = 0.0;                                        ///< V·s between signal and baseline over the peak window
    double width = std::numeric_limits<double>::quiet_NaN();  ///< s at half height
    double noise = 0.0;           ///< V, standard deviation of the baseline points about the baseline
    double signalToNoise = 0.0;   ///< |height| / noise; infinite without noise
    double baselineTime1 = 0.0;   ///< s from the cycle start: mean time of the start window
    double baselineLevel1 = 0.0;  ///< V, mean of the start window
    double baselineTime2 = 0.0;   ///< s from the cycle start: mean time of the end window
    double baselineLevel2 = 0.0;  ///< V, mean of the end window
    std::uint32_t flags = 0;      ///< PeakFlag bits

    bool has(PeakFlag f) const { return (flags & f) != 0; }
    /// The baseline level at `t` seconds from the cycle start, V.
    double baselineAt(double t) const;
    /// Usable for statistics and calibration: a whole cycle with both baselines.
    bool usable() const { return !has(kIncomplete) && !has(kNoBaseline); }
};

/// The text of one flag: "no peak", "clipped", "drift", "incomplete", "no baseline" or "gap".
const char* peakFlagName(PeakFlag flag);
/// The texts of the set flags in bit order, joined by ", "; empty when none is set.
std::string peakFlagText(std::uint32_t flags);

/// Point i of a measurement lies at i × period seconds, the time the data file reader gives it;
/// cycle k holds the points with k × cycleTime ≤ i × period < (k+1) × cycleTime.

/// Index of the first point at or after cycle `k`'s start (k ≥ 0).
std::int64_t cycleFirstPoint(std::int64_t k, double period, double cycleTime);

/// Cycles of which every point is stored when `pointCount` points are: cycle k counts when the
/// first point of cycle k+1 is at index pointCount or below.
std::int64_t completeCycleCount(std::int64_t pointCount, double period, double cycleTime);

/// Cycles that hold at least one of `pointCount` points.
std::int64_t cyclesWithPoints(std::int64_t pointCount, double period, double cycleTime);

/// Evaluates cycles `first` to `last` − 1 of a measurement whose point values (V) are `values`.
/// A cycle whose points end early is "incomplete". Depends on nothing but its arguments, so a
/// measurement evaluated while it runs and after it was saved and opened gives the same results.
/// A period or cycle time that is not positive and finite gives no result. Values that are not
/// finite (NaN marks a point without a value) are passed over, and flag their cycle "gap".
std::vector<PeakResult> evaluateCycles(std::span<const double> values, double period, double cycleTime,
                                       std::int64_t first, std::int64_t last, const EvaluationSettings& settings);

/// Every cycle that holds at least one point.
std::vector<PeakResult> evaluateMeasurement(std::span<const double> values, double period, double cycleTime,
                                            const EvaluationSettings& settings);

}  // namespace quendra
