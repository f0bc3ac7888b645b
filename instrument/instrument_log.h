#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.instrument": the port driver and the modules on the bus: ports that do not open, refused locks, failed port
/// requests. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcInstrument)

}  // namespace quendra
