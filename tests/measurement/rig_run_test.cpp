// A whole measurement on the simulated rig in virtual time: Run, a few program cycles, Pause,
// Stop, through the real instrument layer and the main window.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "measurement/acquisition_tick.h"
#include "measurement/run_control.h"
#include "tests/app/window_controls.h"
#include "tests/instrument/window_rig.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

using namespace quendra;

namespace {

/// Passes every operation on to the Device setup window's instrument and notes, in cycle time
/// (the clock the tick read last), when the valves and the pump speed changed.
class InstrumentWatch final : public quendra::DeviceOps {
public:
    explicit InstrumentWatch(quendra::DeviceOps& inner) : inner_(inner) {}
    struct Change {
        double t;
        double value;
    };
    std::vector<Change> valves, pump;
    double lastTime = 0.0;
    double longestPass = 0.0;

    void GalvanostatOn(std::uint8_t e, double i, double u, double c) override { inner_.GalvanostatOn(e, i, u, c); }
    void GalvanostatOff() override { inner_.GalvanostatOff(); }
    void GalvanostatSetCurrent(double c) override { inner_.GalvanostatSetCurrent(c); }
    double GalvanostatGetPotential() override { return inner_.GalvanostatGetPotential(); }
    bool GalvanostatTest() override { return inner_.GalvanostatTest(); }
    void TimerStart() override { inner_.TimerStart(); }
    void TimerStop() override { inner_.TimerStop(); }
    void TimerReset() override { inner_.TimerReset(); }
    double GetTime() override {
        const double t = inner_.GetTime();
        if (t > lastTime) longestPass = std::max(longestPass, t - lastTime);
        lastTime = t;
        return t;
    }
    bool TimerTest() override { return inner_.TimerTest(); }
    void ValvesSet(std::uint16_t mask) override {
        inner_.ValvesSet(mask);
        valves.push_back({lastTime, double(mask)});
    }
    void ValveSet(std::uint8_t v, bool open) override { inner_.ValveSet(v, open); }
    bool ValveTest() override { return inner_.ValveTest(); }
    void PumpRun(double speed) override {
        inner_.PumpRun(speed);
        if (pump.empty() || pump.back().value != speed) pump.push_back({lastTime, speed});
    }
    void PumpStop() override { inner_.PumpStop(); }
    bool PumpTest() override { return inner_.PumpTest(); }
    bool DeviceTest() override { return inner_.DeviceTest(); }

private:
    quendra::DeviceOps& inner_;
};

}  // namespace

TEST(RigRun, ProgramsActOnTheRigAtTheirStepTimes) {
    quendra::test::WindowRig env;
    quendra::createWindows();
    MainWindow& form = *mainWindow;
    InstrumentWatch watch(instrumentSession->instrument());
    quendra::setRunInstrumentForTesting(&watch);
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });

    test::periodEdit(form)->setText(QStringLiteral("500"));  // ms
    test::cycleTimeEdit(form)->setText(QStringLiteral("4"));
    test::pumpProgramEdit(form)->setText(QStringLiteral("50(1),20"));
    test::valveProgramEdit(form)->setPlainText(QStringLiteral("V1=2,1,SA\nV2=0,PA"));  // V1 open 2..3 s, V2 open always
    form.onFirstShown();
    form.run();
    ASSERT_EQ(form.runState(), quendra::kRunning);
    EXPECT_TRUE(env.rig->galvanostatOn());
    EXPECT_TRUE(env.rig->timerRunning());

    const double start = env.clock->now();
    while (env.clock->now() - start < 10.2) form.acquisitionTick();
    EXPECT_EQ(test::record(form).CycleCount, 2u);  // wraps at the points due at 4 and 8 s
    EXPECT_EQ(env.rig->valveMask(), 3);            // 2 s into the third cycle: V1 open again

    // Points at 0, one period, two periods, ...
    ASSERT_GE(test::record(form).Points.count(), 20);
    double due = 0;
    for (int i = 0; i < test::record(form).Points.count(); ++i) {
        EXPECT_EQ(test::record(form).Points.times()[static_cast<std::size_t>(i)], due);
        due += 0.5;
    }
    EXPECT_GT(test::record(form).Points.values()[0], 0.0);  // the flow cell's baseline

    // Every valve and pump change comes within one pass of its step time in the cycle. Step 0 of
    // a cycle comes in the pass that wraps, which still read the clock of the cycle before (4 s).
    const double pass = watch.longestPass;
    EXPECT_LT(pass, 0.001);
    const std::vector<double> valveTimes{0, 2, 3, 4, 2, 3, 4, 2}, valveMasks{2, 3, 2, 2, 3, 2, 2, 3};
    ASSERT_EQ(watch.valves.size(), valveTimes.size());
    for (std::size_t k = 0; k < valveTimes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(watch.valves[k].value, valveMasks[k]);
        EXPECT_GE(watch.valves[k].t, valveTimes[k]);
        EXPECT_LE(watch.valves[k].t, valveTimes[k] + pass);
    }
    ASSERT_GE(watch.pump.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(watch.pump[k].value, k % 2 == 0 ? 50 : 20);
        const double step = k == 0 ? 0 : k % 2 == 0 ? 4 : 1;
        EXPECT_GE(watch.pump[k].t, step);
        EXPECT_LE(watch.pump[k].t, step + pass);
    }
    EXPECT_NE(env.rig->pumpRunByte(), 0);

    form.pause();
    EXPECT_EQ(env.rig->valveMask(), 2);  // the pause mask
    EXPECT_EQ(env.rig->pumpRunByte(), 0);
    EXPECT_FALSE(env.rig->timerRunning());
    form.stop();
    EXPECT_EQ(env.rig->valveMask(), 1);  // the stop mask
    EXPECT_FALSE(env.rig->galvanostatOn());

    quendra::setRunInstrumentForTesting(nullptr);
    quendra::setBurstWallClockForTesting({});
    quendra::destroyWindows();
}

TEST(RigRun, TheFirstRunDrivesTheSameCurrentAsEveryLaterOne) {
    // At program start the board was last switched off with current range 0; every Run must
    // nevertheless put it on the range its current code is scaled for.
    quendra::test::WindowRig env;
    quendra::createWindows();
    MainWindow& form = *mainWindow;
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
    test::currentProgramEdit(form)->setText(QStringLiteral("100(4),-50(3)"));
    form.onFirstShown();
    EXPECT_EQ(env.rig->currentRange(), 0);

    struct BoardState {
        bool on;
        int range;
        int code;
    };
    std::vector<BoardState> runs;
    for (int run = 0; run < 2; ++run) {
        test::setDataSaved(form, true);  // no prompt before the second run
        form.run();
        ASSERT_EQ(form.runState(), quendra::kRunning);
        runs.push_back({env.rig->galvanostatOn(), env.rig->currentRange(), env.rig->currentCode()});
        form.stop();
    }
    EXPECT_TRUE(runs[0].on);
    EXPECT_EQ(runs[0].range, 6);  // the range GalvanostatOn scaled the current code for
    EXPECT_EQ(runs[1].on, runs[0].on);
    EXPECT_EQ(runs[1].range, runs[0].range);
    EXPECT_EQ(runs[1].code, runs[0].code);

    quendra::setBurstWallClockForTesting({});
    quendra::destroyWindows();
}

TEST(RigRun, DeviceSetupCannotReachARunningMeasurement) {
    quendra::test::WindowRig env;
    quendra::createWindows();
    MainWindow& form = *mainWindow;
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
    test::periodEdit(form)->setText(QStringLiteral("500"));  // ms
    form.onFirstShown();
    EXPECT_TRUE(quendra::test::action(form, "Devicetest1")->isEnabled());

    // Were the window to come up, the operator would let its test run and switch the electrodes.
    env.dialogs->modalResult = [](QDialog& dialog) {
        auto& device = static_cast<DeviceSetupWindow&>(dialog);
        quendra::test::sendWindowEvent(device, QEvent::WindowActivate);
        for (int k = 0; k < 3; ++k) quendra::test::fireTimer(device, "Timer1");
        quendra::test::control<QRadioButton>(device, "electrodesOnButton")->setChecked(true);
        device.reject();
        return int(QDialog::Rejected);
    };

    form.run();
    ASSERT_EQ(form.runState(), quendra::kRunning);
    const double start = env.clock->now();
    auto runFor = [&](double seconds) {
        while (env.clock->now() - start < seconds) form.acquisitionTick();
    };
    runFor(1.2);
    for (const std::int32_t state : {quendra::kRunning, quendra::kPaused}) {
        SCOPED_TRACE(state);
        if (state == quendra::kPaused) {
            form.pause();
            form.run();  // resumed at once: the clock never stood still for long
        }
        EXPECT_FALSE(quendra::test::action(form, "Devicetest1")->isEnabled());
        EXPECT_TRUE(quendra::test::action(form, "Devicetest1")
                        ->toolTip()
                        .startsWith(QStringLiteral("Not while a measurement")));
        quendra::test::action(form, "Devicetest1")->trigger();
        test::trigger(form, "Devicetest1");
        EXPECT_EQ(env.dialogs->modalsShown, 0);
    }
    runFor(3.2);

    // The timer counted on from Run, and the points kept their spacing.
    EXPECT_NEAR(env.rig->timerCount() * 1e-5, env.clock->now() - start, 0.01);
    EXPECT_TRUE(env.rig->galvanostatOn());
    ASSERT_GE(test::record(form).Points.count(), 6);
    for (int i = 0; i < test::record(form).Points.count(); ++i)
        EXPECT_EQ(test::record(form).Points.times()[static_cast<std::size_t>(i)], 0.5 * i);

    form.stop();
    EXPECT_TRUE(quendra::test::action(form, "Devicetest1")->isEnabled());
    EXPECT_FALSE(
        quendra::test::action(form, "Devicetest1")->toolTip().startsWith(QStringLiteral("Not while a measurement")));
    env.dialogs->modalResult = {};
    test::trigger(form, "Devicetest1");
    EXPECT_EQ(env.dialogs->modalsShown, 1);

    quendra::setBurstWallClockForTesting({});
    quendra::destroyWindows();
}
