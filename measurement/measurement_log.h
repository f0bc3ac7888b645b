#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.measurement": runs: their start and end, converter timeouts, gaps and why a run stopped. Warnings and worse
/// are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcMeasurement)

}  // namespace quendra
