#pragma once

#include <QLoggingCategory>

namespace quendra {

// Every logging category of the program, one per layer, lowest first. A layer logs through its own
// only; "quendra.*" in QT_LOGGING_RULES or --verbose (base/logging.h) turns them on together.

/// "quendra.instrument": the port driver and the modules on the bus: ports that do not open, refused locks, failed port
/// requests. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcInstrument)

/// "quendra.measurement": runs: their start and end, converter timeouts, gaps and why a run stopped. Warnings and worse
/// are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcMeasurement)

/// "quendra.datafile": data files read and written, and why one could not be. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcDatafile)

/// "quendra.journal": the crash journal: write failures, their end, and journals left by an earlier run. Warnings and
/// worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcJournal)

/// "quendra.analysis": peak evaluation and the results of samples. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcAnalysis)

/// "quendra.session": the measurement in hand: started, opened, saved, recovered. Warnings and
/// worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

/// "quendra.app": the window program: its start and the files it opens and saves. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

/// "quendra.cli": quendra-cli: its commands and what they did. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcCli)

}  // namespace quendra
