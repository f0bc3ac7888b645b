#include "analysis/peaks_window.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "instrument/device_setup_window.h"
#include "measurement/run_control.h"
#include "tests/app/window_controls.h"
#include "tests/measurement/fake_rig.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using quendra::test::control;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

class RunWindow : public ::testing::Test {
protected:
    void SetUp() override {
        quendra::setRunInstrumentForTesting(&rig);
        quendra::setBurstWallClockForTesting(rig.computerClockFunction());
        quendra::createWindows();
        form = mainWindow;
        // V1 open from the start and while stopped; V2 opens at 10 s and is open while paused.
        test::valveProgramEdit(*form)->setPlainText(QStringLiteral("V1=0,SA\nV2=10,PA"));
        form->onFirstShown();
        rig.log.clear();
    }
    void TearDown() override {
        quendra::destroyWindows();
        quendra::setBurstWallClockForTesting({});
        quendra::setRunInstrumentForTesting(nullptr);
    }

    /// Run, Pause, Stop (buttons and menu items must agree), the status text and the tick timer.
    void expectPattern(bool run, bool pause, bool stop, const QString& status, bool ticking) {
        EXPECT_EQ(quendra::test::toolButton(*form, "BitBtn1")->isEnabled(), run);
        EXPECT_EQ(quendra::test::action(*form, "Run1")->isEnabled(), run);
        EXPECT_EQ(quendra::test::toolButton(*form, "BitBtn2")->isEnabled(), pause);
        EXPECT_EQ(quendra::test::action(*form, "Pause1")->isEnabled(), pause);
        EXPECT_EQ(quendra::test::toolButton(*form, "BitBtn3")->isEnabled(), stop);
        EXPECT_EQ(quendra::test::action(*form, "Stop1")->isEnabled(), stop);
        EXPECT_EQ(test::statusStatePanel(*form)->text(), status);
        EXPECT_EQ(test::acquisitionTimer(*form)->isActive(), ticking);
    }

    /// The instrument commands since the last call.
    QStringList takeCommands() {
        QStringList commands = rig.commands();
        rig.log.clear();
        return commands;
    }

    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    FakeRig rig;
    MainWindow* form = nullptr;
};

}  // namespace

TEST_F(RunWindow, RunPauseResumeStopFollowTheStateTable) {
    expectPattern(true, false, false, QString(), false);

    form->run();
    expectPattern(false, true, true, QStringLiteral("Measuring"), true);
    EXPECT_EQ(form->runState(), quendra::kRunning);
    EXPECT_EQ(takeCommands(), (QStringList{"DeviceTest", "ValvesSet 1", "PumpRun 50", "TimerStart", "TimerReset",
                                           "GalvanostatOn 2 0 0.1 0"}));
    EXPECT_TRUE(test::runTimePanel(*form)->text().startsWith(QStringLiteral("Run time: ")));
    EXPECT_EQ(test::runTimePanel(*form)->text().mid(10), test::record(*form).StartText);
    EXPECT_EQ(quendra::test::toolButton(*form, "BitBtn1")->toolTip(),
              QStringLiteral("Start of measurement: ") + test::record(*form).StartText);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quendra"));
    EXPECT_FALSE(test::dataSaved(*form));
    EXPECT_TRUE(quendra::test::valveBox(*form, 1)->isChecked());
    EXPECT_FALSE(quendra::test::valveBox(*form, 2)->isChecked());

    quendra::test::control<QAction>(*form, QStringLiteral("Pause1"))->trigger();
    expectPattern(true, false, true, QStringLiteral("Pause"), true);
    EXPECT_EQ(takeCommands(), (QStringList{"ValvesSet 2", "PumpStop", "TimerStop"}));
    EXPECT_TRUE(quendra::test::valveBox(*form, 2)->isChecked());

    // Resume: the step in progress (here the one after 10 s), not the pause mask, not step 0.
    test::record(*form).ValveStepIndex = 2;
    test::record(*form).PumpStepIndex = 7;  // left beyond a rebuilt table: the last entry
    form->run();
    expectPattern(false, true, true, QStringLiteral("Measuring"), true);
    EXPECT_EQ(takeCommands(), (QStringList{"PumpRun 0", "TimerStart", "ValvesSet 3"}));

    test::statusTimePanel(*form)->setText(QStringLiteral("1.000 s"));
    quendra::test::control<QAction>(*form, QStringLiteral("Stop1"))->trigger();
    expectPattern(true, false, false, QString(), false);
    EXPECT_EQ(test::statusTimePanel(*form)->text(), QString());
    EXPECT_EQ(takeCommands(), (QStringList{"GalvanostatOff", "ValvesSet 1", "PumpStop"}));
    EXPECT_EQ(form->runState(), quendra::kStopped);

    form->stop();  // stop while stopped: nothing at all
    EXPECT_TRUE(takeCommands().isEmpty());
}

TEST_F(RunWindow, PumpAndValveSwitchesOfTheRun) {
    test::runPumpIfPauseBox(*form)->setChecked(true);
    test::runPumpIfStopBox(*form)->setChecked(true);
    test::usingValvesBox(*form)->setChecked(false);
    form->run();
    form->pause();
    form->stop();
    // No valve command at all, and the pump runs on through pause and stop.
    EXPECT_EQ(takeCommands(), (QStringList{"DeviceTest", "PumpRun 50", "TimerStart", "TimerReset",
                                           "GalvanostatOn 2 0 0.1 0", "TimerStop", "GalvanostatOff"}));
}

TEST_F(RunWindow, EscStopsFromTheWindowAndItsEditsOnlyWhileStopIsEnabled) {
    QTest::keyClick(test::signalMinEdit(*form), Qt::Key_Escape);
    EXPECT_TRUE(takeCommands().isEmpty());
    form->run();
    form->pause();
    QTest::keyClick(test::cycleTimeEdit(*form), Qt::Key_Escape);
    EXPECT_EQ(form->runState(), quendra::kStopped);
    form->run();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(form->runState(), quendra::kStopped);
}

// Alt+S belongs to the Setup menu and to Stop: while a run can be stopped it stops it.
TEST_F(RunWindow, AltSStopsARunAndIsTheSetupMenusKeyOtherwise) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QMenu* setup = quendra::test::menu(*form, "Setup1");
    EXPECT_EQ(setup->title(), QStringLiteral("&Setup"));
    form->run();
    EXPECT_EQ(setup->title(), QStringLiteral("Setup"));
    QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
    // A button's key clicks it as the mouse does, after a short press.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->runState() == quendra::kStopped; }, 5000));
    EXPECT_EQ(setup->title(), QStringLiteral("&Setup"));
}

TEST_F(RunWindow, UnsavedDataPromptAnswers) {
    // Only points that no file holds are asked about.
    test::record(*form).Points.assignValues({0.01}, test::record(*form).Period);
    test::setDataSaved(*form, false);
    test::setDataFileName(*form, QStringLiteral("/tmp/old.qnd"));
    dialogs->answers = {quendra::OperatorDialogs::Cancel, quendra::OperatorDialogs::No, quendra::OperatorDialogs::Yes};

    form->run();  // Cancel: nothing changes
    EXPECT_EQ(dialogs->questions, QStringList{"Data not saved. Save?"});
    EXPECT_EQ(form->runState(), quendra::kStopped);
    EXPECT_EQ(test::dataFileName(*form), QStringLiteral("/tmp/old.qnd"));
    EXPECT_EQ(takeCommands(), QStringList{"DeviceTest"});

    form->run();  // No: runs unsaved
    EXPECT_EQ(form->runState(), quendra::kRunning);
    EXPECT_TRUE(test::dataFileName(*form).isEmpty());
    form->stop();
    test::record(*form).Points.assignValues({0.02}, test::record(*form).Period);

    form->run();  // Yes, and the save dialog cancelled: the run is cancelled, the points stay
    EXPECT_EQ(dialogs->questions.size(), 3);
    EXPECT_EQ(form->runState(), quendra::kStopped);
    EXPECT_EQ(test::record(*form).Points.count(), 1);
}

TEST_F(RunWindow, FailedDeviceTestRunsOnlyWhenTheDeviceWindowSaysOk) {
    rig.testPasses = false;
    form->run();
    EXPECT_EQ(dialogs->modalsShown, 1);
    EXPECT_EQ(form->runState(), quendra::kStopped);
    EXPECT_EQ(takeCommands(), QStringList{"DeviceTest"});

    dialogs->modalResult = [](QDialog&) { return int(QDialog::Accepted); };
    form->run();
    EXPECT_EQ(form->runState(), quendra::kRunning);
}

TEST_F(RunWindow, DetectorOffDuringPauseAndRangeChangeDuringWork) {
    quendra::test::action(*form, "Detectoroff")->trigger();
    quendra::test::action(*form, "Changerange1")->trigger();
    test::currentProgramEdit(*form)->setText(QStringLiteral("100(5),200"));
    form->run();
    test::record(*form).CurrentStepIndex = 1;
    takeCommands();

    form->pause();
    EXPECT_EQ(takeCommands(), (QStringList{"ValvesSet 2", "PumpStop", "TimerStop", "GalvanostatOff"}));
    test::signalMaxEdit(*form)->setText(QStringLiteral("150"));  // the range of 0.15 V is the one in force: nothing
    test::applyAxes(*form);
    EXPECT_TRUE(takeCommands().isEmpty());
    form->run();
    EXPECT_EQ(takeCommands(), (QStringList{"PumpRun 50", "TimerStart", "ValvesSet 1", "GalvanostatOn 2 0 0.15 0.2"}));

    test::signalMaxEdit(*form)->setText(QStringLiteral("1000"));
    test::applyAxes(*form);
    EXPECT_EQ(takeCommands(), (QStringList{"GalvanostatOn 2 0 1 0.2"}));
    quendra::test::action(*form, "Changerange1")->trigger();
    test::signalMaxEdit(*form)->setText(QStringLiteral("100"));
    test::applyAxes(*form);
    EXPECT_TRUE(takeCommands().isEmpty());
}

TEST_F(RunWindow, ZeroLineCommandTakesTheValueShown) {
    quendra::test::action(*form, "Setzeroline1")->trigger();  // stopped without a cursor mark: nothing
    EXPECT_EQ(test::zeroEdit(*form)->text(), QStringLiteral("0"));

    form->run();
    test::record(*form).Points.append(0, 0.0123456);
    quendra::test::action(*form, "Setzeroline1")->trigger();
    EXPECT_EQ(test::zeroEdit(*form)->text(), QStringLiteral("12.3456"));  // mV with 3 + 1 decimals
    test::applyAxes(*form);  // what the redraw the edit asks for does first
    EXPECT_DOUBLE_EQ(test::record(*form).ZeroLine, 0.0123456);

    form->pause();
    rig.clock = 0.02;
    form->acquisitionTick();  // the live reading while paused
    EXPECT_EQ(test::statusSignalPanel(*form)->text(), QStringLiteral("7.654 mV"));
    form->setZeroLine();
    EXPECT_EQ(test::zeroEdit(*form)->text(), QStringLiteral("20.0000"));
}

// The operator's gestures on the panels reach the window: a double click on the zero line field
// sets the zero line, Escape in a number field stops the run.
TEST_F(RunWindow, GesturesOnThePanelsReachTheWindow) {
    form->run();
    test::record(*form).Points.append(0, 0.0123456);
    QTest::mouseDClick(test::control<StatusPanel>(*form, "Panel7"), Qt::LeftButton);
    EXPECT_EQ(test::zeroEdit(*form)->text(), QStringLiteral("12.3456"));

    for (QLineEdit* field : {test::periodEdit(*form), test::signalMaxEdit(*form), test::cycleTimeEdit(*form)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        if (form->runState() == kStopped) {
            test::setDataSaved(*form, true);  // no prompt before the next run
            form->run();
        }
        ASSERT_EQ(form->runState(), kRunning);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(form->runState(), kStopped);
    }
}

// A period or cycle time the run cannot use is marked at its field as it is typed, refused at Run
// with the reason, and, typed while measuring, not taken by the run.
TEST_F(RunWindow, ABadPeriodOrCycleTimeIsMarkedAndRefusedAtRun) {
    test::periodEdit(*form)->setText(QStringLiteral("100"));
    test::periodUnitCombo(*form)->setCurrentText(QStringLiteral("ms"));
    test::cycleTimeEdit(*form)->setText(QStringLiteral("0.05"));
    EXPECT_EQ(test::cycleTimeEdit(*form)->toolTip(),
              QStringLiteral("The cycle time 0.05 s is shorter than the period (0.1 s)."));
    EXPECT_TRUE(test::periodEdit(*form)->toolTip().isEmpty());
    form->run();
    EXPECT_EQ(dialogs->errors, QStringList{"The cycle time 0.05 s is shorter than the period (0.1 s)."});
    EXPECT_EQ(form->runState(), quendra::kStopped);
    EXPECT_TRUE(takeCommands().isEmpty());

    test::cycleTimeEdit(*form)->setText(QStringLiteral("30"));
    EXPECT_TRUE(test::cycleTimeEdit(*form)->toolTip().isEmpty());
    form->run();
    EXPECT_EQ(form->runState(), quendra::kRunning);
    for (const char* bad : {"0", "-1", "abc", "1e308"}) {
        SCOPED_TRACE(bad);
        test::periodEdit(*form)->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(test::periodEdit(*form)->toolTip().isEmpty());
        EXPECT_DOUBLE_EQ(test::record(*form).Period, 0.1);  // the run goes on with the period in force
    }
    quendra::test::action(*form, "Pause1")->trigger();
    dialogs->errors.clear();
    form->run();  // no resume with a period the fields do not show
    EXPECT_EQ(dialogs->errors, QStringList{"The period 1e308 ms is outside 1 ms to 3600 s."});
    EXPECT_EQ(form->runState(), quendra::kPaused);
    quendra::test::action(*form, "Stop1")->trigger();
}

TEST_F(RunWindow, CycleTimeRebuildsBothProgramsAndKeepsAPositiveCycle) {
    test::pumpProgramEdit(*form)->setText(QStringLiteral("50(10),20"));
    test::cycleTimeEdit(*form)->setText(QStringLiteral("40"));
    EXPECT_EQ(test::record(*form).CycleTime, 40.0);
    EXPECT_EQ(test::record(*form).PumpStepTimes, (std::vector<double>{10, 40, 40}));
    EXPECT_EQ(test::record(*form).CurrentStepTimes, (std::vector<double>{40, 40}));
    test::cycleTimeEdit(*form)->setText(QStringLiteral("0"));
    EXPECT_EQ(test::record(*form).CycleTime, 40.0);
}

// A timer that stops counting (the computer's clock going on) ends the run: the window tells why,
// keeps the points taken until then and applies the stop sequence, instead of waiting for ever.
TEST_F(RunWindow, ATimerThatStopsCountingEndsTheRunAndIsTold) {
    rig.timerReads = [](double clock) { return std::min(clock, 0.5); };
    form->run();
    for (int i = 0; i < 50 && form->runState() != quendra::kStopped; ++i) form->acquisitionTick();
    expectPattern(true, false, false, QString(), false);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("The timer stopped counting at 0.5 s: ")))
        << dialogs->errors[0].toStdString();
    ASSERT_GT(test::record(*form).Points.count(), 0);
    EXPECT_LE(test::record(*form).Points.times().back(), 0.5);
    EXPECT_EQ(rig.commands().mid(rig.commands().size() - 3),
              (QStringList{"GalvanostatOff", "ValvesSet 1", "PumpStop"}));
}

TEST_F(RunWindow, ConverterTimeoutsShowAndASilentConverterStopsTheRun) {
    /// The converter answers its first three conversions only.
    struct SilentRig : FakeRig {
        int samples = 0;
        double GalvanostatGetPotential() override {
            const double v = FakeRig::GalvanostatGetPotential();
            return samples++ < 3 ? v : std::numeric_limits<double>::quiet_NaN();
        }
    } silent;
    quendra::setRunInstrumentForTesting(&silent);
    quendra::setBurstWallClockForTesting(silent.computerClockFunction());
    form->run();
    form->acquisitionTick();
    EXPECT_EQ(test::statusStatePanel(*form)->text(), QStringLiteral("Converter timeout"));
    for (int i = 0; i < 200 && form->runState() != quendra::kStopped; ++i) form->acquisitionTick();

    expectPattern(true, false, false, QString(), false);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("The converter stopped answering at ")));
    ASSERT_GT(test::record(*form).Points.count(), 0);
    for (double v : test::record(*form).Points.values()) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(silent.commands().mid(silent.commands().size() - 3),
              (QStringList{"GalvanostatOff", "ValvesSet 1", "PumpStop"}));
}

// New while a measurement runs or is paused is refused: its points and its programs share one time
// line, so the points kept still agree with the cycles (FakeRig reads its cycle clock as potential).
TEST_F(RunWindow, NewIsRefusedWhileAMeasurementIsActive) {
    test::cycleTimeEdit(*form)->setText(QStringLiteral("2"));
    form->run();
    for (int i = 0; i < 20; ++i) form->acquisitionTick();
    const std::int32_t before = test::record(*form).Points.count();
    ASSERT_GT(before, 0);
    form->newMeasurement();
    form->pause();
    form->newMeasurement();
    ASSERT_EQ(dialogs->errors.size(), 2);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("A measurement is running. Stop it before")));
    EXPECT_EQ(test::record(*form).Points.count(), before);
    form->run();
    for (int i = 0; i < 40; ++i) form->acquisitionTick();
    form->stop();
    ASSERT_GT(test::record(*form).Points.count(), before);
    const double period = test::record(*form).Period;
    for (std::int32_t i = 0; i < test::record(*form).Points.count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(test::record(*form).Points.times()[at], i * period);
        // A point averages the readings of the period before its time.
        EXPECT_NEAR(test::record(*form).Points.values()[at],
                    std::fmod(test::record(*form).Points.times()[at] - period / 2, 2.0), period)
            << i;
    }

    dialogs->answers = {quendra::OperatorDialogs::No};
    form->newMeasurement();  // stopped: New empties the measurement
    EXPECT_EQ(test::record(*form).Points.count(), 0);
}

TEST_F(RunWindow, RunIsRefusedWithoutAPotentiostat) {
    quendra::test::control<QComboBox>(*deviceSetupWindow, "ComboBox1")->setCurrentIndex(0);
    form->run();
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("No potentiostat is chosen in Device setup.")));
    EXPECT_EQ(form->runState(), quendra::kStopped);
    EXPECT_EQ(takeCommands(), QStringList{"DeviceTest"});
}

// A pass held up for whole periods: the status tells the gap, the run goes on, and its end counts
// the gaps; with Options > Stop at a gap the run ends there instead.
TEST_F(RunWindow, AGapIsToldAndCountedOrStopsTheRunWhenAskedTo) {
    for (const bool stopOnGap : {false, true}) {
        SCOPED_TRACE(stopOnGap);
        dialogs->errors.clear();
        dialogs->notices.clear();
        dialogs->answers = {quendra::OperatorDialogs::No};
        quendra::test::action(*form, "Stopongap")->setChecked(stopOnGap);
        form->run();
        for (int i = 0; i < 10; ++i) form->acquisitionTick();
        rig.clock += 0.5;  // held up for five periods of 100 ms
        for (int i = 0; i < 10 && form->runState() != quendra::kStopped; ++i) form->acquisitionTick();
        if (stopOnGap) {
            EXPECT_EQ(form->runState(), quendra::kStopped);
            ASSERT_EQ(dialogs->errors.size(), 1);
            EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("The measurement was interrupted for ")));
            for (double v : test::record(*form).Points.values()) EXPECT_FALSE(std::isnan(v));
            continue;
        }
        EXPECT_EQ(form->runState(), quendra::kRunning);
        EXPECT_TRUE(test::statusStatePanel(*form)->text().startsWith(QStringLiteral("Gap of 0.")))
            << test::statusStatePanel(*form)->text().toStdString();
        const auto missing =
            std::count_if(test::record(*form).Points.values().begin(), test::record(*form).Points.values().end(),
                          [](double v) { return std::isnan(v); });
        EXPECT_GE(missing, 4);
        form->stop();
        ASSERT_EQ(dialogs->notices.size(), 1);
        EXPECT_EQ(dialogs->notices[0], QStringLiteral("The measurement holds 1 gap of %1 missing points: the computer "
                                                      "held the acquisition up, and those points were not taken.")
                                           .arg(missing));
    }
}

// The operator is told what to present now and next, and the run waits before a sequence line
// marked for a manual sample change.
TEST_F(RunWindow, TheStatusBarTellsTheSamplesAndTheRunPausesBeforeAMarkedLine) {
    test::cycleTimeEdit(*form)->setText(QStringLiteral("1"));
    quendra::SampleTable t;
    t.sequence = {{QStringLiteral("S1"), 1.0, 2},
                  {QStringLiteral("QC"), 0.5, 1, quendra::SampleType::QcCheck, 1.0, true},
                  {QStringLiteral("River"), std::nullopt, 1}};
    peaksWindow->setSamples(t);
    const auto told = [this] { return test::statusBar(*form)->currentMessage(); };
    // Ticks until the run has measured `seconds` or stops running.
    const auto runTo = [this](double seconds) {
        for (int i = 0; i < 5000 && form->runState() == quendra::kRunning &&
                        test::record(*form).Points.count() * test::record(*form).Period < seconds;
             ++i)
            form->acquisitionTick();
    };
    form->run();
    EXPECT_EQ(told(), QStringLiteral("Now: S1 (Standard), next: S1 (Standard)"));
    runTo(1.5);
    EXPECT_EQ(told(), QStringLiteral("Now: S1 (Standard), next: QC (QC check) (pause before it)"));
    // The Peaks window tells the same.
    EXPECT_EQ(control<QLabel>(*peaksWindow, "runSampleLabel")->text(), told());
    runTo(2.5);
    ASSERT_EQ(form->runState(), quendra::kPaused);
    EXPECT_LT(test::record(*form).Points.count() * test::record(*form).Period, 2.5);
    EXPECT_EQ(told(), QStringLiteral("Now: QC (QC check), next: River (Unknown): paused for the sample change"));
    form->run();  // resumed once the sample is changed
    EXPECT_EQ(form->runState(), quendra::kRunning);
    EXPECT_EQ(told(), QStringLiteral("Now: QC (QC check), next: River (Unknown)"));
    runTo(3.5);
    EXPECT_EQ(form->runState(), quendra::kRunning);  // no line asks for another pause
    EXPECT_EQ(told(), QStringLiteral("Now: River (Unknown), next: end of the sequence"));
    form->stop();
    EXPECT_TRUE(control<QLabel>(*peaksWindow, "runSampleLabel")->isHidden());
}

// A run with a sequence ends with the sequence's last cycle, as --cycles ends a headless one;
// unticked, it runs on.
TEST_F(RunWindow, TheRunStopsAtTheEndOfTheSequenceUnlessUnticked) {
    test::cycleTimeEdit(*form)->setText(QStringLiteral("1"));
    quendra::SampleTable t;
    t.sequence = {{QStringLiteral("S1"), 1.0, 2}, {QStringLiteral("River"), std::nullopt, 1}};
    peaksWindow->setSamples(t);
    for (const bool stops : {true, false}) {
        SCOPED_TRACE(stops ? "ticked" : "unticked");
        control<QCheckBox>(*peaksWindow, "stopAtEndCheck")->setChecked(stops);
        form->run();
        for (int i = 0; i < 5000 && form->runState() == quendra::kRunning &&
                        test::record(*form).Points.count() * test::record(*form).Period < 5;
             ++i)
            form->acquisitionTick();
        const double measured = test::record(*form).Points.count() * test::record(*form).Period;
        if (stops) {
            EXPECT_EQ(form->runState(), quendra::kStopped);
            EXPECT_NEAR(measured, 3.0, 1e-9) << "three whole cycles, none begun after them";
        } else {
            EXPECT_EQ(form->runState(), quendra::kRunning);
            EXPECT_GE(measured, 5.0);
            form->stop();
        }
        test::setDataSaved(*form, true);
    }
}
