// Run control of the main window and the run's news as the window shows it.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/measurement_graph.h"
#include "app/parameter_panel.h"
#include "app/program_windows.h"
#include "app/run_readouts.h"
#include "dialogs/operator_dialogs.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "measurement/point_gaps.h"
#include "measurement/run_control.h"
#include "measurement/stop_messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quendra {

void MainWindow::showRunPattern(std::int32_t runState) {
    const RunPattern pattern = runPattern(runState, graphs_->view().Zoomed);
    actions_->showRunPattern(pattern);
    graph_->setStatus(pattern.status);
    actions_->showDeviceSetupAvailable(runState == kStopped);
}

namespace {

/// The day's sequence ends the run with its last cycle, as --cycles ends a headless one.
RunLimits sequenceLimits() {
    RunLimits limits;
    if (peaksWindow && peaksWindow->stopsAtSequenceEnd())
        limits.sequenceCycles =
            static_cast<std::uint32_t>(std::min<std::int64_t>(peaksWindow->sequenceCycles(), UINT32_MAX));
    return limits;
}

}  // namespace

void MainWindow::connectMeasurementRun() {
    connect(&session_, &MeasurementSession::stateChanged, this, &MainWindow::onRunStateChanged);
    connect(&session_, &MeasurementSession::pointStored, this, &MainWindow::onRunPointStored);
    connect(&session_, &MeasurementSession::stopped, this, &MainWindow::onRunStopped);
}

void MainWindow::onRunPointStored(qint32, double time, double value) {
    // After New during a run the points belong to the run again.
    if (graph_->runTime().isEmpty()) graph_->setRunTime(tr("Run time: ") + record().StartText);
    graphs_->drawPoint(time, value - record().ZeroLine);
}

void MainWindow::onRunStateChanged(RunStates state) { showRunPattern(state); }

void MainWindow::onRunStopped(const QString& message) {
    acquisitionTimer_->stop();
    readouts_->clear();
    const MeasurementRecord& r = record();
    const std::vector<PointGap> gaps = pointGaps(r.Points.times(), r.Points.values(), r.Period);
    const QString told =
        runEndMessage(message, static_cast<std::int64_t>(gaps.size()), missingPointCount(r.Points.values()));
    if (!message.isEmpty())
        dialogs().showError(this, told);
    else if (!told.isEmpty())
        dialogs().showNotice(this, told);
}

void MainWindow::endRunAtExit() { session_.halt(); }

void MainWindow::run() {
    if (runState() == kRunning) return;

    // A run never starts or goes on with a period or cycle time other than the ones the fields
    // show, and those are what the data file will say.
    if (const RunTiming timing = parameters_->checkedRunTiming(); !timing.ok()) {
        dialogs().showError(this, timing.problems());
        parameters_->focusWrongTiming(timing);
        return;
    }

    if (runState() == kPaused) {
        session_.setLimits(sequenceLimits());
        session_.resume();
        return;
    }

    // A port that did not open at start (or failed since) may be free, or back, by now.
    instrument_.retryPort();
    DeviceOps& device = runInstrument(instrument_.instrument());
    // The Device setup window shows the results of the program's own instrument.
    const bool ready = &device == &instrument_.instrument() ? deviceSetupWindow->testModules() : device.DeviceTest();
    if (!ready && dialogs().execModal(*deviceSetupWindow) != QDialog::Accepted) return;
    if (const QString refused = runRefusedMessage(instrument_); !refused.isEmpty()) {
        dialogs().showError(this, refused);
        return;
    }
    if (!session_.saved() && !askDataNotSaved()) return;

    acquisitionTimer_->start();
    session_.start(sequenceLimits(), device, runDrive());
    showStartText();
    drawGraph();
    // The redraw may have continued the line from old points: the live line starts afresh.
    graphs_->view().restartLiveLine();
}

void MainWindow::markUnsaved() {
    session_.markUnsaved();
    // An edited sequence ends a run in hand where it now ends.
    if (runState() != kStopped) session_.setLimits(sequenceLimits());
}

void MainWindow::pause() {
    if (runState() != kRunning) return;
    session_.pause();
}

void MainWindow::stop() {
    // A run that has ended by itself meanwhile has told the window so while this returned.
    session_.stop();
}

void MainWindow::setZeroLine() {
    const std::optional<double> live = readouts_->livePotential();
    const GraphView& view = graphs_->view();
    const std::optional<double> cursor = view.CursorShown ? std::optional<double>(view.CursorValue) : std::nullopt;
    const std::optional<double> zero = zeroLineValue(record(), runState(), cursor, live);
    if (zero) parameters_->setZeroText(zeroLineText(record(), *zero));
}

void MainWindow::onKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && actions_->stopButton->isEnabled()) stop();
}

// A run driven by its caller (tests in virtual time) takes its burst at every interval of the run
// timer; the parameters reach the run when they are changed.
void MainWindow::acquisitionTick() { session_.tick(); }

}  // namespace quendra
