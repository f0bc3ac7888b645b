/*
 * Evaluates an opened measurement into the peak table that the peaks command prints or saves. The
 * samples file beside the data is read first, because it may hold the method; the method then
 * gives the evaluation settings, those give the peaks, and the peaks with the samples give the
 * summary and its calibration. Trouble found on the way is reported and the work goes on, with
 * failed set where the result lacks something that was asked for.
 */
#include "cli/measurement_peaks.h"

#include "cli/cli_status.h"

#include "analysis/converter_range.h"

#include <algorithm>
#include <limits>

namespace quendra::cli {

EvaluatedFile evaluatePeaks(const OpenedMeasurement& m, const MethodChoice& choice) {
    EvaluatedFile out;
    const QString samplesPath = sampleFileName(m.path);
    std::vector<SampleFileProblem> problems;
    out.samples = readSamplesBeside(m.path, &problems);
    for (const SampleFileProblem& p : problems)
        reportProblem(QStringLiteral("%1:%2").arg(samplesPath).arg(p.line), p.text);

    // An imposed method wins over a saved one, and a saved one over the defaults. The imposed one
    // is reported only when the file keeps a method that differs.
    if (choice.override) {
        out.method = choice.override->method();
        if (out.samples.method && *out.samples.method != out.method)
            reportProblem(m.path,
                          QStringLiteral("evaluated with the [Peaks] settings of %1, not the method saved with it")
                              .arg(choice.settingsPath));
    } else if (out.samples.method) {
        out.method = *out.samples.method;
    } else {
        out.method = choice.defaults.method();
        reportProblem(m.path, QStringLiteral("no method is saved with it; evaluated with the [Peaks] settings of %1")
                                  .arg(choice.settingsPath));
    }
    // Set before summarizePeaks gets the samples, so that the table and its samples name the same
    // method even when none was saved.
    out.samples.method = out.method;

    // A copy: the converter limits belong to this measurement's axis and must not get into
    // out.method, which is output as the method used.
    EvaluationSettings evaluation = out.method.evaluation;
    const ConverterLimits limits = converterLimitsFor(signalAxisBound(m.record));
    evaluation.lowLimit = limits.low;
    evaluation.highLimit = limits.high;
    for (const WindowProblem& p : windowsBeyondCycle(evaluation, m.record.CycleTime)) {
        reportProblem(m.path, p.text);
        if (p.holdsNoPoint) out.failed = true;
    }

    std::vector<double> values = m.record.Points.values();
    if (m.unreadableLines > 0) {
        reportProblem(m.path, QStringLiteral("%1 line(s) of [Data] could not be read, the first is line %2; the "
                                             "evaluation passes over them and flags their cycles \"gap\"")
                                  .arg(m.unreadableLines)
                                  .arg(m.firstUnreadableLine));
        // These points were loaded as 0, which would pass for a real reading; NaN marks them as
        // missing. Only the copy in values changes, the record keeps its zeros.
        for (const std::int64_t i : m.unreadablePoints)
            if (i >= 0 && static_cast<std::size_t>(i) < values.size())
                values[static_cast<std::size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
    }
    out.results = evaluateMeasurement(values, m.record.Period, m.record.CycleTime, evaluation);
    out.summary = summarizePeaks(out.results, out.samples, out.method.calibration);

    // A file without standards or named groups asks for no calibration, so an invalid fit counts
    // as a failure only when one of them is present.
    const bool calibrating = std::any_of(out.summary.groups.begin(), out.summary.groups.end(),
                                         [](const SampleGroup& g) { return g.standard || !g.name.isEmpty(); });
    if (calibrating && !out.summary.fit.valid) {
        reportProblem(m.path, QStringLiteral("no calibration: %1 usable standard peaks, at least two of different "
                                             "concentrations are needed")
                                  .arg(out.summary.fit.count));
        out.failed = true;
    }
    return out;
}

}  // namespace quendra::cli
