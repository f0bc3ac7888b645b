#pragma once

#include <cstdint>
#include <vector>

namespace quendra {

/// The points of a measurement, in the order they were taken: point i has its time (s from the
/// start, i × period as the run adds it up) and its value (V as read; the zero line is never
/// subtracted). A missing point, a period in which nothing could be read, is held like any other:
/// at its exact time, with a quiet NaN as its value.
///
/// Times and values always have the same length, which is the number of points.
class PointStore {
public:
    /// Number of points (at most kMaxMeasurementPoints, so it fits).
    std::int32_t count() const { return static_cast<std::int32_t>(values_.size()); }
    bool empty() const { return values_.empty(); }
    const std::vector<double>& times() const { return times_; }
    const std::vector<double>& values() const { return values_; }

    /// Appends one point; storage grows geometrically. May throw std::bad_alloc, leaving the
    /// points as they were.
    void append(double time, double value);
    void clear();
    /// Replaces the points by `values` at times i × `period` (a loaded data file).
    void assignValues(std::vector<double> values, double period);
    /// Replaces the points by the pairs of `times` and `values`; the longer list is cut to the
    /// shorter (points recovered from a journal).
    void assign(std::vector<double> times, std::vector<double> values);

private:
    std::vector<double> times_;
    std::vector<double> values_;
};

}  // namespace quendra
