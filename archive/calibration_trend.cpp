/*
 * Turns archived calibrations into trend points and writes such points as CSV. The query picks the
 * newest version of each data file, optionally for one method and one rig, and hands the stored
 * JSON of each row to the function that builds a point; the query loop then adds the label, time,
 * rig and method name. Missing numbers stay empty optionals from the JSON through to the CSV, so
 * they appear as blank fields rather than zeros.
 */
#include "archive/calibration_trend.h"

#include "archive/archive_database.h"
#include "base/csv_field.h"
#include "base/numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace quendra {
namespace {

// A missing key, a null or a number stored as text gives no value, which keeps it apart from a
// real 0.
std::optional<double> numberOf(const QJsonValue& v) {
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

// A database NULL, an empty text or malformed JSON ends as an empty object, so a damaged row
// yields a point without numbers instead of an error.
QJsonObject objectOf(const QVariant& text) { return QJsonDocument::fromJson(text.toString().toUtf8()).object(); }

}  // namespace

// Acceptance and reasons are read before the validity check, so a calibration that could not be
// computed still tells why it was not accepted. An absent acceptance object counts as not
// accepted.
CalibrationTrendPoint calibrationTrendPoint(const QJsonObject& calibration, const QJsonObject& limits,
                                            const QJsonObject& method) {
    CalibrationTrendPoint p;
    const QJsonObject acceptance = calibration.value(QStringLiteral("acceptance")).toObject();
    p.accepted = acceptance.value(QStringLiteral("status")).toString() == QStringLiteral("pass");
    QStringList reasons;
    for (const QJsonValue r : acceptance.value(QStringLiteral("reasons")).toArray()) reasons << r.toString();
    p.reasons = reasons.join(QStringLiteral("; "));
    // From here on the point holds fitted values; an invalid calibration leaves the model empty
    // and the numbers unset.
    if (!calibration.value(QStringLiteral("valid")).toBool()) return p;
    p.model = calibration.value(QStringLiteral("model")).toString();
    const QJsonObject c = calibration.value(QStringLiteral("coefficients")).toObject();
    p.slope = numberOf(c.value(QStringLiteral("slope")).toObject().value(QStringLiteral("value")));
    p.intercept = numberOf(c.value(QStringLiteral("intercept")).toObject().value(QStringLiteral("value")));
    p.rSquared = numberOf(calibration.value(QStringLiteral("r_squared")));
    if (limits.value(QStringLiteral("available")).toBool()) p.lod = numberOf(limits.value(QStringLiteral("lod")));
    const QJsonValue charge = method.value(QStringLiteral("Charge"));
    // The charge may be stored as a number or as text. Text that is no number, or a missing key,
    // becomes 0, which the next line takes as unknown.
    const double z = charge.isDouble() ? charge.toDouble() : charge.toString().toDouble();
    // The factor 1000 takes volts to millivolts: a slope of 0.0295 with charge 2 gives 59, and
    // -0.059 with charge -1 also gives 59, so ions of different charge compare directly.
    if (p.model == QStringLiteral("Nernstian") && p.slope && z != 0) p.slopePerCharge = *p.slope * 1000.0 * z;
    return p;
}

std::vector<CalibrationTrendPoint> archivedCalibrationTrend(ArchiveDatabase& archive, const QString& method,
                                                            const QString& rig) {
    QSqlQuery q(archive.db());
    // A true first placeholder of a pair switches its filter off. The subquery looks at the path
    // alone, so a file whose newest version used another method or rig gives no point, not an
    // older version's. The four values below are bound by position.
    q.prepare(QStringLiteral(
        "SELECT m.path, m.version, m.measured_at, m.rig, m.calibration, m.limits, me.body, me.name "
        "FROM measurement m JOIN method me ON m.method_id = me.id WHERE (? OR me.name = ?) AND (? OR m.rig = ?) "
        "AND m.version = (SELECT MAX(v.version) FROM measurement v WHERE v.path = m.path) "
        "ORDER BY m.measured_at, m.path"));
    q.addBindValue(method.isEmpty());  // every method
    q.addBindValue(method);
    q.addBindValue(rig.isEmpty());  // every rig
    q.addBindValue(rig);
    if (!q.exec())
        throw ArchiveError(
            QStringLiteral("%1: the calibrations cannot be read: %2").arg(archive.description(), q.lastError().text()));
    std::vector<CalibrationTrendPoint> points;
    while (q.next()) {
        // The indexes follow the order of the SELECT columns and must change with it.
        CalibrationTrendPoint p =
            calibrationTrendPoint(objectOf(q.value(4)), objectOf(q.value(5)), objectOf(q.value(6)));
        const int version = q.value(1).toInt();
        p.label = version > 1 ? QStringLiteral("%1 (version %2)").arg(q.value(0).toString()).arg(version)
                              : q.value(0).toString();
        p.measuredAt = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
        p.rig = q.value(3).toString();
        p.method = q.value(7).toString();
        points.push_back(std::move(p));
    }
    return points;
}

QByteArray calibrationTrendCsv(const std::vector<CalibrationTrendPoint>& points) {
    std::string out =
        "measured_at,label,rig,method,model,slope,slope_per_charge,intercept,r_squared,lod,acceptance,"
        "reasons,trend\r\n";
    // Both helpers end their field with a comma, even an empty one, so the columns stay aligned;
    // the calls below must keep the header's order.
    auto field = [&](const QString& text) {
        out += quotedCsvField(text.toStdString());
        out += ',';
    };
    auto num = [&](const std::optional<double>& v) {
        if (v) appendShortest(out, *v);
        out += ',';
    };
    for (const CalibrationTrendPoint& p : points) {
        field(p.measuredAt.isValid() ? p.measuredAt.toString(Qt::ISODateWithMs) : QString());
        field(p.label);
        field(p.rig);
        field(p.method);
        field(p.model);
        num(p.slope);
        num(p.slopePerCharge);
        num(p.intercept);
        num(p.rSquared);
        num(p.lod);
        field(p.accepted ? QStringLiteral("pass") : QStringLiteral("fail"));
        field(p.reasons);
        // The last column is written directly because no comma may follow it.
        out += p.accepted ? "" : "warning";
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

}  // namespace quendra
