#pragma once

#include <QLoggingCategory>

namespace quendra {

/// "quendra.cli": quendra-cli: its commands and what they did. Warnings and worse are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcCli)

}  // namespace quendra
