/*
 * Turns evaluated sample groups into CSV text, one line per result. Rows are formatted to strings
 * as they are added, so several measurements can be gathered before the header is put in front and
 * tableText joins the cells. Cells are matched to columns by position alone: a column added to the
 * header needs its cell at the same place in add.
 */
#include "analysis/results_csv.h"

#include "analysis/iso_time.h"
#include "analysis/number_text.h"
#include "analysis/table_text.h"

namespace quendra {

const std::vector<std::string>& resultsColumns() {
    static const std::vector<std::string> columns = {
        "file",   "measured_at", "method",  "sample", "type",     "replicates", "quantity_mean",    "rsd_percent",
        "found",  "low_95",      "high_95", "unit",   "dilution", "reported",   "recovery_percent", "status",
        "reasons"};
    return columns;
}

void LabResultsTable::add(const LabEvaluation& evaluation, const ResultsSource& source) {
    const std::string file = source.file.toStdString();
    const std::string at = isoTimeWithOffset(source.measuredAt).toStdString();
    const std::string method = source.method.toStdString();
    const std::string unit = source.unit.toStdString();
    for (const LabResult& r : evaluation.results) {
        const GroupReading& g = r.reading;
        // Without a valid concentration, the found value and both its limits stay empty instead of
        // printing a number.
        const auto found = [&r](double v) { return r.found.valid ? significantText(v, kResultDigits) : std::string(); };
        rows_.push_back({file, at, method, g.name.toStdString(), sampleTypeKey(g.type).toStdString(),
                         std::to_string(g.stats.count), significantText(g.stats.mean, 7),
                         fixedOrEmpty(g.stats.rsdPercent, 2), found(r.found.concentration), found(r.found.low),
                         found(r.found.high), unit, shortestText(g.dilution), r.reportedText().toStdString(),
                         fixedOrEmpty(r.recoveryPercent, 1), r.verdict.status().toStdString(),
                         r.verdict.reasonText().toStdString()});
    }
}

std::string LabResultsTable::csv(bool byteOrderMark) const {
    std::vector<std::vector<std::string>> rows = {resultsColumns()};
    // The stored rows are copied, so csv can be called again after more are added; with none, the
    // header alone is written.
    rows.insert(rows.end(), rows_.begin(), rows_.end());
    return (byteOrderMark ? "\xEF\xBB\xBF" : "") + tableText(rows, TableFormat::Csv);
}

std::string resultsCsv(const LabEvaluation& evaluation, const ResultsSource& source, bool byteOrderMark) {
    LabResultsTable table;
    table.add(evaluation, source);
    return table.csv(byteOrderMark);
}

}  // namespace quendra
