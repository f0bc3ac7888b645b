#include "analysis/peak_evaluation.h"

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

/// Point indexes beyond this are never reached by a measurement; it keeps the arithmetic of
/// absurd periods and cycle times in range.
constexpr std::int64_t kIndexCeiling = std::int64_t{1} << 62;

bool usableTiming(double period, double cycleTime) {
    return std::isfinite(period) && period > 0.0 && std::isfinite(cycleTime) && cycleTime > 0.0;
}

double pointTime(std::int64_t i, double period) { return static_cast<double>(i) * period; }

/// The cycle that point i lies in.
std::int64_t cycleOfPoint(std::int64_t i, double period, double cycleTime) {
    const double t = pointTime(i, period);
    const double guess = std::floor(t / cycleTime);
    if (!(guess < static_cast<double>(kIndexCeiling))) return kIndexCeiling;
    auto k = static_cast<std::int64_t>(std::max(guess, 0.0));
    while (k > 0 && t < static_cast<double>(k) * cycleTime) --k;
    while (t >= static_cast<double>(k + 1) * cycleTime) ++k;
    return k;
}

/// Points of a cycle between two times (inclusive), as a range of positions in the cycle.
struct Range {
    std::size_t begin = 0, end = 0;
    std::size_t size() const { return end - begin; }
};

Range rangeOf(const std::vector<double>& tau, TimeWindow w) {
    Range r;
    r.begin = static_cast<std::size_t>(std::lower_bound(tau.begin(), tau.end(), w.from) - tau.begin());
    r.end = static_cast<std::size_t>(std::upper_bound(tau.begin(), tau.end(), w.to) - tau.begin());
    if (r.end < r.begin) r.end = r.begin;
    return r;
}

struct Level {
    double time = 0.0, value = 0.0;
};

Level meanOf(const std::vector<double>& tau, std::span<const double> v, Range r) {
    Level m;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        m.time += tau[i];
        m.value += v[i];
    }
    const auto n = static_cast<double>(r.size());
    return {m.time / n, m.value / n};
}

/// Refines the apex at position j of `e` with the parabola through it and its two neighbours:
/// the offset of the vertex from tau[j] and the value there.
std::pair<double, double> parabolaApex(const std::vector<double>& tau, const std::vector<double>& e, std::size_t j) {
    const double u0 = tau[j - 1] - tau[j];
    const double u2 = tau[j + 1] - tau[j];
    const double d0 = e[j - 1] - e[j];
    const double d2 = e[j + 1] - e[j];
    if (!(u0 < 0.0) || !(u2 > 0.0)) return {0.0, e[j]};
    const double a = (d2 / u2 - d0 / u0) / (u2 - u0);
    const double b = d2 / u2 - a * u2;
    if (!(a < 0.0)) return {0.0, e[j]};
    const double u = std::clamp(-b / (2.0 * a), u0, u2);
    return {u, e[j] + b * u + a * u * u};
}

}  // namespace

double PeakResult::baselineAt(double t) const {
    if (baselineTime2 == baselineTime1) return baselineLevel1;
    return baselineLevel1 + (baselineLevel2 - baselineLevel1) * (t - baselineTime1) / (baselineTime2 - baselineTime1);
}

const char* peakFlagName(PeakFlag flag) {
    switch (flag) {
    case kNoPeak: return "no peak";
    case kClipped: return "clipped";
    case kGap: return "gap";
    case kDrift: return "drift";
    case kIncomplete: return "incomplete";
    case kNoBaseline: return "no baseline";
    }
    return "";
}

std::string peakFlagText(std::uint32_t flags) {
    std::string text;
    for (PeakFlag f : {kNoPeak, kClipped, kDrift, kIncomplete, kNoBaseline, kGap}) {
        if (!(flags & f)) continue;
        if (!text.empty()) text += ", ";
        text += peakFlagName(f);
    }
    return text;
}

std::int64_t cycleFirstPoint(std::int64_t k, double period, double cycleTime) {
    if (!usableTiming(period, cycleTime) || k <= 0) return 0;
    const double start = static_cast<double>(k) * cycleTime;
    const double guess = std::ceil(start / period);
    if (!(guess < static_cast<double>(kIndexCeiling))) return kIndexCeiling;
    auto i = static_cast<std::int64_t>(guess);
    while (i > 0 && pointTime(i - 1, period) >= start) --i;
    while (pointTime(i, period) < start) ++i;
    return i;
}

std::int64_t completeCycleCount(std::int64_t pointCount, double period, double cycleTime) {
    if (!usableTiming(period, cycleTime) || pointCount <= 0) return 0;
    // Cycle m-1 is complete when the first point of cycle m is stored or due next.
    const double end = pointTime(pointCount, period);
    const double guess = std::floor(end / cycleTime);
    if (!(guess < static_cast<double>(kIndexCeiling))) return kIndexCeiling;
    auto m = static_cast<std::int64_t>(std::max(guess, 0.0));
    while (m > 0 && cycleFirstPoint(m, period, cycleTime) > pointCount) --m;
    while (cycleFirstPoint(m + 1, period, cycleTime) <= pointCount) ++m;
    return m;
}

std::int64_t cyclesWithPoints(std::int64_t pointCount, double period, double cycleTime) {
    if (!usableTiming(period, cycleTime) || pointCount <= 0) return 0;
    return cycleOfPoint(pointCount - 1, period, cycleTime) + 1;
}

namespace {

PeakResult evaluateOne(std::span<const double> values, std::int64_t k, std::int64_t begin, std::int64_t end,
                       bool complete, double period, double cycleTime, const EvaluationSettings& s) {
    PeakResult r;
    r.cycle = k;
    r.cycleStart = static_cast<double>(k) * cycleTime;
    if (!complete) r.flags |= kIncomplete;

    // Points without a value are left out; the times of the others keep their order.
    std::vector<double> v, tau;
    v.reserve(static_cast<std::size_t>(end - begin));
    tau.reserve(v.capacity());
    for (std::int64_t i = begin; i < end; ++i) {
        const double value = values[static_cast<std::size_t>(i)];
        if (!std::isfinite(value)) {
            r.flags |= kGap;
            continue;
        }
        v.push_back(value);
        tau.push_back(pointTime(i, period) - r.cycleStart);
    }

    // Baseline: the line through the two windows' means.
    const Range w1 = rangeOf(tau, s.startBaseline);
    const Range w2 = rangeOf(tau, s.endBaseline);
    if (w1.size() == 0 || w2.size() == 0) r.flags |= kNoBaseline;
    const Range only = w1.size() ? w1 : w2;
    if (only.size()) {
        const Level l1 = meanOf(tau, v, only);
        const Level l2 = w1.size() && w2.size() ? meanOf(tau, v, w2) : l1;
        r.baselineTime1 = l1.time;
        r.baselineLevel1 = l1.value;
        r.baselineTime2 = l2.time;
        r.baselineLevel2 = l2.value;
    } else {
        r.baselineTime1 = s.startBaseline.from;
        r.baselineTime2 = s.endBaseline.to;
    }
    double squares = 0.0;
    std::size_t baselinePoints = 0;
    for (const Range& w : {w1, w2}) {
        for (std::size_t i = w.begin; i < w.end; ++i) {
            const double d = v[i] - r.baselineAt(tau[i]);
            squares += d * d;
        }
        baselinePoints += w.size();
    }
    // Two degrees of freedom went into the line.
    r.noise = baselinePoints > 2 ? std::sqrt(squares / static_cast<double>(baselinePoints - 2)) : 0.0;

    const TimeWindow window = s.peakWindow.value_or(TimeWindow{s.startBaseline.to, s.endBaseline.from});
    const Range p = rangeOf(tau, window);
    if (p.size() == 0) {
        r.flags |= kNoPeak;
        r.apexTime = std::numeric_limits<double>::quiet_NaN();
        r.signalToNoise = 0.0;
        return r;
    }

    std::vector<double> d(p.size());
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double value = v[p.begin + i];
        if (value <= s.lowLimit || value >= s.highLimit) r.flags |= kClipped;
        d[i] = value - r.baselineAt(tau[p.begin + i]);
        highest = std::max(highest, d[i]);
        lowest = std::min(lowest, d[i]);
    }
    double sign = 1.0;
    if (s.polarity == PeakPolarity::Negative || (s.polarity == PeakPolarity::Automatic && -lowest > highest))
        sign = -1.0;

    // Work on the excursion in the peak's direction, e ≥ 0 near the apex.
    std::vector<double> e(p.size());
    std::vector<double> t(tau.begin() + static_cast<std::ptrdiff_t>(p.begin),
                          tau.begin() + static_cast<std::ptrdiff_t>(p.end));
    std::size_t j = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        e[i] = sign * d[i];
        if (e[i] > e[j]) j = i;
    }
    auto [offset, apex] = j > 0 && j + 1 < p.size() ? parabolaApex(t, e, j) : std::pair{0.0, e[j]};
    r.apexTime = t[j] + offset;
    r.height = sign * apex;

    double area = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i) area += 0.5 * (d[i - 1] + d[i]) * (t[i] - t[i - 1]);
    r.area = area;

    // The parabola's apex can lie above twice the highest point (a sharp, lopsided top): then no
    // point around it reaches half the height, and there is no width to interpolate.
    if (apex > 0.0 && e[j] >= apex / 2.0) {
        const double half = apex / 2.0;
        std::size_t left = j, right = j;
        while (left > 0 && e[left - 1] >= half) --left;
        while (right + 1 < p.size() && e[right + 1] >= half) ++right;
        if (left > 0 && right + 1 < p.size()) {
            const double tl = t[left - 1] + (half - e[left - 1]) / (e[left] - e[left - 1]) * (t[left] - t[left - 1]);
            const double tr = t[right] + (e[right] - half) / (e[right] - e[right + 1]) * (t[right + 1] - t[right]);
            r.width = tr - tl;
        }
    }

    const double size = std::fabs(r.height);
    r.signalToNoise = r.noise > 0.0 ? size / r.noise : size > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (!(apex > 0.0) || apex < s.noPeakFactor * r.noise) r.flags |= kNoPeak;
    // Drift is a change of the baseline across the cycle that neither the noise accounts for nor
    // the peak dwarfs; a cycle without a peak has nothing to be wrong about. Against the height
    // alone, a peak near the noise (a blank, a trace) always drifted.
    const double change = std::fabs(r.baselineLevel2 - r.baselineLevel1);
    if (!r.has(kNoBaseline) && !r.has(kNoPeak) && change > kDriftNoiseFactor * r.noise && change > size / 10.0)
        r.flags |= kDrift;
    return r;
}

}  // namespace

std::vector<PeakResult> evaluateCycles(std::span<const double> values, double period, double cycleTime,
                                       std::int64_t first, std::int64_t last, const EvaluationSettings& settings) {
    std::vector<PeakResult> results;
    if (!usableTiming(period, cycleTime) || values.empty()) return results;
    const auto n = static_cast<std::int64_t>(values.size());
    std::int64_t i = cycleFirstPoint(std::max<std::int64_t>(first, 0), period, cycleTime);
    // Empty cycles (a cycle shorter than the period) are skipped by going from point to point.
    while (i < n) {
        const std::int64_t k = cycleOfPoint(i, period, cycleTime);
        if (k >= last) break;
        const std::int64_t next = cycleFirstPoint(k + 1, period, cycleTime);
        const bool complete = next <= n;
        results.push_back(evaluateOne(values, k, i, std::min(next, n), complete, period, cycleTime, settings));
        i = std::max(next, i + 1);
    }
    return results;
}

std::vector<PeakResult> evaluateMeasurement(std::span<const double> values, double period, double cycleTime,
                                            const EvaluationSettings& settings) {
    return evaluateCycles(values, period, cycleTime, 0, kIndexCeiling, settings);
}

}  // namespace quendra
