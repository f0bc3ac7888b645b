/*
 * Writes measurements into the archive's tables and reads them back as rows, CSV or JSON.
 * recordMeasurement stores an entry in one transaction across the method, measurement and
 * sample_result tables, keeping versions per file path. queryArchive joins those tables into one
 * ArchivedRow per result, and the two export functions format such rows without touching the
 * database. All SQL here goes through Statement, so a failed prepare or execution surfaces as
 * ArchiveError.
 */
#include "archive/archive_store.h"

#include "archive/archive_database.h"
#include "base/csv_field.h"
#include "base/numbers.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quendra {
namespace {

/// A prepared statement that throws ArchiveError when it fails.
class Statement {
public:
    // Holds a reference to the archive, which must outlive the statement. SQL that cannot be
    // prepared throws here, before anything is bound.
    Statement(ArchiveDatabase& archive, const QString& sql) : archive_(archive), query_(archive.db()) {
        if (!query_.prepare(sql)) fail();
    }
    // Values fill the ? placeholders by position, so the order of the bind calls must be the order
    // in the SQL. Returning *this lets binds and run be chained.
    Statement& bind(const QVariant& value) {
        query_.addBindValue(value);
        return *this;
    }
    Statement& run() {
        if (!query_.exec()) fail();
        return *this;
    }
    // Must be called once before the first value(): after run() the query stands before its first
    // row.
    bool next() { return query_.next(); }
    QVariant value(int i) const { return query_.value(i); }

private:
    [[noreturn]] void fail() {
        throw ArchiveError(archive_.description() + QStringLiteral(": ") + query_.lastError().text());
    }
    ArchiveDatabase& archive_;
    QSqlQuery query_;
};

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A missing number is bound as a typed null and stored as SQL NULL, which queryArchive turns back
// into an empty optional.
QVariant optionalNumber(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

// Qt binds a null text as SQL NULL: a text that is there but empty is bound as "".
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// The opposite of text(): here an empty string means "not there" and is stored as NULL, as for a
// qualifier or an unknown measuring time.
QVariant optionalText(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// Returns the id of the method's row, adding the row if its digest is new. It runs within the
// caller's transaction, so a method added for a measurement that then fails is rolled back with
// it.
std::int64_t methodId(ArchiveDatabase& archive, const ArchiveEntry& e) {
    // Another rig may record the same method at the same moment: its row serves (a failed insert
    // would end the whole transaction on PostgreSQL, so the conflict is not an error).
    Statement add(archive, QStringLiteral("INSERT INTO method (digest, name, version, body) VALUES (?, ?, ?, ?) "
                                          "ON CONFLICT (digest) DO NOTHING"));
    add.bind(e.methodDigest).bind(text(e.methodName)).bind(text(e.methodVersion)).bind(compact(e.method)).run();
    // On a conflict the insert does nothing and gives no id, so the id is looked up by digest in
    // both cases.
    Statement find(archive, QStringLiteral("SELECT id FROM method WHERE digest = ?"));
    if (find.bind(e.methodDigest).run().next()) return find.value(0).toLongLong();
    throw ArchiveError(archive.description() + QStringLiteral(": the method could not be recorded"));
}

// Qt writes a local time without its offset in ISO form; converting to a fixed offset first makes
// 14:30 at two hours ahead of UTC end in "T14:30:00+02:00". No moment gives a null string, which
// optionalText stores as NULL.
QString isoMoment(const std::optional<QDateTime>& t) {
    return t ? t->toOffsetFromUtc(t->offsetFromUtc()).toString(Qt::ISODate) : QString();
}

}  // namespace

// Stores the entry completely or not at all. The write transaction starts before the latest
// version is read, because the choice of update or new version, and the next version number, rest
// on that reading.
RecordOutcome recordMeasurement(ArchiveDatabase& archive, const ArchiveEntry& e) {
    archive.beginWriting();
    try {
        RecordOutcome outcome;
        const std::int64_t method = methodId(archive, e);
        // Only the newest version is compared. If version 1 held data A and version 2 data B,
        // recording A again makes version 3 and does not return to version 1.
        Statement latest(archive, QStringLiteral("SELECT id, version, data_sha256 FROM measurement WHERE path = ? "
                                                 "ORDER BY version DESC LIMIT 1"));
        latest.bind(e.path).run();
        const QString now = QDateTime::currentDateTime()
                                .toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                                .toString(Qt::ISODate);
        // Thirteen values shared by the UPDATE and the INSERT below, bound by position: their
        // order must match the column lists of both statements. A new column has to be added in
        // all three places.
        const QVariantList fields{text(e.dataSha256),
                                  text(e.samplesSha256),
                                  optionalText(isoMoment(e.measuredAt)),
                                  int(e.measuredAtApproximate),
                                  text(e.rig),
                                  text(e.operatorName),
                                  QVariant::fromValue(method),
                                  compact(e.calibration),
                                  compact(e.limits),
                                  text(e.recordState),
                                  text(e.historyHead),
                                  text(e.programVersion),
                                  now};
        // The same data file again is the same measurement (saved or evaluated once more); new data,
        // or a samples file that no longer matches what the program wrote, is a new version beside it.
        const bool existed = latest.next();
        // A state of "changed" leads to a new version even if the data digest is equal, so the
        // version recorded earlier stays as it was.
        if (existed && latest.value(2).toString() == e.dataSha256 && e.recordState != QStringLiteral("changed")) {
            outcome.kind = RecordOutcome::Kind::Updated;
            outcome.measurementId = latest.value(0).toLongLong();
            outcome.version = latest.value(1).toInt();
            Statement update(
                archive, QStringLiteral("UPDATE measurement SET data_sha256 = ?, samples_sha256 = ?, measured_at = ?, "
                                        "measured_at_approximate = ?, rig = ?, operator = ?, method_id = ?, "
                                        "calibration = ?, limits = ?, record_state = ?, history_head = ?, "
                                        "program_version = ?, recorded_at = ? WHERE id = ?"));
            for (const QVariant& f : fields) update.bind(f);
            // The id comes last because its placeholder stands in the WHERE clause, after the
            // thirteen fields.
            update.bind(QVariant::fromValue(outcome.measurementId)).run();
            // The results are replaced, not merged. If an evaluation gave 12 results before and
            // gives 10 now, the old rows would otherwise remain beside the new ones.
            Statement(archive, QStringLiteral("DELETE FROM sample_result WHERE measurement_id = ?"))
                .bind(QVariant::fromValue(outcome.measurementId))
                .run();
        } else {
            outcome.kind = existed ? RecordOutcome::Kind::NewVersion : RecordOutcome::Kind::Created;
            // Versions of a path count from 1; a latest version of 2 gives 3.
            outcome.version = existed ? latest.value(1).toInt() + 1 : 1;
            Statement add(
                archive,
                QStringLiteral("INSERT INTO measurement (path, version, data_sha256, samples_sha256, measured_at, "
                               "measured_at_approximate, rig, operator, method_id, calibration, limits, "
                               "record_state, history_head, program_version, recorded_at) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
            // Path and version lead the INSERT's column list, ahead of the shared fields. The
            // UPDATE leaves both alone.
            add.bind(e.path).bind(outcome.version);
            for (const QVariant& f : fields) add.bind(f);
            // RETURNING hands back the new row's id, which the result rows need as their
            // measurement_id.
            if (!add.run().next()) throw ArchiveError(archive.description() + QStringLiteral(": no entry made"));
            outcome.measurementId = add.value(0).toLongLong();
        }
        int position = 0;
        for (const ArchivedResult& r : e.results) {
            Statement add(archive,
                          QStringLiteral(
                              "INSERT INTO sample_result (measurement_id, position, sample, type, status, "
                              "reported_value, qualifier, unit, nominal, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // The position, counted from 0, preserves the evaluation's order for queryArchive's
            // sorting. The unit belongs to the whole entry and is repeated in each result row.
            add.bind(QVariant::fromValue(outcome.measurementId))
                .bind(position++)
                .bind(text(r.sample))
                .bind(text(r.type))
                .bind(text(r.status))
                .bind(optionalNumber(r.reportedValue))
                .bind(optionalText(r.qualifier))
                .bind(text(e.unit))
                .bind(optionalNumber(r.nominal))
                .bind(compact(r.body))
                .run();
        }
        // Still inside the try, so an exception thrown by the commit also leads to the rollback.
        archive.commit();
        return outcome;
    } catch (...) {
        archive.rollback();
        // Passed on unchanged: ArchiveRecorder relies on the ArchiveError to keep the file in its
        // queue.
        throw;
    }
}

// Returns one row per result that meets all the given conditions; an empty or unset field of the
// query sets no condition. A measurement without results yields no row, while one without a
// matching method row still appears, with empty method fields.
std::vector<ArchivedRow> queryArchive(ArchiveDatabase& archive, const ArchiveQuery& q) {
    QString sql = QStringLiteral(
        "SELECT m.path, m.version, m.measured_at, m.measured_at_approximate, m.rig, m.operator, me.name, me.version, "
        "r.sample, r.type, r.status, r.reported_value, r.qualifier, r.unit, r.nominal "
        "FROM sample_result r JOIN measurement m ON r.measurement_id = m.id "
        "LEFT JOIN method me ON m.method_id = me.id WHERE 1 = 1");
    // Each condition that adds a ? must add its value here at the same point, since both are
    // matched by order. "WHERE 1 = 1" lets every condition start with AND.
    QVariantList values;
    // The newest version is found per path, regardless of the other conditions: a sample that
    // occurs only in version 1 is not returned once version 2 exists.
    if (q.latestVersionsOnly)
        sql += QStringLiteral(" AND m.version = (SELECT MAX(v.version) FROM measurement v WHERE v.path = m.path)");
    if (!q.sample.isEmpty()) {
        sql += QStringLiteral(" AND r.sample = ?");
        values << q.sample;
    }
    // Combines with the sample condition above: if both are set to different names, nothing
    // matches.
    if (!q.qcMaterial.isEmpty()) {
        sql += QStringLiteral(" AND r.type = 'qc' AND r.sample = ?");
        values << q.qcMaterial;
    }
    if (!q.method.isEmpty()) {
        sql += QStringLiteral(" AND me.name = ?");
        values << q.method;
    }
    if (!q.status.isEmpty()) {
        sql += QStringLiteral(" AND r.status = ?");
        values << q.status;
    }
    // Times are kept as ISO 8601 texts with their offset: a day is compared by its date part.
    if (q.from) {
        // The first ten characters are the date, and dates in this form sort as text in calendar
        // order. Both limits are inclusive. A measurement whose time is NULL drops out as soon as
        // either limit is set.
        sql += QStringLiteral(" AND SUBSTR(m.measured_at, 1, 10) >= ?");
        values << q.from->toString(Qt::ISODate);
    }
    if (q.to) {
        sql += QStringLiteral(" AND SUBSTR(m.measured_at, 1, 10) <= ?");
        values << q.to->toString(Qt::ISODate);
    }
    // Path, version and position settle the order among results with equal times, so those of one
    // measurement stay in their evaluated order.
    sql += QStringLiteral(" ORDER BY m.measured_at, m.path, m.version, r.position");
    Statement s(archive, sql);
    for (const QVariant& v : values) s.bind(v);
    s.run();
    std::vector<ArchivedRow> rows;
    while (s.next()) {
        // The indexes 0 to 14 follow the SELECT list above; inserting a column there shifts all
        // that come after it.
        ArchivedRow r;
        r.path = s.value(0).toString();
        r.version = s.value(1).toInt();
        r.measuredAt = s.value(2).toString();
        r.measuredAtApproximate = s.value(3).toInt() != 0;
        r.rig = s.value(4).toString();
        r.operatorName = s.value(5).toString();
        r.method = s.value(6).toString();
        r.methodVersion = s.value(7).toString();
        r.sample = s.value(8).toString();
        r.type = s.value(9).toString();
        r.status = s.value(10).toString();
        if (!s.value(11).isNull()) r.reportedValue = s.value(11).toDouble();
        r.qualifier = s.value(12).toString();
        r.unit = s.value(13).toString();
        if (!s.value(14).isNull()) r.nominal = s.value(14).toDouble();
        rows.push_back(std::move(r));
    }
    return rows;
}

namespace {

// The CSV header: these 15 names must stay in the order of the cells in rowTexts. archiveRowsJson
// spells the same names out as its keys.
const char* const kColumns[] = {
    "file",   "version", "measured_at", "measured_at_approximate", "rig",       "operator", "method", "method_version",
    "sample", "type",    "status",      "reported_value",          "qualifier", "unit",     "nominal"};

QStringList rowTexts(const ArchivedRow& r) {
    // No value gives an empty cell, distinct from the text of a real 0.
    auto num = [](const std::optional<double>& v) {
        std::string text;
        if (v) appendShortest(text, *v);
        return QString::fromStdString(text);
    };
    return {r.path,        QString::number(r.version),
            r.measuredAt,  r.measuredAtApproximate ? QStringLiteral("true") : QStringLiteral("false"),
            r.rig,         r.operatorName,
            r.method,      r.methodVersion,
            r.sample,      r.type,
            r.status,      num(r.reportedValue),
            r.qualifier,   r.unit,
            num(r.nominal)};
}

}  // namespace

// The header line is written even when there are no rows. Lines end in CR LF, the last one
// included.
QByteArray archiveRowsCsv(const std::vector<ArchivedRow>& rows) {
    std::string out;
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
        if (c) out += ',';
        out += kColumns[c];
    }
    out += "\r\n";
    for (const ArchivedRow& r : rows) {
        const QStringList cells = rowTexts(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c) out += ',';
            // Paths, operator names and sample names are free text that may contain commas, so
            // each cell goes through the quoting function; the fixed column names need none.
            out += quotedCsvField(cells[c].toStdString());
        }
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

// Every key is present in each object. A missing time, reported value, qualifier or nominal is
// written as null, where the CSV has an empty cell, and numbers and flags keep their JSON types.
QJsonArray archiveRowsJson(const std::vector<ArchivedRow>& rows) {
    QJsonArray all;
    for (const ArchivedRow& r : rows) {
        QJsonObject o;
        o[QStringLiteral("file")] = r.path;
        o[QStringLiteral("version")] = r.version;
        o[QStringLiteral("measured_at")] = r.measuredAt.isEmpty() ? QJsonValue() : QJsonValue(r.measuredAt);
        o[QStringLiteral("measured_at_approximate")] = r.measuredAtApproximate;
        o[QStringLiteral("rig")] = r.rig;
        o[QStringLiteral("operator")] = r.operatorName;
        o[QStringLiteral("method")] = r.method;
        o[QStringLiteral("method_version")] = r.methodVersion;
        o[QStringLiteral("sample")] = r.sample;
        o[QStringLiteral("type")] = r.type;
        o[QStringLiteral("status")] = r.status;
        o[QStringLiteral("reported_value")] = r.reportedValue ? QJsonValue(*r.reportedValue) : QJsonValue();
        o[QStringLiteral("qualifier")] = r.qualifier.isEmpty() ? QJsonValue() : QJsonValue(r.qualifier);
        o[QStringLiteral("unit")] = r.unit;
        o[QStringLiteral("nominal")] = r.nominal ? QJsonValue(*r.nominal) : QJsonValue();
        all.append(o);
    }
    return all;
}

// Counts versions, not files: a path recorded in three versions adds 3.
std::int64_t archivedMeasurementCount(ArchiveDatabase& archive) {
    Statement s(archive, QStringLiteral("SELECT COUNT(*) FROM measurement"));
    return s.run().next() ? s.value(0).toLongLong() : 0;
}

}  // namespace quendra
