// Run control, the acquisition tick and the program compilers of the main window.
#include "app/sdimain.h"

#include "app/forms.h"
#include "app/operator_dialogs.h"
#include "app/status_panel.h"
#include "graph/axis_scaling.h"
#include "instrument/devices.h"
#include "measurement/acquisition_tick.h"
#include "measurement/run_control.h"
#include "measurement/step_program.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

quendra::DeviceOps& instrument() { return quendra::runInstrument(*Device); }

/// The main window as the acquisition tick sees it.
class WindowTickSink final : public quendra::TickSink {
public:
    explicit WindowTickSink(TSDIAppForm& form) : form_(form) {}
    void setValves(std::uint16_t mask) override { form_.SetValves(mask); }
    void drawPoint(double time, double value) override { form_.DrawPoint(time, value); }
    void showPoint(const QString& time, const QString& signal, const QString& number) override {
        form_.Panel6->setText(time);
        form_.Panel8->setText(signal);
        form_.Panel9->setText(number);
    }
    void showLivePotential(double volts, const QString& signal) override {
        form_.LivePotential = volts;
        form_.LivePotentialShown = true;
        form_.Panel8->setText(signal);
    }
    void showClockNotCounting() override { form_.Panel9->setText(QStringLiteral("No clock")); }
    void stop() override { form_.BitBtn3Click(); }

private:
    TSDIAppForm& form_;
};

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

void TSDIAppForm::SwitchGalvanostatOn() {
    instrument().GalvanostatOn(static_cast<std::uint8_t>(Electrodes->value()), 0.0, Record.YAbsMax,
                               quendra::currentInForce(Record));
    GalvanostatRunning = true;
    RangeBound = Record.YAbsMax;
}

void TSDIAppForm::FollowPotentialRange() {
    if (Record.RunState == quendra::kStopped || !GalvanostatRunning || !Changerange1->isChecked()) return;
    if (quendra::potentialRangeFor(Record.YAbsMax) != quendra::potentialRangeFor(RangeBound)) SwitchGalvanostatOn();
}

void TSDIAppForm::BitBtn1Click() {
    if (Record.RunState == quendra::kRunning) return;
    quendra::DeviceOps& device = instrument();

    if (Record.RunState == quendra::kPaused) {
        ShowRunPattern(quendra::kRunning);
        if (UsingPump->isChecked() && Record.PumpStepCount > 0) device.PumpRun(quendra::pumpSpeedInForce(Record));
        device.TimerStart();
        Record.RunState = quendra::kRunning;
        SetValves(quendra::resumeValveMask(Record));
        if (DetectorOffForPause) {
            DetectorOffForPause = false;
            SwitchGalvanostatOn();
        }
        return;
    }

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
    DetectorOffForPause = false;

    DrawGraph();

    Record.CycleCount = 0;
    Record.ValveStepIndex = 1;  // step 0 is applied right here
    Record.PumpStepIndex = 0;
    Record.CurrentStepIndex = 0;
    if (UsingValves->isChecked()) SetValves(quendra::firstValveMask(Record));
    if (UsingPump->isChecked() && Record.PumpStepCount > 0) device.PumpRun(Record.PumpStepSpeeds[0]);
    Timer1->start();
    device.TimerStart();
    device.TimerReset();
    SwitchGalvanostatOn();
    // The redraw may have continued the line from old points: the live line starts afresh.
    Record.SampleSum = 0.0;
    Record.SampleCount = 0;
    Record.NextPointTime = 0.0;
    Record.LastPointX = 0.0;
    Record.LastPointY = 0.0;
    Record.DampedValue = 0.0;
}

void TSDIAppForm::BitBtn2Click() {
    if (Record.RunState != quendra::kRunning) return;
    quendra::DeviceOps& device = instrument();
    ShowRunPattern(quendra::kPaused);
    SetValves(Record.PauseValves);
    if (UsingPump->isChecked() && !RunPumpIfPause->isChecked()) device.PumpStop();
    Record.RunState = quendra::kPaused;
    device.TimerStop();
    LivePotentialShown = false;
    if (Detectoroff->isChecked()) {
        device.GalvanostatOff();
        GalvanostatRunning = false;
        DetectorOffForPause = true;
    }
}

void TSDIAppForm::BitBtn3Click() {
    if (Record.RunState == quendra::kStopped) return;
    quendra::DeviceOps& device = instrument();
    device.GalvanostatOff();
    GalvanostatRunning = false;
    DetectorOffForPause = false;
    Timer1->stop();
    ShowRunPattern(quendra::kStopped);
    for (StatusPanel* panel : {Panel5, Panel6, Panel7, Panel8, Panel9}) panel->clear();
    SetValves(Record.StopValves);
    if (UsingPump->isChecked() && !RunPumpIfStop->isChecked()) device.PumpStop();
    if (Record.Zoomed) Panel5->setText(QStringLiteral("Zoom"));
    Record.RunState = quendra::kStopped;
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

void TSDIAppForm::Timer1Timer() {
    quendra::TickOptions options;
    options.usingValves = UsingValves->isChecked();
    options.usingPump = UsingPump->isChecked();
    options.stopIfMaxTime = Stopifmaxtime1->isChecked();
    options.timeUnitName = ComboBox2->currentText();
    options.signalUnitName = ComboBox1->currentText();
    WindowTickSink sink(*this);
    quendra::runAcquisitionTick(Record, instrument(), options, sink, quendra::burstWallClock());
}

void TSDIAppForm::SetPeriod() { Record.Period = quendra::periodSeconds(Edit6->text(), ComboBox3->currentIndex()); }

void TSDIAppForm::SetValves(std::uint16_t mask) {
    if (!UsingValves->isChecked()) return;
    instrument().ValvesSet(mask);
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
