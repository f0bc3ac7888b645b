/*
 * Evaluates an opened measurement into a peak table with its summary and notes. The samples table
 * is fetched first, so an unreadable samples file throws before any other work; then the method is
 * chosen, a PeaksSession is fed and updated, and its results are copied out. Problems met on the
 * way become notes, and the graver ones also set the failed flag without stopping the evaluation.
 */
#include "analysis/measurement_peaks.h"

#include "analysis/peaks_session.h"
#include "analysis/sample_table.h"

#include <algorithm>

namespace quendra {

AnalysisMethod chooseMethod(const SampleTable& samples, const MethodChoice& choice, const QString& dataFile,
                            std::vector<PeaksNote>* notes) {
    const auto note = [&](const QString& text) {
        if (notes) notes->push_back({dataFile, text});
    };
    if (choice.imposed) {
        const AnalysisMethod method = choice.imposed->method();
        // A note is due only when the two methods differ; a file that keeps the same method, or
        // none, gets the imposed one silently.
        if (samples.method && *samples.method != method)
            note(QStringLiteral("evaluated with the [Peaks] settings of %1, not the method saved with it")
                     .arg(choice.settingsPath));
        return method;
    }
    if (samples.method) return *samples.method;
    note(QStringLiteral("no method is saved with it; evaluated with the [Peaks] settings of %1")
             .arg(choice.settingsPath));
    return choice.defaults.method();
}

MeasurementPeaks evaluatePeaks(const OpenedMeasurement& m, const MethodChoice& choice) {
    MeasurementPeaks out;
    const SampleTable& kept = m.samples.tableOrThrow();
    const QString samplesPath = sampleFileName(m.path);
    for (const SampleFileProblem& p : m.samples.problems)
        out.notes.push_back({QStringLiteral("%1:%2").arg(samplesPath).arg(p.line), p.taken()});
    out.record = m.samples.record;
    for (const QString& line : out.record.lines()) out.notes.push_back({m.path, line});
    if (out.record.changed()) out.failed = true;

    // The copy takes the chosen method, which leaves the table in the opened measurement as its
    // file has it.
    SampleTable samples = kept;
    samples.method = chooseMethod(kept, choice, m.path, &out.notes);
    PeaksSession session;
    session.setSamples(samples);
    session.setMissingPoints(m.unreadablePoints, m.record.StartText);
    MeasurementView view = measurementView(m.record, false);
    view.asSaved = true;
    // The samples, with the method in them, and the missing points are set first so that this
    // update works with them; settings, results and summary are read only afterwards.
    session.update(view);

    for (const WindowProblem& p : windowsBeyondCycle(session.settings().evaluation, m.record.CycleTime)) {
        out.notes.push_back({m.path, p.text});
        if (p.holdsNoPoint) out.failed = true;
    }
    if (m.unreadableLines > 0)
        out.notes.push_back({m.path, QStringLiteral("%1 line(s) of [Data] could not be read, the first is line %2; "
                                                    "the evaluation passes over them and flags their cycles \"gap\"")
                                         .arg(m.unreadableLines)
                                         .arg(m.firstUnreadableLine)});
    out.results = session.results();
    out.samples = session.samples();
    out.summary = session.summary();
    out.method = session.settings().method();

    // Only a measurement with a standard or a named group is taken to want a calibration; one
    // whose groups are all unnamed and no standards may lack a valid fit without failing.
    const bool calibrating = std::any_of(out.summary.groups.begin(), out.summary.groups.end(),
                                         [](const SampleGroup& g) { return g.standard || !g.name.isEmpty(); });
    if (calibrating && !out.summary.fit.valid) {
        out.notes.push_back({m.path, QStringLiteral("no calibration: %1 usable standard peaks, at least two of "
                                                    "different concentrations are needed")
                                         .arg(out.summary.fit.count)});
        out.failed = true;
    }
    return out;
}

}  // namespace quendra
