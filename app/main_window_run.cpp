// Run control, the acquisition tick and the program compilers of the main window.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/parameter_panel.h"
#include "app/program_windows.h"
#include "dialogs/operator_dialogs.h"
#include "graph/axis_scaling.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "measurement/measurement_run.h"
#include "measurement/point_gaps.h"
#include "measurement/run_control.h"
#include "measurement/run_parameters.h"
#include "measurement/step_program.h"
#include "measurement/stop_messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace quendra {

namespace {

/// The instrument a run drives: the program's, unless a test has put in one of its own.
DeviceOps& runDevice(InstrumentSession& session) { return runInstrument(session.instrument()); }

}  // namespace

void MainWindow::showRunPattern(std::int32_t runState) {
    const RunPattern pattern = runPattern(runState, view_.Zoomed);
    actions_->showRunPattern(pattern);
    graph_->setStatus(pattern.status);
    actions_->showDeviceSetupAvailable(runState == kStopped);
}

RunSwitches MainWindow::runSwitches() const {
    RunSwitches switches = runSwitchesFor(setupOfControls());
    // The day's sequence ends the run with its last cycle, as --cycles ends a headless one.
    if (peaksWindow && peaksWindow->stopsAtSequenceEnd())
        switches.cycleLimit =
            static_cast<std::uint32_t>(std::min<std::int64_t>(peaksWindow->sequenceCycles(), UINT32_MAX));
    return switches;
}

void MainWindow::connectMeasurementRun() {
    connect(measurementRun_, &MeasurementRun::stateChanged, this, &MainWindow::onRunStateChanged);
    connect(measurementRun_, &MeasurementRun::pointStored, this, &MainWindow::onRunPointStored);
    connect(measurementRun_, &MeasurementRun::pointShown, this,
            [this](const QString& time, const QString& signal, const QString& number) {
                graph_->setTimeReadout(time);
                graph_->setSignalReadout(signal);
                graph_->setPointReadout(number);
            });
    connect(measurementRun_, &MeasurementRun::valvesApplied, this,
            [this](std::uint16_t mask) { graph_->showValveMask(mask); });
    connect(measurementRun_, &MeasurementRun::livePotential, this, [this](double volts, const QString& text) {
        // Without a reading the zero-line command has no live value to take.
        livePotential_ = volts;
        livePotentialShown_ = std::isfinite(volts);
        graph_->setSignalReadout(text);
    });
    connect(measurementRun_, &MeasurementRun::clockNotCounting, this,
            [this] { graph_->setPointReadout(QStringLiteral("No clock")); });
    connect(measurementRun_, &MeasurementRun::gapStored, this, [this](double firstTime, qint64 count) {
        graph_->setStatus(gapStatusText(static_cast<double>(count) * record_.Period, firstTime));
        gapStatusTimer_->start();
    });
    connect(gapStatusTimer_, &QTimer::timeout, this, [this] {
        if (runState() != kStopped) graph_->setStatus(runPattern(runState(), view_.Zoomed).status);
    });
    connect(measurementRun_, &MeasurementRun::converterTimeouts, this, [this](int count) {
        graph_->setStatus(count > 0 ? QStringLiteral("Converter timeout")
                                    : runPattern(runState(), view_.Zoomed).status);
    });
    connect(measurementRun_, &MeasurementRun::progressed, this,
            [this](const RunProgress& progress) { progress.applyTo(record_); });
    connect(measurementRun_, &MeasurementRun::stopped, this, &MainWindow::onRunStopped);
}

void MainWindow::onRunPointStored(qint32, double time, double value, qint32 readings) {
    try {
        record_.Points.append(time, value);
        record_.Readings.add(readings);
    } catch (const std::bad_alloc&) {
        const double last = record_.Points.empty() ? 0.0 : record_.Points.times().back();
        measurementRun_->stop();
        dialogs().showError(this, outOfMemoryMessage(last));
        return;
    }
    notePointStored();
    drawPoint(time, value - record_.ZeroLine);
}

void MainWindow::onRunStateChanged(RunStates state) {
    runState_ = state;
    showRunPattern(state);
}

void MainWindow::onRunStopped(const QString& message) {
    acquisitionTimer_->stop();
    graph_->setStatus(QString());
    graph_->clearReadouts();
    if (view_.Zoomed) graph_->setStatus(QStringLiteral("Zoom"));
    gapStatusTimer_->stop();
    const std::vector<PointGap> gaps = pointGaps(record_.Points.times(), record_.Points.values(), record_.Period);
    const QString told =
        runEndMessage(message, static_cast<std::int64_t>(gaps.size()), missingPointCount(record_.Points.values()));
    if (!message.isEmpty())
        dialogs().showError(this, told);
    else if (!told.isEmpty())
        dialogs().showNotice(this, told);
}

void MainWindow::endRunAtExit() { measurementRun_->halt(); }

void MainWindow::followPotentialRange() {
    if (runState() == kStopped || !measurementRun_->galvanostatOn() || !actions_->changeRangeAction->isChecked())
        return;
    if (potentialRangeFor(record_.YAbsMax) != potentialRangeFor(measurementRun_->rangeBound()))
        measurementRun_->switchGalvanostatOn(static_cast<std::uint8_t>(parameters_->electrodes()), record_.YAbsMax,
                                             currentInForce(record_));
}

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
        measurementRun_->resume(record_, runSwitches());
        return;
    }

    // A port that did not open at start (or failed since) may be free, or back, by now.
    instrument_.retryPort();
    DeviceOps& device = runDevice(instrument_);
    // The Device setup window shows the results of the program's own instrument.
    const bool ready = &device == &instrument_.instrument() ? deviceSetupWindow->testModules() : device.DeviceTest();
    if (!ready && dialogs().execModal(*deviceSetupWindow) != QDialog::Accepted) return;
    if (const QString refused = runRefusedMessage(instrument_); !refused.isEmpty()) {
        dialogs().showError(this, refused);
        return;
    }
    if (!dataSaved_ && !askDataNotSaved()) return;

    record_.StartText = startTextNow();
    showStartText();

    dataFileName_.clear();
    setCaption(QString());
    dataSaved_ = false;
    record_.freshStart(record_.StartText);
    livePotentialShown_ = false;

    drawGraph();

    record_.CycleCount = 0;
    record_.ValveStepIndex = 1;  // step 0 is applied by the start
    record_.PumpStepIndex = 0;
    record_.CurrentStepIndex = 0;
    acquisitionTimer_->start();
    // The redraw may have continued the line from old points: the live line starts afresh.
    record_.SampleSum = 0.0;
    record_.SampleCount = 0;
    record_.NextPointTime = 0.0;
    view_.restartLiveLine();
    beginJournal();
    measurementRun_->start(device, record_, runSwitches(), runDrive());
}

void MainWindow::pause() {
    if (runState() != kRunning) return;
    if (!measurementRun_->pause()) return;
    livePotentialShown_ = false;
}

void MainWindow::stop() {
    if (runState() == kStopped) return;
    // A run that has ended by itself meanwhile has told the window so while this returned.
    measurementRun_->stop();
}

void MainWindow::setZeroLine() {
    const std::optional<double> live =
        runState() == kPaused && livePotentialShown_ ? std::optional<double>(livePotential_) : std::nullopt;
    const std::optional<double> cursor = view_.CursorShown ? std::optional<double>(view_.CursorValue) : std::nullopt;
    const std::optional<double> zero = zeroLineValue(record_, runState(), cursor, live);
    if (zero) parameters_->setZeroText(zeroLineText(record_, *zero));
}

// The Options items are checkable actions: the action itself inverts the check mark when it is
// triggered, and the settings keep it. The tick and run control read the marks where they act.
void MainWindow::onStopAtMaxTimeToggled() {}
void MainWindow::onChangeRangeToggled() { followPotentialRange(); }
void MainWindow::onDetectorOffToggled() {}

void MainWindow::onKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && actions_->stopButton->isEnabled()) stop();
}

// Every interval of the run timer hands the run the parameters in force; a run driven by its
// caller (tests in virtual time) takes its burst here as well.
void MainWindow::acquisitionTick() {
    measurementRun_->update(record_, runSwitches());
    measurementRun_->tick();
}

void MainWindow::applyPeriod() {
    // While a measurement runs or pauses, a period it cannot run with is not taken: the run goes
    // on with the one in force.
    if (!parameters_->checkedRunTiming().periodProblem.isEmpty() && runState() != kStopped) return;
    record_.Period = parameters_->periodSeconds();
}

void MainWindow::onPumpProgramChanged() {
    compilePumpProgram(parameters_->pumpProgramText(), record_);
    requestRedraw();
}

void MainWindow::onCurrentProgramChanged() {
    compileCurrentProgram(parameters_->currentProgramText(), record_);
    requestRedraw();
}

void MainWindow::onCycleTimeChanged() {
    if (!parameters_->checkedRunTiming().ok() && runState() != kStopped) return;
    takeCycleTime(parameters_->cycleTimeText(), record_);
    onCurrentProgramChanged();
    onPumpProgramChanged();
}

}  // namespace quendra
