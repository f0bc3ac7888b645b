// Run control, the acquisition tick and the program compilers of the main window.
#include "app/sdimain.h"

#include "app/forms.h"
#include "app/operator_dialogs.h"
#include "app/status_panel.h"
#include "graph/axis_scaling.h"
#include "instrument/devices.h"
#include "measurement/measurement_run.h"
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

namespace {

quendra::DeviceOps& instrument() { return quendra::runInstrument(*Device); }

}  // namespace

void TSDIAppForm::ShowRunPattern(std::int32_t runState) {
    const quendra::RunPattern pattern = quendra::runPattern(runState, Record.Zoomed);
    BitBtn1->setEnabled(pattern.run);
    Run1->setEnabled(pattern.run);
    BitBtn2->setEnabled(pattern.pause);
    Pause1->setEnabled(pattern.pause);
    BitBtn3->setEnabled(pattern.stop);
    Stop1->setEnabled(pattern.stop);
    Panel5->setText(pattern.status);
    ShowDeviceSetupAvailable(runState);
}

quendra::RunSwitches TSDIAppForm::runSwitches() const { return quendra::runSwitchesFor(setupOfControls()); }

void TSDIAppForm::connectMeasurementRun() {
    using quendra::MeasurementRun;
    connect(measurementRun, &MeasurementRun::pointStored, this, &TSDIAppForm::onRunPointStored);
    connect(measurementRun, &MeasurementRun::pointShown, this, [this](const QString& time, const QString& signal,
                                                                      const QString& number) {
        Panel6->setText(time);
        Panel8->setText(signal);
        Panel9->setText(number);
    });
    connect(measurementRun, &MeasurementRun::valvesApplied, this, &TSDIAppForm::ShowValveMask);
    connect(measurementRun, &MeasurementRun::livePotential, this, [this](double volts, const QString& text) {
        // Without a reading the zero-line command has no live value to take.
        LivePotential = volts;
        LivePotentialShown = std::isfinite(volts);
        Panel8->setText(text);
    });
    connect(measurementRun, &MeasurementRun::clockNotCounting, this,
            [this] { Panel9->setText(QStringLiteral("No clock")); });
    connect(measurementRun, &MeasurementRun::converterTimeouts, this, [this](int count) {
        Panel5->setText(count > 0 ? QStringLiteral("Converter timeout")
                                  : quendra::runPattern(Record.RunState, Record.Zoomed).status);
    });
    connect(measurementRun, &MeasurementRun::progressed, this,
            [this](const quendra::RunProgress& progress) { progress.applyTo(Record); });
    connect(measurementRun, &MeasurementRun::stopped, this, &TSDIAppForm::onRunStopped);
}

void TSDIAppForm::onRunPointStored(qint32, double time, double value) {
    try {
        Record.storePoint(time, value, Record.XMax);
    } catch (const std::bad_alloc&) {
        const double last = Record.PointCount > 0 ? Record.PointTimes[static_cast<std::size_t>(Record.PointCount) - 1] : 0.0;
        measurementRun->stop();
        quendra::dialogs().showError(this, quendra::outOfMemoryMessage(last));
        return;
    }
    PointStored();
    DrawPoint(time, value - Record.ZeroLine);
}

void TSDIAppForm::onRunStopped(const QString& message) {
    Timer1->stop();
    ShowRunPattern(quendra::kStopped);
    for (StatusPanel* panel : {Panel5, Panel6, Panel7, Panel8, Panel9}) panel->clear();
    if (Record.Zoomed) Panel5->setText(QStringLiteral("Zoom"));
    Record.RunState = quendra::kStopped;
    if (!message.isEmpty()) quendra::dialogs().showError(this, message);
}

void TSDIAppForm::EndRunAtExit() { measurementRun->halt(); }

void TSDIAppForm::FollowPotentialRange() {
    if (Record.RunState == quendra::kStopped || !measurementRun->galvanostatOn() || !Changerange1->isChecked()) return;
    if (quendra::potentialRangeFor(Record.YAbsMax) != quendra::potentialRangeFor(measurementRun->rangeBound()))
        measurementRun->switchGalvanostatOn(static_cast<std::uint8_t>(Electrodes->value()), Record.YAbsMax,
                                            quendra::currentInForce(Record));
}

void TSDIAppForm::BitBtn1Click() {
    if (Record.RunState == quendra::kRunning) return;

    if (Record.RunState == quendra::kPaused) {
        if (!measurementRun->resume(Record, runSwitches())) return;
        ShowRunPattern(quendra::kRunning);
        Record.RunState = quendra::kRunning;
        return;
    }

    quendra::DeviceOps& device = instrument();
    if (!device.DeviceTest() && quendra::dialogs().execModal(*Device) != QDialog::Accepted) return;
    if (!DataSaved && !AskDataNotSaved()) return;

    Record.StartText = quendra::startTextNow();
    Panel3->setText(QStringLiteral("Run time: ") + Record.StartText);
    const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
    BitBtn1->setToolTip(hint);
    BitBtn1->setStatusTip(hint);

    Record.RunState = quendra::kRunning;
    DataFileName.clear();
    SetCaption(QString());
    ShowRunPattern(quendra::kRunning);
    DataSaved = false;
    Record.freshStart(Record.XMax, Record.StartText);
    LivePotentialShown = false;

    DrawGraph();

    Record.CycleCount = 0;
    Record.ValveStepIndex = 1;  // step 0 is applied by the start
    Record.PumpStepIndex = 0;
    Record.CurrentStepIndex = 0;
    Timer1->start();
    // The redraw may have continued the line from old points: the live line starts afresh.
    Record.SampleSum = 0.0;
    Record.SampleCount = 0;
    Record.NextPointTime = 0.0;
    Record.LastPointX = 0.0;
    Record.LastPointY = 0.0;
    Record.DampedValue = 0.0;
    JournalBegin();
    measurementRun->start(device, Record, runSwitches(), quendra::runDrive());
}

void TSDIAppForm::BitBtn2Click() {
    if (Record.RunState != quendra::kRunning) return;
    if (!measurementRun->pause()) return;
    ShowRunPattern(quendra::kPaused);
    Record.RunState = quendra::kPaused;
    LivePotentialShown = false;
}

void TSDIAppForm::BitBtn3Click() {
    if (Record.RunState == quendra::kStopped) return;
    // A run that has ended by itself meanwhile has told the window so while this returned.
    measurementRun->stop();
}

void TSDIAppForm::Run1Click() { BitBtn1Click(); }
void TSDIAppForm::Pause1Click() { BitBtn2Click(); }
void TSDIAppForm::Stop1Click() { BitBtn3Click(); }
void TSDIAppForm::Setzeroline1Click() { Panel7DblClick(); }

void TSDIAppForm::Panel7DblClick() {
    const std::optional<double> live =
        Record.RunState == quendra::kPaused && LivePotentialShown ? std::optional<double>(LivePotential) : std::nullopt;
    const std::optional<double> zero = quendra::zeroLineValue(Record, live);
    if (zero) Edit8->setText(quendra::zeroLineText(Record, *zero));
}

// The Options items are checkable actions: the action itself inverts the check mark when it is
// triggered, and the settings keep it. The tick and run control read the marks where they act.
void TSDIAppForm::Stopifmaxtime1Click() {}
void TSDIAppForm::Changerange1Click() { FollowPotentialRange(); }
void TSDIAppForm::DetectoroffClick() {}

void TSDIAppForm::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && BitBtn3->isEnabled()) BitBtn3Click();
}

// Every interval of the run timer hands the run the parameters in force; a run driven by its
// caller (tests in virtual time) takes its burst here as well.
void TSDIAppForm::Timer1Timer() {
    measurementRun->update(Record, runSwitches());
    measurementRun->tick();
}

void TSDIAppForm::SetPeriod() { Record.Period = quendra::periodSeconds(Edit6->text(), ComboBox3->currentIndex()); }

void TSDIAppForm::SetValves(std::uint16_t mask) {
    if (!UsingValves->isChecked()) return;
    instrument().ValvesSet(mask);
    ShowValveMask(mask);
}

void TSDIAppForm::ShowValveMask(std::uint16_t mask) {
    // Set from here, a box switches no valve: the valves follow the mouse only.
    for (int v = 0; v < quendra::kValveCount; ++v)
        ValveBoxes[static_cast<std::size_t>(v)]->setChecked((mask >> v) & 1u);
}

void TSDIAppForm::PumpEditChange() {
    quendra::compilePumpProgram(PumpEdit->text(), Record);
    Redraw();
}

void TSDIAppForm::CurrentEditChange() {
    quendra::compileCurrentProgram(CurrentEdit->text(), Record);
    Redraw();
}

void TSDIAppForm::Edit10Change() {
    quendra::takeCycleTime(Edit10->text(), Record);
    CurrentEditChange();
    PumpEditChange();
}
