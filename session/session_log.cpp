/*
 * Holds the one definition behind the logging category that the header declares.
 */
#include "session/session_log.h"

namespace quendra {

// Debug and info messages stay off until a Qt logging rule enables them.
Q_LOGGING_CATEGORY(lcSession, "quendra.session", QtWarningMsg)

}  // namespace quendra
