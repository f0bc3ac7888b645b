#include "measurement/measurement_setup.h"

#include "base/ini_file.h"

#include <algorithm>

namespace quendra {
namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kValves = QStringLiteral("Valves");
const QString kInfo = QStringLiteral("Info");

}  // namespace

MeasurementSetup readMeasurementSetup(const IniFile& ini) {
    MeasurementSetup s;
    auto text = [&](const char* key, QString& field) { field = ini.readString(kSetup, QLatin1String(key), field); };
    auto flag = [&](const char* key, bool& field) { field = ini.readBool(kSetup, QLatin1String(key), field); };
    text("Period", s.period);
    text("Period units", s.periodUnits);
    text("Damping", s.damping);
    text("Damping units", s.dampingUnits);
    text("Cycle time", s.cycleTime);
    text("Zero", s.zero);
    text("Y min", s.yMin);
    text("Y max", s.yMax);
    text("Y units", s.yUnits);
    text("X min", s.xMin);
    text("X max", s.xMax);
    text("X units", s.xUnits);
    flag("Show current", s.showCurrent);
    text("Current", s.current);
    text("Current units", s.currentUnits);
    flag("Using pump", s.usingPump);
    flag("Show pump", s.showPump);
    flag("Run pump if stop", s.runPumpIfStop);
    flag("Run pump if pause", s.runPumpIfPause);
    text("Pump", s.pump);
    flag("Using valves", s.usingValves);
    flag("Show valves", s.showValves);
    flag("Max time stop", s.maxTimeStop);
    flag("Stop on gap", s.stopOnGap);
    flag("Change range", s.changeRange);
    flag("Detector off", s.detectorOff);
    s.electrodes = std::clamp(ini.readInteger(kSetup, QStringLiteral("Electrodes"), s.electrodes), 2, 4);
    s.valveLines = ini.readTextLines(kValves);
    s.infoLines = ini.readTextLines(kInfo);
    return s;
}

void writeMeasurementSetup(IniFile& ini, const MeasurementSetup& s) {
    auto text = [&](const char* key, const QString& value) { ini.writeString(kSetup, QLatin1String(key), value); };
    auto flag = [&](const char* key, bool value) { ini.writeBool(kSetup, QLatin1String(key), value); };
    text("Period", s.period);
    text("Period units", s.periodUnits);
    text("Damping", s.damping);
    text("Damping units", s.dampingUnits);
    text("Cycle time", s.cycleTime);
    text("Zero", s.zero);
    text("Y min", s.yMin);
    text("Y max", s.yMax);
    text("Y units", s.yUnits);
    text("X min", s.xMin);
    text("X max", s.xMax);
    text("X units", s.xUnits);
    text("Current", s.current);
    text("Current units", s.currentUnits);
    flag("Show current", s.showCurrent);
    flag("Using pump", s.usingPump);
    flag("Show pump", s.showPump);
    flag("Run pump if stop", s.runPumpIfStop);
    flag("Run pump if pause", s.runPumpIfPause);
    text("Pump", s.pump);
    flag("Using valves", s.usingValves);
    flag("Show valves", s.showValves);
    flag("Max time stop", s.maxTimeStop);
    flag("Stop on gap", s.stopOnGap);
    flag("Change range", s.changeRange);
    flag("Detector off", s.detectorOff);
    ini.writeInteger(kSetup, QStringLiteral("Electrodes"), s.electrodes);
    ini.writeTextLines(kValves, s.valveLines);
    ini.writeTextLines(kInfo, s.infoLines);
}

void MeasurementSetupModel::setSetup(const MeasurementSetup& setup) {
    if (setup == setup_) return;
    setup_ = setup;
    emit changed();
}

}  // namespace quendra
