#include "journal/journal_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcJournal, "quendra.journal", QtWarningMsg)

}  // namespace quendra
