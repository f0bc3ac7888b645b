#pragma once

#include <QCommandLineOption>

namespace quendra {

/// Which messages of other code (Qt's own, uncategorised ones) reach standard error besides
/// Quendra's categories ("quendra.*").
enum class OtherMessages {
    All,           ///< everything Qt's filter lets through
    CriticalOnly,  ///< only critical and fatal ones, for a program whose standard error scripts read
};

/// Sets up the messages of a program, once at start and before anything logs: every message goes
/// to standard error as one line "<date> <time.ms> <category> <type>: <text>" (QT_MESSAGE_PATTERN,
/// when set, takes the place of that pattern). Quendra's categories log warnings and worse;
/// QT_LOGGING_RULES and setVerboseLogging() change that.
void startLogging(OtherMessages others);

/// Turns the debug and info messages of every Quendra category on (or back off). Rules in
/// QT_LOGGING_RULES still take precedence, so a category can be silenced or picked out there.
void setVerboseLogging(bool verbose);
/// What setVerboseLogging() was last given (false before it).
bool verboseLogging();

/// "--verbose", the switch both programs take for setVerboseLogging().
QCommandLineOption verboseOption();

}  // namespace quendra
