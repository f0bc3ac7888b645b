#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.app": the window program: its start and the files it opens and saves. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

}  // namespace quendra
