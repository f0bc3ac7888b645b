#pragma once

#include "analysis/analysis_method.h"
#include "analysis/lab_results.h"
#include "measurement/start_time.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace quendra {

/// What heads every line of the results table.
struct ResultsSource {
    QString file;                 ///< the data file's name
    QDateTime measuredAt;         ///< start of the measurement
    QString method;               ///< the evaluation method, in words: its name in the results
    QString unit;                 ///< concentration unit
    QString analyst = {};         ///< who evaluated it: the operator of the settings, or the account's name
    QString methodName = {};      ///< the laboratory's name for the method (empty: none given)
    QString methodVersion = {};   ///< methodVersion() of the method
    QString programVersion = {};  ///< the version of the program that wrote the table
    QString quantityUnit = {};    ///< of quantity_mean: "V" for heights, "V s" for areas
    /// measuredAt was read from an older file's start text alone: it may be off by the zone or the day.
    bool measuredAtApproximate = false;
    QString record = {};  ///< RecordCheck::stateKey() of the measurement evaluated
};

/// The source of the results of a measurement evaluated by `method`: its name in words, its
/// version, the unit of its quantity, and the running program's version.
ResultsSource resultsSource(const QString& file, const MeasurementStart& measuredAt, const AnalysisMethod& method,
                            const QString& unit, const QString& analyst);

/// The version of a method: the first 12 hexadecimal digits of the SHA-256 of its "key=value" lines
/// as a samples file's [Method] section holds them, but for its name. Two evaluations by the same
/// version used the same method to the last key; any change of a key gives another version, while a
/// new name for the same method keeps it.
QString methodVersion(const AnalysisMethod& method);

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
/// one line per result. The first 17 columns are those of older copies of the program, in their
/// place; qualifier, reported_value, lod, loq (in the sample's own units, dilution applied),
/// quantity_unit, analyst, method_name, method_version, program_version, comment, nominal, injected_at (the ISO
/// times of the usable injections' cycles, separated by blanks) and warnings follow them. Comma-separated, CR LF line
/// ends, "." decimals without thousands separators, UTF-8 (with a byte-order mark when asked, for spreadsheets), every
/// cell neutralised against formulas.
std::string resultsCsv(const LabEvaluation& evaluation, const ResultsSource& source, bool byteOrderMark);

}  // namespace quendra
