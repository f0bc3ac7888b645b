#pragma once

#include "analysis/record_digests.h"
#include "analysis/sample_table.h"
#include "base/io_error.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quendra {

/// The samples file kept beside a data file (FILE.qnd.samples), as it was when the data file was
/// opened.
struct CompanionSamples {
    SampleTable table;                        ///< empty when there is none, or it cannot be read
    std::vector<SampleFileProblem> problems;  ///< what it holds that cannot be used, by line
    std::optional<IoError> error;             ///< it is there but cannot be read; names the file
    /// Its digests checked against the measurement as opened (openMeasurement): whether what the
    /// results are computed from is what its history accounts for.
    RecordCheck record;

    /// The table; throws `error` when the samples file could not be read.
    const SampleTable& tableOrThrow() const;
};

/// Reads the samples file beside the data file `dataFile`: never throws (readSamplesBeside's
/// failure goes to `error`).
CompanionSamples readCompanionSamples(const QString& dataFile);

/// A data file opened as a measurement: its parameters laid over the ones it was opened over, its
/// points in the record at times i × period (volts), the record's axes, period, damping and
/// programs computed from those parameters, and the samples file beside it.
struct OpenedMeasurement {
    QString path;
    MeasurementSetup setup;
    QString startText;    ///< "Date time" of the file; the one it was opened over when it has none
    QString startMoment;  ///< "Start" of the file (ISO 8601 with offset); empty in an older file
    MeasurementRecord record;
    /// The [Data] values as the file holds them, in the signal unit setup.yUnits (NaN: missing).
    std::vector<double> fileValues;
    /// [Data] lines that were not numbers (each loaded as 0), the file line of the first, and
    /// the indexes of the points loaded from them (LoadedDataFile's).
    std::int64_t unreadableLines = 0;
    std::int64_t firstUnreadableLine = 0;
    std::vector<std::int64_t> unreadablePoints;
    /// The file was cut short; its unfinished last line is left out (LoadedDataFile::cut).
    bool cut = false;
    CompanionSamples samples;
};

/// Opens the data file at `path` over the parameters `over` and the start `startText`, `startMoment`
/// (what a file lacks keeps their values; the defaults are those of a first start). The signal
/// axis of the file gives the unit its values were written in, the period their spacing. Throws
/// IoError when the data file cannot be read or is no data file (readDataFile); a samples file
/// that cannot be read is no failure of the open (samples.error). The caller decides what a cut
/// file means to it.
OpenedMeasurement openMeasurement(const QString& path, const MeasurementSetup& over = {}, const QString& startText = {},
                                  const QString& startMoment = {});

}  // namespace quendra
