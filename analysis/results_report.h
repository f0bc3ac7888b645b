#pragma once

#include "analysis/analysis_method.h"
#include "analysis/peak_summary.h"
#include "analysis/record_digests.h"
#include "analysis/results_pages.h"
#include "measurement/start_time.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <span>

class QPainter;

namespace quendra {

class IniFile;

/// Who signs the results: section [Laboratory] of the settings, "Name" and "Operator" (the login
/// name of the account when no operator is set).
struct Laboratory {
    QString name;
    QString operatorName;
};

Laboratory readLaboratory(const IniFile& file);

/// The results pages of an evaluated measurement: its calibration, results, exclusions.
/// `summary` must outlive the report (its plot draws from it).
ResultsReport resultsReport(std::span<const PeakResult> results, const PeakSummary& summary, const SampleTable& samples,
                            const AnalysisMethod& method, const Laboratory& laboratory, const QString& file,
                            const MeasurementStart& start, const RecordCheck& record);

/// The peaks pages, then on a new page the results pages, into `area` (see drawPeaksPages and
/// drawResultsPages).
void drawPeaksAndResultsPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                              std::span<const PeakResult> results, const PeakSummary& summary,
                              const SampleTable& samples, const AnalysisMethod& method, const Laboratory& laboratory,
                              const QString& file, const MeasurementStart& start, const RecordCheck& record,
                              const PageNumbers& numbers = {});

}  // namespace quendra
