#pragma once

#include <QString>

namespace quendra::cli {

/// Exit statuses of quendra-cli.
enum ExitStatus : int {
    kSuccess = 0,     ///< everything asked for was done
    kWorkFailed = 1,  ///< a file could not be read or written, a measurement failed
    kUsageError = 2,  ///< the command line is wrong
};

/// Writes "quendra-cli: <subject>: <reason>" on standard error; `subject` is usually a file.
void reportProblem(const QString& subject, const QString& reason);

/// Writes "quendra-cli: <text>" on standard error.
void reportMessage(const QString& text);

/// A wrong command line: the message, a pointer to --help, and kUsageError.
int usageError(const QString& text, const QString& command);

}  // namespace quendra::cli
