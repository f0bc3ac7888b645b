// Register traces of the module drivers, checked against a recording port.
#include "instrument/instrument.h"
#include "instrument/module_codes.h"
#include "tests/instrument/recording_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using quendra::test::BusCycle;
using quendra::test::R;
using quendra::test::RecordingPort;
using quendra::test::W;
using Cycles = std::vector<BusCycle>;

namespace {

struct Rig {
    RecordingPort port;
    quendra::FixedModuleSelection selection;
    quendra::Instrument device{port, selection};
};

}  // namespace

TEST(BusCycles, WriteAndReadAreTheExactPortSequences) {
    Rig rig;
    rig.port.replies[132] = {0x5A};
    rig.device.SetPort(133, 0);  // a write of 0 still makes the whole cycle
    EXPECT_EQ(rig.device.ReadPort(132), 0x5A);
    using A = RecordingPort::Access;
    const std::vector<A> expected = {
        {'W', 888, 133}, {'W', 890, 4},    {'W', 890, 12}, {'W', 888, 0},  {'W', 890, 8},
        {'W', 890, 12},  {'W', 888, 132},  {'W', 890, 4},  {'W', 890, 12}, {'W', 890, 46},
        {'W', 890, 42},  {'R', 888, 0x5A}, {'W', 890, 12},
    };
    EXPECT_EQ(rig.port.log, expected);
}

TEST(RangeSearch, PicksTheMostSensitiveRangeThatHoldsTheValue) {
    struct Case {
        double x;
        int potential;
        int krvCurrent;
        int hobCurrent;
    } cases[] = {
        {0.0, 3, 6, 5}, {0.2, 3, 0, 0},  {0.21, 2, 0, 0},   {0.5, 2, 0, 0},  {3.0, 0, 0, 0},   {-3.0, 0, 0, 0},
        {7.0, 0, 0, 0}, {1e-9, 3, 6, 5}, {1.1e-9, 3, 5, 5}, {1e-7, 3, 4, 5}, {0.001, 3, 0, 1}, {0.002, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(quendra::rangeSearch(c.x, quendra::PotentialRanges), c.potential);
        EXPECT_EQ(quendra::rangeSearch(c.x, quendra::CurrentRanges1), c.krvCurrent);
        EXPECT_EQ(quendra::rangeSearch(c.x, quendra::CurrentRanges2), c.hobCurrent);
    }
}

TEST(Galvanostat, OnAndOffWriteTheRangeCurrentAndSwitchBytes) {
    struct Case {
        int board;
        double maxPotential;
        Cycles on;
        Cycles off;
    } cases[] = {
        // KRV-530: off on the chosen range (6 × 32), the current code, then on.
        {1, 0.0, {W(150, 14), W(116, 192), W(148, 8), W(149, 0), W(116, 29)}, {W(116, 192)}},
        {1, 0.5, {W(150, 12), W(116, 192), W(148, 8), W(149, 0), W(116, 29)}, {W(116, 192)}},
        {1, -3.0, {W(150, 8), W(116, 192), W(148, 8), W(149, 0), W(116, 29)}, {W(116, 192)}},
        {2, 7.0, {W(150, 8), W(148, 8), W(149, 0), W(126, 5)}, {W(126, 0)}},
        {0, 1.0, {}, {}},
        {-1, 1.0, {}, {}},  // no board chosen: nothing to switch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.board << " max " << c.maxPotential);
        Rig rig;
        rig.selection.Potentiostat = static_cast<quendra::PotentiostatChoice>(c.board);
        rig.device.GalvanostatOn(4, 0.0, c.maxPotential, 0.0);
        EXPECT_EQ(rig.port.cycles(), c.on);
        rig.port.clear();
        rig.device.GalvanostatOff();
        EXPECT_EQ(rig.port.cycles(), c.off);
    }
}

TEST(Galvanostat, OffBeforeAnyOnCarriesRangeZero) {
    Rig rig;
    rig.device.GalvanostatOff();
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(116, 0)}));
}

TEST(Galvanostat, CalibrationTextsBecomeZeroAndScaleAtSwitchOn) {
    struct Case {
        const char* zero;
        const char* factor;
        double zeroCode;
        double scale;
    } cases[] = {
        {"10", "1", 2038, 0.00244},
        {"0", "0", 2048, 0.00244},
        {"", "", 2048, 0.00244},
        {"abc", "abc", 2048, 0.00244},
        {"-5.5", "1.1", 2053.5, 0.00244 * 1.1},
        {" 2e1", "0.9", 2028, 0.00244 * 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zero << " / " << c.factor);
        Rig rig;
        rig.device.Calibration.PotentialZeroText[0] = QString::fromLatin1(c.zero);
        rig.device.Calibration.PotentialFactorText[0] = QString::fromLatin1(c.factor);
        rig.device.GalvanostatOn(2, 0.0, 5.0, 0.0);
        EXPECT_DOUBLE_EQ(rig.device.PotentialZero, c.zeroCode);
        EXPECT_DOUBLE_EQ(rig.device.PotentialScale, c.scale);
    }
}

TEST(Galvanostat, PotentialReadsTheConverterAfterItsBusyBits) {
    constexpr double kNoReading = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::deque<std::uint8_t> high;
        std::uint8_t low;
        int highReads;
        double volts;  // zero 10 on the 5 V range
    } cases[] = {
        {{0x08}, 0x00, 1, 0.0244},
        {{0x07}, 0xF6, 1, 0.0},
        {{0x1F, 0x10, 0x07}, 0xFF, 3, 0.00244 * (2047 - 2038)},
        // Never ready: no reading at all, whatever the busy byte holds.
        {{0xF8}, 0x00, 100, kNoReading},
        {{0x10}, 0x00, 100, kNoReading},
        {{0xFF}, 0xFF, 100, kNoReading},  // no board on the lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highReads);
        Rig rig;
        rig.device.Calibration.PotentialZeroText[0] = QStringLiteral("10");
        rig.device.GalvanostatOn(2, 0.0, 5.0, 0.0);
        rig.port.clear();
        rig.port.replies[149] = c.high;
        rig.port.replies[148] = {c.low};
        const double volts = rig.device.GalvanostatGetPotential();
        if (std::isnan(c.volts)) {
            EXPECT_TRUE(std::isnan(volts)) << volts;
        } else {
            EXPECT_NEAR(volts, c.volts, 1e-12);
        }
        // A result is read again, both bytes, and taken only when it reads the same.
        const bool result = !std::isnan(c.volts);
        const Cycles cycles = rig.port.cycles();
        ASSERT_EQ(cycles.size(), static_cast<std::size_t>(c.highReads) + (result ? 4 : 2));
        EXPECT_EQ(cycles.front(), W(151, 0));
        for (int k = 1; k <= c.highReads; ++k) EXPECT_EQ(cycles[k].address, 149);
        EXPECT_EQ(cycles[static_cast<std::size_t>(c.highReads) + 1], R(148, c.low));
        if (result) EXPECT_EQ(cycles.back(), R(148, c.low));
    }
}

// A result that reads differently the second time was corrupted on the bus: no reading, and the
// instrument says that the bus is unreliable, until a conversion reads alike again.
TEST(Galvanostat, AResultThatReadsDifferentlyTwiceIsNoReadingAndTheBusIsUnreliable) {
    struct Case {
        const char* what;
        std::deque<std::uint8_t> high, low;
    } cases[] = {
        {"the high byte", {0x08, 0x09}, {0x00}},
        {"the low byte", {0x08}, {0x00, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.device.GalvanostatOn(2, 0.0, 5.0, 0.0);
        rig.port.replies[149] = c.high;
        rig.port.replies[148] = c.low;
        EXPECT_TRUE(std::isnan(rig.device.GalvanostatGetPotential()));
        const quendra::RigFailure failure = rig.device.failure();
        EXPECT_TRUE(failure.unreliable);
        EXPECT_EQ(failure.why, QStringLiteral("the converter's result read differently twice over the bus"));
        EXPECT_FALSE(std::isnan(rig.device.GalvanostatGetPotential()));  // the replies stand now
        EXPECT_FALSE(rig.device.failure());
    }
}

TEST(Galvanostat, DefaultCalibrationReadsCode2047AsMinusOneCount) {
    Rig rig;
    rig.device.GalvanostatOn(2, 0.0, 5.0, 0.0);
    rig.port.replies[149] = {0x07};
    rig.port.replies[148] = {0xFF};
    EXPECT_NEAR(rig.device.GalvanostatGetPotential(), -0.00244, 1e-15);
}

TEST(Galvanostat, PotentialBeforeAnySwitchOnIsZeroButStillConverts) {
    Rig rig;
    rig.port.replies[149] = {0x09};
    EXPECT_EQ(rig.device.GalvanostatGetPotential(), 0.0);
    EXPECT_EQ(rig.port.cycles().size(), 5u);
}

TEST(Galvanostat, CurrentCodeFromStepCurrentInTheTypedUnit) {
    // A step holds the typed value × 0.001; the unit list says what was typed.
    struct Case {
        int board;
        double maxCurrent;
        int unit;  // 0 pA .. 4 A
        double step;
        const char* zero;
        int code;
    } cases[] = {
        {1, 0.001, 2, 0.001, "0", 2050},                                   // 1 uA on the 1 mA range: 2.049 counts
        {1, 0.001, 3, 0.1, "0", 4095},                                     // 100 mA on the 1 mA range: limited
        {1, 1e-9, 1, 0.0005, "0", 3073},                                   // 0.5 nA on the 1 nA range: 1024.6 counts
        {1, 1e-9, 1, -0.0005, "0", 1023}, {1, 1e-9, 1, 0.002, "0", 4095},  // beyond the range: limited
        {1, 1e-9, 1, -0.002, "0", 0},     {2, 1e-7, 0, 0.0, "-3", 2051},   // zero current sits at the calibrated zero
        {1, 1e-9, 1, 0.0, "0.5", 2048},                                    // 2047.5 rounds to even
        {1, 1e-9, 1, 0.0, "1.5", 2046},                                    // 2046.5 rounds to even
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.board << " " << c.maxCurrent << " " << c.step);
        Rig rig;
        rig.selection.Potentiostat = static_cast<quendra::PotentiostatChoice>(c.board);
        rig.selection.CurrentUnit = c.unit;
        const int range =
            quendra::rangeSearch(c.maxCurrent, c.board == 1 ? std::span<const double>(quendra::CurrentRanges1)
                                                            : std::span<const double>(quendra::CurrentRanges2));
        rig.device.Calibration.CurrentZeroText[static_cast<std::size_t>(range)] = QString::fromLatin1(c.zero);
        rig.device.GalvanostatOn(2, c.maxCurrent, 1.0, 0.0);
        rig.port.clear();
        rig.device.GalvanostatSetCurrent(c.step);
        EXPECT_EQ(rig.port.cycles(), (Cycles{W(148, c.code >> 8), W(149, c.code & 0xFF)}));
    }
}

TEST(Galvanostat, CurrentBeforeAnyRangeIsPreparedIsTheNominalZero) {
    Rig rig;
    rig.device.GalvanostatSetCurrent(0.5);
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(148, 8), W(149, 0)}));
    rig.port.clear();
    rig.selection.Potentiostat = quendra::PotentiostatChoice::Unchosen;  // no board named: the current is still sent
    rig.device.GalvanostatSetCurrent(0.5);
    EXPECT_EQ(rig.port.cycles().size(), 2u);
}

TEST(Valves, MasksBecomeTwoBitsPerValveInRegisterOrder112_114_113) {
    struct Case {
        std::uint16_t mask;
        int a, b, c;
    } cases[] = {
        {0x0005, 0x33, 0x00, 0x00}, {0x0FFF, 0xFF, 0xFF, 0xFF}, {0xF000, 0, 0, 0},
        {0x0010, 0, 0x03, 0},       {0x0100, 0, 0, 0x03},       {0x0A0A, 0xCC, 0x00, 0xCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Rig rig;
        rig.device.ValvesSet(c.mask);
        EXPECT_EQ(rig.port.cycles(), (Cycles{W(112, c.a), W(114, c.b), W(113, c.c)}));
        EXPECT_EQ(rig.device.ValveMask, c.mask);
    }
}

TEST(Valves, SingleValveKeepsTheOthersAsLastSent) {
    Rig rig;
    rig.device.ValvesSet(0x0001);
    rig.port.clear();
    rig.device.ValveSet(11, true);
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(112, 0x03), W(114, 0x00), W(113, 0xC0)}));
    EXPECT_EQ(rig.device.ValveMask, 0x0801);
    rig.port.clear();
    rig.device.ValveSet(0, false);
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(112, 0x00), W(114, 0x00), W(113, 0xC0)}));
}

TEST(Pump, SpeedByteRoundsHalvesToEvenAndRunByteFollowsTheSign) {
    struct Case {
        double speed;
        int speedByte;
        int runByte;
    } cases[] = {
        {50, 128, 1},  {-50, 128, 3},  {10, 26, 1}, {30, 76, 1},  {100, 255, 1},
        {150, 255, 1}, {-150, 255, 3}, {0, 0, 0},   {-0.1, 0, 3}, {0.2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Rig rig;
        rig.device.PumpRun(c.speed);
        EXPECT_EQ(rig.port.cycles(), (Cycles{W(128, c.speedByte), W(129, c.runByte)}));
    }
    Rig rig;
    rig.device.PumpStop();
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(129, 0)}));
}

TEST(Timer, CommandsAndCountBytes) {
    Rig rig;
    rig.device.TimerStart();
    rig.device.TimerStop();
    rig.device.TimerReset();
    EXPECT_EQ(rig.port.cycles(), (Cycles{W(133, 0), W(132, 0), W(134, 0)}));

    struct Case {
        std::uint8_t b0, b1, b2, b3;
        double seconds;
        // Seven bytes of 0xFF are an empty bus, not a count of 42949.67295 s: no reading, and the
        // other modules' identifications tell a silent timer from a silent bus.
    } cases[] = {{0x10, 0x27, 0x00, 0x00, 0.1},
                 {0xFE, 0xFF, 0xFF, 0xFF, 42949.67294},
                 {0xFF, 0xFF, 0xFF, 0xFF, std::numeric_limits<double>::quiet_NaN()},
                 {0, 0, 0, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b0);
        rig.port.clear();
        rig.port.replies = {{132, {c.b0}}, {133, {c.b1}}, {134, {c.b2}}, {135, {c.b3}}};
        const double read = rig.device.GetTime();
        if (std::isnan(c.seconds))
            EXPECT_TRUE(std::isnan(read)) << read;
        else
            EXPECT_DOUBLE_EQ(read, c.seconds);
        // The upper bytes, the low byte, the upper bytes again.
        Cycles expected{R(133, c.b1), R(134, c.b2), R(135, c.b3), R(132, c.b0),
                        R(133, c.b1), R(134, c.b2), R(135, c.b3)};
        if (c.b0 == 0xFF) expected.insert(expected.end(), {R(116, 0xFF), R(112, 0xFF), R(128, 0xFF)});
        EXPECT_EQ(rig.port.cycles(), expected);
        EXPECT_EQ(rig.device.failure().why.startsWith(QStringLiteral("every bus read gives 0xFF")), c.b0 == 0xFF);
    }
}

TEST(Timer, UpperBytesThatChangeAroundTheLowByteMakeTheCountBeReadAgain) {
    struct Case {
        const char* what;
        std::map<std::uint8_t, std::deque<std::uint8_t>> replies;
        double seconds;
        std::size_t reads;
    } cases[] = {
        {"carry into byte 1 during the first try",
         {{133, {0xFF, 0x00}}, {134, {0x00, 0x00}}, {135, {0}}, {132, {0xFE, 0x02}}},
         0x0002 * 1e-5,
         5 + 7},
        {"carry into byte 2 seen only by the second read of byte 2",
         {{133, {0xFF, 0xFF, 0x00}}, {134, {0x00, 0x01}}, {135, {0}}, {132, {0xFE, 0x03}}},
         0x010003 * 1e-5,
         6 + 7},
        {"carry into byte 3",
         {{133, {0xFF, 0xFF, 0x00}}, {134, {0xFF, 0xFF, 0x00}}, {135, {0x00, 0x01}}, {132, {0xF0, 0x01}}},
         0x01000001 * 1e-5,
         7 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.port.replies = c.replies;
        EXPECT_DOUBLE_EQ(rig.device.GetTime(), c.seconds);
        EXPECT_EQ(rig.port.cycles().size(), c.reads);
    }
}

// A count that no try reads alike twice is no reading: never a time the run would take.
TEST(Timer, WithoutAnAgreeingReadThereIsNoReading) {
    Rig rig;
    rig.port.replies = {{133, {0x27}}, {134, {0}}, {135, {0}}, {132, {0x10}}};
    EXPECT_DOUBLE_EQ(rig.device.GetTime(), 0.1);
    // Byte 1 now differs at every second read.
    rig.port.replies = {{133, {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38}}, {132, {0x20}}};
    rig.port.clear();
    EXPECT_TRUE(std::isnan(rig.device.GetTime()));
    EXPECT_EQ(rig.port.cycles().size(), static_cast<std::size_t>(5 * quendra::Instrument::kTimeReadAttempts));
}

// Without a timer module the computer's clock counts in its place: it advances with real time,
// holds while stopped, restarts from 0, and never touches the bus.
TEST(Timer, WithoutATimerModuleTheComputersClockCounts) {
    Rig rig;
    rig.selection.Timer = quendra::ModuleFitted::None;
    quendra::ManualClock clock(100.0);
    rig.device.setComputerClock(clock);
    rig.device.TimerStart();
    rig.device.TimerReset();
    EXPECT_EQ(rig.device.GetTime(), 0.0);
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(rig.device.GetTime(), 0.25);
    rig.device.TimerStop();
    clock.advance(5.0);
    EXPECT_DOUBLE_EQ(rig.device.GetTime(), 0.25);
    rig.device.TimerStart();
    clock.advance(0.123456);
    EXPECT_DOUBLE_EQ(rig.device.GetTime(), 0.37345);  // whole 10 µs ticks
    rig.device.TimerReset();
    clock.advance(0.1);
    EXPECT_DOUBLE_EQ(rig.device.GetTime(), 0.1);
    // Its count wraps after 32 bits of ticks, as the module's does.
    clock.advance(42949.67296);
    EXPECT_NEAR(rig.device.GetTime(), 0.1, 1e-5);
    EXPECT_TRUE(rig.port.log.empty());
}

TEST(Timer, TestStopsResetsStartsTenTimesAndLeavesItRunning) {
    struct Case {
        std::deque<std::uint8_t> low;
        bool passes;
    } cases[] = {{{0, 7}, true}, {{0, 0}, false}, {{3, 7}, false}, {{0xFF}, false}};
    for (const Case& c : cases) {
        Rig rig;
        rig.port.replies[132] = c.low;
        EXPECT_EQ(rig.device.TimerTest(), c.passes);
        Cycles expected = {W(132, 0), W(134, 0), R(132, c.low.front())};
        for (int k = 0; k < 10; ++k) expected.push_back(W(133, 0));
        expected.push_back(R(132, c.low.back()));
        EXPECT_EQ(rig.port.cycles(), expected);
    }
}

TEST(ModuleTests, IdentificationBytes) {
    struct Case {
        int board;
        std::uint8_t address;
        std::uint8_t id;
        bool passes;
    } cases[] = {
        {1, 116, 216, true},  {1, 116, 217, true}, {1, 116, 215, false},
        {1, 116, 226, false}, {2, 126, 226, true}, {2, 126, 216, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        Rig rig;
        rig.selection.Potentiostat = static_cast<quendra::PotentiostatChoice>(c.board);
        rig.port.replies[c.address] = {c.id};
        EXPECT_EQ(rig.device.GalvanostatTest(), c.passes);
        EXPECT_EQ(rig.port.cycles(), (Cycles{R(c.address, c.id)}));
    }
    Rig rig;
    rig.port.replies = {{112, {212}}, {128, {28}}};
    EXPECT_TRUE(rig.device.ValveTest());
    EXPECT_TRUE(rig.device.PumpTest());
    rig.port.replies = {{112, {213}}, {128, {29}}};
    EXPECT_FALSE(rig.device.ValveTest());
    EXPECT_FALSE(rig.device.PumpTest());
}

TEST(ModuleTests, DeviceTestRunsAllFourInOrderAfterAFailure) {
    Rig rig;  // an empty bus: every test fails
    const quendra::ModuleTestResults r = rig.device.testModules();
    EXPECT_FALSE(r.potentiostat || r.timer || r.valves || r.pump);
    const Cycles cycles = rig.port.cycles();
    ASSERT_EQ(cycles.size(), 1u + 14u + 1u + 1u);
    EXPECT_EQ(cycles.front(), R(116, 0xFF));
    EXPECT_EQ(cycles[cycles.size() - 2], R(112, 0xFF));
    EXPECT_EQ(cycles.back(), R(128, 0xFF));
}

TEST(ModuleTests, NoneSelectionsTouchNothingAndPass) {
    Rig rig;
    rig.selection.Potentiostat = quendra::PotentiostatChoice::None;
    rig.selection.Timer = quendra::ModuleFitted::None;
    rig.selection.ValveController = quendra::ModuleFitted::None;
    rig.selection.PumpController = quendra::ModuleFitted::None;
    rig.device.ValveMask = 0x0042;
    const std::function<void(quendra::Instrument&)> operations[] = {
        [](auto& d) { d.GalvanostatOn(2, 0.0, 1.0, 0.0); },
        [](auto& d) { d.GalvanostatOff(); },
        [](auto& d) { d.GalvanostatSetCurrent(0.1); },
        [](auto& d) { EXPECT_EQ(d.GalvanostatGetPotential(), 0.0); },
        [](auto& d) { d.ValvesSet(0x0FFF); },
        [](auto& d) { d.ValveSet(3, true); },
        [](auto& d) { d.PumpRun(50); },
        [](auto& d) { d.PumpStop(); },
        [](auto& d) { EXPECT_TRUE(d.DeviceTest()); },
    };
    for (const auto& op : operations) op(rig.device);
    EXPECT_TRUE(rig.port.log.empty());
    EXPECT_EQ(rig.device.ValveMask, 0x0042);
}

TEST(ModuleTests, AListWithoutSelectionCountsAsPresent) {
    Rig rig;
    rig.selection.ValveController = quendra::ModuleFitted::Unchosen;
    rig.selection.PumpController = quendra::ModuleFitted::Unchosen;
    rig.selection.Timer = quendra::ModuleFitted::Unchosen;
    rig.device.ValvesSet(1);
    rig.device.PumpRun(10);
    EXPECT_FALSE(rig.device.TimerTest());  // reads the (empty) bus
    EXPECT_EQ(rig.port.cycles().size(), 3u + 2u + 14u);
}
