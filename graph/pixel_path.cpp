#include "pixel_path.h"

#include "base/numbers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

constexpr double kMaxCycles = 1e15;

/// A cycle number from a real, bounded so that the conversion is defined.
std::int64_t boundedCycle(double k) {
    if (std::isnan(k)) return 0;
    return static_cast<std::int64_t>(std::clamp(k, -kMaxCycles, kMaxCycles));
}

}  // namespace

QPen pixelPen(const QColor& color, Qt::PenStyle style) {
    QPen pen(color);
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setStyle(style);
    return pen;
}

void LineBatch::flush() {
    if (count_ > 0) painter_.drawLines(lines_.data(), count_);
    count_ = 0;
}

void ReducedPolyline::draw(const QPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        if (hasPrevious_) out_.add(previous_.x(), previous_.y(), points[i].x(), points[i].y());
        previous_ = points[i];
        hasPrevious_ = true;
    }
}

int TimeAxis::x(double t) const { return roundToInt(std::clamp(position(t), -kFar, kFar)); }

std::int64_t lastCycleStartingBy(double limit, double cycleTime) {
    if (!(limit >= 0.0)) return -1;
    std::int64_t k = boundedCycle(std::floor(limit / cycleTime));
    if (k >= static_cast<std::int64_t>(kMaxCycles)) return k;
    // The quotient may be off by one ulp either way; settle it on the products themselves.
    while (k > 0 && static_cast<double>(k) * cycleTime > limit) --k;
    while (static_cast<double>(k + 1) * cycleTime <= limit) ++k;
    return k;
}

std::int64_t firstCycleEndReaching(double limit, double cycleTime) {
    std::int64_t k = std::max<std::int64_t>(1, boundedCycle(std::ceil(limit / cycleTime)));
    if (k >= static_cast<std::int64_t>(kMaxCycles)) return k;
    while (k > 1 && static_cast<double>(k - 1) * cycleTime >= limit) --k;
    while (static_cast<double>(k) * cycleTime < limit) ++k;
    return k;
}

namespace {

/// The cycle numbers first..last whose times can reach the pixels -2 .. width+2 of the axis,
/// widened by two cycles on each side. Cycles outside lie wholly outside the box.
void visibleCycles(const TimeAxis& axis, double cycleTime, double offsetMin, double offsetMax, std::int64_t& first,
                   std::int64_t& last) {
    if (!(std::isfinite(axis.scale) && axis.scale != 0.0)) return;  // every cycle may be in view
    const double t1 = axis.min + (-2.0) / axis.scale;
    const double t2 = axis.min + (axis.width + 2.0) / axis.scale;
    const double lo = std::min(t1, t2);
    const double hi = std::max(t1, t2);
    first = std::max(first, boundedCycle(std::floor((lo - offsetMax) / cycleTime)) - 2);
    last = std::min(last, boundedCycle(std::ceil((hi - offsetMin) / cycleTime)) + 2);
}

}  // namespace

void drawRepeatedCycles(ReducedPolyline& line, const std::vector<CyclePoint>& cycle, double cycleTime,
                        std::int64_t lastCycle, const TimeAxis& axis) {
    if (cycle.empty() || lastCycle < 0) return;
    double offsetMin = cycle.front().offset;
    double offsetMax = offsetMin;
    for (const CyclePoint& p : cycle) {
        offsetMin = std::min(offsetMin, p.offset);
        offsetMax = std::max(offsetMax, p.offset);
    }
    std::int64_t first = 0;
    std::int64_t last = lastCycle;
    visibleCycles(axis, cycleTime, offsetMin, offsetMax, first, last);
    first = std::max<std::int64_t>(first, 0);

    // Segments among points left of the box (or right of it) draw nothing, so the line may start
    // at the first cycle that can be seen.
    auto wholeInColumn = [&](std::int64_t k, int column) {
        const double start = static_cast<double>(k) * cycleTime;
        return axis.x(start + offsetMin) == column && axis.x(start + offsetMax) == column;
    };
    bool started = false;
    for (std::int64_t k = first; k <= last; ++k) {
        const double start = static_cast<double>(k) * cycleTime;
        for (const CyclePoint& p : cycle) {
            const int x = axis.x(start + p.offset);
            if (started) {
                line.lineTo(x, p.y);
            } else {
                line.moveTo(x, p.y);
                started = true;
            }
        }
        // A cycle inside one column repeats the rows the column already holds; of a run of such
        // cycles only the last one matters (it ends the run where the next cycle goes on).
        const int column = axis.x(start + offsetMin);
        if (k < last && axis.x(start + offsetMax) == column && wholeInColumn(k + 1, column)) {
            std::int64_t lo = k + 1;
            std::int64_t hi = last;
            while (lo < hi) {
                const std::int64_t mid = lo + (hi - lo + 1) / 2;
                if (wholeInColumn(mid, column)) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            k = lo - 1;
        }
    }
}

std::vector<int> cycleMarkColumns(double cycleTime, std::int64_t lastMark, const TimeAxis& axis) {
    std::vector<int> columns;
    std::int64_t first = 1;
    std::int64_t last = lastMark;
    visibleCycles(axis, cycleTime, 0.0, 0.0, first, last);
    first = std::max<std::int64_t>(first, 1);
    if (first > last) return columns;
    auto add = [&](int x) {
        if (x < 0 || x >= axis.width) return;
        if (!columns.empty() && columns.back() == x) return;
        columns.push_back(x);
    };
    const std::int64_t count = last - first + 1;
    if (count <= 4 * static_cast<std::int64_t>(axis.width) + 16) {
        for (std::int64_t k = first; k <= last; ++k) add(axis.x(static_cast<double>(k) * cycleTime));
        if (axis.scale < 0) std::reverse(columns.begin(), columns.end());
        return columns;
    }
    // More than four marks to a column: with such even spacing every column between the first
    // and the last mark holds one.
    const int a = axis.x(static_cast<double>(first) * cycleTime);
    const int b = axis.x(static_cast<double>(last) * cycleTime);
    for (int x = std::max(0, std::min(a, b)); x <= std::min(axis.width - 1, std::max(a, b)); ++x) columns.push_back(x);
    return columns;
}

}  // namespace quendra
