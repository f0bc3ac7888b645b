// Run control of the main window and the run's news as the window shows it.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/parameter_panel.h"
#include "app/program_windows.h"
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
    const RunPattern pattern = runPattern(runState, view_.Zoomed);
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
    const MeasurementRun& run = session_.run();
    connect(&session_, &MeasurementSession::stateChanged, this, &MainWindow::onRunStateChanged);
    connect(&session_, &MeasurementSession::pointStored, this, &MainWindow::onRunPointStored);
    connect(&run, &MeasurementRun::pointShown, this,
            [this](const QString& time, const QString& signal, const QString& number) {
                graph_->setTimeReadout(time);
                graph_->setSignalReadout(signal);
                graph_->setPointReadout(number);
            });
    connect(&run, &MeasurementRun::valvesApplied, this, [this](std::uint16_t mask) { graph_->showValveMask(mask); });
    connect(&run, &MeasurementRun::livePotential, this, [this](double volts, const QString& text) {
        // Without a reading the zero-line command has no live value to take.
        livePotential_ = volts;
        livePotentialShown_ = std::isfinite(volts);
        graph_->setSignalReadout(text);
    });
    connect(&run, &MeasurementRun::clockNotCounting, this,
            [this] { graph_->setPointReadout(QStringLiteral("No clock")); });
    connect(&session_, &MeasurementSession::gapStored, this, [this](double firstTime, qint64 count) {
        graph_->setStatus(gapStatusText(static_cast<double>(count) * record().Period, firstTime));
        gapStatusTimer_->start();
    });
    connect(gapStatusTimer_, &QTimer::timeout, this, [this] {
        if (runState() != kStopped) graph_->setStatus(runPattern(runState(), view_.Zoomed).status);
    });
    connect(&run, &MeasurementRun::converterTimeouts, this, [this](int count) {
        graph_->setStatus(count > 0 ? QStringLiteral("Converter timeout")
                                    : runPattern(runState(), view_.Zoomed).status);
    });
    connect(&session_, &MeasurementSession::stopped, this, &MainWindow::onRunStopped);
}

void MainWindow::onRunPointStored(qint32, double time, double value) {
    // After New during a run the points belong to the run again.
    if (graph_->runTime().isEmpty()) graph_->setRunTime(QStringLiteral("Run time: ") + record().StartText);
    drawPoint(time, value - record().ZeroLine);
}

void MainWindow::onRunStateChanged(RunStates state) { showRunPattern(state); }

void MainWindow::onRunStopped(const QString& message) {
    acquisitionTimer_->stop();
    graph_->setStatus(QString());
    graph_->clearReadouts();
    if (view_.Zoomed) graph_->setStatus(QStringLiteral("Zoom"));
    gapStatusTimer_->stop();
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

    livePotentialShown_ = false;
    acquisitionTimer_->start();
    session_.start(sequenceLimits(), device, runDrive());
    showStartText();
    drawGraph();
    // The redraw may have continued the line from old points: the live line starts afresh.
    view_.restartLiveLine();
}

void MainWindow::markUnsaved() {
    session_.markUnsaved();
    // An edited sequence ends a run in hand where it now ends.
    if (runState() != kStopped) session_.setLimits(sequenceLimits());
}

void MainWindow::pause() {
    if (runState() != kRunning) return;
    if (!session_.pause()) return;
    livePotentialShown_ = false;
}

void MainWindow::stop() {
    // A run that has ended by itself meanwhile has told the window so while this returned.
    session_.stop();
}

void MainWindow::setZeroLine() {
    const std::optional<double> live =
        runState() == kPaused && livePotentialShown_ ? std::optional<double>(livePotential_) : std::nullopt;
    const std::optional<double> cursor = view_.CursorShown ? std::optional<double>(view_.CursorValue) : std::nullopt;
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
