#include "session/measurement_session.h"

#include "analysis/opened_measurement.h"
#include "analysis/sample_table.h"
#include "base/io_error.h"
#include "base/log_categories.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "datafile/measurement_files.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "journal/journal_settings.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_axes.h"
#include "measurement/run_control.h"
#include "measurement/start_time.h"
#include "measurement/step_program.h"
#include "measurement/stop_messages.h"
#include "measurement/units.h"
#include "measurement/valve_program.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <new>

namespace quendra {

namespace {

/// How often the journal's health is looked at while it is open (ms).
constexpr int kJournalCheckInterval = 1000;

}  // namespace

MeasurementSession::MeasurementSession(DeviceOps& instrument, SessionSeams seams, QObject* parent)
    : QObject(parent),
      instrument_(instrument),
      seams_(std::move(seams)),
      journal_(std::make_unique<MeasurementJournal>(seams_.journalDirectory.isEmpty() ? journalDirectory()
                                                                                      : seams_.journalDirectory)) {
    samplesGiven_ = seams_.samplesTravel;
    run_.setWallClock(seams_.wallClock);
    // Points reach the journal from the run's worker, so a busy owner holds none of them back.
    run_.setPointObserver([journal = journal_.get()](const StoredPoint& point) {
        journal->appendPoint(static_cast<std::uint32_t>(point.index), point.time, point.value);
    });
    connect(&run_, &MeasurementRun::pointStored, this, &MeasurementSession::onPointStored);
    connect(&run_, &MeasurementRun::stateChanged, this, &MeasurementSession::onStateChanged);
    connect(&run_, &MeasurementRun::gapStored, this, &MeasurementSession::gapStored);
    connect(&run_, &MeasurementRun::progressed, this,
            [this](const RunProgress& progress) { progress.applyTo(record_); });
    connect(&run_, &MeasurementRun::stopped, this, [this](const QString& message) {
        const QString told = failure_.isEmpty() ? message : failure_;
        failure_.clear();
        emit stopped(told);
    });
    connect(&setup_, &MeasurementSetupModel::changed, this, &MeasurementSession::applySetup);
    journalCheck_ = new QTimer(this);
    journalCheck_->setInterval(kJournalCheckInterval);
    connect(journalCheck_, &QTimer::timeout, this, [this] {
        // The rows that the cycles filled and the edits of the samples reach the journal too.
        updateJournalSettings();
        checkJournal();
    });
    applySetup();
}

MeasurementSession::~MeasurementSession() { run_.halt(); }

// ---- The setup -----------------------------------------------------------------------------

void MeasurementSession::applySetup() {
    const MeasurementSetup& s = setup_.setup();
    // While a run is active, a period or cycle time it cannot run with is not taken: it goes on
    // with the one in force.
    const bool active = state_ != kStopped;
    const RunTiming timing = checkRunTiming(s.period, s.periodUnits, s.cycleTime);
    if (!active || timing.periodProblem.isEmpty())
        record_.Period = periodSeconds(s.period, unitIndex(PeriodUnits, s.periodUnits));
    if (!active || timing.ok()) takeCycleTime(s.cycleTime, record_);
    compileCurrentProgram(s.current, record_);
    compilePumpProgram(s.pump, record_);
    valveRowEnd_ = compileValveProgram(s.valveLines, record_);
    if (!s.showValves) hideValveRows(record_);
    takeAxisTexts(axisBoundsTexts(s), record_);
    record_.DampingFactor =
        dampingFactor(numberValue(s.damping), unitIndex(DampingUnits, s.dampingUnits), record_.Period);
    record_.DampingGain = 1.0 - record_.DampingFactor;
    if (active) {
        run_.update(record_, switches());
        followPotentialRange();
    }
    updateJournalSettings();
}

RunSwitches MeasurementSession::switches() const {
    RunSwitches switches = runSwitchesFor(setup_.setup());
    if (limits_.duration || limits_.cycles) switches.stopIfMaxTime = false;
    if (limits_.duration) switches.timeLimit = *limits_.duration;
    if (limits_.cycles) switches.cycleLimit = *limits_.cycles;
    if (limits_.stopOnGap) switches.stopOnGap = true;
    if (limits_.sequenceCycles > 0)
        switches.cycleLimit =
            switches.cycleLimit > 0 ? std::min(switches.cycleLimit, limits_.sequenceCycles) : limits_.sequenceCycles;
    return switches;
}

MeasurementView MeasurementSession::peaksView() const { return measurementView(record_, state_ != kStopped); }

DataFileContents MeasurementSession::fileContents() const { return measurementFileContents(setup_.setup(), record_); }

// ---- Run control ---------------------------------------------------------------------------

bool MeasurementSession::start(const RunLimits& limits) { return start(limits, instrument_, seams_.drive); }

bool MeasurementSession::start(const RunLimits& limits, DeviceOps& device, RunDrive drive) {
    if (state_ != kStopped || run_.state() != kStopped) return false;
    limits_ = limits;
    failure_.clear();
    const StartStamp started = startNow();
    record_.freshStart(started.text, started.moment);
    record_.CycleCount = 0;
    record_.ValveStepIndex = 1;  // step 0 is applied by the start
    record_.PumpStepIndex = 0;
    record_.CurrentStepIndex = 0;
    replaced(QString());
    setSaved(false);
    beginJournal();
    qCDebug(lcSession).noquote() << "measurement started at" << record_.StartText;
    return run_.start(device, record_, switches(), drive);
}

bool MeasurementSession::pause() { return state_ == kRunning && run_.pause(); }

bool MeasurementSession::resume() { return state_ == kPaused && run_.resume(record_, switches()); }

bool MeasurementSession::stop() {
    // A run that has ended by itself meanwhile tells so while this returns.
    return state_ != kStopped && run_.stop();
}

void MeasurementSession::setLimits(const RunLimits& limits) {
    limits_ = limits;
    if (state_ != kStopped) run_.update(record_, switches());
}

void MeasurementSession::tick() { run_.tick(); }

void MeasurementSession::halt() { run_.halt(); }

void MeasurementSession::followPotentialRange() {
    if (state_ == kStopped || !run_.galvanostatOn() || !setup_.setup().changeRange) return;
    if (potentialRangeFor(record_.YAbsMax) != potentialRangeFor(run_.rangeBound()))
        run_.switchGalvanostatOn(static_cast<std::uint8_t>(setup_.setup().electrodes), record_.YAbsMax,
                                 currentInForce(record_));
}

void MeasurementSession::onPointStored(qint32 index, double time, double value, qint32 readings) {
    try {
        record_.Points.append(time, value);
        record_.Readings.add(readings);
    } catch (const std::bad_alloc&) {
        const double last = record_.Points.empty() ? 0.0 : record_.Points.times().back();
        failure_ = outOfMemoryMessage(last);
        run_.stop();
        return;
    }
    setSaved(false);
    emit pointStored(index, time, value);
}

void MeasurementSession::onStateChanged(RunStates state) {
    state_ = state;
    emit stateChanged(state);
}

// ---- Files ---------------------------------------------------------------------------------

std::string MeasurementSession::save(const QString& path, ExistingFirstFile existing,
                                     std::optional<std::string> companion) {
    const DataFileContents contents = fileContents();
    if (!companion && samplesGiven_) {
        // The samples travel in a file of their own beside the data file, sealed with the digests
        // of what the data file holds, so that a change of either outside the program is told.
        refreshPeaks();
        // What opening found changed outside the program becomes a record of the history first:
        // the new digests never pass a change by hand off as the program's.
        peaks_.recordChangesFoundOutside(QFileInfo(sampleFileName(path)).fileName());
        companion = sealSampleFile(encodeSampleFile(peaks_.samples()),
                                   writtenDataFileDigests(contents.values, record_.Period, record_.CycleTime,
                                                          contents.unitFactor, contents.decimals));
    }
    // One record: the two files on the disk are the old pair or the new one, whatever happens.
    std::string bytes = saveMeasurement(path, contents, companion, existing);
    markSaved(path);
    // A running measurement goes on storing points that no file holds yet: its journal stays.
    if (state_ == kStopped)
        discardJournal();
    else
        journal_->markSaved(static_cast<std::uint32_t>(record_.Points.count()));
    qCDebug(lcSession).noquote() << path << "saved," << record_.Points.count() << "points";
    return bytes;
}

OpenedFileFacts MeasurementSession::open(const QString& path) {
    stop();
    // The whole file is read before anything changes, so a file that cannot be read, or is no
    // data file, leaves the setup, the texts and the points as they were. What the file lacks
    // keeps the value in force.
    OpenedMeasurement opened = openMeasurement(path, setup_.setup(), record_.StartText, record_.StartMoment);
    OpenedFileFacts facts;
    facts.cut = opened.cut;
    facts.unreadableLines = opened.unreadableLines;
    facts.firstUnreadableLine = opened.firstUnreadableLine;
    record_.StartText = opened.startText;
    record_.StartMoment = opened.startMoment;
    setup_.setSetup(opened.setup);
    // In the factor the axes in force give (with no signal unit selected, the one they kept), so
    // that the points and their axes agree.
    std::vector<double> volts = std::move(opened.fileValues);
    for (double& value : volts) value *= record_.YUnitFactor;
    record_.Points.assignValues(std::move(volts), record_.Period);
    record_.Readings = opened.record.Readings;
    discardJournal();

    peaks_.setSamples(opened.samples.table);
    peaks_.setRecordCheck(opened.samples.record);
    // Unreadable lines were loaded as 0: the peaks pass over them instead.
    peaks_.setMissingPoints(opened.unreadablePoints, record_.StartText);
    facts.unreadablePoints = std::move(opened.unreadablePoints);
    facts.samples = std::move(opened.samples);
    samplesGiven_ = true;  // the samples it was opened with travel with it
    // The file holds every point now in memory.
    replaced(path);
    setSaved(true);
    emit resultsChanged();
    qCDebug(lcSession).noquote() << path << "opened," << record_.Points.count() << "points";
    return facts;
}

bool MeasurementSession::clear() {
    // The points of a running measurement and its programs share one time line: a new measurement
    // begins with a start, after a stop.
    if (state_ != kStopped) return false;
    discardJournal();
    record_.Points.clear();
    record_.Readings.clear();
    peaks_.setSamples({});
    samplesGiven_ = seams_.samplesTravel;
    replaced(QString());
    setSaved(false);
    emit resultsChanged();
    return true;
}

void MeasurementSession::discard() { discardJournal(); }

void MeasurementSession::setSamples(const SampleTable& samples) {
    peaks_.setSamples(samples);
    samplesGiven_ = true;
    updateJournalSettings();
    emit resultsChanged();
}

void MeasurementSession::markUnsaved() {
    setSaved(false);
    updateJournalSettings();
}

void MeasurementSession::markSaved(const QString& fileName) {
    setFileName(fileName);
    setSaved(true);
}

bool MeasurementSession::refreshPeaks() {
    if (!peaks_.update(peaksView())) return false;
    emit resultsChanged();
    return true;
}

void MeasurementSession::setSaved(bool saved) {
    if (saved_ == saved) return;
    saved_ = saved;
    emit savedChanged(saved);
}

void MeasurementSession::setFileName(const QString& fileName) {
    if (fileName_ == fileName) return;
    fileName_ = fileName;
    emit fileChanged(fileName_);
}

void MeasurementSession::replaced(const QString& fileName) {
    fileName_ = fileName;
    emit fileChanged(fileName_);
}

// ---- The journal ---------------------------------------------------------------------------

JournalSettings MeasurementSession::journalSettings() const {
    // The samples travel in the journal too, so that a recovered measurement keeps its sequence,
    // unit, method and edit history.
    std::optional<std::string> samples;
    if (samplesGiven_) samples = encodeSampleFile(peaks_.samples());
    return journalSettingsOf(fileContents(), record_.Period, samples);
}

void MeasurementSession::beginJournal() {
    journal_->begin(journalSettings());
    journalCheck_->start();
}

void MeasurementSession::discardJournal() {
    journal_->discard();
    journalCheck_->stop();
    // Nothing is left to guard: a failure of the journal no longer matters.
    journalError_.clear();
    emit journalClosed();
}

void MeasurementSession::updateJournalSettings() {
    if (journalCheck_ && journalCheck_->isActive()) journal_->updateSettings(journalSettings());
}

void MeasurementSession::flushJournal() {
    journal_->flush();
    checkJournal();
}

void MeasurementSession::checkJournal() {
    const QString error = journal_->lastError();
    if (error == journalError_) return;
    journalError_ = error;
    emit journalErrorChanged(error);
}

void MeasurementSession::recover(OrphanJournal orphan) {
    const JournalContents& contents = orphan.contents;
    MeasurementSetup setup = setup_.setup();
    if (contents.settings) {
        const QByteArray& text = contents.settings->parameters;
        applyDataFile(parseDataFile(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))), setup,
                      record_.StartText, record_.StartMoment);
        record_.StartText = contents.settings->startText;
    } else if (const std::optional<double> period = periodOfPoints(contents)) {
        // Without the settings the points' spacing is the period, so that a saved file keeps their
        // times; the other parameters stay as they are.
        std::string milliseconds;
        appendShortest(milliseconds, roundHalfEven(*period * 1e6) / 1e3);
        setup.period = QString::fromStdString(milliseconds);
        setup.periodUnits = QStringLiteral("ms");
    }
    setup_.setSetup(setup);
    record_.Points.assign(contents.times, contents.values);
    // The samples the measurement had: its sequence, unit, rows, method and edit history.
    const bool samplesKept = contents.settings && contents.settings->samples;
    samplesGiven_ = seams_.samplesTravel || samplesKept;
    if (samplesKept) {
        const QByteArray& samples = *contents.settings->samples;
        peaks_.setSamples(
            parseSampleFile(std::string_view(samples.constData(), static_cast<std::size_t>(samples.size()))));
    } else {
        peaks_.setSamples({});
    }
    replaced(QString());
    setSaved(false);
    // The recovered measurement is still unsaved: a journal keeps guarding it. An intact one goes
    // on as this program's journal; a damaged one stays aside as it is, and a fresh journal holds
    // what could be read of it.
    if (contents.intact()) {
        journal_->adopt(std::move(orphan));
        journalCheck_->start();
    } else {
        keepJournalAside(orphan.file);
        orphan.file.close();
        beginJournal();
        for (std::size_t i = 0; i < record_.Points.times().size(); ++i)
            journal_->appendPoint(static_cast<std::uint32_t>(i), record_.Points.times()[i], record_.Points.values()[i]);
    }
}

}  // namespace quendra
