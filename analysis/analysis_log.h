#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.analysis": peak evaluation and the results of samples. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcAnalysis)

}  // namespace quendra
