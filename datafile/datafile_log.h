#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.datafile": data files read and written, and why one could not be. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcDatafile)

}  // namespace quendra
