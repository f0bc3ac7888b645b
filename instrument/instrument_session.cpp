/*
 * Ties the settings file, the calibration file, the instrument and the port driver together.
 * Construction reads both files but leaves the port closed until openPort() or retryPort() runs.
 * Both record in openedPort_ whether this session caused the opening, and closePort(), which the
 * destructor also runs, acts only on that flag.
 */
#include "instrument/instrument_session.h"

#include "base/ini_file.h"
#include "instrument/port_driver.h"
#include "instrument/vicport.h"

#include <utility>

namespace quendra {

// Members initialise in declaration order: settingsFile_ must stay declared before modules_, which
// reads through it because the parameter has been moved from.
InstrumentSession::InstrumentSession(QString settingsFile, QString calibrationFile)
    : settingsFile_(std::move(settingsFile)),
      calibrationFile_(std::move(calibrationFile)),
      modules_(readModuleChoice(IniFile(settingsFile_)).packed()),
      instrument_(io_, *this) {
    reloadCalibration();
}

InstrumentSession::~InstrumentSession() {
    // Whoever is to hear of a safe state sent at the end closes the port before.
    closePort();
}

void InstrumentSession::reloadCalibration() { instrument_.Calibration.load(IniFile(calibrationFile_)); }

void InstrumentSession::saveSettings() {
    IniFile calibration(calibrationFile_);
    instrument_.Calibration.save(calibration);
    IniFile settings(settingsFile_);
    writeModuleChoice(settings, modules());
    calibration.close();
    settings.close();
}

bool InstrumentSession::openPort() {
    // Taken before the call, since openPortDriver() also returns true for a port already open:
    // only a change from closed to open claims ownership.
    const bool openBefore = portDriverStatus().open;
    if (!openPortDriver(settingsFile_)) {
        const PortDriverStatus status = portDriverStatus();
        portError_ = status.backend + QStringLiteral(": ") + status.error;
        return false;
    }
    portError_.clear();
    openedPort_ = openedPort_ || !openBefore;
    return true;
}

bool InstrumentSession::retryPort() {
    const bool openBefore = portDriverStatus().open;
    const bool working = retryPortDriver();
    // A port that opens only now is this session's to close.
    openedPort_ = openedPort_ || (working && !openBefore);
    return working;
}

QString InstrumentSession::closePort() {
    if (!openedPort_) return {};
    // The last chance for a stop that had not reached the rig.
    instrument_.sendPendingSafeState();
    CloseTVicPort();
    // A second call, such as the destructor's after an explicit close, now returns early with an
    // empty notice.
    openedPort_ = false;
    return instrument_.takeSafeStateNotice();
}

// An empty list means all four tests passed; a module chosen as none passes too.
QStringList InstrumentSession::modulesNotReady() {
    const ModuleTestResults results = instrument_.testModules();
    QStringList names;
    if (!results.potentiostat) names << QStringLiteral("potentiostat");
    if (!results.timer) names << QStringLiteral("timer module");
    if (!results.valves) names << QStringLiteral("valve controller");
    if (!results.pump) names << QStringLiteral("pump controller");
    return names;
}

}  // namespace quendra
