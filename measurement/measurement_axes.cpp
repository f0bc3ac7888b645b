#include "measurement/measurement_axes.h"

#include "base/numbers.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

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

template <std::size_t N>
bool readAxis(const QString& minText, const QString& maxText, int unitIndex, const std::array<UnitFactor, N>& units,
              double& min, double& max, double& factor) {
    min = 0.0;
    max = 1.0;
    const double a = numberValue(minText);
    const double b = numberValue(maxText);
    if (a == b) return false;
    unitFactor(units, unitIndex, factor);
    min = a * factor;
    max = b * factor;
    return true;
}

}  // namespace

std::uint8_t timeDecimals(double min, double max, double unitFactor) {
    return decimalsFor(min, max, unitFactor, 5, 10);
}

std::uint8_t signalDecimals(double min, double max, double unitFactor) {
    return decimalsFor(min, max, unitFactor, 6, 5);
}

AxisLabelsChanged takeAxisTexts(const AxisBoundsTexts& texts, MeasurementAxes& r) {
    AxisLabelsChanged changed;
    changed.time = readAxis(texts.timeMin, texts.timeMax, texts.timeUnit, TimeUnits, r.XMin, r.XMax, r.XUnitFactor);
    r.TimeDecimals = timeDecimals(r.XMin, r.XMax, r.XUnitFactor);
    changed.signal =
        readAxis(texts.signalMin, texts.signalMax, texts.signalUnit, SignalUnits, r.YMin, r.YMax, r.YUnitFactor);
    r.SignalDecimals = signalDecimals(r.YMin, r.YMax, r.YUnitFactor);

    // The zero offset of the previous call: the new one is read only below.
    r.YAbsMax = std::max(std::fabs(r.YMin + r.ZeroLine), std::fabs(r.YMax + r.ZeroLine));
    r.ZeroLine = numberValue(texts.zero) * r.YUnitFactor;
    return changed;
}

AxisBoundsTexts axisBoundsTexts(const MeasurementSetup& setup) {
    AxisBoundsTexts texts;
    texts.timeMin = setup.xMin;
    texts.timeMax = setup.xMax;
    texts.timeUnit = unitIndex(TimeUnits, setup.xUnits);
    texts.signalMin = setup.yMin;
    texts.signalMax = setup.yMax;
    texts.signalUnit = unitIndex(SignalUnits, setup.yUnits);
    texts.zero = setup.zero;
    return texts;
}

double periodSeconds(const QString& text, int unitIndex) {
    double factor = 1.0;
    unitFactor(PeriodUnits, unitIndex, factor);
    const double period = numberValue(text) * factor;
    return period > 0 ? period : 1.0;
}

}  // namespace quendra
