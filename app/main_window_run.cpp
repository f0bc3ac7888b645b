// Run control, the acquisition tick and the program compilers of the main window.
#include "app/main_window.h"

#include "app/main_actions.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <new>

namespace quendra {

namespace {

/// The instrument a run drives: the program's, unless a test has put in one of its own.
quendra::DeviceOps& runDevice(quendra::InstrumentSession& session) {
    return quendra::runInstrument(session.instrument());
}

}  // namespace

void MainWindow::showRunPattern(std::int32_t runState) {
    const quendra::RunPattern pattern = quendra::runPattern(runState, View.Zoomed);
    actions_->showRunPattern(pattern);
    statusStatePanel->setText(pattern.status);
    actions_->showDeviceSetupAvailable(runState == quendra::kStopped);
}

quendra::RunSwitches MainWindow::runSwitches() const { return quendra::runSwitchesFor(setupOfControls()); }

void MainWindow::connectMeasurementRun() {
    using quendra::MeasurementRun;
    connect(measurementRun, &MeasurementRun::stateChanged, this, &MainWindow::onRunStateChanged);
    connect(measurementRun, &MeasurementRun::pointStored, this, &MainWindow::onRunPointStored);
    connect(measurementRun, &MeasurementRun::pointShown, this,
            [this](const QString& time, const QString& signal, const QString& number) {
                statusTimePanel->setText(time);
                statusSignalPanel->setText(signal);
                statusPointPanel->setText(number);
            });
    connect(measurementRun, &MeasurementRun::valvesApplied, this, &MainWindow::showValveMask);
    connect(measurementRun, &MeasurementRun::livePotential, this, [this](double volts, const QString& text) {
        // Without a reading the zero-line command has no live value to take.
        livePotential = volts;
        livePotentialShown = std::isfinite(volts);
        statusSignalPanel->setText(text);
    });
    connect(measurementRun, &MeasurementRun::clockNotCounting, this,
            [this] { statusPointPanel->setText(QStringLiteral("No clock")); });
    connect(measurementRun, &MeasurementRun::gapStored, this, [this](double firstTime, qint64 count) {
        statusStatePanel->setText(quendra::gapStatusText(static_cast<double>(count) * Record.Period, firstTime));
        gapStatusTimer->start();
    });
    connect(gapStatusTimer, &QTimer::timeout, this, [this] {
        if (runState() != quendra::kStopped)
            statusStatePanel->setText(quendra::runPattern(runState(), View.Zoomed).status);
    });
    connect(measurementRun, &MeasurementRun::converterTimeouts, this, [this](int count) {
        statusStatePanel->setText(count > 0 ? QStringLiteral("Converter timeout")
                                            : quendra::runPattern(runState(), View.Zoomed).status);
    });
    connect(measurementRun, &MeasurementRun::progressed, this,
            [this](const quendra::RunProgress& progress) { progress.applyTo(Record); });
    connect(measurementRun, &MeasurementRun::stopped, this, &MainWindow::onRunStopped);
}

void MainWindow::onRunPointStored(qint32, double time, double value) {
    try {
        Record.Points.append(time, value);
    } catch (const std::bad_alloc&) {
        const double last = Record.Points.empty() ? 0.0 : Record.Points.times().back();
        measurementRun->stop();
        quendra::dialogs().showError(this, quendra::outOfMemoryMessage(last));
        return;
    }
    notePointStored();
    drawPoint(time, value - Record.ZeroLine);
}

void MainWindow::onRunStateChanged(quendra::RunStates state) {
    runState_ = state;
    showRunPattern(state);
}

void MainWindow::onRunStopped(const QString& message) {
    acquisitionTimer->stop();
    for (StatusPanel* panel :
         {statusStatePanel, statusTimePanel, statusZeroLinePanel, statusSignalPanel, statusPointPanel})
        panel->clear();
    if (View.Zoomed) statusStatePanel->setText(QStringLiteral("Zoom"));
    gapStatusTimer->stop();
    const std::vector<quendra::PointGap> gaps =
        quendra::pointGaps(Record.Points.times(), Record.Points.values(), Record.Period);
    const QString told = quendra::runEndMessage(message, static_cast<std::int64_t>(gaps.size()),
                                                quendra::missingPointCount(Record.Points.values()));
    if (!message.isEmpty())
        quendra::dialogs().showError(this, told);
    else if (!told.isEmpty())
        quendra::dialogs().showNotice(this, told);
}

void MainWindow::endRunAtExit() { measurementRun->halt(); }

void MainWindow::followPotentialRange() {
    if (runState() == quendra::kStopped || !measurementRun->galvanostatOn() ||
        !actions_->changeRangeAction->isChecked())
        return;
    if (quendra::potentialRangeFor(Record.YAbsMax) != quendra::potentialRangeFor(measurementRun->rangeBound()))
        measurementRun->switchGalvanostatOn(static_cast<std::uint8_t>(Electrodes->value()), Record.YAbsMax,
                                            quendra::currentInForce(Record));
}

quendra::RunTiming MainWindow::typedRunTiming() {
    const quendra::RunTiming timing =
        quendra::checkRunTiming(periodEdit->text(), periodUnitCombo->currentText(), cycleTimeEdit->text());
    // The field says what is wrong with it while it is wrong, not only when Run is pressed.
    const auto mark = [](QLineEdit* edit, const QString& problem) {
        edit->setToolTip(problem);
        edit->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
    };
    mark(periodEdit, timing.periodProblem);
    mark(cycleTimeEdit, timing.cycleTimeProblem);
    return timing;
}

void MainWindow::onRunClicked() {
    if (runState() == quendra::kRunning) return;

    // A run never starts or goes on with a period or cycle time other than the ones the fields
    // show, and those are what the data file will say.
    if (const quendra::RunTiming timing = typedRunTiming(); !timing.ok()) {
        quendra::dialogs().showError(this, timing.problems());
        (timing.periodProblem.isEmpty() ? cycleTimeEdit : periodEdit)->setFocus();
        return;
    }

    if (runState() == quendra::kPaused) {
        measurementRun->resume(Record, runSwitches());
        return;
    }

    // A port that did not open at start (or failed since) may be free, or back, by now.
    instrument_.retryPort();
    quendra::DeviceOps& device = runDevice(instrument_);
    // The Device setup window shows the results of the program's own instrument.
    const bool ready = &device == &instrument_.instrument() ? deviceSetupWindow->testModules() : device.DeviceTest();
    if (!ready && quendra::dialogs().execModal(*deviceSetupWindow) != QDialog::Accepted) return;
    if (const QString refused = quendra::runRefusedMessage(instrument_); !refused.isEmpty()) {
        quendra::dialogs().showError(this, refused);
        return;
    }
    if (!DataSaved && !askDataNotSaved()) return;

    Record.StartText = quendra::startTextNow();
    runTimePanel->setText(QStringLiteral("Run time: ") + Record.StartText);
    const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
    actions_->runButton->setToolTip(hint);
    actions_->runButton->setStatusTip(hint);

    DataFileName.clear();
    setCaption(QString());
    DataSaved = false;
    Record.freshStart(Record.StartText);
    livePotentialShown = false;

    drawGraph();

    Record.CycleCount = 0;
    Record.ValveStepIndex = 1;  // step 0 is applied by the start
    Record.PumpStepIndex = 0;
    Record.CurrentStepIndex = 0;
    acquisitionTimer->start();
    // The redraw may have continued the line from old points: the live line starts afresh.
    Record.SampleSum = 0.0;
    Record.SampleCount = 0;
    Record.NextPointTime = 0.0;
    View.restartLiveLine();
    beginJournal();
    measurementRun->start(device, Record, runSwitches(), quendra::runDrive());
}

void MainWindow::onPauseClicked() {
    if (runState() != quendra::kRunning) return;
    if (!measurementRun->pause()) return;
    livePotentialShown = false;
}

void MainWindow::onStopClicked() {
    if (runState() == quendra::kStopped) return;
    // A run that has ended by itself meanwhile has told the window so while this returned.
    measurementRun->stop();
}

void MainWindow::onZeroLinePanelDoubleClicked() {
    const std::optional<double> live =
        runState() == quendra::kPaused && livePotentialShown ? std::optional<double>(livePotential) : std::nullopt;
    const std::optional<double> cursor = View.CursorShown ? std::optional<double>(View.CursorValue) : std::nullopt;
    const std::optional<double> zero = quendra::zeroLineValue(Record, runState(), cursor, live);
    if (zero) zeroEdit->setText(quendra::zeroLineText(Record, *zero));
}

// The Options items are checkable actions: the action itself inverts the check mark when it is
// triggered, and the settings keep it. The tick and run control read the marks where they act.
void MainWindow::onStopAtMaxTimeToggled() {}
void MainWindow::onChangeRangeToggled() { followPotentialRange(); }
void MainWindow::onDetectorOffToggled() {}

void MainWindow::onKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && actions_->stopButton->isEnabled()) onStopClicked();
}

// Every interval of the run timer hands the run the parameters in force; a run driven by its
// caller (tests in virtual time) takes its burst here as well.
void MainWindow::onAcquisitionTick() {
    measurementRun->update(Record, runSwitches());
    measurementRun->tick();
}

void MainWindow::applyPeriod() {
    // While a measurement runs or pauses, a period it cannot run with is not taken: the run goes
    // on with the one in force.
    if (!typedRunTiming().periodProblem.isEmpty() && runState() != quendra::kStopped) return;
    Record.Period = quendra::periodSeconds(periodEdit->text(), periodUnitCombo->currentIndex());
}

void MainWindow::switchValves(std::uint16_t mask) {
    if (!UsingValves->isChecked()) return;
    runDevice(instrument_).ValvesSet(mask);
    showValveMask(mask);
}

void MainWindow::showValveMask(std::uint16_t mask) {
    // Set from here, a box switches no valve: the valves follow the mouse only.
    for (int v = 0; v < quendra::kValveCount; ++v)
        ValveBoxes[static_cast<std::size_t>(v)]->setChecked((mask >> v) & 1u);
}

void MainWindow::onPumpProgramChanged() {
    quendra::compilePumpProgram(PumpEdit->text(), Record);
    requestRedraw();
}

void MainWindow::onCurrentProgramChanged() {
    quendra::compileCurrentProgram(CurrentEdit->text(), Record);
    requestRedraw();
}

void MainWindow::onCycleTimeChanged() {
    if (!typedRunTiming().ok() && runState() != quendra::kStopped) return;
    quendra::takeCycleTime(cycleTimeEdit->text(), Record);
    onCurrentProgramChanged();
    onPumpProgramChanged();
}

}  // namespace quendra
