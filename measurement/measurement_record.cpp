#include "measurement_record.h"

#include "base/numbers.h"

#include <cmath>
#include <limits>

namespace quendra {

MeasurementRecord::MeasurementRecord() {
    for (auto& row : ValveGraph) row.assign(kValveGraphEntries, 0.0);
    ValveLineTop.fill(48);
}

std::int32_t MeasurementRecord::capacityStep(double xMax, double period) {
    const double ratio = roundHalfEven(xMax / period);
    if (!(ratio >= 1.0)) return 1;  // also NaN
    if (ratio >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ratio);
}

void MeasurementRecord::freshStart(double xMax, const QString& startText) {
    PointCount = 0;
    PointCapacity = capacityStep(xMax, Period);
    // The logical capacity may be astronomically large after a typo; storage follows the points.
    PointTimes.clear();
    PointValues.clear();
    CycleCount = 0;
    ValveStepIndex = 1;
    PumpStepIndex = 0;
    CurrentStepIndex = 0;
    SampleSum = 0.0;
    SampleCount = 0;
    NextPointTime = 0.0;
    SpacingOrigin = 0.0;
    SpacingIndex = 0;
    SpacingPeriod = Period;
    CycleClockCarry = 0.0;
    LastPassTime = std::numeric_limits<double>::quiet_NaN();
    LastPassGap = std::numeric_limits<double>::quiet_NaN();
    LastPointTime = 0.0;
    FirstTimeoutTime = std::numeric_limits<double>::quiet_NaN();
    ConverterTimeouts = 0;
    LastPointX = 0.0;
    LastPointY = 0.0;
    DampedValue = 0.0;
    StartText = startText;
}

void MeasurementRecord::storePoint(double time, double value, double xMax) {
    PointTimes.resize(static_cast<std::size_t>(PointCount));
    PointValues.resize(static_cast<std::size_t>(PointCount));
    PointTimes.push_back(time);
    PointValues.push_back(value);
    ++PointCount;
    if (PointCount >= PointCapacity) {
        const std::int64_t grown = static_cast<std::int64_t>(PointCapacity) + capacityStep(xMax, Period);
        PointCapacity = grown > std::numeric_limits<std::int32_t>::max()
                            ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(grown);
    }
}

void MeasurementRecord::replacePoints(std::vector<double> values) {
    PointValues = std::move(values);
    PointCount = static_cast<std::int32_t>(PointValues.size());
    PointTimes.resize(PointValues.size());
    for (std::size_t i = 0; i < PointTimes.size(); ++i) PointTimes[i] = static_cast<double>(i) * Period;
}

}  // namespace quendra
