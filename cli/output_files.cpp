/*
 * Gives commands their output names, settings file and final status, and writes their results. An
 * OutputNames object is prepared once, then asked for a name per input, and it remembers those
 * given so that two inputs cannot overwrite each other's output.
 */
#include "output_files.h"

#include "cli/cli_status.h"

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace quendra::cli {

void writeOutput(const QString& path, std::string_view bytes) {
    if (path == kStandardOutput) {
        writeBytes(stdout, bytes);
        // Standard output is buffered, so a full disk or closed pipe may show only at the flush;
        // without this check the command would report success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw IoError(errno, QStringLiteral("cannot write to standard output").toStdString());
        return;
    }
    try {
        writeFileAtomically(path, bytes);
    } catch (const IoError& error) {
        // The error number is kept and the text gains the target's path, since the caller reports
        // the error under the input file's name.
        throw IoError(error.errorNumber(), QStringLiteral("cannot write %1: %2").arg(path, error.text()).toStdString());
    }
}

bool OutputNames::prepare() const {
    if (outputDir_.isEmpty() || QDir().mkpath(outputDir_)) return true;
    reportProblem(outputDir_, QStringLiteral("cannot create the folder"));
    return false;
}

std::optional<QString> OutputNames::claim(const QString& input) {
    const QFileInfo info(input);
    const QString folder = outputDir_.isEmpty() ? info.path() : outputDir_;
    // completeBaseName drops only the last extension: "a/run.1.qnd" becomes "a/run.1", or
    // "out/run.1" with the output folder "out".
    const QString base = QDir(folder).filePath(info.completeBaseName());
    // The absolute path is the key, and the extension is no part of it. With the folder "out",
    // "a/x.qnd" and "b/x.qnd" both claim "out/x", and the second is refused.
    const QString key = QFileInfo(base).absoluteFilePath();
    if (const auto earlier = claimed_.constFind(key); earlier != claimed_.constEnd()) {
        reportProblem(input, QStringLiteral("same output name as %1; not written").arg(earlier.value()));
        return std::nullopt;
    }
    claimed_.insert(key, input);
    return base;
}

QCommandLineOption settingsOption(const QString& what) {
    return QCommandLineOption(QStringLiteral("settings"),
                              QStringLiteral("Settings file for %1 (default: the program's quendra.ini).").arg(what),
                              QStringLiteral("FILE"));
}

std::optional<QString> chosenSettingsFile(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // The default path is returned without a check that it exists; only a file named by the user
    // must be there.
    if (!parser.isSet(option)) return settingsFilePath(QStringLiteral("quendra.ini"));
    const QString path = parser.value(option);
    if (QFileInfo(path).isFile()) return path;
    reportProblem(path, QStringLiteral("File not found"));
    return std::nullopt;
}

int finish(int failed, qsizetype total) {
    if (failed == 0) return kSuccess;
    // With a single file its own message has already said everything, so the count is left out.
    if (total > 1) reportMessage(QStringLiteral("%1 of %2 files failed").arg(failed).arg(total));
    return kWorkFailed;
}

}  // namespace quendra::cli
