#include "measurement/measurement_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcMeasurement, "quendra.measurement", QtWarningMsg)

}  // namespace quendra
