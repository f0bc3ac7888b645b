#include "opened_measurement.h"

#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "graph/setup_state.h"

namespace quendra::cli {

OpenedMeasurement openMeasurement(const QString& path) {
    LoadedDataFile file = readDataFile(path);
    OpenedMeasurement m;
    m.path = path;
    applyDataFile(file, m.setup, m.startText);
    m.record.StartText = m.startText;
    applyMeasurementSetup(m.setup, m.record);
    // The signal graph's design size; the scale factors of the values do not depend on it.
    scaleSetupAxes(m.setup, m.record, 485, 164);
    m.fileValues = std::move(file.values);
    m.unreadableLines = file.unreadableLines;
    std::vector<double> volts = m.fileValues;
    for (double& value : volts) value *= m.record.YUnitFactor;
    m.record.replacePoints(std::move(volts));
    return m;
}

}  // namespace quendra::cli
