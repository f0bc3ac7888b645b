#pragma once

#include "analysis/analysis_method.h"
#include "analysis/calibration.h"
#include "analysis/lab_results.h"
#include "analysis/peak_evaluation.h"
#include "analysis/sample_table.h"
#include "analysis/table_text.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quendra {

/// The height (V) or area (V·s) of a peak.
double peakQuantity(const PeakResult& result, PeakQuantity quantity);

/// Consecutive rows of the same name, concentration, type and dilution: replicates of one sample.
struct SampleGroup {
    QString name;
    std::optional<double> concentration;
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
    ReplicateStats stats;   ///< over the used rows
    bool standard = false;  ///< a standard with a concentration: its rows are fitted
    UnknownResult unknown;  ///< read off the calibration, for unknowns, blanks and QC checks
    SampleType type = SampleType::Unknown;
    double dilution = 1.0;
    bool read = false;  ///< a sample read off the calibration (not an unnamed row without a type)
    QString comment;    ///< of the sequence line the group's first cycle belongs to
    /// Used rows flagged "drift" that count all the same: a blank's, or a peak below
    /// kQuantifiableSignalToNoise, whose baseline is a warning rather than a reason to leave it out.
    std::int64_t driftWarnings = 0;
    bool noPeak = false;  ///< it has used rows, and every one of them is "no peak"
};

/// A peak table summed up: the sample of every row, the replicate groups, the calibration.
struct PeakSummary {
    std::vector<SampleRow> samples;       ///< one per result
    std::vector<std::size_t> groupOfRow;  ///< one per result; index into groups
    std::vector<SampleGroup> groups;      ///< groups of rows; unnamed rows without concentration stand alone
    /// One per result: the row counts in its group's statistics and, for a standard, in the
    /// calibration (a usable row, and one without a doubtful flag unless those are kept).
    std::vector<bool> used;
    std::vector<CalibrationPoint> standards;  ///< used standard rows
    CalibrationFit fit;
};

/// Sums up `results` with the samples of `table`. Unnamed rows without a concentration or type
/// are neither standards nor unknowns; skipped rows and excluded ones count nowhere; only
/// standards are fitted (QC checks and blanks are read off like unknowns). A doubtful row counts
/// only when the settings keep flagged rows, except that drift alone does not leave out a blank's
/// row or one below kQuantifiableSignalToNoise (it is counted in the group's driftWarnings).
PeakSummary summarizePeaks(std::span<const PeakResult> results, const SampleTable& table,
                           const CalibrationSettings& settings);

/// The results of a summed-up table for the laboratory: every group read off the calibration or
/// fitted, judged by the settings' acceptance criteria; blank injections give the detection limits.
LabEvaluation labEvaluation(std::span<const PeakResult> results, const PeakSummary& summary,
                            const CalibrationSettings& settings);

/// The peak table as cells: a header row with the units, then one row per result; the group's
/// statistics and read-off concentration stand on its first row. Numbers use "." as separator;
/// what cannot be measured is an empty cell. Columns 2 and 3 are the sample and its concentration.
std::vector<std::vector<std::string>> peakTableCells(std::span<const PeakResult> results, const PeakSummary& summary,
                                                     const QString& unit, const CalibrationSettings& settings);

/// The peak table as text: a header row with the units, then one row per result; the group's
/// statistics and read-off concentration stand on its first row. "." is the decimal separator.
std::string peakTableText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                          const CalibrationSettings& settings, TableFormat format);

/// The method a table was evaluated by and the calibration it gave, as rows of a key and a value:
/// a row "Method", its keys (times in s), the concentration unit, an empty row, a row
/// "Calibration", then the model, the number of standards used and left out, slope, its standard error,
/// for the quadratic model the curvature and its standard error, intercept, its standard error, r², s(y/x) and for the
/// Nernstian model of heights the ideal slope (V, V s).
std::vector<std::vector<std::string>> methodAndFitCells(const PeakSummary& summary, const AnalysisMethod& method,
                                                        const QString& unit);

/// The peak table as a CSV file holds it: a header row and one row per result, nothing else, so
/// that any CSV reader takes it as one table. The method and the calibration go to a file of their
/// own beside it (peakMethodCsvText, peakMethodFileName).
std::string peakCsvText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                        const AnalysisMethod& method);

/// methodAndFitCells as a CSV file: the file beside the peak table that states how its numbers
/// came about.
std::string peakMethodCsvText(const PeakSummary& summary, const AnalysisMethod& method, const QString& unit);

/// The name of the method file beside the peak table `tableFile`: "run.peaks.csv" gives
/// "run.peaks.method.csv"; a name without ".csv" gets ".method.csv" appended.
QString peakMethodFileName(const QString& tableFile);

}  // namespace quendra
