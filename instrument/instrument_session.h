#pragma once

#include "instrument/instrument.h"
#include "instrument/module_choice.h"
#include "instrument/port_io.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

namespace quendra {

/// The program's instrument, created once at start and owned by whoever starts the program (the
/// window program's start-up, quendra-cli's run): the port driver's registers, the bus with its
/// lock, the module drivers, the module choice and the calibration. Windows view and edit it; the
/// measurement drives it. No Qt Widgets.
///
/// The module choice and the current unit may be changed on the window thread while a
/// measurement's worker drives the instrument: each operation takes them as they stand when it
/// runs. The calibration texts belong to the window thread.
class InstrumentSession final : public ModuleSelection {
public:
    /// The instrument whose module choice is [Device setup] of `settingsFile` and whose calibration
    /// is `calibrationFile`; reads both (what is missing has its first-start value). Opens no port.
    InstrumentSession(QString settingsFile, QString calibrationFile);
    /// Closes the port driver when this session opened it (closePort()).
    ~InstrumentSession() override;
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    Instrument& instrument() { return instrument_; }
    const Instrument& instrument() const { return instrument_; }

    ModuleChoice modules() const override { return ModuleChoice::unpacked(modules_.load()); }
    void setModules(const ModuleChoice& choice) { modules_.store(choice.packed()); }

    /// Index of the current units list ("pA", "nA", "uA", "mA", "A") current steps are typed in.
    int currentUnit() const override { return currentUnit_.load(); }
    void setCurrentUnit(int index) { currentUnit_.store(index); }

    /// Reads the calibration file again; calibration edits not yet saved are lost.
    void reloadCalibration();
    /// Writes the calibration file and [Device setup] of the settings file, the calibration first
    /// (both even when nothing changed). Throws SettingsWriteError.
    void saveSettings();

    /// Opens the port driver on the back end that [Port driver] of the settings file names. True
    /// when open (also when it was open already); otherwise portError() says why. A failed open
    /// leaves the program running on an empty bus (every read gives 0xFF).
    bool openPort();
    /// Tries the port again when its open failed or it failed since (a port another program has
    /// let go of, a rig plugged back in); leaves a working port alone. True when the port is open
    /// and working afterwards. Nothing is tried when the driver was closed since the last open.
    bool retryPort();
    /// Closes the port driver when this session opened it; a port opened by someone else stays.
    /// A stop that had not reached the rig is sent once more first: when it gets through now, what
    /// the operator is to be told of it (Instrument::takeSafeStateNotice()); empty otherwise.
    QString closePort();
    /// The port and why it did not open; empty when it opened.
    QString portError() const { return portError_; }

    /// The four module tests, in order: the names of the modules that did not answer.
    QStringList modulesNotReady();

private:
    QString settingsFile_;
    QString calibrationFile_;
    std::atomic<std::uint32_t> modules_;
    std::atomic<int> currentUnit_{2};
    DriverPortIo io_;
    Instrument instrument_;
    bool openedPort_ = false;
    QString portError_;
};

}  // namespace quendra
