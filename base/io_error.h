#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace quendra {

/// An input/output failure of a file command, carrying the text shown to the operator
/// ("File not found", "Disk full", "I/O error 5", ...).
class IoError : public std::runtime_error {
public:
    IoError(int errorNumber, const std::string& message) : std::runtime_error(message), errorNumber_(errorNumber) {}
    int errorNumber() const { return errorNumber_; }
    QString text() const { return QString::fromStdString(what()); }

    /// The operator's text for a system error number.
    static IoError fromErrno(int errorNumber);

private:
    int errorNumber_;
};

/// The operator's text for a system error number: "File not found", "Invalid filename",
/// "Too many open files", "File access denied", "Read beyond end of file", "Disk full",
/// or "I/O error %d".
std::string ioErrorMessage(int errorNumber);

/// What an error box says of a failed read or write of the file `path`: the error's text after the
/// file's name ("/data/run.qnd: File access denied"), or the text alone when it names the file already.
QString fileErrorText(const QString& path, const IoError& error);

/// A settings write that failed: "Unable to write to <full path>".
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& path)
        : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

}  // namespace quendra
