#pragma once

#include "instrument/instrument.h"
#include "instrument/port_io.h"

#include <QString>
#include <QStringList>

namespace quendra::cli {

/// The instrument that a settings file names: the port driver opened on the back end of its
/// [Port driver] (the simulated rig by default), the modules of its [Device setup], the current
/// unit of its [Setup], and the calibration file beside it (the program's own when there is none
/// beside it), as the Device setup window takes them.
class SettingsInstrument {
public:
    /// Opens the port driver; see error().
    explicit SettingsInstrument(const QString& settingsFile);
    /// Closes the port driver when this opened it.
    ~SettingsInstrument();
    SettingsInstrument(const SettingsInstrument&) = delete;
    SettingsInstrument& operator=(const SettingsInstrument&) = delete;

    /// Empty when the port is open; otherwise the port and why it did not open.
    QString error() const { return error_; }
    Instrument& instrument() { return instrument_; }
    /// The modules the settings name.
    const ModuleSelection& selection() const { return selection_; }
    /// The four module tests, as a Run does them first: the modules that did not answer, by name.
    QStringList modulesNotReady();

private:
    DriverPortIo io_;
    FixedModuleSelection selection_;
    Instrument instrument_;
    bool opened_ = false;
    QString error_;
};

}  // namespace quendra::cli
