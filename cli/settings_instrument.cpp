/*
 * Opens an instrument session from a settings file on construction and closes its port on
 * destruction, passing on any notice that closing returns.
 */
#include "cli/settings_instrument.h"

#include "base/ini_file.h"
#include "base/settings_location.h"
#include "cli/cli_status.h"
#include "instrument/calibration.h"
#include "measurement/measurement_setup.h"
#include "measurement/units.h"

#include <QDir>
#include <QFileInfo>

namespace quendra::cli {

namespace {

QString calibrationFileFor(const QString& settingsFile) {
    const QString beside = QFileInfo(settingsFile).dir().filePath(QString::fromLatin1(kCalibrationFileName));
    if (QFileInfo(beside).isFile()) return beside;
    // Returned without checking that it exists; a folder of that name beside the settings also
    // leads here.
    return settingsFilePath(QString::fromLatin1(kCalibrationFileName));
}

}  // namespace

SettingsInstrument::SettingsInstrument(const QString& settingsFile)
    : session_(settingsFile, calibrationFileFor(settingsFile)) {
    session_.setCurrentUnit(unitIndex(CurrentUnits, readMeasurementSetup(IniFile(settingsFile)).currentUnits));
    // A failure doesn't stop construction, so callers check error() before using the instrument.
    session_.openPort();
}

SettingsInstrument::~SettingsInstrument() {
    if (const QString notice = session_.closePort(); !notice.isEmpty()) reportMessage(notice);
}

}  // namespace quendra::cli
