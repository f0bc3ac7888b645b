#pragma once

#include "analysis/edit_history.h"
#include "analysis/peak_summary.h"
#include "analysis/peaks_settings.h"
#include "analysis/record_digests.h"
#include "analysis/sample_table.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quendra {

/// What the peak table is evaluated from: the stored points of the measurement and how the data
/// file would write them.
struct MeasurementView {
    std::span<const double> values;  ///< V, the stored points
    double period = 1.0;             ///< s
    double cycleTime = 30.0;         ///< s
    double unitFactor = 1.0;         ///< V per unit of the signal axis, as the data file writes it
    int decimals = 2;                ///< digits of a data file line
    QString startText;               ///< start of the measurement: a new one restarts the table
    QString startMoment;             ///< the same moment as ISO 8601 with offset; empty in older files
    bool running = false;            ///< the last cycle may still grow
    /// The values are the ones a data file holds (an opened file): taken as they are, not
    /// written and read again at `decimals`, and evaluated where they are, without a copy.
    bool asSaved = false;
    /// V, the larger end of the signal axis from zero (signalAxisBound): the converter range the
    /// "clipped" flag is judged by. None: no such flag.
    std::optional<double> axisBound;
};

struct MeasurementRecord;

/// The view of `record` (its stored points, timing, signal axis and start) that the peak table
/// is evaluated from: the converter range follows from the signal axis, the values are taken as
/// the data file writes them. `running`: the last cycle may still grow.
MeasurementView measurementView(const MeasurementRecord& record, bool running);

/// The peak table of the measurement in hand: the results of its cycles, its samples and what
/// they sum up to. Cycles are evaluated once each, when they are complete, on the values as the
/// data file keeps them, so the table while running equals the table after saving and opening.
class PeaksSession {
public:
    const std::vector<PeakResult>& results() const { return results_; }
    const PeakSummary& summary() const { return summary_; }
    const SampleTable& samples() const { return samples_; }
    const PeaksSettings& settings() const { return settings_; }

    /// Brings the table up to date with `view`: new complete cycles are evaluated (and their
    /// rows filled from the sequence); a stopped measurement adds its cut-off last cycle. A new
    /// start, fewer points than before, or another period, cycle time or file unit evaluates
    /// everything again; a new start also clears the rows (the sequence stays). True when the
    /// table changed.
    bool update(const MeasurementView& view);

    /// New settings: every cycle is evaluated again at the next update. The converter limits
    /// follow the measurement's signal axis and are kept. This is the one way the method of the
    /// measurement in hand changes (setMethod included), so that each change reaches its edit
    /// history.
    void setSettings(const PeaksSettings& settings);
    /// The settings with another method, the rest kept.
    void setMethod(const AnalysisMethod& method);
    /// Samples of another measurement (an opened file); rows beyond them follow the sequence. Its
    /// method, when it has one, becomes the settings' method. samples().method is always the
    /// method in force. Taking another measurement is no edit: its history comes with it.
    void setSamples(const SampleTable& samples);
    /// The sample of one row, typed after the run.
    void setRow(std::size_t row, const SampleRow& sample);
    void setSequence(std::vector<SequenceEntry> sequence);
    /// Points of the measurement started at `startText` that have no value (the indexes of
    /// unreadable lines of its file): they are evaluated as missing, and flag their cycle "gap".
    /// A measurement of another start has none.
    void setMissingPoints(std::vector<std::int64_t> points, const QString& startText);
    void setUnit(const QString& unit);

    /// Who makes the edits from now on, and the clock that times them (the computer's local time
    /// with its offset when none is given).
    void setEditor(const QString& operatorName, std::function<QDateTime()> clock = {});
    /// What opening the measurement found of the digests kept with it (a new one, or another
    /// measurement taken with setSamples, has none yet).
    const RecordCheck& recordCheck() const { return recordCheck_; }
    void setRecordCheck(RecordCheck check) { recordCheck_ = std::move(check); }
    /// Before the measurement is saved with new digests: each section found changed outside the
    /// program becomes a record of the edit history (what, the digest kept, the digest found), so
    /// that saving never passes a change by hand off as the program's. The check is then the
    /// saved record's: bound, as `samplesFile`.
    void recordChangesFoundOutside(const QString& samplesFile);

    /// Edits are recorded in the history: the first point of the measurement was stored (at the
    /// last update). A new start that runs begins a new history, as it begins new rows.
    bool recordsEdits() const { return pointsStored_; }

private:
    void resummarize();
    /// Adds to the history what changed since `before`, once points are stored.
    void recordEdits(const SampleTable& before);
    /// Appends `changes` to the history, timed now and signed by the editor.
    void appendToHistory(std::vector<EditRecord> changes);

    PeaksSettings settings_;
    SampleTable samples_;
    std::vector<PeakResult> results_;
    PeakSummary summary_;
    /// The values as the data file keeps them, so far, when they are not the view's own (see
    /// copied_).
    std::vector<double> saved_;
    std::int64_t taken_ = 0;  ///< points of the measurement taken so far
    /// The values evaluated are saved_: the view's were not as saved, or points of them are
    /// missing. Decided when everything is evaluated again.
    bool copied_ = true;
    std::vector<std::int64_t> missing_;  ///< ascending indexes of points without a value
    QString missingStart_;               ///< the start of the measurement they belong to
    MeasurementView last_;               ///< of the last update, without its values
    bool stale_ = true;
    bool pointsStored_ = false;
    QString editor_;
    std::function<QDateTime()> clock_;
    RecordCheck recordCheck_;
};

}  // namespace quendra
