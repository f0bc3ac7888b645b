/*
 * Holds the one definition of lcCli that its header declares.
 */
#include "cli/cli_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcCli, "quendra.cli", QtWarningMsg)

}  // namespace quendra
