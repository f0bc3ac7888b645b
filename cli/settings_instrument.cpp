#include "cli/settings_instrument.h"

#include "app/ini_file.h"
#include "app/settings_location.h"
#include "instrument/calibration.h"
#include "instrument/module_choice.h"
#include "instrument/port_driver.h"
#include "instrument/vicport.h"
#include "measurement/measurement_setup.h"
#include "measurement/units.h"

#include <QDir>
#include <QFileInfo>

namespace quendra::cli {

namespace {

QString calibrationFileFor(const QString& settingsFile) {
    const QString beside = QFileInfo(settingsFile).dir().filePath(QString::fromLatin1(kCalibrationFileName));
    if (QFileInfo(beside).isFile()) return beside;
    return settingsFilePath(QString::fromLatin1(kCalibrationFileName));
}

}  // namespace

SettingsInstrument::SettingsInstrument(const QString& settingsFile) : instrument_(io_, selection_) {
    const IniFile settings(settingsFile);
    const ModuleChoice modules = readModuleChoice(settings);
    selection_.Potentiostat = modules.potentiostat;
    selection_.Timer = modules.timer;
    selection_.ValveController = modules.valveController;
    selection_.PumpController = modules.pumpController;
    selection_.CurrentUnit = unitIndex(CurrentUnits, readMeasurementSetup(settings).currentUnits);
    instrument_.Calibration.load(IniFile(calibrationFileFor(settingsFile)));

    const bool openBefore = portDriverStatus().open;
    if (!openPortDriver(settingsFile)) {
        const PortDriverStatus status = portDriverStatus();
        error_ = status.backend + QStringLiteral(": ") + status.error;
        return;
    }
    opened_ = !openBefore;
}

SettingsInstrument::~SettingsInstrument() {
    if (opened_) CloseTVicPort();
}

QStringList SettingsInstrument::modulesNotReady() {
    const ModuleTestResults results = instrument_.testModules();
    QStringList names;
    if (!results.potentiostat) names << QStringLiteral("potentiostat");
    if (!results.timer) names << QStringLiteral("timer module");
    if (!results.valves) names << QStringLiteral("valve controller");
    if (!results.pump) names << QStringLiteral("pump controller");
    return names;
}

}  // namespace quendra::cli
