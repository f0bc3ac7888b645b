/*
 * Builds a material's control chart from the archive by turning the query's rows into chart points
 * and leaving baseline and rules to the chart function.
 */
#include "archive/qc_archive.h"

#include "archive/archive_store.h"

#include <limits>

namespace quendra {

QcChart archivedQcChart(ArchiveDatabase& archive, const QString& material, const QcChartSettings& settings,
                        std::optional<QDate> from, std::optional<QDate> to) {
    ArchiveQuery query;
    query.qcMaterial = material;
    query.from = from;
    query.to = to;
    // The rows arrive in order of measurement, which the baseline and the rules that look back
    // depend on.
    const std::vector<ArchivedRow> rows = queryArchive(archive, query);
    std::vector<QcChartPoint> points;
    points.reserve(rows.size());
    QString unit;
    std::optional<double> nominal;
    for (const ArchivedRow& r : rows) {
        QcChartPoint p;
        p.measuredAt = QDateTime::fromString(r.measuredAt, Qt::ISODateWithMs);
        // A QC result without a value (no peak found) is a missed result on the chart.
        p.value = r.reportedValue.value_or(std::numeric_limits<double>::quiet_NaN());
        p.label = r.version > 1 ? QStringLiteral("%1 (version %2)").arg(r.path).arg(r.version) : r.path;
        points.push_back(std::move(p));
        // Later rows overwrite earlier ones, so the newest stated unit and nominal win; a row
        // lacking one leaves the earlier value in place.
        if (!r.unit.isEmpty()) unit = r.unit;
        if (r.nominal) nominal = r.nominal;
    }
    return qcChart(material, unit, nominal, std::move(points), settings);
}

}  // namespace quendra
