/*
 * Keeps the peak table of a measurement current while it grows, together with its samples and
 * their edit history. Each update evaluates just the cycles not yet in results_, or all of them
 * again when the start, timing, scaling or evaluation settings differ. The setters change settings
 * or samples at once, but a change that affects the peaks only sets stale_ and waits for the next
 * update. The summary is derived from results, samples and calibration settings, so it is rebuilt
 * after they change.
 */
#include "analysis/peaks_session.h"

#include "analysis/converter_range.h"
#include "analysis/sample_edits.h"
#include "analysis/saved_values.h"
#include "base/log_categories.h"
#include "measurement/measurement_record.h"

#include <algorithm>
#include <limits>

namespace quendra {

// The view borrows the points instead of copying them: it is good only while the record lives and
// its points stay where they are in memory.
MeasurementView measurementView(const MeasurementRecord& r, bool running) {
    MeasurementView view;
    view.axisBound = signalAxisBound(r);
    view.values = r.Points.values();
    view.period = r.Period;
    view.cycleTime = r.CycleTime;
    view.unitFactor = r.YUnitFactor;
    view.decimals = r.SignalDecimals + 2;  // as the data file writes its lines
    view.startText = r.StartText;
    view.startMoment = r.StartMoment;
    view.running = running;
    return view;
}

bool PeaksSession::update(const MeasurementView& view) {
    const auto n = static_cast<std::int64_t>(view.values.size());
    // Without an axis bound the range is open on both sides. Infinity equals itself, so the
    // comparison below does not call for a new evaluation each time.
    ConverterLimits limits{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    if (view.axisBound) limits = converterLimitsFor(*view.axisBound);
    if (limits.low != settings_.evaluation.lowLimit || limits.high != settings_.evaluation.highLimit) {
        settings_.evaluation.lowLimit = limits.low;
        settings_.evaluation.highLimit = limits.high;
        stale_ = true;
    }
    const bool newStart = view.startText != last_.startText;
    pointsStored_ = n > 0;
    // Fewer points than were already taken cannot be a continued run, and any other period,
    // scaling or rounding changes the values themselves; appending would mix two evaluations in
    // one table.
    const bool redo = stale_ || newStart || n < taken_ || view.period != last_.period ||
                      view.cycleTime != last_.cycleTime || view.unitFactor != last_.unitFactor ||
                      view.decimals != last_.decimals || view.asSaved != last_.asSaved;
    // Nothing new: the table stays as it is (a cut-off last cycle is not evaluated again each
    // time it is asked, which would rebuild the table under an edit).
    if (!redo && n == taken_ && view.running == last_.running) return false;
    const bool hadRows = !results_.empty();
    if (redo) {
        // Samples and their history are dropped only when a new start is seen on a running
        // measurement. A finished one, such as a loaded file, keeps the samples it was given.
        if (newStart && view.running) {
            samples_.rows.clear();
            samples_.history.clear();
            recordCheck_ = {};
        }
        saved_.clear();
        taken_ = 0;
        results_.clear();
        stale_ = false;
    }
    last_ = view;
    // Only the descriptive fields are needed for the next comparison. Dropping the span keeps the
    // session from pointing into memory the measurement may have released.
    last_.values = {};

    // Values a file gave, with no point of theirs to mark missing, are evaluated where they are:
    // no copy of a big measurement is made. Otherwise only the points not yet taken are written
    // and read as the file would, and the missing ones marked.
    const bool ownMissing = view.startText == missingStart_ && !missing_.empty();
    // Decided on a redo only, because the choice must hold for as long as saved_ grows.
    // setMissingPoints sets stale_, so new missing points bring the decision up again.
    if (redo) copied_ = !view.asSaved || ownMissing;
    if (n > taken_) {
        const std::int64_t from = taken_;
        taken_ = n;
        if (copied_) {
            // While copying, saved_ is as long as the points taken so far: with 1000 in it and
            // 1200 in the view, the last 200 are left to convert.
            const std::span<const double> fresh = view.values.subspan(saved_.size());
            if (view.asSaved)
                saved_.insert(saved_.end(), fresh.begin(), fresh.end());
            else {
                const std::vector<double> added = valuesAsSaved(fresh, view.unitFactor, view.decimals);
                saved_.insert(saved_.end(), added.begin(), added.end());
            }
            // The indexes are sorted, so the search starts at the first one among the new points;
            // those before it were marked earlier, and those from n on wait for their points. The
            // start text ties them to one run.
            if (view.startText == missingStart_)
                for (auto i = std::lower_bound(missing_.begin(), missing_.end(), from); i != missing_.end() && *i < n;
                     ++i)
                    saved_[static_cast<std::size_t>(*i)] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    const std::span<const double> evaluated = copied_ ? std::span<const double>(saved_) : view.values;

    // A cut-off last cycle is evaluated once the run is over; it is replaced when the run goes on.
    if (!results_.empty() && results_.back().has(kIncomplete)) results_.pop_back();
    // Cycles count from 0, so with cycles 0 to 4 in the table the next one to evaluate is 5.
    const std::int64_t done = results_.empty() ? 0 : results_.back().cycle + 1;
    // A running measurement gives only complete cycles, since the last one is still filling; after
    // the end a partly filled cycle is taken too.
    const std::int64_t upTo = view.running ? completeCycleCount(n, view.period, view.cycleTime)
                                           : cyclesWithPoints(n, view.period, view.cycleTime);
    const std::size_t before = results_.size();
    if (upTo > done) {
        const std::vector<PeakResult> added =
            evaluateCycles(evaluated, view.period, view.cycleTime, done, upTo, settings_.evaluation);
        results_.insert(results_.end(), added.begin(), added.end());
        qCDebug(lcAnalysis) << "peaks of cycles" << done << "to" << upTo - 1 << "evaluated";
    }
    const bool changed = redo ? hadRows || !results_.empty() : results_.size() != before || upTo > done;
    if (changed) {
        // The new cycles must have their sample rows before the summary pairs results with
        // samples.
        if (!results_.empty()) fillRowsFromSequence(samples_, results_.back().cycle + 1);
        resummarize();
    }
    return changed;
}

// Calibration settings take effect at once through resummarize; evaluation settings wait for the
// next update, which has the points.
void PeaksSession::setSettings(const PeaksSettings& settings) {
    const SampleTable before = samples_;
    PeaksSettings s = settings;
    // The limits belong to the measurement and are set by update. Taking the caller's would make
    // an unrelated change of settings look like a new evaluation.
    s.evaluation.lowLimit = settings_.evaluation.lowLimit;
    s.evaluation.highLimit = settings_.evaluation.highLimit;
    if (s.evaluation != settings_.evaluation) stale_ = true;
    settings_ = s;
    // Set before the edits are recorded, so that a change of method is part of the compared table.
    samples_.method = settings_.method();
    recordEdits(before);
    resummarize();
}

void PeaksSession::setMethod(const AnalysisMethod& method) {
    PeaksSettings s = settings_;
    s.setMethod(method);
    setSettings(s);
}

// Takes over a whole table with its own history, so nothing is recorded as an edit here.
void PeaksSession::setSamples(const SampleTable& samples) {
    samples_ = samples;
    recordCheck_ = {};
    // A method in the table replaces the session's; without one, the session's method is written
    // into the table below.
    if (samples.method) {
        PeaksSettings s = settings_;
        s.setMethod(*samples.method);
        if (s.evaluation != settings_.evaluation) stale_ = true;
        settings_ = s;
    }
    samples_.method = settings_.method();
    if (!results_.empty()) fillRowsFromSequence(samples_, results_.back().cycle + 1);
    resummarize();
}

void PeaksSession::setRow(std::size_t row, const SampleRow& sample) {
    if (row >= results_.size()) return;
    // A table row is found by position, its sample by cycle number, so the cycle is the index into
    // the sample rows.
    const std::int64_t cycle = results_[row].cycle;
    const SampleTable before = samples_;
    // Lets the sample rows reach this cycle before one is replaced; the bounds test covers a fill
    // that stops short.
    fillRowsFromSequence(samples_, cycle + 1);
    if (cycle < static_cast<std::int64_t>(samples_.rows.size()))
        samples_.rows[static_cast<std::size_t>(cycle)] = sample;
    recordEdits(before);
    resummarize();
}

void PeaksSession::setMissingPoints(std::vector<std::int64_t> points, const QString& startText) {
    // update searches these by bisection and needs them in ascending order.
    std::sort(points.begin(), points.end());
    missing_ = std::move(points);
    missingStart_ = startText;
    stale_ = true;
}

// Only the stored sequence changes here; sample rows take it up at the next fill, in update,
// setSamples or setRow.
void PeaksSession::setSequence(std::vector<SequenceEntry> sequence) {
    const SampleTable before = samples_;
    samples_.sequence = std::move(sequence);
    recordEdits(before);
}

void PeaksSession::setUnit(const QString& unit) {
    const SampleTable before = samples_;
    samples_.unit = unit;
    recordEdits(before);
}

void PeaksSession::setEditor(const QString& operatorName, std::function<QDateTime()> clock) {
    editor_ = operatorName;
    clock_ = std::move(clock);
}

void PeaksSession::recordEdits(const SampleTable& before) {
    // Before the measurement has points, changes are preparation and leave no trace in the
    // history.
    if (!pointsStored_) return;
    appendToHistory(sampleTableChanges(before, samples_));
}

void PeaksSession::appendToHistory(std::vector<EditRecord> changes) {
    if (changes.empty()) return;
    // One time for the whole batch, so changes made together carry the same moment. Without a
    // clock from setEditor the system's is used.
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    for (EditRecord& r : changes) {
        r.time = now;
        r.operatorName = editor_.isEmpty() ? operatorName(QString()) : editor_;
        // Each line is sealed with the line before it, including one added a moment ago in this
        // loop, so the order of appending matters.
        samples_.history << sealedRecordLine(r, samples_.history.isEmpty() ? QString() : samples_.history.last());
    }
}

void PeaksSession::recordChangesFoundOutside(const QString& samplesFile) {
    std::vector<EditRecord> found;
    // Sixteen digits tell the two digests apart on paper; the file keeps the whole ones.
    const auto shortDigest = [](const QString& d) { return d.isEmpty() ? QStringLiteral("none") : d.left(16); };
    for (const RecordCheck::Mismatch& m : recordCheck_.mismatches)
        found.push_back({{},
                         {},
                         QStringLiteral("%1 [%2] changed outside the program").arg(m.file, m.section),
                         shortDigest(m.kept),
                         shortDigest(m.found)});
    appendToHistory(std::move(found));
    // Clears the mismatches just recorded, so a second call does not enter them again.
    recordCheck_ = {};
    recordCheck_.state = RecordCheck::State::Bound;
    recordCheck_.samplesFile = samplesFile;
}

void PeaksSession::resummarize() { summary_ = summarizePeaks(results_, samples_, settings_.calibration); }

}  // namespace quendra
