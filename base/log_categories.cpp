/*
 * Defines the logging categories that the layers share, with a warning threshold on each, so that
 * debug and info messages stay off until a filter rule enables them.
 */
#include "base/log_categories.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcInstrument, "quendra.instrument", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMeasurement, "quendra.measurement", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDatafile, "quendra.datafile", QtWarningMsg)
Q_LOGGING_CATEGORY(lcJournal, "quendra.journal", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAnalysis, "quendra.analysis", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "quendra.session", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "quendra.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCli, "quendra.cli", QtWarningMsg)

}  // namespace quendra
