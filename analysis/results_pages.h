#pragma once

#include "analysis/edit_history.h"
#include "analysis/lab_results.h"
#include "analysis/sample_table.h"
#include "report/report_page.h"

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace quendra {

/// An injection the operator left out, as printed.
struct ExcludedInjection {
    std::int64_t cycle = 0;  ///< 1-based, as the table numbers it
    QString sample;
    QString reason;
};

/// Everything the results pages print.
struct ResultsReport {
    QString laboratory;
    QString operatorName;
    QString method;   ///< the evaluation method, in words
    QString program;  ///< the program and its version that evaluated it, "Quendra 1.0"
    QString file;
    QDateTime measuredAt;
    bool measuredAtApproximate = false;   ///< read from a start text alone (an older file)
    QString unit;                         ///< concentration unit
    QString responseUnit;                 ///< of the mean response: "V" for heights, "V s" for areas
    std::vector<SequenceEntry> sequence;  ///< as typed, with the nominal values and comments
    QStringList calibrationLines;         ///< model, slope, intercept, r² ... as the Peaks window shows them
    LabEvaluation evaluation;
    std::vector<ExcludedInjection> excluded;
    QStringList history;  ///< the edit history's lines, as the samples file keeps them
    /// What the digests kept with the measurement say of it (RecordCheck::reportLines).
    QStringList record;
    bool recordChanged = false;  ///< a section was changed outside the program: printed in red
    /// Draws the calibration plot into a rectangle; none: no plot.
    std::function<void(QPainter&, const QRectF&)> drawPlot;
};

/// Colour of what failed, on paper and on screen.
inline constexpr unsigned kFailColor = 0xC00000;

/// Draws the results pages into `area` (device pixels of the painter), the first page already
/// begun: a header (laboratory, operator, method, program and version, file, time of the
/// measurement, what its digests say of the record), the calibration with its plot, parameters,
/// acceptance and detection limits, the sequence with its nominal values and comments, the result
/// of every sample group (every column with its unit) with the reasons of each failure in red, the
/// excluded injections with their reasons, the edit history and the lines to sign (analysed,
/// reviewed, approved by, each with its date); "Page n of m" at the foot of each, from `numbers`
/// (without: these pages alone). Tables keep a type of at least kSmallestTablePoints and are split
/// into bands of columns where wider than the page. `newPage` begins another page and returns
/// false when none can be had, which ends the drawing. Returns the number of pages drawn.
int drawResultsPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                     const ResultsReport& report, std::optional<PageNumbers> numbers = std::nullopt);

}  // namespace quendra
