#pragma once

#include "archive/archive_entry.h"

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quendra {

class ArchiveDatabase;

/// What recording a measurement did.
struct RecordOutcome {
    enum class Kind {
        Created,     ///< the file's first entry
        Updated,     ///< the same data file again (evaluated or saved once more): its entry replaced
        NewVersion,  ///< the data file, or its samples file outside the program, changed: a new version
    };
    Kind kind = Kind::Created;
    std::int64_t measurementId = 0;
    int version = 1;
};

/// Records `entry` in one transaction: its method once per digest, the measurement as a new
/// entry, an update of the entry of the same data file, or a new version of a file that changed
/// (its data, or its samples file as the program did not write it); its results replace the
/// entry's earlier ones. Throws ArchiveError; then nothing of it is written.
RecordOutcome recordMeasurement(ArchiveDatabase& archive, const ArchiveEntry& entry);

/// What archive query selects; every criterion given must hold.
struct ArchiveQuery {
    QString sample;                  ///< the sample's name, exactly
    std::optional<QDate> from, to;   ///< measured on these days (inclusive)
    QString method;                  ///< the method's name
    QString status;                  ///< "pass", "fail", …
    QString qcMaterial;              ///< QC results of this material (a "qc" row of that name)
    bool latestVersionsOnly = true;  ///< each file's newest version only
};

/// One sample result found, with its measurement.
struct ArchivedRow {
    QString path;
    int version = 1;
    QString measuredAt;  ///< ISO 8601 with offset; empty when unknown
    bool measuredAtApproximate = false;
    QString rig;
    QString operatorName;
    QString method;
    QString methodVersion;
    QString sample;
    QString type;
    QString status;
    std::optional<double> reportedValue;
    QString qualifier;
    QString unit;
    std::optional<double> nominal;
};

/// The results `query` selects, ordered by time of measurement, file and position.
std::vector<ArchivedRow> queryArchive(ArchiveDatabase& archive, const ArchiveQuery& query);

/// The rows as CSV (a header line, "," separated, RFC 4180 quoting, CRLF line ends).
QByteArray archiveRowsCsv(const std::vector<ArchivedRow>& rows);
/// The rows as a JSON array of objects with the CSV's column names as keys.
QJsonArray archiveRowsJson(const std::vector<ArchivedRow>& rows);

/// Number of measurement entries (all versions) in the archive.
std::int64_t archivedMeasurementCount(ArchiveDatabase& archive);

}  // namespace quendra
