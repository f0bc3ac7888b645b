#pragma once

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quendra::cli {

/// A data file opened as the main window opens it: its parameters laid over those of a first
/// start, its points in the record at times i × period (volts), the axes and programs computed.
struct OpenedMeasurement {
    QString path;
    MeasurementSetup setup;
    QString startText;
    MeasurementRecord record;
    /// The [Data] values as the file holds them, in the signal unit setup.yUnits.
    std::vector<double> fileValues;
    /// [Data] lines that were not numbers (each loaded as 0).
    std::int64_t unreadableLines = 0;
};

/// Opens the data file at `path`; IoError when it cannot be read.
OpenedMeasurement openMeasurement(const QString& path);

}  // namespace quendra::cli
