#include "datafile/datafile_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcDatafile, "quendra.datafile", QtWarningMsg)

}  // namespace quendra
