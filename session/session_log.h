#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.session": the measurement in hand: started, opened, saved, recovered. Warnings and
/// worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

}  // namespace quendra
