/*
 * Loads a data file and the samples file beside it into one measurement. The file's parameters are
 * laid over the given setup, the record is configured from that setup, and only then are the
 * values converted, because the conversion needs the record's unit factor and period.
 */
#include "analysis/opened_measurement.h"

#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "graph/graph_view.h"
#include "graph/setup_state.h"

namespace quendra {

const SampleTable& CompanionSamples::tableOrThrow() const {
    if (error) throw *error;
    return table;
}

CompanionSamples readCompanionSamples(const QString& dataFile) {
    CompanionSamples c;
    try {
        c.table = readSamplesBeside(dataFile, &c.problems);
    } catch (const IoError& error) {
        // Kept for tableOrThrow to throw later, so the measurement itself still opens.
        c.error = error;
    }
    return c;
}

OpenedMeasurement openMeasurement(const QString& path, const MeasurementSetup& over, const QString& startText,
                                  const QString& startMoment) {
    LoadedDataFile file = readDataFile(path);
    OpenedMeasurement m;
    m.path = path;
    m.setup = over;
    m.startText = startText;
    m.startMoment = startMoment;
    applyDataFile(file, m.setup, m.startText, m.startMoment);
    m.record.StartText = m.startText;
    m.record.StartMoment = m.startMoment;
    m.record.Readings.setFromText(file.readingsPerPoint);
    applyMeasurementSetup(m.setup, m.record);
    // The unit factors and decimals do not depend on a graph's size: no graph is drawn here.
    GraphView view;
    scaleSetupAxes(m.setup, m.record, view, 0, 0);
    m.fileValues = std::move(file.values);
    m.unreadableLines = file.unreadableLines;
    m.firstUnreadableLine = file.firstUnreadableLine;
    m.unreadablePoints = std::move(file.unreadablePoints);
    m.cut = file.cut;
    // A copy is scaled: with a factor of 0.001, 250 in the file becomes 0.25 V in the record,
    // while fileValues keeps 250 for the digests below.
    std::vector<double> volts = m.fileValues;
    for (double& value : volts) value *= m.record.YUnitFactor;
    m.record.Points.assignValues(std::move(volts), m.record.Period);
    m.samples = readCompanionSamples(path);
    // Must follow the assignment above, which replaces the whole of samples and would wipe this
    // check.
    m.samples.record = checkRecordBeside(
        path, readDataFileDigests(m.fileValues, m.record.Period, m.record.CycleTime, m.record.YUnitFactor));
    return m;
}

}  // namespace quendra
