#include "analysis/results_report.h"

#include "analysis/calibration_plot.h"
#include "analysis/iso_time.h"
#include "analysis/peaks_page.h"
#include "base/ini_file.h"

#include <QCoreApplication>

namespace quendra {

Laboratory readLaboratory(const IniFile& file) {
    const QString section = QStringLiteral("Laboratory");
    return {file.readString(section, QStringLiteral("Name"), QString()),
            operatorName(file.readString(section, QStringLiteral("Operator"), QString()))};
}

ResultsReport resultsReport(std::span<const PeakResult> results, const PeakSummary& summary, const SampleTable& samples,
                            const AnalysisMethod& method, const Laboratory& laboratory, const QString& file,
                            const MeasurementStart& start, const RecordCheck& record) {
    ResultsReport r;
    r.laboratory = laboratory.name;
    r.operatorName = laboratory.operatorName;
    r.method = methodName(method.calibration);
    const QString version = QCoreApplication::applicationVersion();
    r.program = QStringLiteral("Quendra ") + (version.isEmpty() ? QStringLiteral(QUENDRA_VERSION) : version);
    r.file = file;
    r.measuredAt = start.time;
    r.measuredAtApproximate = start.approximate;
    r.unit = samples.unit;
    r.responseUnit = method.calibration.quantity == PeakQuantity::Area ? QStringLiteral("V s") : QStringLiteral("V");
    r.sequence = samples.sequence;
    r.calibrationLines = calibrationText(summary, method.calibration, samples.unit);
    r.evaluation = labEvaluation(results, summary, method.calibration);
    for (std::size_t i = 0; i < summary.samples.size() && i < results.size(); ++i)
        if (!summary.samples[i].excluded.isEmpty())
            r.excluded.push_back({results[i].cycle + 1, summary.samples[i].name, summary.samples[i].excluded});
    r.history = samples.history;
    r.record = record.reportLines();
    r.recordChanged = record.changed();
    const CalibrationSettings calibration = method.calibration;
    const QString unit = samples.unit;
    r.drawPlot = [&summary, calibration, unit](QPainter& p, const QRectF& box) {
        drawCalibrationPlot(p, box, summary, calibration, unit);
    };
    return r;
}

void drawPeaksAndResultsPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                              std::span<const PeakResult> results, const PeakSummary& summary,
                              const SampleTable& samples, const AnalysisMethod& method, const Laboratory& laboratory,
                              const QString& file, const MeasurementStart& start, const RecordCheck& record,
                              const PageNumbers& numbers) {
    int peakPages = 0;
    drawPeaksPages(painter, area, newPage, results, summary, samples.unit, method, numbers, &peakPages);
    if (!newPage()) return;
    drawResultsPages(painter, area, newPage,
                     resultsReport(results, summary, samples, method, laboratory, file, start, record),
                     PageNumbers{numbers.first + peakPages, numbers.total});
}

}  // namespace quendra
