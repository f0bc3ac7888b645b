#include "measurement/run_parameters.h"

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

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

RunSwitches runSwitchesFor(const MeasurementSetup& setup) {
    RunSwitches s;
    s.usingValves = setup.usingValves;
    s.usingPump = setup.usingPump;
    s.runPumpIfStop = setup.runPumpIfStop;
    s.runPumpIfPause = setup.runPumpIfPause;
    s.stopIfMaxTime = setup.maxTimeStop;
    s.detectorOffDuringPause = setup.detectorOff;
    s.electrodes = static_cast<std::uint8_t>(setup.electrodes);
    s.timeUnitName = setup.xUnits;
    s.signalUnitName = setup.yUnits;
    return s;
}

}  // namespace quendra
