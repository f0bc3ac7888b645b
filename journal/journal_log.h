#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.journal": the crash journal: write failures, their end, and journals left by an earlier run. Warnings and
/// worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcJournal)

}  // namespace quendra
