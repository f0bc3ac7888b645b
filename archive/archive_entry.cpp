/*
 * Turns an opened and evaluated measurement into the flat record that the archive stores. The
 * values come from two places: digests and paths from the files on disk, and method, calibration,
 * limits and results from the JSON that peaksJson builds. No database is touched here;
 * recordMeasurement later compares the data digest and the record state set here to choose between
 * an update and a new version.
 */
#include "archive/archive_entry.h"

#include "analysis/measurement_peaks.h"
#include "analysis/opened_measurement.h"
#include "analysis/peaks_json.h"
#include "analysis/record_digests.h"
#include "base/file_reading.h"
#include "base/io_error.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace quendra {
namespace {

// Gives 64 lowercase hex digits, or a null string for a path that does not exist, which is how a
// measurement without a samples file is told apart from one with an empty file.
QString fileSha256(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const std::string bytes = readFileLimited(path, kNoFileSizeLimit);
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
}

std::optional<double> number(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    return std::nullopt;
}

// These texts are stored, and recordMeasurement compares against "changed" literally: reword one
// here and the comparison there must follow.
QString recordStateName(const RecordCheck& check) {
    switch (check.state) {
    case RecordCheck::State::NoSamplesFile: return QStringLiteral("no samples file");
    case RecordCheck::State::Unbound: return QStringLiteral("unbound");
    case RecordCheck::State::Bound: return QStringLiteral("bound");
    case RecordCheck::State::Changed: return QStringLiteral("changed");
    }
    return {};
}

}  // namespace

// The method table is looked up by this digest, so another serialisation would give methods
// already stored a second row.
QString methodDigest(const QJsonObject& method) {
    const QByteArray compact = QJsonDocument(method).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(compact, QCryptographicHash::Sha256).toHex());
}

ArchiveEntry archiveEntry(const OpenedMeasurement& measurement, const MeasurementPeaks& peaks,
                          const ResultsSource& source, const QString& rig) {
    const QJsonObject json = peaksJson(peaks.results, peaks.summary, peaks.method, source);
    ArchiveEntry e;
    // The path identifies a measurement across recordings; a relative one would depend on the
    // working directory.
    e.path = QFileInfo(measurement.path).absoluteFilePath();
    e.dataSha256 = fileSha256(measurement.path);
    // The suffix is appended to the full name: run.qnd has its samples in run.qnd.samples.
    e.samplesSha256 = fileSha256(measurement.path + QStringLiteral(".samples"));
    if (source.measuredAt.isValid()) e.measuredAt = source.measuredAt;
    // A file of before the moment was kept has the measuring computer's local date text alone:
    // read back, it is the best reading, not a stored moment.
    e.measuredAtApproximate = e.measuredAt.has_value() && source.measuredAtApproximate;
    e.rig = rig;
    e.operatorName = source.analyst;
    e.method = json.value(QStringLiteral("method")).toObject();
    e.methodName = e.method.value(QStringLiteral("name")).toString();
    e.methodVersion = e.method.value(QStringLiteral("version")).toString();
    e.methodDigest = methodDigest(e.method);
    e.calibration = json.value(QStringLiteral("calibration")).toObject();
    e.limits = json.value(QStringLiteral("limits")).toObject();
    e.unit = json.value(QStringLiteral("unit")).toString();
    e.recordState = recordStateName(peaks.record);
    if (!peaks.samples.history.isEmpty()) e.historyHead = peaks.samples.history.back();
    e.programVersion = json.value(QStringLiteral("program_version")).toString();
    // The order of this array is kept, as recordMeasurement numbers the results by it.
    for (const QJsonValue v : json.value(QStringLiteral("results")).toArray()) {
        const QJsonObject r = v.toObject();
        ArchivedResult a;
        a.sample = r.value(QStringLiteral("sample")).toString();
        a.type = r.value(QStringLiteral("type")).toString();
        a.status = r.value(QStringLiteral("status")).toString();
        a.reportedValue = number(r.value(QStringLiteral("reported_value")));
        a.qualifier = r.value(QStringLiteral("qualifier")).toString();
        a.nominal = number(r.value(QStringLiteral("nominal")));
        a.body = r;
        e.results.push_back(std::move(a));
    }
    return e;
}

}  // namespace quendra
