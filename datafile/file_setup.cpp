#include "file_setup.h"

#include "base/numbers.h"
#include "measurement/units.h"

#include <algorithm>

namespace quendra {
namespace {

void applySetupLine(const SetupLine& line, MeasurementSetup& s, QString& startText) {
    switch (line.key) {
    case SetupKey::DateTime: startText = line.value; break;
    case SetupKey::Period: s.period = line.value; break;
    case SetupKey::PeriodUnits: s.periodUnits = selectedUnitName(PeriodUnits, line.value, s.periodUnits); break;
    case SetupKey::Damping: s.damping = line.value; break;
    case SetupKey::DampingUnits: s.dampingUnits = selectedUnitName(DampingUnits, line.value, s.dampingUnits); break;
    case SetupKey::CycleTime: s.cycleTime = line.value; break;
    case SetupKey::Zero: s.zero = line.value; break;
    case SetupKey::YMin: s.yMin = line.value; break;
    case SetupKey::YMax: s.yMax = line.value; break;
    case SetupKey::YUnits: s.yUnits = selectedUnitName(SignalUnits, line.value, s.yUnits); break;
    case SetupKey::XMin: s.xMin = line.value; break;
    case SetupKey::XMax: s.xMax = line.value; break;
    case SetupKey::XUnits: s.xUnits = selectedUnitName(TimeUnits, line.value, s.xUnits); break;
    case SetupKey::Current: s.current = line.value; break;
    case SetupKey::ShowCurrent: s.showCurrent = line.ticked; break;
    case SetupKey::Electrodes: {
        long long count = 0;
        if (parseWholeNumber(line.value.toStdString(), count) && count >= 2 && count <= 4)
            s.electrodes = static_cast<int>(count);
        break;
    }
    case SetupKey::UsingPump: s.usingPump = line.ticked; break;
    case SetupKey::ShowPump: s.showPump = line.ticked; break;
    case SetupKey::Pump: s.pump = line.value; break;
    case SetupKey::UsingValves: s.usingValves = line.ticked; break;
    case SetupKey::ShowValves: s.showValves = line.ticked; break;
    }
}

}  // namespace

void applyDataFile(const LoadedDataFile& file, MeasurementSetup& setup, QString& startText) {
    for (const SetupLine& line : file.setup) applySetupLine(line, setup, startText);
    setup.valveLines = file.valveLines;
    setup.infoLines = file.infoLines;
}

DataFileSetup dataFileSetup(const MeasurementSetup& s, const QString& startText) {
    DataFileSetup d;
    d.dateTime = startText;
    d.period = s.period;
    d.periodUnits = s.periodUnits;
    d.damping = s.damping;
    d.dampingUnits = s.dampingUnits;
    d.zero = s.zero;
    d.cycleTime = s.cycleTime;
    d.yMin = s.yMin;
    d.yMax = s.yMax;
    d.yUnits = s.yUnits;
    d.xMin = s.xMin;
    d.xMax = s.xMax;
    d.xUnits = s.xUnits;
    d.current = s.current;
    d.showCurrent = s.showCurrent;
    d.electrodes = s.electrodes;
    d.usingPump = s.usingPump;
    d.showPump = s.showPump;
    d.pump = s.pump;
    d.usingValves = s.usingValves;
    d.showValves = s.showValves;
    return d;
}

DataFileContents measurementFileContents(const MeasurementSetup& setup, const MeasurementRecord& record) {
    DataFileContents c;
    c.setup = dataFileSetup(setup, record.StartText);
    c.valveLines = setup.valveLines;
    c.infoLines = setup.infoLines;
    c.values = record.Points.values();
    c.unitFactor = record.YUnitFactor;
    c.decimals = record.SignalDecimals + 2;
    return c;
}

}  // namespace quendra
