/*
 * Gives the category declared in the header its single definition for linking.
 */
#include "instrument/instrument_log.h"

namespace quendra {

Q_LOGGING_CATEGORY(lcInstrument, "quendra.instrument", QtWarningMsg)

}  // namespace quendra
