#include "axis_scaling.h"

#include "base/numbers.h"
#include "graph/graph_view.h"
#include "measurement/measurement_record.h"

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

template <std::size_t N>
bool unitFactor(const std::array<UnitFactor, N>& units, int index, double& factor) {
    if (index < 0 || index >= static_cast<int>(N)) return false;
    factor = units[static_cast<std::size_t>(index)].factor;
    return true;
}

/// Decimals from the size of the larger bound and from the span relative to it. Every loop tests
/// after its step and is capped by the count of decimals, so none runs longer than a few steps
/// whatever the bounds (also infinite or NaN ones).
std::uint8_t decimalsFor(double min, double max, double unitFactor, int sizeCap, int spanCap) {
    int d = 4;
    const double larger = std::max(std::fabs(min), std::fabs(max));
    double m = larger / unitFactor;
    if (m > 10) {
        do {
            m /= 10;
            --d;
        } while (!(m <= 10 || d == 0));
    }
    if (!(m > 1)) {
        do {
            m *= 10;
            ++d;
        } while (!(m > 1 || d >= sizeCap));
    }
    double r = std::fabs(max - min) / larger;
    if (r < 0.1) {
        do {
            r *= 10;
            ++d;
        } while (!(r >= 0.1 || d >= spanCap));
    }
    return static_cast<std::uint8_t>(d);
}

struct AxisBounds {
    double& min;
    double& max;
    double& scale;
    double& unitFactor;
};

template <std::size_t N>
bool readAxis(const QString& minText, const QString& maxText, int unitIndex, const std::array<UnitFactor, N>& units,
              int pixels, AxisBounds axis) {
    axis.min = 0.0;
    axis.max = 1.0;
    const double a = numberValue(minText);
    const double b = numberValue(maxText);
    if (a == b) return false;
    unitFactor(units, unitIndex, axis.unitFactor);
    axis.min = a * axis.unitFactor;
    axis.max = b * axis.unitFactor;
    axis.scale = pixels / (axis.max - axis.min);
    return true;
}

}  // namespace

std::uint8_t timeDecimals(double min, double max, double unitFactor) {
    return decimalsFor(min, max, unitFactor, 5, 10);
}

std::uint8_t signalDecimals(double min, double max, double unitFactor) {
    return decimalsFor(min, max, unitFactor, 6, 5);
}

AxisLabelsChanged scaleAxes(const AxisTexts& texts, MeasurementAxes& r, GraphView& view) {
    AxisLabelsChanged changed;
    changed.time = readAxis(texts.timeMin, texts.timeMax, texts.timeUnit, TimeUnits, texts.width,
                            {r.XMin, r.XMax, view.XScale, r.XUnitFactor});
    r.TimeDecimals = timeDecimals(r.XMin, r.XMax, r.XUnitFactor);
    changed.signal = readAxis(texts.signalMin, texts.signalMax, texts.signalUnit, SignalUnits, texts.height,
                              {r.YMin, r.YMax, view.YScale, r.YUnitFactor});
    r.SignalDecimals = signalDecimals(r.YMin, r.YMax, r.YUnitFactor);

    // The zero offset of the previous call: the new one is read only below.
    r.YAbsMax = std::max(std::fabs(r.YMin + r.ZeroLine), std::fabs(r.YMax + r.ZeroLine));

    // The current line spans typed currents of -2000..2000 (stored × 0.001) whatever the axes say.
    view.CurrentLineMin = -2000 * 0.001;
    view.CurrentLineMax = 2000 * 0.001;
    view.CurrentLineScale = texts.height / (view.CurrentLineMax - view.CurrentLineMin);

    r.ZeroLine = numberValue(texts.zero) * r.YUnitFactor;
    return changed;
}

double periodSeconds(const QString& text, int unitIndex) {
    double factor = 1.0;
    unitFactor(PeriodUnits, unitIndex, factor);
    const double period = numberValue(text) * factor;
    return period > 0 ? period : 1.0;
}

}  // namespace quendra
