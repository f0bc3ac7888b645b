#pragma once

#include "analysis/lab_results.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace quendra {

/// What heads every line of the results table.
struct ResultsSource {
    QString file;          ///< the data file's name
    QDateTime measuredAt;  ///< start of the measurement
    QString method;        ///< the evaluation method, in words
    QString unit;          ///< concentration unit
};

/// The column names of the results table, in order.
const std::vector<std::string>& resultsColumns();

/// The results of several measurements gathered into one table.
class LabResultsTable {
public:
    /// Adds a line per result of `evaluation`.
    void add(const LabEvaluation& evaluation, const ResultsSource& source);
    /// The table as resultsCsv writes it.
    std::string csv(bool byteOrderMark) const;

private:
    std::vector<std::vector<std::string>> rows_;
};

/// The results table for a laboratory information system: a header line of resultsColumns(), then
/// one line per result. Comma-separated, CR LF line ends, "." decimals without thousands
/// separators, UTF-8 (with a byte-order mark when asked, for spreadsheets), every cell neutralised
/// against formulas.
std::string resultsCsv(const LabEvaluation& evaluation, const ResultsSource& source, bool byteOrderMark);

}  // namespace quendra
