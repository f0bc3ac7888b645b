#pragma once

#include <QCommandLineOption>
#include <QHash>
#include <QString>

#include <optional>
#include <string_view>

class QCommandLineParser;

namespace quendra::cli {

/// Writes one output file atomically; a failure throws IoError naming the file and the reason.
void writeOutput(const QString& path, std::string_view bytes);

/// The names of the files a command writes for its inputs: the input's name without its
/// extension, beside the input or in the output folder. Two inputs of one name would write the
/// same files; the second is refused rather than overwriting the first.
class OutputNames {
public:
    /// `outputDir` empty: beside each input.
    explicit OutputNames(QString outputDir) : outputDir_(std::move(outputDir)) {}
    /// Creates the output folder when one was named; false (and reported) when it cannot be.
    bool prepare() const;
    /// The base name (folder and name, no extension) for `input`; none (reported) when an earlier
    /// input of this call has it.
    std::optional<QString> claim(const QString& input);

private:
    QString outputDir_;
    QHash<QString, QString> claimed_;  ///< absolute base name -> the input that writes it
};

/// A lock on an output file for as long as this object lives, so that two programs never write
/// the same output: the second is refused while the first holds it. The lock is the file
/// "<output>.lock" beside the output, removed when the lock ends; one left by a program that was
/// killed is taken over.
class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    /// Takes the lock of `output`; false with the reason in `error` when another program holds it
    /// or the lock file cannot be made.
    bool take(const QString& output, QString& error);

private:
    int fd_ = -1;
    QByteArray path_;
};

/// The --settings option: the settings file used for `what`.
QCommandLineOption settingsOption(const QString& what);

/// The settings file: --settings when given (which must exist), else the program's quendra.ini.
/// None (reported) when the named file is missing.
std::optional<QString> chosenSettingsFile(const QCommandLineParser& parser, const QCommandLineOption& option);

/// The exit status after `failed` of `total` inputs failed, with a closing line when some did.
int finish(int failed, qsizetype total);

}  // namespace quendra::cli
