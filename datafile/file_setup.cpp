#include "file_setup.h"

#include "measurement/setup_fields.h"

namespace quendra {

void applyDataFile(const LoadedDataFile& file, MeasurementSetup& setup, QString& startText, QString& startMoment) {
    for (const SetupLine& line : file.setup) {
        if (line.field) {
            takeFileValue(*line.field, line.value, line.ticked, setup);
        } else {
            startText = line.value;
            startMoment = file.startMoment;
        }
    }
    if (!file.startMoment.isEmpty()) startMoment = file.startMoment;
    setup.valveLines = file.valveLines;
    setup.infoLines = file.infoLines;
}

DataFileContents measurementFileContents(const MeasurementSetup& setup, const MeasurementRecord& record) {
    DataFileContents c;
    c.startText = record.StartText;
    c.startMoment = record.StartMoment;
    c.setup = setup;
    c.values = record.Points.values();
    c.unitFactor = record.YUnitFactor;
    c.decimals = record.SignalDecimals + 2;
    c.readingsPerPoint = record.Readings.text();
    return c;
}

}  // namespace quendra
