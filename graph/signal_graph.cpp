#include "signal_graph.h"

#include "base/numbers.h"
#include "graph/graph_view.h"
#include "graph/pixel_path.h"
#include "measurement/measurement_record.h"
#include "measurement/point_gaps.h"

#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quendra {

namespace {

const QColor kGrey(128, 128, 128);

/// Signal positions far outside the box are held at ±10000 pixels.
/// Anything not above −10000, NaN included, becomes −10000. Without branches where the processor
/// has min/max instructions: the walk over every stored point must not depend on how the code
/// happens to be laid out for its branches.
inline double clipPixel(double p) {
#if defined(__SSE2__)
    const __m128d low = _mm_max_sd(_mm_set_sd(p), _mm_set_sd(-10000.0));  // NaN gives the second
    return _mm_cvtsd_f64(_mm_min_sd(low, _mm_set_sd(10000.0)));
#else
    return std::min(std::max(-10000.0, p), 10000.0);
#endif
}

/// Qt's drawing code may leave the upper halves of the wide vector registers in use; on some
/// processors every plain SSE instruction after that pays for merging them, and the walk below
/// runs three times slower. Clearing them (where the processor has them) before a block costs
/// nothing worth measuring.
inline void clearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) __asm__ volatile("vzeroupper");
#endif
}

/// The walk of the damping filter over the stored points, a block at a time. A block is walked
/// in a function of its own without any call, so that the filter state, the open run and the
/// axis constants stay in registers; the drawing happens between blocks.
struct DampedWalk {
    const double* times;
    const double* values;
    double xMin, xScale, yMin, yScale, zero, factor, gain;
    int height;
    double damped;
    ColumnRun run;

    /// Walks points begin .. end-1; the points of the runs they close go to `closed` (at most
    /// four per point). Returns how many were written.
    [[gnu::noinline]] int step(std::size_t begin, std::size_t end, QPoint* closed) {
        clearUpperVectorState();
        double d = damped;
        ColumnRun r = run;
        int count = 0;
        for (std::size_t j = begin; j < end; ++j) {
            const double px = clipPixel((times[j] - xMin) * xScale);
            d = d * factor + gain * (values[j] - zero);
            const double py = clipPixel(yScale * (d - yMin));
            r.add(roundPixel(px), height - roundPixel(py), closed, count);
        }
        damped = d;
        run = r;
        return count;
    }
};

/// The path of one cycle of a step program (pump speeds or currents): a jump to each step's
/// level at its start, then a run at that level to its end (at most the cycle time).
template <typename Level>
std::vector<CyclePoint> stepProgramCycle(const std::vector<double>& times, std::int32_t count, double cycleTime,
                                         Level level) {
    std::vector<CyclePoint> cycle;
    double e = 0.0;
    for (std::int32_t j = 0;;) {
        cycle.push_back({e, level(j)});
        e = std::min(times[static_cast<std::size_t>(j)], cycleTime);
        cycle.push_back({e, level(j)});
        if (j + 1 == count) break;
        ++j;
        if (e == cycleTime) break;
    }
    return cycle;
}

template <typename Level>
void drawStepProgram(QImage& canvas, const MeasurementRecord& record, const GraphView& view,
                     const std::vector<double>& times, std::size_t valueCount, std::int32_t count, std::uint32_t color,
                     Level level) {
    count = std::min<std::int32_t>(count, static_cast<std::int32_t>(std::min(times.size(), valueCount)));
    if (count <= 0) return;
    const double cycleTime = effectiveCycleTime(record.CycleTime);
    const std::vector<CyclePoint> cycle = stepProgramCycle(times, count, cycleTime, level);
    const TimeAxis axis{record.XMin, view.XScale, canvas.width()};
    // Cycle 0 is always drawn; further cycles while their start is not beyond the axis end.
    const std::int64_t lastCycle = std::max<std::int64_t>(0, lastCycleStartingBy(record.XMax, cycleTime));
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    LineBatch batch(painter);
    ReducedPolyline line(batch);
    drawRepeatedCycles(line, cycle, cycleTime, lastCycle, axis);
}

}  // namespace

double effectiveCycleTime(double cycleTime) { return cycleTime > 0.0 ? cycleTime : kFallbackCycleTime; }

double dampingFactor(double value, int unitIndex, double period) {
    double factor = value;
    if (unitIndex == 0) {
        factor = value / 100.0;
    } else if (unitIndex == 1) {
        if (value > 0.0) factor = std::exp(-1000.0 * period / value);
    } else if (unitIndex == 2) {
        if (value > 0.0) factor = std::exp(-period / value);
    }
    if (!(factor >= 0.0)) factor = 0.0;
    if (factor > 1.0) factor = 1.0;
    return factor;
}

std::vector<GridLine> gridLines(double yMin, double yMax, double yScale, int height) {
    std::vector<GridLine> lines;
    double s = std::fabs(yMax - yMin);
    // An axis too wide or too narrow for a double has no grid (the decade search would not end).
    if (!(s > 0.0) || !std::isfinite(s)) return lines;
    double d = 1.0;
    while (s < 10.0) {
        s *= 10.0;
        d *= 10.0;
    }
    while (s >= 100.0) {
        s /= 10.0;
        d /= 10.0;
    }
    if (!std::isfinite(d) || d == 0.0) return lines;
    double step = 1.0 / d;
    if (s >= 20.0) step = 2.0 / d;
    if (s >= 50.0) step = 5.0 / d;
    if (yMin > yMax) step = -step;
    const double first = roundHalfEven(yMin / step);
    const double last = roundHalfEven(yMax / step);
    if (!(std::fabs(first) < 1e15 && std::fabs(last) < 1e15 && last - first <= 1000.0)) return lines;
    std::int64_t i = static_cast<std::int64_t>(first);
    do {
        const int y = height - roundToInt((static_cast<double>(i) * step - yMin) * yScale);
        if (y > 0) lines.push_back({y, i == 0});
        ++i;
    } while (i <= static_cast<std::int64_t>(last));
    return lines;
}

bool zeroLabelVisible(const MeasurementRecord& record) { return record.YMax * record.YMin < 0.0; }

int zeroLabelTop(const MeasurementRecord& record, const GraphView& view, int signalBoxTop) {
    return roundToInt(record.YMax * view.YScale) + signalBoxTop - 6;
}

void drawCycleLines(QImage& canvas, const MeasurementRecord& record, const GraphView& view) {
    const double cycleTime = effectiveCycleTime(record.CycleTime);
    const TimeAxis axis{record.XMin, view.XScale, canvas.width()};
    const std::int64_t lastMark = firstCycleEndReaching(record.XMax, cycleTime);
    QPainter painter(&canvas);
    painter.setPen(pixelPen(kGrey, Qt::DotLine));
    const int h = canvas.height();
    for (int x : cycleMarkColumns(cycleTime, lastMark, axis)) painter.drawLine(x, 0, x, h);
}

void drawGrid(QImage& canvas, const MeasurementRecord& record, const GraphView& view) {
    QPainter painter(&canvas);
    const QPen solid = pixelPen(kGrey);
    const QPen dotted = pixelPen(kGrey, Qt::DotLine);
    for (const GridLine& g : gridLines(record.YMin, record.YMax, view.YScale, canvas.height())) {
        painter.setPen(g.solid ? solid : dotted);
        painter.drawLine(0, g.y, canvas.width(), g.y);
    }
}

void drawPumpLine(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color) {
    const double h = canvas.height();
    drawStepProgram(canvas, record, view, record.PumpStepTimes, record.PumpStepSpeeds.size(), record.PumpStepCount,
                    color, [&](std::int32_t j) {
                        return roundToInt(h * 0.005 * (100.0 - record.PumpStepSpeeds[static_cast<std::size_t>(j)]));
                    });
}

void drawCurrentLine(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color) {
    const int h = canvas.height();
    drawStepProgram(canvas, record, view, record.CurrentStepTimes, record.CurrentSteps.size(), record.CurrentStepCount,
                    color, [&](std::int32_t j) {
                        return h - roundToInt((record.CurrentSteps[static_cast<std::size_t>(j)] - view.CurrentLineMin) *
                                              view.CurrentLineScale);
                    });
}

void drawSignalLine(QImage& canvas, const MeasurementRecord& record, GraphView& view, std::uint32_t color) {
    const std::size_t n = record.Points.values().size();
    if (n == 0) return;
    const int h = canvas.height();
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    LineBatch batch(painter);
    ReducedPolyline line(batch);

    const double* times = record.Points.times().data();
    const double* values = record.Points.values().data();
    const double xMin = record.XMin, xScale = view.XScale;
    const double yMin = record.YMin, yScale = view.YScale;
    const double zero = record.ZeroLine;
    const double factor = record.DampingFactor, gain = record.DampingGain;
    constexpr std::size_t kBlock = 1024;
    std::array<QPoint, 4 * kBlock> closed;

    // A missing point breaks the line: every stretch of measured points is a line of its own, its
    // filter starting afresh, so nothing is drawn across time that nobody measured.
    double damped = 0.0;
    bool drawn = false;
    for (std::size_t first = 0; first < n;) {
        if (isMissing(values[first])) {
            ++first;
            continue;
        }
        const std::size_t end = static_cast<std::size_t>(
            std::find_if(values + first, values + n, [](double v) { return isMissing(v); }) - values);
        // The first point is placed with one filter step from itself and then restarts the filter,
        // so the line begins at the first value rather than rising to it from zero.
        damped = values[first] - zero;
        const double px = clipPixel((times[first] - xMin) * xScale);
        const double py = clipPixel(yScale * (damped * factor + gain * (values[first] - zero) - yMin));
        line.moveTo(roundPixel(px), h - roundPixel(py));
        DampedWalk walk{times, values, xMin, xScale, yMin, yScale, zero, factor, gain, h, damped, line.run()};
        for (std::size_t start = first + 1; start < end; start += kBlock) {
            const int count = walk.step(start, std::min(end, start + kBlock), closed.data());
            line.resume(walk.run, closed.data(), count);
        }
        damped = walk.damped;
        drawn = true;
        first = end;
    }
    line.finish();
    batch.flush();
    if (!drawn || isMissing(values[n - 1])) {
        // The live line goes on from a break.
        view.LastPointX = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    view.DampedValue = damped;
    view.LastPointX = clipPixel((times[n - 1] - xMin) * xScale);
    view.LastPointY = clipPixel(yScale * (damped - yMin));
}

double PeakMark::baselineAt(double time) const {
    const double span = baselineEndTime - baselineStartTime;
    if (!(span != 0.0)) return baselineStartLevel;
    return baselineStartLevel + (baselineEndLevel - baselineStartLevel) * (time - baselineStartTime) / span;
}

std::uint32_t peakMarkColor(const GraphColors& colors) {
    const auto distance = [](std::uint32_t a, std::uint32_t b) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu));
        return sum;
    };
    // Red, magenta, orange, black, white: one of them always stands apart from both colours.
    constexpr std::uint32_t kCandidates[] = {0x0000FFu, 0xFF00FFu, 0x0080FFu, 0x000000u, 0xFFFFFFu};
    for (std::uint32_t c : kCandidates)
        if (distance(c, colors.Bkg) >= 200 && distance(c, colors.SignalLine) >= 200) return c;
    return distance(0x000000u, colors.Bkg) >= distance(0xFFFFFFu, colors.Bkg) ? 0x000000u : 0xFFFFFFu;
}

void drawPeakMarks(QImage& canvas, const MeasurementRecord& record, const GraphView& view,
                   const std::vector<PeakMark>& marks, std::uint32_t color) {
    if (marks.empty()) return;
    const int h = canvas.height();
    const auto x = [&](double t) { return roundPixel(clipPixel((t - record.XMin) * view.XScale)); };
    const auto y = [&](double level) {
        return h - roundPixel(clipPixel((level - record.ZeroLine - record.YMin) * view.YScale));
    };
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    for (const PeakMark& m : marks) {
        painter.drawLine(x(m.baselineStartTime), y(m.baselineStartLevel), x(m.baselineEndTime), y(m.baselineEndLevel));
        if (!m.hasApex) continue;
        const int ax = x(m.apexTime);
        const int ay = y(m.apexLevel);
        painter.drawLine(ax, y(m.baselineAt(m.apexTime)), ax, ay);
        painter.drawLine(ax - 3, ay, ax + 3, ay);
    }
}

void drawSignalGraph(QImage& canvas, const MeasurementRecord& record, GraphView& view,
                     const SignalGraphOptions& options) {
    canvas.fill(colorFromValue(options.colors.Bkg));
    {
        QPainter painter(&canvas);
        painter.setPen(pixelPen(Qt::black));
        painter.drawRect(0, 0, canvas.width() - 1, canvas.height() - 1);
    }
    drawCycleLines(canvas, record, view);
    drawGrid(canvas, record, view);
    if (options.showPump && record.PumpStepCount > 0) drawPumpLine(canvas, record, view, options.colors.PumpLine);
    if (options.showCurrent && record.CurrentStepCount > 0)
        drawCurrentLine(canvas, record, view, options.colors.CurrentLine);
    drawSignalLine(canvas, record, view, options.colors.SignalLine);
    drawPeakMarks(canvas, record, view, options.peakMarks, peakMarkColor(options.colors));
}

void drawLivePoint(QImage& canvas, const MeasurementRecord& record, GraphView& view, std::uint32_t color, double time,
                   double value, bool firstPoint) {
    if (isMissing(value)) {
        // The line breaks here; the next measured point begins it again.
        view.LastPointX = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    firstPoint = firstPoint || isMissing(view.LastPointX);
    const int h = canvas.height();
    const double px = clipPixel((time - record.XMin) * view.XScale);
    if (firstPoint) {
        view.DampedValue = value;
        const double damped = view.DampedValue * record.DampingFactor + value * record.DampingGain;
        view.LastPointX = px;
        view.LastPointY = clipPixel((damped - record.YMin) * view.YScale);
        return;
    }
    view.DampedValue = view.DampedValue * record.DampingFactor + value * record.DampingGain;
    const double py = clipPixel((view.DampedValue - record.YMin) * view.YScale);
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    painter.drawLine(roundPixel(clipPixel(view.LastPointX)), h - roundPixel(clipPixel(view.LastPointY)), roundPixel(px),
                     h - roundPixel(py));
    view.LastPointX = px;
    view.LastPointY = py;
}

}  // namespace quendra
