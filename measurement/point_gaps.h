#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace quendra {

/// The value of a missing point: a point that was due while the acquisition was held up and that
/// nobody measured. It keeps its place and its time; only its value is missing.
inline constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();

/// True for the value of a missing point (any NaN: nothing else in a measurement is one).
inline bool isMissing(double value) { return value != value; }

/// One run of consecutive missing points.
struct PointGap {
    std::int64_t firstIndex = 0;  ///< 0-based index of its first missing point
    std::int64_t points = 0;      ///< missing points in it (>= 1)
    double start = 0.0;           ///< time of its first missing point (s)
    double length = 0.0;          ///< points × the spacing of the points (s)
};

/// The gaps among `values` (points at `times`, s; `period` the spacing when a gap runs to the end).
std::vector<PointGap> pointGaps(const std::vector<double>& times, const std::vector<double>& values, double period);

/// Number of missing points among `values`.
std::int64_t missingPointCount(const std::vector<double>& values);

/// A time span in seconds, rounded to the resolution of `period` (its decimal places, at most
/// six) and without trailing zeros: "10" for 100 points of 0.1 s, "0.3", "1.25".
QString secondsAtPeriod(double seconds, double period);

}  // namespace quendra
