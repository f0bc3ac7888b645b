#pragma once

#include "base/output_lock.h"

#include <QCommandLineOption>
#include <QHash>
#include <QString>

#include <optional>
#include <string_view>

class QCommandLineParser;

namespace quendra::cli {

/// The name that stands for standard output where a command writes a file ("--csv -").
inline const QString kStandardOutput = QStringLiteral("-");

/// Writes one output file atomically, or to standard output when `path` is kStandardOutput; a
/// failure throws IoError naming the file and the reason.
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

/// The --settings option: the settings file used for `what`.
QCommandLineOption settingsOption(const QString& what);

/// The settings file: --settings when given (which must exist), else the program's quendra.ini.
/// None (reported) when the named file is missing.
std::optional<QString> chosenSettingsFile(const QCommandLineParser& parser, const QCommandLineOption& option);

/// The exit status after `failed` of `total` inputs failed, with a closing line when some did.
int finish(int failed, qsizetype total);

}  // namespace quendra::cli
