#pragma once

#include "instrument/instrument_session.h"

#include <QString>
#include <QStringList>

namespace quendra::cli {

/// The instrument that a settings file names: the port driver opened on the back end of its
/// [Port driver] (the simulated rig by default), the modules of its [Device setup], the current
/// unit of its [Setup], and the calibration file beside it (the program's own when there is none
/// beside it), as the window program takes them.
class SettingsInstrument {
public:
    /// Opens the port driver; see error().
    explicit SettingsInstrument(const QString& settingsFile);
    /// Closes the port; a stop that had not reached the rig and gets through now is said on
    /// standard error.
    ~SettingsInstrument();
    SettingsInstrument(const SettingsInstrument&) = delete;
    SettingsInstrument& operator=(const SettingsInstrument&) = delete;

    /// Empty when the port is open; otherwise the port and why it did not open.
    QString error() const { return session_.portError(); }
    Instrument& instrument() { return session_.instrument(); }
    InstrumentSession& session() { return session_; }
    /// The modules the settings name.
    const ModuleSelection& selection() const { return session_; }
    /// The four module tests, as a Run does them first: the modules that did not answer, by name.
    QStringList modulesNotReady() { return session_.modulesNotReady(); }

private:
    InstrumentSession session_;
};

}  // namespace quendra::cli
