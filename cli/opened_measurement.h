#pragma once

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include <QCommandLineOption>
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
    std::int64_t firstUnreadableLine = 0;
    /// Indexes of the points loaded as 0 from those lines.
    std::vector<std::int64_t> unreadablePoints;
};

/// The option that lets a command go on with a data file that was cut short.
QCommandLineOption acceptCutOption();

/// Opens the data file at `path`; IoError when it cannot be read. A file cut short (its last line
/// without a line end) is refused with IoError unless `acceptCut`; then it is read without that
/// line and a note on standard error says so.
OpenedMeasurement openMeasurement(const QString& path, bool acceptCut);

}  // namespace quendra::cli
