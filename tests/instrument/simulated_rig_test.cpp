// The simulated rig on the bus: protocol decoding, each module's registers, absent modules, and
// the unlatched timer count that a plain four-byte read tears.
#include "instrument/simulated_rig.h"
#include "instrument/bus.h"
#include "instrument/instrument.h"
#include "instrument/module_codes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;

namespace {

SimulatorSettings quiet() {
    SimulatorSettings s;
    s.noise = 0.0;
    s.accessDelay = 1e-6;
    return s;
}

/// A simulated rig in virtual time, driven through the instrument layer.
struct SimRig {
    explicit SimRig(const SimulatorSettings& s = quiet()) : rig(s, clock) {}
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    SimulatedRig rig;
    BackendPortIo io{rig};
    FixedModuleSelection selection;
    Instrument device{io, selection};
};

}  // namespace

TEST(SimulatedRigBus, OnlyWellFormedCyclesReachTheModules) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
        int speed;
    } cases[] = {
        {"complete cycle", {{888, 128}, {890, 4}, {890, 12}, {888, 77}, {890, 8}, {890, 12}}, 77},
        {"no address latched yet", {{888, 77}, {890, 8}, {890, 12}}, 0},
        {"write strobe with the lines turned to input",
         {{888, 128}, {890, 4}, {890, 12}, {888, 77}, {890, 8 | 0x20}, {890, 12}},
         0},
        {"both strobes at once", {{888, 128}, {890, 4}, {890, 12}, {888, 77}, {890, 0}, {890, 12}}, 0},
        {"address strobe running into the write strobe", {{888, 128}, {890, 4}, {890, 8}, {890, 12}}, 0},
        {"write strobe with read select", {{888, 128}, {890, 4}, {890, 12}, {888, 77}, {890, 10}, {890, 12}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimRig s;
        for (auto [port, value] : c.writes) s.rig.write(port, value);
        EXPECT_EQ(s.rig.pumpSpeedByte(), c.speed);
    }
}

TEST(SimulatedRigBus, RegistersDriveTheLinesOnlyDuringTheReadStrobeWithLinesAsInputs) {
    SimRig s;
    for (auto [port, value] : std::vector<std::pair<std::uint16_t, std::uint8_t>>{{888, 128}, {890, 4}, {890, 12}})
        s.rig.write(port, value);
    EXPECT_EQ(s.rig.read(888), 128);  // lines still output: the port's own latch
    s.rig.write(890, 46);
    EXPECT_EQ(s.rig.read(888), 0xFF);  // selected but not strobed: nothing drives
    s.rig.write(890, 42);
    EXPECT_EQ(s.rig.read(888), kPumpIdentity);
    s.rig.write(890, 12);
    EXPECT_EQ(s.rig.read(888), 128);
}

TEST(SimulatedRigModules, AbsentModulesFailExactlyTheirOwnTest) {
    struct Case {
        int potentiostat;
        bool timer, valves, pump;
        int selected;  // potentiostat selection
        ModuleTestResults expected;
    } cases[] = {
        {1, true, true, true, 1, {true, true, true, true}},       {2, true, true, true, 2, {true, true, true, true}},
        {2, true, true, true, 1, {false, true, true, true}},      {1, true, true, true, 2, {false, true, true, true}},
        {0, true, true, true, 1, {false, true, true, true}},      {1, false, true, true, 1, {true, false, true, true}},
        {1, true, false, true, 1, {true, true, false, true}},     {1, true, true, false, 1, {true, true, true, false}},
        {0, false, false, false, 0, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.potentiostat << c.timer << c.valves << c.pump << c.selected);
        SimulatorSettings settings = quiet();
        settings.potentiostat = c.potentiostat;
        settings.timer = c.timer;
        settings.valveController = c.valves;
        settings.pumpController = c.pump;
        SimRig s(settings);
        s.selection.Potentiostat = static_cast<PotentiostatChoice>(c.selected);
        const ModuleTestResults r = s.device.testModules();
        EXPECT_EQ(r.potentiostat, c.expected.potentiostat);
        EXPECT_EQ(r.timer, c.expected.timer);
        EXPECT_EQ(r.valves, c.expected.valves);
        EXPECT_EQ(r.pump, c.expected.pump);
    }
}

TEST(SimulatedRigModules, PotentiostatSwitchRangesAndCurrent) {
    SimRig krv;
    krv.device.GalvanostatOn(2, 0.0, 0.1, 0.0);
    EXPECT_TRUE(krv.rig.galvanostatOn());
    EXPECT_EQ(krv.rig.currentRange(), 6);  // from the off byte written just before switching on
    EXPECT_EQ(krv.rig.potentialRange(), 3);
    EXPECT_EQ(krv.rig.currentCode(), 2048);
    EXPECT_EQ(krv.device.ReadPort(bus::kKrvSwitch), 217);
    krv.device.GalvanostatOff();
    EXPECT_FALSE(krv.rig.galvanostatOn());
    EXPECT_EQ(krv.rig.currentRange(), 6);  // carried by the off byte
    EXPECT_EQ(krv.device.ReadPort(bus::kKrvSwitch), 216);

    SimulatorSettings hobSettings = quiet();
    hobSettings.potentiostat = 2;
    SimRig hob(hobSettings);
    hob.selection.Potentiostat = PotentiostatChoice::Hob371;
    hob.selection.CurrentUnit = 1;                 // nA
    hob.device.GalvanostatOn(2, 1e-7, 3.0, 0.05);  // 50 nA on the 100 nA range
    EXPECT_TRUE(hob.rig.galvanostatOn());
    EXPECT_EQ(hob.rig.currentRange(), 5);
    EXPECT_EQ(hob.rig.potentialRange(), 0);
    EXPECT_EQ(hob.rig.currentCode(), 2048 + 1025);
    hob.device.GalvanostatOff();
    EXPECT_FALSE(hob.rig.galvanostatOn());
}

TEST(SimulatedRigModules, ConverterIsBusyForItsConversionTimeThenGivesThePotential) {
    SimRig s;
    s.device.GalvanostatOn(2, 0.0, 0.2, 0.0);
    const double expected = s.rig.cellPotential();
    EXPECT_NEAR(expected, 0.010, 0.0005);  // the baseline
    EXPECT_NEAR(s.device.GalvanostatGetPotential(), expected, 9.76e-05);

    s.device.SetPort(bus::kConvert, 0);
    EXPECT_GE(s.device.ReadPort(bus::kCurrentLow), kConverterBusy);  // 7 µs into a 12 µs conversion
    EXPECT_LT(s.device.ReadPort(bus::kCurrentLow), kConverterBusy);

    s.device.GalvanostatOff();
    EXPECT_NEAR(s.device.GalvanostatGetPotential(), 0.0, 1e-12);  // electrodes disconnected
}

TEST(SimulatedRigModules, ConverterCodeIsClippedToTwelveBits) {
    SimRig s;
    s.device.SetPort(bus::kKrvSwitch, 0);        // off, current range 0 (1 mA)
    s.device.SetPort(bus::kPotentialRange, 14);  // 0.2 V
    s.device.SetPort(bus::kCurrentHigh, 0x0F);
    s.device.SetPort(bus::kCurrentLow, 0xFF);  // full positive current
    s.device.SetPort(bus::kKrvSwitch, kKrvSwitchOn);
    s.device.SetPort(bus::kConvert, 0);
    s.clock->advance(1e-3);
    EXPECT_EQ(s.device.ReadPort(bus::kCurrentLow), 0x0F);
    EXPECT_EQ(s.device.ReadPort(bus::kCurrentHigh), 0xFF);
}

TEST(SimulatedRigModules, TimerCountsTenMicrosecondTicksWithStopStartAndReset) {
    SimRig s;
    EXPECT_EQ(s.rig.timerCount(), 0u);
    s.device.TimerStart();
    s.device.TimerReset();
    EXPECT_TRUE(s.rig.timerRunning());
    s.clock->advance(0.1);
    EXPECT_NEAR(s.device.GetTime(), 0.1, 1e-4);
    s.device.TimerStop();
    const std::uint32_t stopped = s.rig.timerCount();
    s.clock->advance(5.0);
    EXPECT_EQ(s.rig.timerCount(), stopped);
    s.device.TimerStart();
    s.clock->advance(0.05);
    EXPECT_NEAR(s.rig.timerCount(), stopped + 5000, 2);
    s.device.TimerReset();  // counting goes on from 0
    s.clock->advance(0.2);
    EXPECT_NEAR(s.device.GetTime(), 0.2, 1e-4);
    EXPECT_TRUE(s.device.TimerTest());
    EXPECT_TRUE(s.rig.timerRunning());
}

TEST(SimulatedRigModules, ValveAndPumpState) {
    SimRig s;
    s.device.ValvesSet(0x0805);
    EXPECT_EQ(s.rig.valveMask(), 0x0805);
    EXPECT_EQ(s.rig.valveByte(2), 0xC0);
    s.device.ValveSet(2, false);
    EXPECT_EQ(s.rig.valveMask(), 0x0801);
    s.device.PumpRun(-50);
    EXPECT_EQ(s.rig.pumpSpeedByte(), 128);
    EXPECT_EQ(s.rig.pumpRunByte(), 3);
    s.device.PumpStop();
    EXPECT_EQ(s.rig.pumpRunByte(), 0);
    EXPECT_EQ(s.rig.pumpSpeedByte(), 128);
}

namespace {

/// The count read as four plain bytes, low to high, nothing latched and nothing checked.
double unlatchedTime(PortIo& io) {
    const std::uint8_t b0 = busRead(io, 132), b1 = busRead(io, 133), b2 = busRead(io, 134), b3 = busRead(io, 135);
    return timerSeconds(timerCount(b0, b1, b2, b3));
}

}  // namespace

TEST(TimerCarry, APlainReadTearsAtACarryAndGetTimeNeverDoes) {
    // Reads that start anywhere in the 150 µs before a carry into byte 2 (0.655 s) and into
    // byte 3 (167.8 s) of the count.
    for (const double carry : {0x10000 * kTimerTick, 0x1000000 * kTimerTick}) {
        double worstPlain = 0.0;
        double worstGetTime = 0.0;
        for (int k = 0; k < 150; ++k) {
            for (const bool plain : {true, false}) {
                SimRig s;
                s.device.TimerStart();
                s.device.TimerReset();
                const double start = s.clock->now();
                s.clock->set(start + carry - 100e-6 + k * 1e-6);
                const double before = s.clock->now() - start;
                const double read = plain ? unlatchedTime(s.io) : s.device.GetTime();
                const double after = s.clock->now() - start;
                const double error = read < before ? before - read : read > after ? read - after : 0.0;
                (plain ? worstPlain : worstGetTime) = std::max(plain ? worstPlain : worstGetTime, error);
            }
        }
        SCOPED_TRACE(carry);
        EXPECT_GT(worstPlain, 0.6);
        EXPECT_LT(worstGetTime, 2 * kTimerTick);
    }
}

namespace {

/// The rig's port, with a reader that is held up (the clock moves on) right after chosen bus
/// reads: after read `pauseAfter` (counted from 1), or after every read when `everyRead`.
class PausingPort final : public PortIo {
public:
    PausingPort(SimulatedRig& rig, ManualClock& clock) : rig_(rig), clock_(clock) {}
    int pauseAfter = 0;
    bool everyRead = false;
    double pause = 0.0;
    int reads = 0;

    std::uint8_t read(std::uint16_t port) override {
        const std::uint8_t value = rig_.read(port);
        if (port == kDataRegister) {
            ++reads;
            if (everyRead || reads == pauseAfter) clock_.advance(pause);
        }
        return value;
    }
    void write(std::uint16_t port, std::uint8_t value) override { rig_.write(port, value); }

private:
    SimulatedRig& rig_;
    ManualClock& clock_;
};

/// A rig in virtual time read through a PausingPort, its timer counting from `start`.
struct PausedReaderRig {
    PausedReaderRig() {
        device.TimerStart();
        device.TimerReset();
        start = clock->now();
    }
    /// Seconds the timer has counted.
    double elapsed() const { return clock->now() - start; }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    SimulatedRig rig{quiet(), clock};
    PausingPort port{rig, *clock};
    FixedModuleSelection selection;
    Instrument device{port, selection};
    double start = 0.0;
};

}  // namespace

TEST(TimerCarry, AReaderHeldUpBetweenAnyTwoBytesNeverGetsATornCount) {
    // Around each carry (2.56 ms into byte 1, 0.655 s into byte 2, 167.8 s into byte 3), the
    // reader is held up after one of its reads for about a low-byte period or a whole carry.
    const double carries[] = {0x100 * kTimerTick, 0x10000 * kTimerTick, 0x1000000 * kTimerTick};
    const double pauses[] = {1.3e-3, 2.56e-3, 3e-3, 0.3, 0.655, 0.7, 167.77216, 170.0};
    for (const double carry : carries) {
        for (const double lead : {5e-6, 20e-6, 40e-6, 1.2e-3}) {
            for (const double pause : pauses) {
                for (int boundary = 1; boundary <= 4 * 7; ++boundary) {
                    SCOPED_TRACE(testing::Message() << "carry " << carry << " lead " << lead << " pause " << pause
                                                    << " after read " << boundary);
                    PausedReaderRig r;
                    r.clock->set(r.start + carry - lead);
                    r.port.reads = 0;
                    r.port.pauseAfter = boundary;
                    r.port.pause = pause;
                    const double before = r.elapsed();
                    const double read = r.device.GetTime();
                    const double after = r.elapsed();
                    // A value the count held while GetTime ran (one tick for the rounding of
                    // the clock into ticks).
                    EXPECT_GE(read, before - kTimerTick);
                    EXPECT_LE(read, after + kTimerTick);
                }
            }
        }
    }
}

TEST(TimerCarry, AReaderHeldUpAtEveryByteGetsNoReading) {
    PausedReaderRig r;
    r.clock->set(r.start + 1.0);
    const double good = r.device.GetTime();
    EXPECT_NEAR(good, 1.0, 1e-4);
    // Held up for a whole low-byte period at every byte: no try can agree, and the read still
    // ends after its bounded tries, without a count.
    r.port.everyRead = true;
    r.port.pause = 2.56e-3 * 3;
    r.port.reads = 0;
    EXPECT_TRUE(std::isnan(r.device.GetTime()));
    EXPECT_LE(r.port.reads, 7 * Instrument::kTimeReadAttempts);
    // Short holds at every byte leave the upper bytes alone most of the time.
    r.port.pause = 20e-6;
    const double before = r.elapsed();
    const double read = r.device.GetTime();
    EXPECT_GE(read, before - kTimerTick);
    EXPECT_LE(read, r.elapsed() + kTimerTick);
}
