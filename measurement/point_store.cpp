/*
 * Changes the time list and the value list together, so that both keep the same length.
 */
#include "measurement/point_store.h"

#include <algorithm>

namespace quendra {

void PointStore::append(double time, double value) {
    times_.push_back(time);
    try {
        values_.push_back(value);
    } catch (...) {
        // Takes the time back when storing the value failed, or the lists would differ by one.
        times_.pop_back();
        throw;
    }
}

void PointStore::clear() {
    times_.clear();
    values_.clear();
}

void PointStore::assignValues(std::vector<double> values, double period) {
    // Built aside first, so a failed allocation leaves the old points in place.
    std::vector<double> times(values.size());
    for (std::size_t i = 0; i < times.size(); ++i) times[i] = static_cast<double>(i) * period;
    times_ = std::move(times);
    values_ = std::move(values);
}

void PointStore::assign(std::vector<double> times, std::vector<double> values) {
    const std::size_t n = std::min(times.size(), values.size());
    times.resize(n);
    values.resize(n);
    times_ = std::move(times);
    values_ = std::move(values);
}

}  // namespace quendra
