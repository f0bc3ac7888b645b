#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace quendra {

struct MeasurementPeaks;
struct OpenedMeasurement;
struct ResultsSource;

/// One result of a sample group, as the archive keeps it: what a query filters on in columns of
/// their own, and the whole LIMS row (peaksJson's "results" object) beside them.
struct ArchivedResult {
    QString sample;
    QString type;    ///< "sample", "standard", "blank", "qc"
    QString status;  ///< "pass", "fail", "warning", …
    std::optional<double> reportedValue;
    QString qualifier;  ///< "<", "ND" or empty
    std::optional<double> nominal;
    QJsonObject body;
};

/// Everything the archive records of one evaluated measurement.
struct ArchiveEntry {
    QString path;  ///< absolute path of the data file
    QString dataSha256;
    QString samplesSha256;  ///< empty: no samples file
    std::optional<QDateTime> measuredAt;
    bool measuredAtApproximate = false;  ///< read from a local date text, not a stored moment
    QString rig;
    QString operatorName;
    QString methodName;
    QString methodVersion;
    QJsonObject method;  ///< every key of the method
    QString methodDigest;
    QJsonObject calibration;
    QJsonObject limits;
    QString unit;         ///< concentration unit of the results
    QString recordState;  ///< "bound", "unbound", "changed" or "no samples file"
    QString historyHead;  ///< the last line of the edit history, empty when none
    QString programVersion;
    std::vector<ArchivedResult> results;
};

/// The entry of a measurement opened and evaluated as quendra-cli peaks evaluates it, with the
/// source its results were written for; `rig` names the rig (the settings' [Laboratory] Rig).
/// Reads the data file and the samples file beside it for their digests; throws IoError when
/// they cannot be read.
ArchiveEntry archiveEntry(const OpenedMeasurement& measurement, const MeasurementPeaks& peaks,
                          const ResultsSource& source, const QString& rig);

/// SHA-256 of the method's keys as compact JSON with sorted keys: equal methods, equal digests.
QString methodDigest(const QJsonObject& method);

}  // namespace quendra
