/*
 * Runs one measurement from a setup without a window. A stored point takes two ways: the observer
 * hands it to the journal, and onPointStored() appends it to the record. When the run stops,
 * finished() is emitted; saved() belongs after the data file is written, since it discards the
 * journal.
 */
#include "cli/unattended_run.h"

#include "datafile/file_setup.h"
#include "graph/graph_view.h"
#include "graph/setup_state.h"
#include "journal/journal_settings.h"
#include "journal/measurement_journal.h"
#include "measurement/run_control.h"
#include "measurement/run_parameters.h"
#include "measurement/stop_messages.h"

#include <new>

namespace quendra::cli {

namespace {
/// The signal graph's design size: the axes' scale factors and decimals do not depend on it.
constexpr int kGraphWidth = 485;
constexpr int kGraphHeight = 164;
}  // namespace

UnattendedRun::UnattendedRun(const MeasurementSetup& setup, DeviceOps& device, MeasurementJournal* journal,
                             QObject* parent)
    : QObject(parent), setup_(setup), device_(device), journal_(journal) {
    applyMeasurementSetup(setup_, record_);
    // Scaling needs a view to work on; this one is dropped when the constructor ends.
    GraphView view;
    scaleSetupAxes(setup_, record_, view, kGraphWidth, kGraphHeight);
    connect(&run_, &MeasurementRun::pointStored, this, &UnattendedRun::onPointStored);
    connect(&run_, &MeasurementRun::stopped, this, [this](const QString& message) {
        // Cleared first, so a slot on finished() already sees running() as false. A failure noted
        // here takes precedence over the run's own message.
        running_ = false;
        emit finished(failure_.isEmpty() ? message : failure_);
    });
    if (journal_) {
        // Points reach the journal from the run's worker, so nothing here holds them back.
        run_.setPointObserver([journal = journal_](const StoredPoint& point) {
            journal->appendPoint(static_cast<std::uint32_t>(point.index), point.time, point.value);
        });
    }
}

UnattendedRun::~UnattendedRun() { run_.halt(); }

void UnattendedRun::start(const RunLimits& limits, RunDrive drive) {
    record_.StartText = startTextNow();
    record_.freshStart(record_.StartText);
    failure_.clear();
    RunSwitches switches = runSwitchesFor(setup_);
    // With cycles = 3 and no duration, the maximum time is switched off, cycleLimit becomes 3 and
    // timeLimit keeps the value from the settings. With both given, both limits are passed on.
    if (limits.duration || limits.cycles) switches.stopIfMaxTime = false;
    if (limits.duration) switches.timeLimit = *limits.duration;
    if (limits.cycles) switches.cycleLimit = *limits.cycles;
    // A false limit leaves the settings' own choice standing.
    if (limits.stopOnGap) switches.stopOnGap = true;
    // Begun after the record is stamped, whose contents it takes, and before the run starts, so
    // the first point finds an open journal.
    if (journal_) journal_->begin(journalSettingsOf(fileContents(), record_.Period));
    running_ = true;
    run_.start(device_, record_, switches, drive);
}

void UnattendedRun::stop() { run_.stop(); }

DataFileContents UnattendedRun::fileContents() const { return measurementFileContents(setup_, record_); }

void UnattendedRun::saved() {
    if (journal_) journal_->discard();
}

void UnattendedRun::onPointStored(qint32, double time, double value) {
    // Running out of memory ends the measurement in order instead of letting the exception leave
    // the slot. If the record's last time is 1.0, the message is given 1.0; an empty record gives
    // 0.0. The text waits in failure_ until the run reports that it has stopped.
    try {
        record_.Points.append(time, value);
    } catch (const std::bad_alloc&) {
        const double last = record_.Points.empty() ? 0.0 : record_.Points.times().back();
        failure_ = outOfMemoryMessage(last);
        run_.stop();
    }
}

}  // namespace quendra::cli
