// The measurement in hand and everything that belongs to it: its setup, its points, its run, its
// crash journal, its samples and its file. The main window and quendra-cli both drive it.

#pragma once

#include "analysis/opened_measurement.h"
#include "analysis/peaks_session.h"
#include "base/record_write.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_run.h"
#include "measurement/measurement_setup.h"
#include "measurement/run_parameters.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace quendra {

class DeviceOps;
class MeasurementJournal;
struct JournalSettings;
struct DataFileContents;
struct OrphanJournal;

/// What ends a measurement besides a stop. Either bound replaces the setup's "Max time stop";
/// without both, that option ends the run at the time axis maximum.
struct RunLimits {
    std::optional<double> duration;       ///< s: the points due before it are stored (> 0)
    std::optional<std::uint32_t> cycles;  ///< program cycles to complete (>= 1)
    /// End at the first gap (a worker held up for whole periods) instead of leaving missing
    /// points, whatever the setup says.
    bool stopOnGap = false;
    /// Cycles of the day's sequence: the run ends with the last one (0: no such end). The setup's
    /// "Max time stop" stays in force beside it.
    std::uint32_t sequenceCycles = 0;
};

/// What a session is built on besides its instrument: the parts that tests replace.
struct SessionSeams {
    /// Who takes the bursts: the run's worker, or whoever calls tick() (tests in virtual time).
    RunDrive drive = RunDrive::Worker;
    /// The computer's clock that bounds the bursts (s); empty: the program's steady clock.
    WallClock wallClock;
    /// The crash journal's folder; empty: the program's journal folder.
    QString journalDirectory;
    /// The samples and method travel with every measurement (the journal and the samples file
    /// carry them), not only once samples were given.
    bool samplesTravel = false;
};

/// What opening a data file found besides the measurement: what the operator is told.
struct OpenedFileFacts {
    bool cut = false;                      ///< the file ends inside a line
    std::int64_t unreadableLines = 0;      ///< [Data] lines loaded as 0
    std::int64_t firstUnreadableLine = 0;  ///< from 1; 0 when none
    /// Indexes of the points loaded as 0 from unreadable lines.
    std::vector<std::int64_t> unreadablePoints;
    /// The samples file beside it as it was read (what it holds that cannot be used, or why it
    /// could not be read at all).
    CompanionSamples samples;
};

/// The measurement in hand, owned in one place: the setup as typed (its model), the record with
/// the points and the compiled programs, the run on the instrument, the crash journal, the samples
/// with their peak table and method, and the file state (name, saved or not). Lives on one
/// thread with an event loop (the window thread, or quendra-cli's main thread); commands and
/// signals are on that thread. It asks nobody anything: the prompts are its callers'.
///
/// A setup change reaches the record when it is made (setup().changed()); while a run is active,
/// a period or cycle time it could not run with is not taken, and the run takes the others at its
/// next burst. Every point stored by the run is in record() and in the journal; the journal goes
/// when the measurement is saved (once stopped), discarded or replaced.
class MeasurementSession : public QObject {
    Q_OBJECT
public:
    /// `instrument` is what a run drives; it must outlive the session.
    explicit MeasurementSession(DeviceOps& instrument, SessionSeams seams = {}, QObject* parent = nullptr);
    /// Ends a run's worker without any instrument sequence; an unsaved measurement's journal stays.
    ~MeasurementSession() override;

    // ---- The measurement ------------------------------------------------------------------------
    const MeasurementRecord& record() const { return record_; }
    /// The record itself, for whoever sets points up in place while no run is active (the
    /// windows' tests, an import): nothing is announced, the saved state stays.
    MeasurementRecord& editRecord() { return record_; }
    /// Where the compiled valve program's rows end (pixels of the valve graph: 48 plus 14 a row).
    int valveRowEnd() const { return valveRowEnd_; }
    /// The setup as typed; setting it applies it to the record (and to a run) at once.
    MeasurementSetupModel& setup() { return setup_; }
    const MeasurementSetupModel& setup() const { return setup_; }
    /// The run, for what it tells besides points and states (valves applied, live readings, ...).
    const MeasurementRun& run() const { return run_; }
    MeasurementRun& run() { return run_; }
    /// kStopped, kRunning or kPaused, as last announced by the run.
    RunStates state() const { return state_; }
    /// The crash journal of the measurement.
    const MeasurementJournal& journal() const { return *journal_; }
    MeasurementJournal& journal() { return *journal_; }
    /// The samples, the method and the peak table of the measurement.
    PeaksSession& peaks() { return peaks_; }
    const PeaksSession& peaks() const { return peaks_; }
    /// What the peak table is evaluated from now.
    MeasurementView peaksView() const;

    /// The data file the measurement was last written to or read from; empty for none.
    const QString& fileName() const { return fileName_; }
    /// The measurement holds nothing that its file does not (also true for an empty one).
    bool saved() const { return saved_; }
    /// The measurement holds points that no file holds.
    bool holdsUnsavedPoints() const { return !saved_ && record_.Points.count() > 0; }
    /// What a data file of the measurement would hold now (the values are viewed in record()).
    DataFileContents fileContents() const;

    // ---- Run control --------------------------------------------------------------------------
    /// A fresh run: stamps the start time, empties the points, begins the journal and starts the
    /// run with the setup's switches, bounded by `limits`. The file name goes (the measurement is
    /// unsaved). False when a run is active already, or the run did not start.
    bool start(const RunLimits& limits = {});
    /// The same on `device` with `drive` for this run only (the window runs the instrument its
    /// Device setup has tested).
    bool start(const RunLimits& limits, DeviceOps& device, RunDrive drive);
    /// False unless running.
    bool pause();
    /// Resumes a paused run with the setup in force. False unless paused.
    bool resume();
    /// The stop sequence now; every point stays. False when no run is active.
    bool stop();
    /// Other bounds for the run in hand (and the next resume); the run takes them at its next burst.
    void setLimits(const RunLimits& limits);
    /// One burst now (SessionSeams::drive Caller).
    void tick();
    /// Ends a run's worker at once without any instrument sequence (the instrument goes away).
    void halt();
    /// Switches the galvanostat on again for the signal axis in force, when "Change range during
    /// working" is set and the axis needs another potential range than the one switched.
    void followPotentialRange();

    // ---- File and journal commands ----------------------------------------------------------------
    /// Saves the measurement as one record: the data file at `path` and, when samples were given,
    /// the samples file beside it (a samples file left there by an earlier measurement goes). The
    /// measurement is then saved under `path`; returns the bytes the data file holds. `existing`
    /// Keep refuses to replace a data file that is there already. Throws IoError naming the file
    /// that failed, the measurement, its journal and the old files as they were.
    /// `companion`, when given, is the samples file's text in place of the session's own (the
    /// Peaks window's, which records edits found made outside the program).
    std::string save(const QString& path, ExistingFirstFile existing = ExistingFirstFile::Replace,
                     std::optional<std::string> companion = std::nullopt);
    /// Reads the data file at `path` (a running measurement is stopped first) and its samples
    /// file: the setup, the texts, the points and the samples are the file's, the measurement is
    /// saved under `path`, and any journal goes. Throws IoError when the file cannot be read or is
    /// no data file; nothing has changed then.
    OpenedFileFacts open(const QString& path);
    /// New: the points, the samples and the journal are given up, the setup stays. Refused (false)
    /// while a run is active: its points and programs share one time line.
    bool clear();
    /// The unsaved points are given up: the journal goes.
    void discard();
    /// Waits until the journal has written everything, then looks at its health (which it also
    /// does every second while the journal is open).
    void flushJournal();
    /// Takes up a measurement that an ended program left in its journal, as an unsaved one that a
    /// journal guards again (the intact journal goes on as this one's; a damaged one is kept aside
    /// and what could be read of it goes into a fresh journal).
    void recover(OrphanJournal orphan);
    /// Takes the samples and method of the measurement (from a sequence file, the samples file of
    /// an earlier one); they are written beside its data file from now on.
    void setSamples(const SampleTable& samples);
    /// The samples or the method were edited: the measurement is unsaved.
    void markUnsaved();
    /// The measurement is held by the file `fileName` as it stands (as after a save), without
    /// writing it: for an owner that wrote it itself.
    void markSaved(const QString& fileName);
    /// Brings the peak table up to date (a save does it too); true (and resultsChanged()) when it
    /// changed.
    bool refreshPeaks();

    /// Most points a run may hold (tests lower it).
    void setPointLimit(std::int64_t limit) { run_.setPointLimit(limit); }

signals:
    /// A point was stored into record(): 0-based index in the run, nominal time (s), value (V).
    void pointStored(qint32 index, double time, double value);
    /// The run has started, been paused, resumed or stopped.
    void stateChanged(quendra::RunStates state);
    /// saved() changed.
    void savedChanged(bool saved);
    /// fileName() changed, or the measurement was replaced (opened, recovered, emptied).
    void fileChanged(const QString& fileName);
    /// The run was held up: `count` points from the one at `firstTime` (s) on are missing.
    void gapStored(double firstTime, qint64 count);
    /// The run has ended and the stop sequence has been applied; `message` says why when it ended
    /// by itself for a reason other than its bounds (empty otherwise).
    void stopped(const QString& message);
    /// The samples, the method or the peak table changed.
    void resultsChanged();
    /// The journal's failure to be written began (the error's text) or ended (empty).
    void journalErrorChanged(const QString& error);
    /// The journal was discarded: nothing is left for it to guard, a failure of it no longer matters.
    void journalClosed();

private:
    void applySetup();
    RunSwitches switches() const;
    void onPointStored(qint32 index, double time, double value, qint32 readings);
    void onStateChanged(RunStates state);
    void setSaved(bool saved);
    void setFileName(const QString& fileName);
    /// The measurement was replaced (started, opened, emptied, recovered): fileChanged() once.
    void replaced(const QString& fileName);
    void beginJournal();
    void discardJournal();
    void checkJournal();
    void updateJournalSettings();
    JournalSettings journalSettings() const;

    DeviceOps& instrument_;
    const SessionSeams seams_;
    MeasurementSetupModel setup_;
    MeasurementRecord record_;
    MeasurementRun run_;
    std::unique_ptr<MeasurementJournal> journal_;
    QTimer* journalCheck_ = nullptr;
    QString journalError_;
    PeaksSession peaks_;
    bool samplesGiven_ = false;
    RunLimits limits_;
    RunStates state_ = kStopped;
    bool saved_ = true;
    QString fileName_;
    /// Why the session itself stopped the run (no room for another point), for stopped().
    QString failure_;
    int valveRowEnd_ = 0;
};

}  // namespace quendra
