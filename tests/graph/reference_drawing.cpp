/*
 * Draws the signal, pump, current, valve and cycle lines of a GraphedRecord and counts the pixels
 * in which two images differ. Each drawing function opens its own painter on the caller's canvas
 * and only reads the record. The step, valve and cycle lines restart at multiples of CycleTime,
 * which must be positive for their loops to get past a positive XMax.
 */
#include "reference_drawing.h"

#include "base/numbers.h"
#include "graph/graph_colors.h"
#include "graph/pixel_path.h"
#include "graph_fixture.h"

#include <QPainter>

#include <algorithm>

namespace quendra::test {

namespace {

double clip(double p) {
    if (p > 10000.0) p = 10000.0;
    // The negated test also catches NaN, which ends at -10000 and so can still be rounded to an
    // int.
    if (!(p >= -10000.0)) p = -10000.0;
    return p;
}

// Clamping before rounding keeps a time far off the axis within the range of an int.
int xAt(const GraphedRecord& r, double t) { return roundToInt(std::clamp((t - r.XMin) * r.XScale, -1e7, 1e7)); }

}  // namespace

QImage blankCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void referenceSignalLine(QImage& canvas, const GraphedRecord& r, std::uint32_t color) {
    if (r.Points.count() <= 0) return;
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    const int h = canvas.height();
    double damped = r.Points.values()[0] - r.ZeroLine;
    QPoint previous;
    for (int j = 0; j < r.Points.count(); ++j) {
        const double px = clip((r.Points.times()[j] - r.XMin) * r.XScale);
        damped = damped * r.DampingFactor + r.DampingGain * (r.Points.values()[j] - r.ZeroLine);
        const double py = clip(r.YScale * (damped - r.YMin));
        const QPoint point(roundToInt(px), h - roundToInt(py));
        if (j == 0) {
            // The first point shows one filter step, but the filter then restarts from the
            // undamped first value. With factor and gain 0.5 and values 0 and 0.1, the second
            // point is drawn at 0.05.
            damped = r.Points.values()[0] - r.ZeroLine;
        } else {
            painter.drawLine(previous, point);
        }
        previous = point;
    }
}

void referenceStepLine(QImage& canvas, const GraphedRecord& r, bool current, std::uint32_t color) {
    const std::vector<double>& times = current ? r.CurrentStepTimes : r.PumpStepTimes;
    const std::int32_t count = current ? r.CurrentStepCount : r.PumpStepCount;
    const int h = canvas.height();
    auto level = [&](int j) {
        if (current) return h - roundToInt((r.CurrentSteps[j] - r.CurrentLineMin) * r.CurrentLineScale);
        // Speed 100 lies on row 0 and -100 on row h; for h = 164, -50 gives 0.82 * 150 = 123.
        return roundToInt(h * 0.005 * (100.0 - r.PumpStepSpeeds[j]));
    };
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    const double cycle = r.CycleTime;
    QPoint at(xAt(r, 0.0), level(0));
    auto lineTo = [&](QPoint next) {
        painter.drawLine(at, next);
        at = next;
    };
    for (std::int64_t k = 0; k == 0 || static_cast<double>(k) * cycle <= r.XMax; ++k) {
        const double c = static_cast<double>(k) * cycle;
        double e = 0.0;
        for (int j = 0;;) {
            // This call draws the jump from the previous level, the next one the flat run to the
            // step's end. Times {10, 30, 30} in a 30 s cycle give runs 0 to 10 and 10 to 30; the
            // third step is left out.
            lineTo(QPoint(xAt(r, c + e), level(j)));
            e = std::min(times[j], cycle);
            lineTo(QPoint(xAt(r, c + e), level(j)));
            if (j + 1 == count) break;
            ++j;
            if (e == cycle) break;
        }
    }
}

void referenceValveLines(QImage& canvas, const GraphedRecord& r, std::uint32_t color) {
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    const double cycle = r.CycleTime;
    for (int v = 0; v < kValveCount; ++v) {
        if (!r.ValveUsed[v]) continue;
        const int closed = r.ValveLineTop[v] - 35;
        QPoint at(xAt(r, 0.0), closed);
        auto lineTo = [&](QPoint next) {
            painter.drawLine(at, next);
            at = next;
        };
        for (std::int64_t c = 0; static_cast<double>(c) * cycle <= r.XMax; ++c) {
            const double start = static_cast<double>(c) * cycle;
            int level = closed;
            double acc = 0.0;
            for (int k = 0; k <= 4999; ++k) {
                const double prev = acc;
                acc = prev + r.ValveGraph[v][k];
                // A zero duration at k = 0 opens the valve at the cycle start; a later one ends
                // the table and holds the level to the cycle end. {10, 20, 0} in a 60 s cycle is
                // open from 10 to 30 s.
                if (acc == prev && k > 0) acc = cycle;
                if (acc > cycle) acc = cycle;
                lineTo(QPoint(xAt(r, start + prev), level));
                lineTo(QPoint(xAt(r, start + acc), level));
                level = level == closed ? closed - 8 : closed;
                if (acc >= cycle) break;
            }
        }
    }
}

void referenceCycleLines(QImage& canvas, const GraphedRecord& r) {
    QPainter painter(&canvas);
    painter.setPen(pixelPen(QColor(128, 128, 128), Qt::DotLine));
    for (std::int64_t k = 1;; ++k) {
        const double t = static_cast<double>(k) * r.CycleTime;
        const int x = xAt(r, t);
        painter.drawLine(x, 0, x, canvas.height());
        // Tested after drawing: a 30 s cycle with XMax 100 still draws the line at 120 s.
        if (t >= r.XMax) break;
    }
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace quendra::test
