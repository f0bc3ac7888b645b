#include "measurement_record.h"

namespace quendra {

ValveRows::ValveRows() {
    for (auto& row : ValveGraph) row.assign(kValveGraphEntries, 0.0);
    ValveLineTop.fill(48);
}

void MeasurementRecord::freshStart(const QString& startText, const QString& startMoment) {
    Points.clear();
    Readings.clear();
    const std::int32_t state = RunState;
    static_cast<RunBookkeeping&>(*this) = RunBookkeeping{};
    RunState = state;
    ValveStepIndex = 1;
    SpacingPeriod = Period;
    StartText = startText;
    StartMoment = startMoment;
}

}  // namespace quendra
