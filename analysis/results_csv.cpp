/*
 * Turns evaluated measurements into the lines of one CSV table. resultsSource gathers what is the
 * same for all results of a measurement, LabResultsTable::add makes a row of text cells for each
 * result, and csv() puts the column names on top and writes the whole. The cells are tied to the
 * names only by position, so add() and resultsColumns() must change together. resultsCsv runs
 * add() and csv() for a single measurement.
 */
#include "analysis/results_csv.h"

#include "analysis/iso_time.h"
#include "analysis/number_text.h"
#include "analysis/table_text.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cmath>

namespace quendra {

// Built on the first call and kept until the program ends, so the reference may be held.
const std::vector<std::string>& resultsColumns() {
    // A LIMS reads the columns by their place: new ones only ever go at the end.
    static const std::vector<std::string> columns = {"file",
                                                     "measured_at",
                                                     "method",
                                                     "sample",
                                                     "type",
                                                     "replicates",
                                                     "quantity_mean",
                                                     "rsd_percent",
                                                     "found",
                                                     "low_95",
                                                     "high_95",
                                                     "unit",
                                                     "dilution",
                                                     "reported",
                                                     "recovery_percent",
                                                     "status",
                                                     "reasons",
                                                     "qualifier",
                                                     "reported_value",
                                                     "lod",
                                                     "loq",
                                                     "quantity_unit",
                                                     "analyst",
                                                     "method_name",
                                                     "method_version",
                                                     "program_version",
                                                     "comment",
                                                     "nominal",
                                                     "injected_at",
                                                     "warnings",
                                                     "record"};
    return columns;
}

// Hashes each entry as "key=value" and a line feed, in the order methodEntries gives them, and
// keeps 12 of the 64 digits. A new key, another order or another way to write a value therefore
// changes the version of methods that were not edited.
QString methodVersion(const AnalysisMethod& method) {
    QByteArray lines;
    // A new name for the same method is the same version.
    AnalysisMethod unnamed = method;
    unnamed.name.clear();
    for (const auto& [key, value] : methodEntries(unnamed)) lines += (key + u'=' + value + u'\n').toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(lines, QCryptographicHash::Sha256).toHex().left(12));
}

// The values fill ResultsSource by position, and many of them are QStrings, so two fields swapped
// there would compile and end up in each other's columns. The approximate mark is set only with a
// valid time, and `record` is left empty for the caller to set.
ResultsSource resultsSource(const QString& file, const MeasurementStart& measuredAt, const AnalysisMethod& method,
                            const QString& unit, const QString& analyst) {
    return {file,
            measuredAt.time,
            methodName(method.calibration),
            unit,
            analyst,
            method.name,
            methodVersion(method),
            QCoreApplication::applicationVersion(),
            method.calibration.quantity == PeakQuantity::Area ? QStringLiteral("V s") : QStringLiteral("V"),
            measuredAt.time.isValid() && measuredAt.approximate};
}

void LabResultsTable::add(const LabEvaluation& evaluation, const ResultsSource& source) {
    const std::string file = source.file.toStdString();
    const std::string at = isoTimeWithOffset(source.measuredAt).toStdString();
    const std::string method = source.method.toStdString();
    const std::string unit = source.unit.toStdString();
    for (const LabResult& r : evaluation.results) {
        const GroupReading& g = r.reading;
        // Without a valid found value, the concentration and both its limits are blank cells
        // rather than numbers.
        const auto found = [&r](double v) { return r.found.valid ? significantText(v, kResultDigits) : std::string(); };
        const auto result = [](double v) { return significantText(v, kResultDigits); };
        // Injection times count in seconds from the start of the measurement; 12.3456 s is rounded
        // to 12346 ms before it is added. Without a valid start the cell stays empty.
        QStringList injected;
        if (source.measuredAt.isValid())
            for (double t : g.injectionTimes)
                injected << isoTimeWithOffset(source.measuredAt.addMSecs(std::llround(t * 1000.0)));
        // One cell for each name in resultsColumns(), in that order. The reported result goes out
        // twice, as worded text and as a number. A sample without a nominal concentration gets an
        // empty cell, which keeps it apart from a nominal value of 0.
        rows_.push_back({file,
                         at,
                         method,
                         g.name.toStdString(),
                         sampleTypeKey(g.type).toStdString(),
                         std::to_string(g.stats.count),
                         significantText(g.stats.mean, 7),
                         fixedOrEmpty(g.stats.rsdPercent, 2),
                         found(r.found.concentration),
                         found(r.found.low),
                         found(r.found.high),
                         unit,
                         shortestText(g.dilution),
                         r.reportedText().toStdString(),
                         fixedOrEmpty(r.recoveryPercent, 1),
                         r.statusText().toStdString(),
                         r.reasonText().toStdString(),
                         r.qualifierText().toStdString(),
                         result(r.reportedNumber()),
                         result(r.lod),
                         result(r.loq),
                         source.quantityUnit.toStdString(),
                         source.analyst.toStdString(),
                         source.methodName.toStdString(),
                         source.methodVersion.toStdString(),
                         source.programVersion.toStdString(),
                         g.comment.toStdString(),
                         g.concentration ? shortestText(*g.concentration) : std::string(),
                         injected.join(u' ').toStdString(),
                         r.warnings.join(QStringLiteral("; ")).toStdString(),
                         source.record.toStdString()});
    }
}

// Works on a copy of the rows, so it may be called again, also after further add() calls. A table
// without results still has its header line.
std::string LabResultsTable::csv(bool byteOrderMark) const {
    std::vector<std::vector<std::string>> rows = {resultsColumns()};
    rows.insert(rows.end(), rows_.begin(), rows_.end());
    // The mark is the three bytes EF BB BF and counts only at the very start, before the first
    // column name.
    return (byteOrderMark ? "\xEF\xBB\xBF" : "") + tableText(rows, TableFormat::Csv);
}

std::string resultsCsv(const LabEvaluation& evaluation, const ResultsSource& source, bool byteOrderMark) {
    LabResultsTable table;
    table.add(evaluation, source);
    return table.csv(byteOrderMark);
}

}  // namespace quendra
