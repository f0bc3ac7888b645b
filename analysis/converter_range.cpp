/*
 * Derives clipping limits from the signal axis: its larger distance from zero selects the
 * converter range, whose end codes are scaled to volts.
 */
#include "analysis/converter_range.h"

#include "instrument/module_codes.h"
#include "measurement/measurement_record.h"

#include <algorithm>
#include <cmath>

namespace quendra {

ConverterLimits converterLimitsFor(double axisBound) {
    const auto range = static_cast<std::size_t>(rangeSearch(axisBound, PotentialRanges));
    const double step = PotentialLsb[range];
    return {(0 - kCodeZero) * step + step / 2, (kCodeMax - kCodeZero) * step - step / 2};
}

// The offset can make either end the farther one: −1 and 1 V with ZeroLine 0.5 give 1.5.
double signalAxisBound(const MeasurementRecord& r) {
    return std::max(std::fabs(r.YMin + r.ZeroLine), std::fabs(r.YMax + r.ZeroLine));
}

}  // namespace quendra
