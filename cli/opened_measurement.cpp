/*
 * Reads a data file and builds from it the setup and record that the commands work on. The steps
 * depend on each other: the file fills the setup, the setup fills the record, the axes are scaled,
 * and only then are the values converted to volts. The values as read are kept beside the
 * converted ones.
 */
#include "opened_measurement.h"

#include "cli/cli_status.h"

#include "base/io_error.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "graph/graph_view.h"
#include "graph/setup_state.h"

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

OpenedMeasurement openMeasurement(const QString& path, bool acceptCut) {
    LoadedDataFile file = readDataFile(path);
    if (file.cut) {
        // Refusal is the default, so a script does not take a partial measurement for a whole one.
        if (!acceptCut)
            throw IoError(EIO, (kCutText + QStringLiteral("; --accept-cut reads it without that line")).toStdString());
        reportProblem(path, kCutText + QStringLiteral("; read without its last line"));
    }
    OpenedMeasurement m;
    m.path = path;
    applyDataFile(file, m.setup, m.startText);
    m.record.StartText = m.startText;
    applyMeasurementSetup(m.setup, m.record);
    // The signal graph's design size; the scale factors of the values do not depend on it.
    GraphView view;
    scaleSetupAxes(m.setup, m.record, view, 485, 164);
    // Moved out, so file.values is not to be used from here on; the volts below start from a copy
    // of m.fileValues.
    m.fileValues = std::move(file.values);
    m.unreadableLines = file.unreadableLines;
    m.firstUnreadableLine = file.firstUnreadableLine;
    m.unreadablePoints = std::move(file.unreadablePoints);
    std::vector<double> volts = m.fileValues;
    // YUnitFactor comes from the record, so this must follow the calls that apply the setup and
    // scale the axes.
    for (double& value : volts) value *= m.record.YUnitFactor;
    m.record.Points.assignValues(std::move(volts), m.record.Period);
    return m;
}

}  // namespace quendra::cli
