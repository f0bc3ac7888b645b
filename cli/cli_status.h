#pragma once

#include <QString>

#include <cstdio>
#include <string_view>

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

/// Writes every byte of `bytes` on `stream`: a NUL in a file's text is written like any other
/// character instead of ending the output there.
void writeBytes(std::FILE* stream, std::string_view bytes);
/// Writes `text` on standard output as UTF-8, every character of it.
void writeOut(const QString& text);

/// A wrong command line: the message, a pointer to --help, and kUsageError.
int usageError(const QString& text, const QString& command);

}  // namespace quendra::cli
