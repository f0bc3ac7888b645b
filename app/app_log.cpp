#include "app/app_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcApp, "quendra.app", QtWarningMsg)

}  // namespace quendra
