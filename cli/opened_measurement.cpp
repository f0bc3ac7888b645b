/*
 * Opens data files for the commands and decides what happens to one that was cut short: refused
 * with an IoError, or accepted with a note on standard error.
 */
#include "opened_measurement.h"

#include "cli/cli_status.h"

#include "base/io_error.h"

#include <cerrno>

namespace quendra::cli {

namespace {
const QString kCutText = QStringLiteral(
    "cut short: its last line has no line end, so the file ends where writing it "
    "stopped");
}  // namespace

QCommandLineOption acceptCutOption() {
    return QCommandLineOption(QStringLiteral("accept-cut"),
                              QStringLiteral("Read a data file that was cut short (its last line has no line end) "
                                             "without that line, instead of refusing it."));
}

OpenedMeasurement openForCommand(const QString& path, bool acceptCut) {
    OpenedMeasurement m = openMeasurement(path);
    if (m.cut) {
        // No system call failed here, so EIO stands in as the error number that IoError takes; the
        // text carries the reason and names the option that helps.
        if (!acceptCut)
            throw IoError(EIO, (kCutText + QStringLiteral("; --accept-cut reads it without that line")).toStdString());
        reportProblem(path, kCutText + QStringLiteral("; read without its last line"));
    }
    return m;
}

}  // namespace quendra::cli
