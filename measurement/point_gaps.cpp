/*
 * Finds the runs of missing points in a measurement, counts missing points and words a time span
 * for display. Missing points are recognised by their NaN value alone.
 */
#include "measurement/point_gaps.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace quendra {

std::vector<PointGap> pointGaps(const std::vector<double>& times, const std::vector<double>& values, double period) {
    std::vector<PointGap> gaps;
    // Points beyond the shorter list are ignored.
    const std::size_t n = std::min(times.size(), values.size());
    // No step in the loop header: i moves by one past a measured point and jumps to the end of a
    // gap.
    for (std::size_t i = 0; i < n;) {
        if (!isMissing(values[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && isMissing(values[end])) ++end;
        // With points 3 and 4 missing at 0.3 s and 0.4 s and point 5 measured at 0.5 s, the gap
        // has two points and a length of 0.2 s.
        PointGap gap;
        gap.firstIndex = static_cast<std::int64_t>(i);
        gap.points = static_cast<std::int64_t>(end - i);
        gap.start = times[i];
        // The gap reaches to the next point that was measured.
        gap.length = end < n ? times[end] - times[i] : static_cast<double>(gap.points) * period;
        gaps.push_back(gap);
        i = end;
    }
    return gaps;
}

std::int64_t missingPointCount(const std::vector<double>& values) {
    return std::count_if(values.begin(), values.end(), [](double v) { return isMissing(v); });
}

QString secondsAtPeriod(double seconds, double period) {
    int decimals = 0;
    // The decimal places the period is typed to: 0.1 s has one, 0.025 s three.
    while (decimals < 6 &&
           std::fabs(period * std::pow(10.0, decimals) - std::round(period * std::pow(10.0, decimals))) >
               1e-6 * period * std::pow(10.0, decimals))
        ++decimals;
    QString text = formatFixedQ(seconds, decimals);
    // Without this test a whole number would lose digits: "100" would become "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

}  // namespace quendra
