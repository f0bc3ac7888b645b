/*
 * Defines the function behind the analysis logging category, once for the program.
 */
#include "analysis/analysis_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcAnalysis, "quendra.analysis", QtWarningMsg)

}  // namespace quendra
