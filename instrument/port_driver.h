#pragma once

#include "instrument/port_backend.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace quendra {

class IniFile;

/// The back end named by [Port driver] "Port" in quendra.ini.
struct PortChoice {
    enum Kind { Simulator, Ppdev, Direct, Unknown };
    Kind kind = Simulator;
    QString node;                ///< ppdev node, such as "/dev/parport0"
    std::uint16_t base = 0x378;  ///< direct I/O base address
};

/// "simulator" (also empty), a ppdev node path ("/dev/parport0"), or "direct" with an optional
/// base address in decimal or after "0x" in hexadecimal ("direct 0x378"). Letter case is ignored
/// in the words. Anything else is Unknown.
PortChoice parsePortChoice(const QString& text);

/// Builds the back end of a choice; the simulated rig takes its settings from [Simulator] of
/// `settings` and runs on real time. nullptr with a reason for an Unknown choice.
std::unique_ptr<PortBackend> makePortBackend(const PortChoice& choice, const IniFile& settings, QString& error);

/// What the port driver is doing, for the operator.
struct PortDriverStatus {
    QString backend;  ///< description of the back end tried last; empty before the first open
    bool open = false;
    bool everOpened = false;
    QString error;       ///< why the last open failed
    QString trace;       ///< the trace file in use, or why it could not be opened
    QString traceError;  ///< why the trace file named in the settings could not be opened; empty otherwise
    QString readBack;    ///< why the open port cannot read from the modules, when its system says so
};
PortDriverStatus portDriverStatus();

/// Tries the port again when the last open failed, or the port failed since it opened (a port
/// another program has let go of, a rig plugged back in): opens it anew on the settings file of
/// the last open. True when the port is open and working afterwards. Nothing is tried when no open
/// was asked for since the driver was last closed. The program asks through
/// InstrumentSession::retryPort(), which owns the port it opens.
bool retryPortDriver();

/// Why the open port stopped working (PortBackend::failure); empty while it works or is closed.
/// Cheap enough to ask after every pass of a measurement.
QString portDriverFailure();

/// Opens the port driver on the back end that [Port driver] "Port" of `settingsFile` names (the
/// simulated rig takes [Simulator] of that file; a bare "Trace file" name lands beside it). True
/// when open, also when it was open already; otherwise portDriverStatus() says why.
/// OpenTVicPort() is this with the program's quendra.ini.
bool openPortDriver(const QString& settingsFile);

}  // namespace quendra
