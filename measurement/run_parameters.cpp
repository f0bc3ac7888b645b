#include "measurement/run_parameters.h"

#include "measurement/measurement_record.h"

namespace quendra {

namespace {
template <typename From, typename To>
void copyParameters(const From& from, To& to) {
    to.Period = from.Period;
    to.CycleTime = from.CycleTime;
    to.XMax = from.XMax;
    to.XUnitFactor = from.XUnitFactor;
    to.YUnitFactor = from.YUnitFactor;
    to.ZeroLine = from.ZeroLine;
    to.YAbsMax = from.YAbsMax;
    to.TimeDecimals = from.TimeDecimals;
    to.SignalDecimals = from.SignalDecimals;
    to.StopValves = from.StopValves;
    to.PauseValves = from.PauseValves;
    to.ValveStepTimes = from.ValveStepTimes;
    to.ValveStepStates = from.ValveStepStates;
    to.PumpStepTimes = from.PumpStepTimes;
    to.PumpStepSpeeds = from.PumpStepSpeeds;
    to.PumpStepCount = from.PumpStepCount;
    to.CurrentStepTimes = from.CurrentStepTimes;
    to.CurrentSteps = from.CurrentSteps;
    to.CurrentStepCount = from.CurrentStepCount;
}
}  // namespace

RunParameters RunParameters::of(const MeasurementRecord& record, const RunSwitches& switches) {
    RunParameters p;
    p.switches = switches;
    copyParameters(record, p);
    return p;
}

void RunParameters::applyTo(MeasurementRecord& record) const { copyParameters(*this, record); }

}  // namespace quendra
